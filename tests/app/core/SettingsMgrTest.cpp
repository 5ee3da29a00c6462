/*
 * Checks how settings and passwords travel between their stores and the running program.
 * RegistryMgr's LoadSettings turns the stored text into the values SettingsMgr holds and brings
 * PasswordMgr in line with the separate security file; SaveSettings takes the settings back. What
 * a load does about a missing security file depends on what else is stored: nothing at all means a
 * first start, certain values prove an earlier run, and anything between is repaired with a
 * warning. The tests put the defaults in place before they load, because a load changes only what
 * it can read. Message boxes are announced to the fixture before the call that shows them and
 * verified after it.
 */
#include "CoreFixture.h"

#include "MapSettings.h"
#include "core/SettingsMgr.h"
#include "core/StandardBoxes.h"

#include "zamcore/CVerifyMgr.h"
#include "zamplatform/Regional.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#include <sys/stat.h>

using zamtest::BoxKind;
using zamtest::CoreServices;
namespace Registry = zamo::RegistryMgr;

namespace {

const QString kSettings = QStringLiteral("Settings");

// Lays down a complete set-up, settings and security file together, so that a following load has
// nothing to repair. BaudRate is left out, so it reads as 0 unless a test stores it. The ASSERT
// needs a function returning void, and when it fails it ends this helper but not the test that
// called it.
void writeBoth(CoreServices& c)
{
    c.services.settingsMgr->SetDefaultSettings();
    ASSERT_TRUE(c.services.security->create());
    // The zeros differ from the defaults of DateFormat and DaysToVerify, which are both 1, so a 0
    // seen after the load came from the store.
    for (const auto& name :
         {"Language", "VerifyMode", "DaysToVerify", "DateFormat", "TimeFormat", "SortMode", "WaterFlowSetting"})
        c.services.settings->writeString(kSettings, QLatin1String(name), QStringLiteral("0"));
    c.services.settings->writeString(kSettings, QStringLiteral("ToolbarText"), QStringLiteral("True"));
}

// One row: a single stored text and the settings the load should make of it, including those the
// text doesn't touch.
struct LoadCase {
    const char* name;
    const char* value;
    int language;
    zamo::VerifyMode verifyMode;
    // The days are the number after limiting to 0 to 31. The date format counts only in the
    // DateFormat rows; elsewhere its 0 is a filler that isn't compared.
    int days, dateFormat, baud;
    bool toolbar;
};

} // namespace

