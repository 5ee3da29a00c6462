#pragma once

#include "core/FlowSetting.h"
#include "core/StandardBoxes.h"
#include "core/VerifyMode.h"
#include "zamplatform/SettingsStore.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace zam {
class CVerifyMgr;
class cSystem;
} // namespace zam

namespace zamo {

class PasswordMgr;
class SecurityStore;
class SettingsMgr;
class TextProvider;

// The values of the program's own settings (the "Settings" key of the settings store). Their stored
// names are written only in SettingsMgr.cpp; everything else reads and writes them through
// RegistryMgr below.
enum class Setting {
    Language,
    VerifyMode,
    DaysToVerify,
    DateFormat,
    TimeFormat,
    SortMode,
    WaterFlow,
    ToolbarText,
    BaudRate,
    WebSite, // the address of the Help menu's web site (set by the installation, never written)
    // The network last opened or saved (DbFileLife::OpenedRecord): its database file's path, its
    // system's name and its number of controllers. Read whole (readWhole): a path may be long.
    LastDatabase,
    LastSystemName,
    LastControllerCount,
};

// The name a setting is stored under ("Language", "WaterFlowSetting", ...).
QString settingName(Setting setting);
// The name of the value that gives the terminal device of COM port n ("ComPortDevice<n>").
QString comPortDeviceName(int portNumber);

// The program's own settings in memory: read once at start-up, changed by the settings dialog and
// the programming screen, written back by SaveSettings.
class SettingsMgr {
public:
    // Language: the region's when it is one of the five, else English (0); date format 1, time format 0, water-flow
    // unit 0, sort mode 0, one day to verify.
    void SetDefaultSettings();

    // 0 English, 1 French, 2 Italian, 3 German, 4 Spanish (not range-checked here).
    int LanguageSetting() const { return m_language; }
    void setLanguageSetting(int v)
    {
        if (v != m_language) m_language = v;
    }
    // Handed on to the verification manager when there is one.
    zamo::VerifyMode VerifyMode() const { return m_verifyMode; }
    void SetVerifyMode(zamo::VerifyMode mode);
    // 0 to 31: below 1 is 0, above 31 is 31.
    int DaysToVerify() const { return m_daysToVerify; }
    void SetDaysToVerify(int v);
    int DateFormatSetting() const { return m_dateFormat; }
    void setDateFormatSetting(int v) { m_dateFormat = v; }
    int TimeFormatSetting() const { return m_timeFormat; }
    void setTimeFormatSetting(int v) { m_timeFormat = v; }
    int SortModeSetting() const { return m_sortMode; }
    void setSortModeSetting(int v) { m_sortMode = v; }
    FlowSetting WaterFlowUnitSetting() const { return m_waterFlowUnit; }
    void setWaterFlowUnitSetting(FlowSetting v) { m_waterFlowUnit = v; }
    bool GetToolbarText() const { return m_toolbarText; }
    void SetToolbarText(bool v) { m_toolbarText = v; }
    // 0 lets the link choose.
    int BaudRateSetting() const { return m_baudRate; }
    void setBaudRateSetting(int v) { m_baudRate = v; }

    // "mm/dd/yyyy" for the date formats 0 to 2, else "".
    QString GetDateFormatString() const;

