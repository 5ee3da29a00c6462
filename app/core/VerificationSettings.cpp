/*
 * Answers from the settings in memory and writes changes there and to the store. Both members are
 * references to the caller's pointers, so each call uses what they hold at that moment, and they
 * must outlive this object.
 */
#include "VerificationSettings.h"

#include "AppServices.h"
#include "SettingsMgr.h"

namespace zamo {

VerifyMode StoredVerificationSettings::verifyMode() const
{
    return m_settings ? m_settings->VerifyMode() : VerifyMode::Off;
}

int StoredVerificationSettings::daysToVerify() const
{
    return m_settings ? m_settings->DaysToVerify() : 0;
}

bool StoredVerificationSettings::storeVerifyMode(VerifyMode mode)
{
    if (m_settings) m_settings->SetVerifyMode(mode);
    // Written at once and read back: a store that does not keep it says so.
    return RegistryMgr::WriteSetting(need(m_store, "ProgMgr.SaveSetting"), Setting::VerifyMode,
                                     QString::number(verifyModeNumber(mode)));
}

bool StoredVerificationSettings::storeDaysToVerify(int days)
{
    // Without settings in memory the number goes to the store alone, and daysToVerify still
    // answers 0.
    if (m_settings) m_settings->SetDaysToVerify(days);
    return RegistryMgr::WriteSetting(need(m_store, "ProgMgr.SaveSetting"), Setting::DaysToVerify,
                                     QString::number(days));
}

} // namespace zamo