// One stored value per case; everything else holds "0" / "True".
TEST(SettingsMgr, loadSettings_normalisesAndKeepsDefaultsOfBadValues)
{
    // Numbers out of range are either limited or dropped, depending on the setting: 45 days become
    // 31 and -3 become 0, while a baud rate of 40000, past the 16-bit maximum of 32767, leaves 0.
    // A fraction is rounded, so 12.5 gives 12. The toolbar text is accepted as a word or as a
    // number, where 0 is false and -1 is true.
    const LoadCase cases[] = {
        {"Language", "3", 3, zamo::VerifyMode::Off, 0, 0, 0, true},
        {"VerifyMode", "-1", 0, zamo::VerifyMode::On, 0, 0, 0, true},
        {"VerifyMode", "7", 0, zamo::VerifyMode::On, 0, 0, 0, true},
        {"DaysToVerify", "45", 0, zamo::VerifyMode::Off, 31, 0, 0, true},
        {"DaysToVerify", "-3", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
        {"DaysToVerify", "12.5", 0, zamo::VerifyMode::Off, 12, 0, 0, true},
        {"ToolbarText", "False", 0, zamo::VerifyMode::Off, 0, 0, 0, false},
        {"ToolbarText", "0", 0, zamo::VerifyMode::Off, 0, 0, 0, false},
        {"ToolbarText", "-1", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
        {"BaudRate", "9600", 0, zamo::VerifyMode::Off, 0, 0, 9600, true},
        {"BaudRate", "40000", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
        {"BaudRate", "fast", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
        {"BaudRate", "", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
        // A value that cannot be read keeps the setting's value (here the defaults, date format 1).
        {"DateFormat", "", 0, zamo::VerifyMode::Off, 0, 1, 0, true},
        {"DateFormat", "abc", 0, zamo::VerifyMode::Off, 0, 1, 0, true},
        {"DateFormat", "99999", 0, zamo::VerifyMode::Off, 0, 1, 0, true},
        {"DateFormat", "12345678901234567890123456789012345678901234567890", 0, zamo::VerifyMode::Off, 0, 1, 0, true},
        {"DateFormat", "2", 0, zamo::VerifyMode::Off, 0, 2, 0, true},
        {"Language", "words", 0, zamo::VerifyMode::Off, 0, 0, 0, true},
    };
    for (const LoadCase& tc : cases) {
        // Services are built anew for each row, so neither a stored value nor a shown box carries
        // over from the row before.
        CoreServices c(false);
        writeBoth(c);
        if (QLatin1String(tc.name) == QLatin1String("DateFormat"))
            c.services.settings->writeString(kSettings, QStringLiteral("DateFormat"), QString());
        c.services.settings->writeString(kSettings, QLatin1String(tc.name), QLatin1String(tc.value));
        // The defaults must be set before the load: for DateFormat "abc" nothing is read, and the
        // 1 expected afterwards is the one set here.
        c.services.settingsMgr->SetDefaultSettings();
        EXPECT_TRUE(Registry::LoadSettings(c.registry())) << tc.name << "=" << tc.value;
        const zamo::SettingsMgr& s = *c.services.settingsMgr;
        const std::string what = std::string(tc.name) + "=" + tc.value;
        EXPECT_EQ(s.LanguageSetting(), tc.language) << what;
        EXPECT_EQ(s.VerifyMode(), tc.verifyMode) << what;
        EXPECT_EQ(s.DaysToVerify(), tc.days) << what;
        EXPECT_EQ(s.BaudRateSetting(), tc.baud) << what;
        EXPECT_EQ(s.GetToolbarText(), tc.toolbar) << what;
        if (QLatin1String(tc.name) == QLatin1String("DateFormat")) {
            EXPECT_EQ(s.DateFormatSetting(), tc.dateFormat) << what;
        }
        // Bad values are put right silently; even the unreadable ones bring up no box.
        EXPECT_TRUE(c.boxes->shown().empty()) << what;
    }
}

// A language is stored but no security file exists. An installation may give the language, so it
// doesn't prove an earlier run, and the load repairs the set-up instead of refusing the
// administrator.
TEST(SettingsMgr, missingSecurityValues_warnWithFixedTitle_repairWritesDefaults_nextStartQuiet)
{
    CoreServices c(false);
    c.services.settings->writeString(kSettings, QStringLiteral("Language"), QStringLiteral("2"));
    c.boxes->expectBoxText(BoxKind::Standard,
                           QStringLiteral("There were problems while reading the registry. There "
                                          "might be problems with the system settings. To correct"),
                           zamo::MessageBoxes::Ok);
    c.services.settingsMgr->SetDefaultSettings();
    // The load that makes the repair returns false although the values are in place afterwards;
    // the next load returns true.
    EXPECT_FALSE(Registry::LoadSettings(c.registry()));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    EXPECT_EQ(c.boxes->shown()[0].title, zamo::kNoLanguageTitle);
    EXPECT_EQ(c.boxes->shown()[0].icon, zamo::MessageBoxes::Exclamation);
    // The repair wrote the defaults over the stored language.
    EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("Language")), QStringLiteral("0"));
    EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("DateFormat")), QStringLiteral("1"));
    EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("ToolbarText")), QStringLiteral("True"));
    // The repair gives the baud rate no default, so its absence from the store is a normal state
    // that later loads must accept.
    EXPECT_FALSE(c.services.settings->contains(kSettings, QStringLiteral("BaudRate")));
    const auto security = c.services.security->read();
    ASSERT_TRUE(security.has_value());
    EXPECT_EQ(security->value(QStringLiteral("PUPD")), QStringLiteral("ON"));
    // The file holds a digest of the administrator's password, so it can't be compared as text:
    // matches() checks the normalized word against it.
    EXPECT_TRUE(zamo::PasswordDigest::matches(security->value(QStringLiteral("AUPD")),
                                              zamo::PasswordMgr::normalized(QStringLiteral("TORVY"))));

    // The next start reads them without a box.
    c.services.passwords = std::make_shared<zamo::PasswordMgr>(zamo::PasswordDigest::kMinIterations);
    // The manager that went through the repair has been replaced by a new one, so the bypass and
    // the password checked below can't be left over in its memory.
    c.services.passwords->InitPasswords();
    EXPECT_TRUE(Registry::LoadSettings(c.registry()));
    // The count is still 1, the box of the first load, so the second load added none.
    EXPECT_EQ(c.boxes->shown().size(), 1u);
    EXPECT_TRUE(c.services.passwords->IsPasswordBypassed());
    EXPECT_TRUE(c.services.passwords->IsAdminPassword(QStringLiteral("TORVY")));
}

