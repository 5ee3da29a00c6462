/*
 * Drives the login and password setting windows as a user would, by filling fields, ticking the
 * bypass box and clicking buttons, then checks what came of it. A fresh Windows per test, or per
 * table row, supplies default settings and the ports a form is built from. A click on OK ends in
 * an expected message box, a change in the password manager held in memory, or a write to the
 * stored settings. The tests compare these separately, because a refused entry or failed save has
 * to leave both the memory and the store as they were.
 */
#include "CoreFixture.h"

#include "shell/frmLogin.h"
#include "shell/frmPasswordSetting.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

constexpr zamo::Privilege kAdmin = zamo::Privilege::Administrator;
constexpr zamo::Privilege kUser = zamo::Privilege::User;

// The windows' ports over settings files of their own: no run's context.
struct Windows {
    Windows()
    {
        p.settingsMgr->SetDefaultSettings();
        zamo::RegistryMgr::LoadSettings(p.registry()); // first start: the defaults are written
    }
    // Goes to the security settings and not to the password manager, so a test can tell a value
    // that was stored from one merely held in memory.
    QString storedAdmin() { return p.security->read()->value(QStringLiteral("AUPD")); }
    QString storedBypass() { return p.security->read()->value(QStringLiteral("PUPD")); }
    // The windows' ports: the passwords, written to the settings files.
    zamo::LoginPorts login() { return {*p.texts, *p.boxes, *p.passwords}; }
    zamo::PasswordSettingPorts passwordSetting() { return {*p.texts, *p.boxes, *p.passwords, keeper}; }
    // Has to stay above keeper: members are initialised in declaration order, and keeper's
    // initialiser already calls p.registry().
    zamtest::SettingsParts p;
    zamo::StoredSettings keeper{p.registry(), nullptr};
};

} // namespace

