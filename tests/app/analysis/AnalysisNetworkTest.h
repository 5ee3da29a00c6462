#pragma once

// The ground of the Analysis screen's data tests: the Overview's network, Lawn's stations 1 to 3 with
// a flow unit of each kind, a database file of its own on 10 June 2025 at 10:00, the English texts
// with scripted boxes, the verification engines and the notifier.

#include "DatabaseFileTest.h"
#include "OverviewNetwork.h"
#include "ScriptedBoxes.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"

#include <memory>

namespace zamtest {

class AnalysisNetworkTest : public DatabaseFileTest {
protected:
    AnalysisNetworkTest() : DatabaseFileTest(zam::DateTime::fromParts(2025, 6, 10, 10)) {}

    // A derived fixture calls it first, under ASSERT_NO_FATAL_FAILURE.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DatabaseFileTest::SetUp());
        texts = zamo::createTextProvider(0);
        boxes = std::make_shared<ScriptedBoxes>(texts);
        net.lawnFlowUnitsOfEachKind();
    }

    OverviewNetwork net;
    std::shared_ptr<zamo::TextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    zam::cVerFunctions verFunctions;
    std::shared_ptr<zam::CVerifyMgr> verifyMgr = std::make_shared<zam::CVerifyMgr>();
    zamo::NetworkNotifier notifier;
};

} // namespace zamtest