// The settings of an earlier run in place and the password file gone: the set-up is damaged, not new.
// Nothing is written, the administrator is refused for the run and the settings are read as they are.
TEST(SettingsMgr, missingPasswordFileAfterAnEarlierRun_refusesTheAdministrator_makesNoFile)
{
    CoreServices c;
    writeBoth(c);
    c.services.settings->writeString(kSettings, QStringLiteral("Language"), QStringLiteral("3"));
    // The file has to exist first, which writeBoth sees to, since remove() returns true only when
    // it deleted something. The settings that stay behind include ToolbarText and DaysToVerify,
    // two of the values that prove an earlier run; that is why this load makes no new file, unlike
    // the repair in the test before.
    ASSERT_TRUE(QFile::remove(c.services.security->path()));
    c.services.settingsMgr->SetDefaultSettings();
    c.services.passwords->InitPasswords();

    Registry::LoadSettings(c.registry());
    EXPECT_TRUE(c.boxes->shown().empty());
    EXPECT_FALSE(QFileInfo::exists(c.services.security->path()));
    EXPECT_EQ(c.services.settingsMgr->LanguageSetting(), 3);
    zamo::PasswordMgr& p = *c.services.passwords;
    EXPECT_TRUE(p.administratorRefused());
    EXPECT_FALSE(p.IsPasswordBypassed());
    EXPECT_TRUE(p.refusalReason().contains(QStringLiteral("Zamo-Security.ini")));
    EXPECT_TRUE(p.refusalReason().contains(QStringLiteral("has run here before")));
    // Even the two built-in words, which a fresh set-up would know, gain nothing here: each brings
    // up message 1108 and leaves the level at User.
    for (const QString& word : {zamo::PasswordMgr::kDefaultPassword, zamo::PasswordMgr::kDefaultBypassWord}) {
        c.boxes->expectBox(BoxKind::Standard, 1108, zamo::MessageBoxes::Ok);
        p.CheckLogin(*c.services.texts, *c.services.boxes, word);
        c.boxes->verify();
        EXPECT_EQ(p.UserLevel(), zamo::Privilege::User) << word.toStdString();
    }
    // A save while refused writes the settings without a word and leaves the file missing: only the
    // administrator's repair makes it.
    const size_t boxesBefore = c.boxes->shown().size();
    EXPECT_TRUE(Registry::SaveSettings(c.registry()));
    EXPECT_EQ(c.boxes->shown().size(), boxesBefore);
    EXPECT_FALSE(QFileInfo::exists(c.services.security->path()));
}

// Which stored values show that the program ran: those only it writes, not those an installation
// may give.
TEST(SettingsMgr, settingsShowAnEarlierRun_byTheValuesOnlyTheProgramWrites)
{
    // Each row stores one name by itself, so the answer rests on that value alone.
    const struct {
        const char* name;
        bool ran;
    } cases[] = {{"Language", false},   {"WebSite", false},     {"BaudRate", false},        {"ComPortDevice1", false},
                 {"ToolbarText", true}, {"DaysToVerify", true}, {"WaterFlowSetting", true}, {"LastDatabase", true}};
    for (const auto& tc : cases) {
        zamo::MemorySettingsStore store;
        // An empty store must answer false first; otherwise a true after the write would prove
        // nothing about the value written.
        EXPECT_FALSE(Registry::SettingsShowAnEarlierRun(store));
        store.writeString(kSettings, QLatin1String(tc.name), QStringLiteral("1"));
        EXPECT_EQ(Registry::SettingsShowAnEarlierRun(store), tc.ran) << tc.name;
    }
}