TEST(frmLogin, table)
{
    // A known password in either case gives box 1008. A well-formed wrong one, "guess", gives 1009
    // and still closes the window, but at User level. An empty entry (1004) or one with a
    // character such as "!" (1006) is refused: the window stays open and the level is untouched.
    struct Case {
        const char* typed;
        int box;
        bool closes;
        zamo::Privilege level;
    } cases[] = {
        {"torvy", 1008, true, kAdmin}, {"TORVY", 1008, true, kAdmin}, {"kweldy", 1008, true, kAdmin},
        {"guess", 1009, true, kUser},  {"", 1004, false, kAdmin},     {"ab!c", 1006, false, kAdmin},
    };
    for (const Case& tc : cases) {
        Windows w;
        w.p.passwords->setBypassOn(false);
        // Starting from Administrator makes the drop to User visible for "guess", and shows that
        // the two refused entries do not lower the level.
        w.p.passwords->setUserLevel(kAdmin);
        zamo::frmLogin login(w.login());
        login.show();
        EXPECT_EQ(login.windowTitle(), QStringLiteral("Login")); // text 223 "&Login" without its mark
        EXPECT_EQ(login.lblPwdMessage()->text(), QStringLiteral("Enter password (only letters and numbers): "));
        EXPECT_EQ(login.txtPasswordValue()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(login.txtPasswordValue()->maxLength(), 13);
        login.txtPasswordValue()->setText(QString::fromUtf8(tc.typed));
        // The expectation comes before the click because click() runs the connected handler before
        // it returns, so the box is raised inside that call.
        w.p.boxes->expectBox(BoxKind::Standard, tc.box, MessageBoxes::Ok);
        login.cmdOK()->click();
        w.p.boxes->verify();
        EXPECT_EQ(login.isVisible(), !tc.closes) << tc.typed;
        EXPECT_EQ(w.p.passwords->UserLevel(), tc.level) << tc.typed;
        EXPECT_TRUE(login.txtPasswordValue()->text().isEmpty()) << tc.typed;
    }
}

// The typed text is a password the table above accepts, so a level still at User shows that Cancel
// leaves the entry unexamined.
TEST(frmLogin, cancel_keepsTheLevel)
{
    Windows w;
    w.p.passwords->setUserLevel(kUser);
    zamo::frmLogin login(w.login());
    login.show();
    login.txtPasswordValue()->setText(QStringLiteral("TORVY"));
    login.cmdCancel()->click();
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(w.p.passwords->UserLevel(), kUser);
}

TEST(frmPasswordSetting, activation_reflectsTheBypass)
{
    Windows w;
    zamo::frmPasswordSetting window(w.passwordSetting());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Password Input"));
    EXPECT_TRUE(window.chkBypassPW()->isChecked());
    EXPECT_FALSE(window.txtPwdInput()->isEnabled());
    window.chkBypassPW()->setChecked(false);
    EXPECT_TRUE(window.txtPwdInput()->isEnabled());
    EXPECT_TRUE(window.txtPwdVerification()->isEnabled());
}

// The two entries differ in the case of one letter, "garden7" and "Garden7", and still count as
// equal. The stored text is then given to a separate PasswordMgr, which accepts GARDEN7 and
// rejects the former TORVY, so the stored value alone is enough to check a password.
TEST(frmPasswordSetting, newPassword_isStoredAsADigest_andTheBypassGoesOff)
{
    Windows w;
    zamo::frmPasswordSetting window(w.passwordSetting());
    window.show();
    window.chkBypassPW()->setChecked(false);
    window.txtPwdInput()->setText(QStringLiteral("garden7"));
    window.txtPwdVerification()->setText(QStringLiteral("Garden7"));
    window.cmdOK()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(w.p.passwords->IsPasswordBypassed());
    EXPECT_EQ(w.storedBypass(), QStringLiteral("OFF"));
    zamo::PasswordMgr reread(zamo::PasswordDigest::kMinIterations);
    reread.setAdminPassword(w.storedAdmin());
    EXPECT_TRUE(reread.IsAdminPassword(QStringLiteral("GARDEN7")));
    EXPECT_FALSE(reread.IsAdminPassword(QStringLiteral("TORVY")));
    EXPECT_TRUE(window.txtPwdInput()->text().isEmpty());
}

TEST(frmPasswordSetting, bypassTicked_turnsItOn_andKeepsThePassword)
{
    Windows w;
    w.p.passwords->setBypassOn(false);
    const QString admin = w.p.passwords->AdminPassword();
    zamo::frmPasswordSetting window(w.passwordSetting());
    window.show();
    EXPECT_FALSE(window.chkBypassPW()->isChecked());
    window.chkBypassPW()->setChecked(true);
    window.cmdOK()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(w.storedBypass(), QStringLiteral("ON"));
    EXPECT_EQ(w.storedAdmin(), admin);
}

// In the last three rows the entries also differ from each other, yet the expected box is 1004,
// 1006 or 1005 and not 1007: the rules for a single entry are reported ahead of the mismatch. The
// row "A", "b-c" shows that the second field is checked too, and the last row has 14 letters, one
// over the limit of 13.
TEST(frmPasswordSetting, entriesThatDifferOrAreBad_keepTheWindowOpen_andStoreNothing)
{
    struct Case {
        const char* first;
        const char* second;
        int box;
    } cases[] = {{"ONE", "TWO", 1007}, {"", "X", 1004}, {"A", "b-c", 1006}, {"ABCDEFGHIJKLMN", "A", 1005}};
    for (const Case& tc : cases) {
        Windows w;
        const QString adminBefore = w.storedAdmin();
        zamo::frmPasswordSetting window(w.passwordSetting());
        window.show();
        window.chkBypassPW()->setChecked(false);
        // Must precede setText, since a QLineEdit cuts text to its current maximum as it is set
        // and raising the limit later does not bring the lost letters back.
        window.txtPwdInput()->setMaxLength(32767); // to reach the length rule
        window.txtPwdInput()->setText(QLatin1String(tc.first));
        window.txtPwdVerification()->setText(QLatin1String(tc.second));
        w.p.boxes->expectBox(BoxKind::Standard, tc.box, MessageBoxes::Ok);
        window.cmdOK()->click();
        w.p.boxes->verify();
        EXPECT_TRUE(window.isVisible()) << tc.first;
        EXPECT_EQ(w.storedAdmin(), adminBefore) << tc.first;
        EXPECT_EQ(w.storedBypass(), QStringLiteral("ON")) << tc.first;
        EXPECT_TRUE(w.p.passwords->IsPasswordBypassed()) << tc.first;
    }
}

TEST(frmPasswordSetting, settingsThatCannotBeWritten_keepTheWindowOpen_andTheOldValues)
{
    Windows w;
    zamtest::SettingsParts& p = w.p;
    // The security file turned into a link: it is never written through one.
    const QString path = p.security->path();
    const QString moved = path + QStringLiteral(".moved");
    // Done after Windows has written its defaults, so that the link leads to a complete file. The
    // ASSERTs end the test if the link cannot be made, as the save would then not be hindered.
    ASSERT_TRUE(QFile::rename(path, moved));
    ASSERT_TRUE(QFile::link(moved, path));
    zamo::frmPasswordSetting window(w.passwordSetting());
    window.show();
    window.chkBypassPW()->setChecked(false);
    window.txtPwdInput()->setText(QStringLiteral("NEWONE"));
    window.txtPwdVerification()->setText(QStringLiteral("NEWONE"));
    p.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("There were problems while saving the parameters."),
                           MessageBoxes::Ok);
    window.cmdOK()->click();
    p.boxes->verify();
    EXPECT_TRUE(window.isVisible());
    // The manager in memory must match the unsaved state: bypass still on, old password still
    // valid, although NEWONE passed the entry rules.
    EXPECT_TRUE(p.passwords->IsPasswordBypassed());
    EXPECT_TRUE(p.passwords->IsAdminPassword(QStringLiteral("TORVY")));
    EXPECT_FALSE(p.passwords->IsAdminPassword(QStringLiteral("NEWONE")));
}
