#include "SettingsMgr.h"

#include "AppServices.h"
#include "Labels.h"
#include "PasswordMgr.h"
#include "PrivateFile.h"
#include "ProgramVersion.h"
#include "ResourceTexts.h"
#include "SecurityStore.h"
#include "StandardBoxes.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <functional>

namespace zamo {

void SettingsMgr::SetDefaultSettings()
{
    // Until a choice is stored, the program speaks the region's language when it has its tables.
    m_language = languageIndexOfRegion(zam::Regional::locale());
    m_dateFormat = 1;
    m_timeFormat = 0;
    m_waterFlowUnit = FlowSetting::Gallons;
    m_sortMode = 0;
    // The first start writes the settings as they stand here: one day is a value the days box takes
    // (1 to 31); 0 would show as no day at all.
    m_daysToVerify = 1;
}

void SettingsMgr::SetVerifyMode(zamo::VerifyMode mode)
{
    m_verifyMode = mode;
    if (auto mgr = m_verifyMgr.lock()) mgr->setVerMode(static_cast<qint16>(verifyModeNumber(m_verifyMode)));
}

void SettingsMgr::SetDaysToVerify(int v)
{
    m_daysToVerify = v < 1 ? 0 : (v > 31 ? 31 : v);
}

QString SettingsMgr::GetDateFormatString() const
{
    return m_dateFormat >= 0 && m_dateFormat <= 2 ? QStringLiteral("mm/dd/yyyy") : QString();
}

void SettingsMgr::setVerifyMgr(std::shared_ptr<zam::CVerifyMgr> mgr)
{
    m_verifyMgr = mgr;
    if (mgr) mgr->setVerMode(static_cast<qint16>(verifyModeNumber(m_verifyMode)));
}

QString MemorySettingsStore::readString(const QString& key, const QString& valueName) const
{
    const std::lock_guard lock(m_mutex);
    const QString v = m_values.value(key + QLatin1Char('/') + valueName);
    return v.size() > kMaxValueLength ? QString() : v;
}

void MemorySettingsStore::writeString(const QString& key, const QString& valueName, const QString& value)
{
    const std::lock_guard lock(m_mutex);
    m_values.insert(key + QLatin1Char('/') + valueName, value);
}

bool MemorySettingsStore::contains(const QString& key, const QString& valueName) const
{
    const std::lock_guard lock(m_mutex);
    return m_values.contains(key + QLatin1Char('/') + valueName);
}

QString settingsFileProblem(const zam::SettingsStore& store)
{
    const auto* ini = dynamic_cast<const zam::IniSettingsStore*>(&store);
    if (!ini) return {};
    const PrivateFile::Place place = PrivateFile::examine(ini->fileName(), true);
    if (place.kind != PrivateFile::Place::Other) return {};
    return QDir::toNativeSeparators(ini->fileName()) + QLatin1Char('\n') + PrivateFile::notAFileReason(place);
}

std::optional<int> settingToInt16(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<int>(r);
}

std::optional<bool> settingToBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v != 0.0;
}

QString settingName(Setting setting)
{
    switch (setting) {
    case Setting::Language: return QStringLiteral("Language");
    case Setting::VerifyMode: return QStringLiteral("VerifyMode");
    case Setting::DaysToVerify: return QStringLiteral("DaysToVerify");
    case Setting::DateFormat: return QStringLiteral("DateFormat");
    case Setting::TimeFormat: return QStringLiteral("TimeFormat");
    case Setting::SortMode: return QStringLiteral("SortMode");
    case Setting::WaterFlow: return QStringLiteral("WaterFlowSetting");
    case Setting::ToolbarText: return QStringLiteral("ToolbarText");
    case Setting::BaudRate: return QStringLiteral("BaudRate");
    case Setting::WebSite: return QStringLiteral("WebSite");
    case Setting::LastDatabase: return QStringLiteral("LastDatabase");
    case Setting::LastSystemName: return QStringLiteral("LastSystemName");
    case Setting::LastControllerCount: return QStringLiteral("LastControllerCount");
    }
    return {};
}

QString comPortDeviceName(int portNumber)
{
    return QStringLiteral("ComPortDevice%1").arg(portNumber);
}