// With nothing stored at all, the same missing security file is no damage: the defaults and the
// file are written without a warning. The first load still returns false, and the second one,
// which finds both, returns true.
TEST(SettingsMgr, firstStart_writesDefaultsWithoutABox)
{
    CoreServices c(false);
    c.services.settingsMgr->SetDefaultSettings();
    EXPECT_FALSE(Registry::LoadSettings(c.registry()));
    EXPECT_TRUE(c.boxes->shown().empty());
    EXPECT_TRUE(Registry::SettingsKeyExists(c.registry()));
    EXPECT_TRUE(Registry::SecurityKeyExists(c.registry()));
    // The days to verify as the Programming screen's box takes them (1 to 31), not a 0 it refuses.
    EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("DaysToVerify")), QStringLiteral("1"));
    EXPECT_TRUE(Registry::LoadSettings(c.registry()));
    EXPECT_EQ(c.services.settingsMgr->DaysToVerify(), 1);
}

// A first start (no language stored) speaks the region's language when it is one of the five; a
// language stored, English included, stays the user's choice whatever the region.
TEST(SettingsMgr, firstStart_takesTheRegionsLanguage_aStoredChoiceWins)
{
    // The country plays no part: French gives 1 for France and for Canada alike. Portuguese isn't
    // among the five languages and falls back to English, 0. In the row of France with a stored
    // "0", the 0 is a choice and not a missing value, so French isn't taken.
    struct {
        QLocale region;
        const char* stored; // nullptr: a first start
        int language;
    } cases[] = {
        {QLocale(QLocale::French, QLocale::France), nullptr, 1},
        {QLocale(QLocale::French, QLocale::Canada), nullptr, 1},
        {QLocale(QLocale::Italian, QLocale::Italy), nullptr, 2},
        {QLocale(QLocale::German, QLocale::Austria), nullptr, 3},
        {QLocale(QLocale::Spanish, QLocale::Mexico), nullptr, 4},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), nullptr, 0},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), nullptr, 0},
        {QLocale(QLocale::French, QLocale::France), "0", 0},
        {QLocale(QLocale::German, QLocale::Germany), "4", 4},
    };
    for (const auto& tc : cases) {
        const std::string what = tc.region.name().toStdString() + " stored " + (tc.stored ? tc.stored : "nothing");
        // The region must be set before the defaults and the load, which settle the language of a
        // first start.
        zam::Regional::setLocale(tc.region);
        CoreServices c(false);
        // Rows without a stored language leave the store empty, which makes them first starts. In
        // the others the row's language is written after writeBoth, which would otherwise
        // overwrite it with "0".
        if (tc.stored) {
            writeBoth(c);
            c.services.settings->writeString(kSettings, QStringLiteral("Language"), QLatin1String(tc.stored));
        }
        c.services.settingsMgr->SetDefaultSettings();
        Registry::LoadSettings(c.registry());
        EXPECT_EQ(c.services.settingsMgr->LanguageSetting(), tc.language) << what;
        // The first start's choice is stored, so that a later change of region changes nothing.
        EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("Language")), QString::number(tc.language))
            << what;
    }
    // The region isn't part of CoreServices and outlives it, so without this line later tests in
    // the same process would run with the German region of the last row.
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The password is changed before the save, so both the new word and the default one can be looked
// for in the file as written.
TEST(SettingsMgr, securityFile_isPrivate_andHoldsNoPasswordInTheClear)
{
    CoreServices c;
    c.services.settingsMgr->SetDefaultSettings();
    Registry::LoadSettings(c.registry());
    ASSERT_TRUE(c.services.passwords->SetPassword(*c.services.texts, *c.services.boxes, QStringLiteral("SECRET42"),
                                                  QStringLiteral("SECRET42"),
                                                  zamo::PasswordMgr::PasswordKind::Administrator));
    ASSERT_TRUE(Registry::SaveSettings(c.registry()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(c.services.security->path()).constData(), &st), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits; 0600 lets
    // the owner read and write and gives group and others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile f(c.services.security->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    EXPECT_FALSE(content.contains("SECRET42"));
    EXPECT_FALSE(content.contains("TORVY"));
    EXPECT_FALSE(content.contains("KWELDY"));
    // Read back whole (longer than the 49 characters of the settings store).
    const auto values = c.services.security->read();
    ASSERT_TRUE(values.has_value());
    EXPECT_GT(values->value(QStringLiteral("AUPD")).size(), 49);
    // A second manager knows nothing but the stored text and still accepts the password, so the
    // digest carries what is needed to check it.
    zamo::PasswordMgr again(zamo::PasswordDigest::kMinIterations);
    again.setAdminPassword(values->value(QStringLiteral("AUPD")));
    EXPECT_TRUE(again.IsAdminPassword(QStringLiteral("SECRET42")));
}

// A symbolic link in the place of the security file is followed neither for reading nor for
// writing. The file it points to must keep its content, or a write could land in a file elsewhere.
TEST(SettingsMgr, securityFile_throughALink_isRefused)
{
    CoreServices c(false);
    const QString target = c.dir.filePath(QStringLiteral("elsewhere.txt"));
    {
        // The inner block closes the file, which flushes the text to disk before the link is made
        // and the content is read again below.
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("keep\n");
    }
    ASSERT_TRUE(QFile::link(target, c.services.security->path()));
    EXPECT_FALSE(c.services.security->read().has_value());
    EXPECT_FALSE(c.services.security->write({{QStringLiteral("PUPD"), QStringLiteral("ON")}}));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("keep\n"));
}

