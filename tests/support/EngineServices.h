#pragma once

// The run context the engines need in a test: the texts of a language, boxes answered as scripted,
// a pinned clock, the network, and a fresh verification manager and verification functions.

#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <memory>
#include <utility>

namespace zamtest {

// Fills those services (and nothing else); returns the boxes so that a test can script and check them.
inline std::shared_ptr<ScriptedBoxes> makeEngineServices(zamo::AppServices& services,
                                                         std::shared_ptr<zam::cSystem> system,
                                                         const std::shared_ptr<zam::FixedClock>& clock, int language)
{
    services.texts = zamo::createTextProvider(language);
    auto boxes = std::make_shared<ScriptedBoxes>(services.texts);
    services.boxes = boxes;
    services.clock = clock;
    services.system = std::move(system);
    services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
    services.verFunctions = std::make_shared<zam::cVerFunctions>();
    return boxes;
}

} // namespace zamtest