    void setVerifyMgr(std::shared_ptr<zam::CVerifyMgr> mgr);

private:
    int m_language = 0;
    zamo::VerifyMode m_verifyMode = zamo::VerifyMode::Off;
    int m_daysToVerify = 0;
    int m_dateFormat = 1;
    int m_timeFormat = 0;
    int m_sortMode = 0;
    FlowSetting m_waterFlowUnit = FlowSetting::Gallons;
    bool m_toolbarText = true;
    int m_baudRate = 0;
    std::weak_ptr<zam::CVerifyMgr> m_verifyMgr;
};

// The settings of one run kept in memory only: what the program uses when its settings file cannot
// be (changes then last until the program ends).
class MemorySettingsStore : public zam::SettingsStore {
public:
    QString readString(const QString& key, const QString& valueName) const override;
    void writeString(const QString& key, const QString& valueName, const QString& value) override;
    bool contains(const QString& key, const QString& valueName) const override;

private:
    // Written by the worker of long work too (the record of the network opened or saved).
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_values;
};

// Why the file behind a settings store cannot be used (its path, a line end and the reason), or
// empty when it can (or the store keeps no file): anything there but a plain file, also through a
// link.
QString settingsFileProblem(const zam::SettingsStore& store);

// Conversions of stored texts. Each gives no value for a text that is missing, empty or not a
// number, so that the setting keeps its value.
std::optional<int> settingToInt16(const QString& text);
std::optional<bool> settingToBool(const QString& text);

// What reading and writing the settings use: the settings store ("Settings" values), the security
// file ("Security" values), the program's settings and passwords in memory, and the boxes a problem
// is told in (texts none before the language is known: the fixed title). The run's are made by
// registryPortsOf (AppServices.h).
struct RegistryPorts {
    zam::SettingsStore& settings;
    SecurityStore& security;
    SettingsMgr& settingsMgr;
    PasswordMgr& passwords;
    StandardBoxPorts boxes;
};

// Reading and writing the settings (the "Settings" values in the settings store, the "Security"
// values in the security file).
namespace RegistryMgr {

// Reads every setting. A value that is missing, empty or not a number, and a language outside 0 to
// 4, keeps its current value. When one of the two stores lacks its values (a damaged set-up), warns,
// repairs and gives false; when both lack them (the first start of a new user), writes the defaults
// quietly and gives false. A password file that is there but cannot be used (SecurityStore::load),
// or one that is missing where the settings show an earlier run, refuses the administrator for the
// run (PasswordMgr::refuseAdministrator) and is neither written nor made: its built-in values would
// let anyone in.
bool LoadSettings(const RegistryPorts& ports);
// The language index the settings keep (0 to 4), read without writing anything; the region's (as a
// first start takes it) when none is stored or the stored one is none of the five.
int StoredLanguage(const zam::SettingsStore& store);
// Whether the settings hold a value only a run of the program writes: the program ran here before
// and made its password file then (an installation may give the language and a few others alone).
bool SettingsShowAnEarlierRun(const zam::SettingsStore& store);
// Why the administrator is refused when the password file is missing after an earlier run: its path,
// a line end and the reason, in the words of texts (English while none are loaded).
QString MissingPasswordFileReason(const QString& path, const TextProvider* texts);
inline constexpr int kMissingPasswordFileText = 1625;

// The password part of LoadSettings alone (when the settings file itself cannot be used); a
// missing password file is made as at a first start.
void LoadSecurity(const RegistryPorts& ports);
// Writes the settings (not the password values) and reads each back; false when one did not.
bool WriteSettingsValues(const RegistryPorts& ports);

// Writes every setting and reads each back; the password values only when they changed and the
// password file can be used. A store that lacks its values, or a value that does not read back as
// written, shows the warning of a failed save and gives false.
bool SaveSettings(const RegistryPorts& ports);

// Makes a missing password file (with the values in memory) and the settings, and writes the
// current settings; an error box and false when that fails. A password file that is there is left
// as it is.
bool RepairRegistry(const RegistryPorts& ports);

bool SettingsKeyExists(const RegistryPorts& ports);
bool SecurityKeyExists(const RegistryPorts& ports);

// One value as the store holds it now ("" when it has none), for the parts that read a setting live
// rather than as start-up took it (the link's baud rate, the web address).
QString ReadSetting(const zam::SettingsStore& store, Setting setting);
// Writes one value and reads it back: false when the store did not keep it.
bool WriteSetting(zam::SettingsStore& store, Setting setting, const QString& value);
// The device value of COM port n, read whole whatever its length.
zam::SettingsStore::WholeValue ReadComPortDevice(const zam::SettingsStore& store, int portNumber);

} // namespace RegistryMgr

} // namespace zamo

namespace zamo {

// The choices of the Software Settings dialog, loaded from the settings when it is shown.
struct SettingsChoices {
    int language = 0;
    FlowSetting waterFlowUnit = FlowSetting::Gallons;
    bool toolbarText = true;

    static SettingsChoices current(const SettingsMgr& settings);
};

// The dialog's OK: takes the language and toolbar choice; a changed water-flow unit goes to every
// station of the open network (unit code 1 for gallons or litres per minute, 2 for cubic metres per
// hour; the save mark is left alone); every setting is written; a changed language is told in its
// own words in an information box titled "Zamo" (it takes effect at the next start). network: the
// open network, or none.
void applySettingsChoices(const RegistryPorts& ports, zam::cSystem* network, const SettingsChoices& choices);

// The message of a language change, in the new language; empty outside 0 to 4.
QString languageChangeMessage(int language);

// Where the Software Settings dialog and the password window hand what the user chose: the settings
// of the run, written at once. The program's is StoredSettings; a test may give its own.
class SettingsKeeper {
public:
    virtual ~SettingsKeeper() = default;
    // RegistryMgr::SaveSettings: false, the user told, when they could not be written.
    virtual bool saveSettings() = 0;
    // applySettingsChoices.
    virtual void applyChoices(const SettingsChoices& choices) = 0;
};

// The settings in their files, and the network a changed water-flow unit goes to (none: no network
// is open); both outlive the keeper.
class StoredSettings final : public SettingsKeeper {
public:
    StoredSettings(const RegistryPorts& ports, zam::cSystem* network) : m_ports(ports), m_network(network) {}
    bool saveSettings() override { return RegistryMgr::SaveSettings(m_ports); }
    void applyChoices(const SettingsChoices& choices) override { applySettingsChoices(m_ports, m_network, choices); }

private:
    RegistryPorts m_ports;
    zam::cSystem* m_network;
};

} // namespace zamo