namespace {
// A store whose writes are lost, as a settings file that cannot be written.
class LosingStore : public zam::SettingsStore {
public:
    // Key and name joined form the hash key. A value never stored reads as an empty string, so
    // contains() is needed to tell it from one stored empty.
    QString readString(const QString& key, const QString& name) const override { return m_values.value(key + name); }
    void writeString(const QString& key, const QString& name, const QString& value) override
    {
        // A lost write leaves the old value in place and, as the function returns nothing, gives
        // the caller no sign. Reading the value back is the way to notice it.
        if (!m_losing) m_values.insert(key + name, value);
    }
    bool contains(const QString& key, const QString& name) const override { return m_values.contains(key + name); }
    bool m_losing = false;
    QHash<QString, QString> m_values;
};
} // namespace

TEST(SettingsMgr, saveSettings_writeThatIsLost_isReportedNotTakenAsSaved)
{
    CoreServices c(false);
    auto store = std::make_shared<LosingStore>();
    c.services.settings = store;
    c.services.settingsMgr->SetDefaultSettings();
    Registry::LoadSettings(c.registry()); // first start: writes the defaults
    // Writes are lost only from here on, after the defaults have been stored. The language is then
    // changed so that the save has something new to write; a save of unchanged values would have
    // nothing to lose.
    store->m_losing = true;
    c.services.settingsMgr->setLanguageSetting(3);
    c.boxes->expectBoxText(BoxKind::Standard,
                           QStringLiteral("There were problems while saving the parameters. These settings might be "
                                          "lost after exiting the application"),
                           zamo::MessageBoxes::Ok);
    EXPECT_FALSE(Registry::SaveSettings(c.registry()));
    c.boxes->verify();
}

