#pragma once

#include "VerifyMode.h"

#include <memory>

namespace zam {
class SettingsStore;
}

namespace zamo {

class SettingsMgr;

// The automatic verification's settings as the run holds them: whether it runs when the user leaves
// a changed controller, and how many days (0 to 31) it covers. The settings window and the Hardware
// tab change them during a run, so every reader asks here at each use rather than keeping a copy.
class VerificationSettings {
public:
    virtual ~VerificationSettings() = default;

    virtual VerifyMode verifyMode() const = 0;
    virtual int daysToVerify() const = 0;
    // Take the value for the rest of the run and write it to the settings file at once; false when
    // the file did not keep it (the run goes on with the new value).
    virtual bool storeVerifyMode(VerifyMode mode) = 0;
    virtual bool storeDaysToVerify(int days) = 0;
};

// Settings that live in memory only: off and no days until stored. What a run has before the
// composition root puts the program's in place, and what tests script.
class MemoryVerificationSettings final : public VerificationSettings {
public:
    VerifyMode verifyMode() const override { return mode; }
    int daysToVerify() const override { return days; }
    bool storeVerifyMode(VerifyMode m) override
    {
        mode = m;
        return true;
    }
    bool storeDaysToVerify(int d) override
    {
        days = d;
        return true;
    }

    VerifyMode mode = VerifyMode::Off;
    int days = 0;
};

// The program's: read from the run's settings in memory, and stored there and in its settings store.
// It holds the run's slots, so that settings the start-up reads afresh are the ones it answers from.
class StoredVerificationSettings final : public VerificationSettings {
public:
    StoredVerificationSettings(const std::shared_ptr<SettingsMgr>& settings,
                               const std::shared_ptr<zam::SettingsStore>& store)
        : m_settings(settings), m_store(store)
    {}

    VerifyMode verifyMode() const override;
    int daysToVerify() const override;
    bool storeVerifyMode(VerifyMode mode) override;
    bool storeDaysToVerify(int days) override;

private:
    const std::shared_ptr<SettingsMgr>& m_settings;
    const std::shared_ptr<zam::SettingsStore>& m_store;
};

} // namespace zamo
