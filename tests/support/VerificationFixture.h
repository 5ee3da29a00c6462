#pragma once

// The dialog fixture (DialogFixture.h) over a network for the verification windows' tests: the
// Overview's test network, a verification manager and a fresh dialog set for each language.

#include "DialogFixture.h"
#include "OverviewNetwork.h"

namespace vertest {

class VerificationFixture : public zamtest::DialogFixture {
protected:
    void SetUp() override
    {
        services.system = net.system;
        services.verifyMgr = manager;
        zamtest::DialogFixture::SetUp();
    }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::CVerifyMgr> manager = std::make_shared<zam::CVerifyMgr>();
};

} // namespace vertest