// Every setting under the name an installed settings file holds it by, read and written through the
// one module; a value the store loses is reported by the write.
TEST(SettingsMgr, eachSetting_isStoredUnderItsName_andAWriteThatIsLostSaysSo)
{
    // Pairs each setting with the literal name it is stored by. Changing a name in the program
    // alone fails here, as values already stored under the old name would no longer be found.
    const struct {
        zamo::Setting setting;
        const char* name;
    } cases[] = {
        {zamo::Setting::Language, "Language"},          {zamo::Setting::VerifyMode, "VerifyMode"},
        {zamo::Setting::DaysToVerify, "DaysToVerify"},  {zamo::Setting::DateFormat, "DateFormat"},
        {zamo::Setting::TimeFormat, "TimeFormat"},      {zamo::Setting::SortMode, "SortMode"},
        {zamo::Setting::WaterFlow, "WaterFlowSetting"}, {zamo::Setting::ToolbarText, "ToolbarText"},
        {zamo::Setting::BaudRate, "BaudRate"},          {zamo::Setting::WebSite, "WebSite"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LosingStore store;
        // The same plain texts are used for every setting, ToolbarText included, so reading and
        // writing at this level pass the text on as it is; normalising belongs to the load.
        store.writeString(kSettings, QLatin1String(c.name), QStringLiteral("7"));
        EXPECT_EQ(Registry::ReadSetting(store, c.setting), QStringLiteral("7"));
        EXPECT_TRUE(Registry::WriteSetting(store, c.setting, QStringLiteral("12")));
        EXPECT_EQ(store.readString(kSettings, QLatin1String(c.name)), QStringLiteral("12"));
        store.m_losing = true;
        // The store still holds "12" when "3" is asked for, and that difference makes the write
        // return false.
        EXPECT_FALSE(Registry::WriteSetting(store, c.setting, QStringLiteral("3")));
    }
    LosingStore store;
    // Com port devices have one name per port number, built by comPortDeviceName. Port 4 is found
    // and port 3 isn't, and the present flag says so without relying on an empty text.
    store.writeString(kSettings, QStringLiteral("ComPortDevice4"), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(zamo::comPortDeviceName(4), QStringLiteral("ComPortDevice4"));
    const auto device = Registry::ReadComPortDevice(store, 4);
    EXPECT_TRUE(device.present);
    EXPECT_EQ(device.text, QStringLiteral("/dev/ttyUSB1"));
    EXPECT_FALSE(Registry::ReadComPortDevice(store, 3).present);
}

// Here the security file was never made and the language is the one value stored, so nothing shows
// an earlier run. The save then stops before it writes: the stored language stays "1" although 4
// is set, and no security file appears. With the administrator refused, by contrast, a save goes
// through without a box.
TEST(SettingsMgr, saveSettings_missingKey_warnsAndWritesNothing)
{
    CoreServices c;
    c.services.settings->writeString(kSettings, QStringLiteral("Language"), QStringLiteral("1"));
    c.services.settingsMgr->setLanguageSetting(4);
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("There were problems while saving the parameters."),
                           zamo::MessageBoxes::Ok);
    EXPECT_FALSE(Registry::SaveSettings(c.registry()));
    EXPECT_EQ(c.boxes->shown()[0].title, QStringLiteral("Zamo Warning"));
    EXPECT_EQ(c.services.settings->readString(kSettings, QStringLiteral("Language")), QStringLiteral("1"));
    EXPECT_FALSE(c.services.security->exists());
}

// Covers the edges of single values without any store. Date format 3 is kept but has no format
// string, so an empty one comes back, and 0 and 31 are the ends of the range of days.
TEST(SettingsMgr, accessors_normalise)
{
    zamo::SettingsMgr s;
    s.SetDefaultSettings();
    EXPECT_EQ(s.DateFormatSetting(), 1);
    EXPECT_EQ(s.GetDateFormatString(), QStringLiteral("mm/dd/yyyy"));
    s.setDateFormatSetting(3);
    EXPECT_EQ(s.GetDateFormatString(), QString());
    s.SetDaysToVerify(0);
    EXPECT_EQ(s.DaysToVerify(), 0);
    s.SetDaysToVerify(31);
    EXPECT_EQ(s.DaysToVerify(), 31);
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 32768 is one more than 16
    // bits with a sign can hold and yields no value instead of wrapping round to a negative one.
    EXPECT_EQ(zamo::settingToInt16(QStringLiteral("2.5")), 2);
    EXPECT_EQ(zamo::settingToInt16(QStringLiteral("3.5")), 4);
    EXPECT_FALSE(zamo::settingToInt16(QStringLiteral("32768")).has_value());
}

// The stored number and the mode: any number but 0 reads as on, and the mode is stored and handed to
// the verification manager as 1 or 0.
TEST(SettingsMgr, verifyMode_readFromAnyNumber_storedAndHandedOnAsOneOrZero)
{
    using zamo::VerifyMode;
    // Each row is a round trip: a stored 7 reads as On, and On goes back as 1, so the original
    // number isn't kept.
    const struct {
        int stored;
        VerifyMode mode;
        int storedBack;
    } cases[] = {{0, VerifyMode::Off, 0}, {1, VerifyMode::On, 1}, {-1, VerifyMode::On, 1}, {7, VerifyMode::On, 1}};
    for (const auto& c : cases) {
        zamo::SettingsMgr s;
        auto verify = std::make_shared<zam::CVerifyMgr>();
        verify->setVerMode(5); // neither value: the mode handed on replaces it
        // Attaching the manager hands it the current mode at once, so it needn't wait for the next
        // change; SetVerifyMode below hands on the later ones.
        s.setVerifyMgr(verify);
        EXPECT_EQ(verify->VerMode(), 0) << c.stored; // the default mode, off
        s.SetVerifyMode(zamo::verifyModeOf(c.stored));
        EXPECT_EQ(s.VerifyMode(), c.mode) << c.stored;
        EXPECT_EQ(zamo::verifyModeNumber(s.VerifyMode()), c.storedBack) << c.stored;
        EXPECT_EQ(verify->VerMode(), c.storedBack) << c.stored;
    }
}

// The file itself is intact but is now reached through a link, which the security file refuses to
// read. The load still succeeds, yet the bypass that the first start had switched on must be off,
// so a file that can't be read never opens the program without a password.
TEST(SettingsMgr, unreadableSecurityFile_turnsTheBypassOff)
{
    CoreServices c(false);
    c.services.settingsMgr->SetDefaultSettings();
    Registry::LoadSettings(c.registry()); // first start: bypass on
    const QString path = c.services.security->path();
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(path + QStringLiteral(".moved"), path));
    c.services.passwords->InitPasswords();
    EXPECT_TRUE(Registry::LoadSettings(c.registry()));
    EXPECT_FALSE(c.services.passwords->IsPasswordBypassed());
}