namespace RegistryMgr {

namespace {

const QString& kSettings = zam::SettingsStore::kSettingsKey;
const QString& kAdmin = SecurityStore::kAdmin;
const QString& kBypass = SecurityStore::kBypass;
// The digests that replace the built-in words, when an installation gives them.
const QString kDefaultPassword = QStringLiteral("DefaultPassword");
const QString kBypassWord = QStringLiteral("BypassWord");

const QString kReadProblem = QStringLiteral("There were problems while reading the registry. ") +
                             QStringLiteral("There might be problems with the system settings. ") +
                             QStringLiteral("To correct this problem, re-install the software.");
const QString kSaveProblem = QStringLiteral("There were problems while saving the parameters. ") +
                             QStringLiteral("These settings might be lost after exiting the application");
const QString kRepairProblem = QStringLiteral("There were problems while correcting the registry.");

void readInt(const zam::SettingsStore& store, Setting setting, const std::function<void(int)>& set)
{
    if (const auto v = settingToInt16(ReadSetting(store, setting))) set(*v);
}

// Makes the folder of an INI store, so that its first write can succeed.
void ensureStoreFolder(zam::SettingsStore& store)
{
    if (auto* ini = dynamic_cast<zam::IniSettingsStore*>(&store))
        QDir().mkpath(QFileInfo(ini->fileName()).absolutePath());
}

} // namespace

QString ReadSetting(const zam::SettingsStore& store, Setting setting)
{
    return store.readString(kSettings, settingName(setting));
}

bool WriteSetting(zam::SettingsStore& store, Setting setting, const QString& value)
{
    store.writeString(kSettings, settingName(setting), value);
    return ReadSetting(store, setting) == value;
}

zam::SettingsStore::WholeValue ReadComPortDevice(const zam::SettingsStore& store, int portNumber)
{
    return store.readWhole(kSettings, comPortDeviceName(portNumber));
}

bool SettingsKeyExists(const RegistryPorts& ports)
{
    const zam::SettingsStore& store = ports.settings;
    for (const Setting setting :
         {Setting::Language, Setting::VerifyMode, Setting::DaysToVerify, Setting::DateFormat, Setting::TimeFormat,
          Setting::SortMode, Setting::WaterFlow, Setting::ToolbarText, Setting::BaudRate}) {
        if (store.contains(kSettings, settingName(setting))) return true;
    }
    return false;
}

bool SecurityKeyExists(const RegistryPorts& ports)
{
    return ports.security.exists();
}

namespace {

// Takes the stored values of a usable password file; refuses the administrator for a file that is
// there but cannot be used, so that a damaged file never opens the program without a password.
void takeSecurity(const RegistryPorts& ports, const SecurityStore::Found& found)
{
    PasswordMgr& p = ports.passwords;
    if (found.state == SecurityStore::Found::Unusable) {
        p.refuseAdministrator(QDir::toNativeSeparators(ports.security.path()) + QLatin1Char('\n') + found.reason);
        return;
    }
    if (found.state != SecurityStore::Found::Usable) return;
    p.setAdminPassword(found.values.value(kAdmin));
    p.setPasswordBypass(found.values.value(kBypass));
    p.setDefaultPasswordDigest(found.values.value(kDefaultPassword));
    p.setBypassWordDigest(found.values.value(kBypassWord));
}

void readSettings(const RegistryPorts& ports)
{
    const zam::SettingsStore& store = ports.settings;
    SettingsMgr& s = ports.settingsMgr;
    // A language outside the five keeps the default, as the other settings keep theirs.
    readInt(store, Setting::Language, [&](int v) {
        if (v >= 0 && v <= 4) s.setLanguageSetting(v);
    });
    readInt(store, Setting::VerifyMode, [&](int v) { s.SetVerifyMode(verifyModeOf(v)); });
    readInt(store, Setting::DaysToVerify, [&](int v) { s.SetDaysToVerify(v); });
    readInt(store, Setting::DateFormat, [&](int v) { s.setDateFormatSetting(v); });
    readInt(store, Setting::TimeFormat, [&](int v) { s.setTimeFormatSetting(v); });
    readInt(store, Setting::SortMode, [&](int v) { s.setSortModeSetting(v); });
    readInt(store, Setting::WaterFlow, [&](int v) { s.setWaterFlowUnitSetting(flowSettingOf(v)); });
    if (const auto v = settingToBool(ReadSetting(store, Setting::ToolbarText))) s.SetToolbarText(*v);
    if (const auto v = settingToInt16(ReadSetting(store, Setting::BaudRate))) s.setBaudRateSetting(*v);
}

// Makes the password file a new user starts with (the values in memory, in one step).
bool writeMissingSecurity(const RegistryPorts& ports)
{
    const PasswordMgr& p = ports.passwords;
    return ports.security.write({{kAdmin, p.AdminPassword()}, {kBypass, p.PasswordBypass()}});
}

} // namespace

int StoredLanguage(const zam::SettingsStore& store)
{
    // None stored yet: the language a first start takes.
    int language = languageIndexOfRegion(zam::Regional::locale());
    readInt(store, Setting::Language, [&](int v) {
        if (v >= 0 && v <= 4) language = v;
    });
    return language;
}

void LoadSecurity(const RegistryPorts& ports)
{
    const SecurityStore::Found found = ports.security.load();
    takeSecurity(ports, found);
    if (found.state == SecurityStore::Found::Absent) writeMissingSecurity(ports);
}

bool WriteSettingsValues(const RegistryPorts& ports)
{
    zam::SettingsStore& store = ports.settings;
    const SettingsMgr& s = ports.settingsMgr;
    const QString toolbarText = s.GetToolbarText() ? QStringLiteral("True") : QStringLiteral("False");
    const std::pair<Setting, QString> values[] = {
        {Setting::Language, QString::number(s.LanguageSetting())},
        {Setting::VerifyMode, QString::number(verifyModeNumber(s.VerifyMode()))},
        {Setting::DaysToVerify, QString::number(s.DaysToVerify())},
        {Setting::DateFormat, QString::number(s.DateFormatSetting())},
        {Setting::TimeFormat, QString::number(s.TimeFormatSetting())},
        {Setting::SortMode, QString::number(s.SortModeSetting())},
        {Setting::WaterFlow, QString::number(flowSettingNumber(s.WaterFlowUnitSetting()))},
        {Setting::ToolbarText, toolbarText},
    };
    // Written together (the settings file once), then each read back.
    zam::SettingsStore::Values named;
    for (const auto& [setting, value] : values) named.append({settingName(setting), value});
    store.writeStrings(kSettings, named);
    bool ok = true;
    for (const auto& [setting, value] : values) ok &= ReadSetting(store, setting) == value;
    return ok;
}

QString MissingPasswordFileReason(const QString& path, const TextProvider* texts)
{
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') +
           textOr(texts, kMissingPasswordFileText,
                  QStringLiteral("It is missing, although the settings show that Zamo has run here before. The "
                                 "manual (Messages) says how an administrator makes it anew."));
}

bool SettingsShowAnEarlierRun(const zam::SettingsStore& store)
{
    // An installation may give the language, the web address, the baud rate and the ports' devices;
    // these values only the program itself writes (every start that makes the files writes them).
    for (const Setting setting : {Setting::VerifyMode, Setting::DaysToVerify, Setting::DateFormat, Setting::TimeFormat,
                                  Setting::SortMode, Setting::WaterFlow, Setting::ToolbarText, Setting::LastDatabase}) {
        if (store.contains(kSettings, settingName(setting))) return true;
    }
    return false;
}

bool LoadSettings(const RegistryPorts& ports)
{
    const SecurityStore::Found security = ports.security.load();
    const bool settings = SettingsKeyExists(ports);
    // The password values are taken first: a repair then writes them back as they are.
    takeSecurity(ports, security);
    if (security.state == SecurityStore::Found::Absent && !settings) {
        // A new user's first start: no installer made the keys, so the defaults are written now.
        RepairRegistry(ports);
        return false;
    }
    if (security.state == SecurityStore::Found::Absent && SettingsShowAnEarlierRun(ports.settings)) {
        // The program ran here before, so its password file was made then: one gone since is a damaged
        // set-up, not a new one. Writing the built-in values would let anyone in as administrator.
        ports.passwords.refuseAdministrator(MissingPasswordFileReason(ports.security.path(), ports.boxes.texts));
        readSettings(ports);
        return false;
    }
    if (security.state == SecurityStore::Found::Absent || !settings) {
        ShowWarningBox(ports.boxes, kReadProblem);
        RepairRegistry(ports);
        return false;
    }
    readSettings(ports);
    return true;
}

bool SaveSettings(const RegistryPorts& ports)
{
    // A password file refused at the start (missing after an earlier run, say) is the administrator's
    // to repair: the settings are written without it, and without a word on each save.
    const bool securityKept = SecurityKeyExists(ports) || ports.passwords.administratorRefused();
    if (!securityKept || !SettingsKeyExists(ports)) {
        ShowWarningBox(ports.boxes, kSaveProblem);
        return false;
    }
    bool ok = WriteSettingsValues(ports);

    // A password file that cannot be used is left as it is (the start told the user); one whose
    // values are those in memory is not written again.
    const PasswordMgr& p = ports.passwords;
    if (!p.administratorRefused()) {
        const auto stored = ports.security.read();
        QMap<QString, QString> values = stored.value_or(QMap<QString, QString>());
        values.insert(kAdmin, p.AdminPassword());
        values.insert(kBypass, p.PasswordBypass());
        if (!stored || values != *stored) {
            ok &= ports.security.write(values);
            if (ok) {
                const auto back = ports.security.read();
                ok = back && *back == values;
            }
        }
    }
    if (!ok) ShowWarningBox(ports.boxes, kSaveProblem);
    return ok;
}

bool RepairRegistry(const RegistryPorts& ports)
{
    // Only a missing password file is made (with the values in memory, in one step); one that is
    // there is never rewritten by the repair of the settings.
    const bool security = SecurityKeyExists(ports) || writeMissingSecurity(ports);
    ensureStoreFolder(ports.settings);
    // Every value at once: the save that follows then finds them written and writes nothing again.
    const bool settings = WriteSettingsValues(ports);
    if (security && settings) return SaveSettings(ports);
    ShowErrorBox(ports.boxes, kRepairProblem);
    return false;
}

} // namespace RegistryMgr

} // namespace zamo