namespace {
// Counts the times its file would be written: each single value, or a group of values of which at
// least one changed (as the settings file is written).
class CountingStore : public zamtest::MapSettings {
public:
    void writeString(const QString& key, const QString& name, const QString& value) override
    {
        ++m_writes;
        MapSettings::writeString(key, name, value);
    }
    // A group counts as one write however many of its values changed, and as none when all are
    // equal to what is stored: ten values with two new ones add 1.
    void writeStrings(const QString& key, const Values& values) override
    {
        bool changed = false;
        for (const auto& [name, value] : values) {
            // Checking contains() first means a value not yet stored counts as a change even when
            // the new text is empty.
            if (contains(key, name) && readString(key, name) == value) continue;
            // The base class is named on purpose: a plain writeString would call the override
            // above and count every value of the group singly.
            MapSettings::writeString(key, name, value);
            changed = true;
        }
        if (changed) ++m_writes;
    }
    int m_writes = 0;
};
} // namespace

// A new user's first start writes every setting, with the settings file written once; a save of the
// same values later writes nothing.
TEST(SettingsMgr, firstStart_writesTheSettingsFileOnce_andASaveOfTheSameValuesNotAtAll)
{
    CoreServices c(false);
    auto store = std::make_shared<CountingStore>();
    c.services.settings = store;
    c.services.settingsMgr->SetDefaultSettings();
    EXPECT_FALSE(Registry::LoadSettings(c.registry()));
    // A count of 1 shows that the defaults went out as one group; written singly, each of them
    // would have added to it.
    EXPECT_EQ(store->m_writes, 1);
    EXPECT_TRUE(Registry::SettingsKeyExists(c.registry()));
    EXPECT_EQ(store->readString(kSettings, QStringLiteral("ToolbarText")), QStringLiteral("True"));
    EXPECT_TRUE(Registry::SaveSettings(c.registry()));
    EXPECT_EQ(store->m_writes, 1);
    c.services.settingsMgr->setLanguageSetting(3);
    EXPECT_TRUE(Registry::SaveSettings(c.registry()));
    // One changed language adds exactly one write, so the save in between, which left the count at
    // 1, was skipped for want of a change and not because saving had stopped working.
    EXPECT_EQ(store->m_writes, 2);
    EXPECT_EQ(store->readString(kSettings, QStringLiteral("Language")), QStringLiteral("3"));
}