namespace zamo {

SettingsChoices SettingsChoices::current(const SettingsMgr& settings)
{
    return {settings.LanguageSetting(), settings.WaterFlowUnitSetting(), settings.GetToolbarText()};
}

QString languageChangeMessage(int language)
{
    switch (language) {
    case 0: return QStringLiteral("Zamo will switch to English the next time it starts.");
    case 1: return QStringLiteral("Zamo passera au français à son prochain démarrage.");
    case 2: return QStringLiteral("Zamo passerà all'italiano al prossimo avvio.");
    case 3: return QStringLiteral("Zamo wechselt beim nächsten Start auf Deutsch.");
    case 4: return QStringLiteral("Zamo cambiará a español la próxima vez que se inicie.");
    default: return {};
    }
}

void applySettingsChoices(const RegistryPorts& ports, zam::cSystem* network, const SettingsChoices& choices)
{
    SettingsMgr& s = ports.settingsMgr;
    const int languageBefore = s.LanguageSetting();
    s.setLanguageSetting(choices.language);
    s.SetToolbarText(choices.toolbarText);
    if (choices.waterFlowUnit != s.WaterFlowUnitSetting()) {
        s.setWaterFlowUnitSetting(choices.waterFlowUnit);
        const qint32 code = choices.waterFlowUnit == FlowSetting::CubicMetres ? 2 : 1;
        if (network) {
            for (const auto& controller : *network->Controllers()) {
                for (const auto& station : *controller->Stations()) station->setWaterFlowUnits(code);
            }
        }
    }
    RegistryMgr::SaveSettings(ports);
    if (s.LanguageSetting() != languageBefore) {
        const QString message = languageChangeMessage(s.LanguageSetting());
        if (!message.isEmpty())
            ports.boxes.boxes.msgBox(message, MessageBoxes::OkOnly, MessageBoxes::Information, kProgramTitle);
    }
}

} // namespace zamo

namespace zamo {

RegistryPorts registryPortsOf(AppServices& services)
{
    return {need(services.settings, "RegistryMgr"),
            need(services.security, "RegistryMgr"),
            need(services.settingsMgr, "RegistryMgr"),
            need(services.passwords, "RegistryMgr"),
            {need(services.boxes, "RegistryMgr"), services.texts.get()}};
}

} // namespace zamo
