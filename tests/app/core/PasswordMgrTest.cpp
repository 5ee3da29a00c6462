/*
 * Drives the password rules, logins, password changes and privilege checks, and compares the
 * resulting level, stored value and message box with what is expected. Each test of the manager,
 * and each row of a table, builds its own CoreServices, so the level and passwords set in one do
 * not serve as the start of the next. A box is expected before the call that shows it; afterwards
 * shown() gives its icon and title. The digest functions are tested first on their own, and later
 * supply the words that replace the built-in ones.
 */
#include "CoreFixture.h"

#include "core/PasswordDigest.h"
#include "core/PasswordMgr.h"

#include <gtest/gtest.h>

using zamo::MessageBoxes;
using zamo::PasswordMgr;
using zamo::Privilege;
using zamtest::BoxKind;
using zamtest::CoreServices;

namespace {
constexpr Privilege kAdmin = Privilege::Administrator;
constexpr Privilege kUser = Privilege::User;
using Kind = PasswordMgr::PasswordKind;
} // namespace

TEST(PasswordDigest, saltedSlowAndComparedWhole)
{
    const QString a = zamo::PasswordDigest::make(QStringLiteral("TORVY"));
    const QString b = zamo::PasswordDigest::make(QStringLiteral("TORVY"));
    // Because equal passwords give different strings, a stored digest can be checked only with
    // matches, not by making a second digest and comparing the two.
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
    EXPECT_TRUE(zamo::PasswordDigest::matches(a, QStringLiteral("TORVY")));
    EXPECT_FALSE(zamo::PasswordDigest::matches(a, QStringLiteral("TORVZ")));
    // An empty stored value matches nothing, not even an empty password, and a stored plain word
    // does not match itself: only the digest form is accepted.
    EXPECT_FALSE(zamo::PasswordDigest::matches(QString(), QString()));
    EXPECT_FALSE(zamo::PasswordDigest::matches(QStringLiteral("TORVY"), QStringLiteral("TORVY")));
    // Too few iterations never match, whatever the digest says.
    const QString weak = zamo::PasswordDigest::make(QStringLiteral("X"), 10);
    // Ten iterations are refused although the password is right, while the digests made with 1000
    // in the last test are accepted. Any change to the minimum has to stay within that range for
    // both tests to hold.
    EXPECT_FALSE(zamo::PasswordDigest::matches(weak, QStringLiteral("X")));
}

TEST(PasswordMgr, validatePassword_rulesInOrder)
{
    // The length limit is 13: the row ending in M has 13 letters and passes, the one ending in N
    // has 14 and gets 1005. The long row of exclamation marks breaks both the length and the
    // character rule and also gets 1005, so length is judged before characters. "ÄBC" shows that
    // letters beyond A to Z are refused.
    struct Case {
        const char* text;
        int message; // 0: valid
    } cases[] = {
        {"", 1004},    {"ABCDEFGHIJKLMN", 1005},  {"ABCDEFGHIJKLM", 0}, {"abc123", 0}, {"AB CD", 1006}, {"ÄBC", 1006},
        {"A-1", 1006}, {"!!!!!!!!!!!!!!!", 1005},
    };
    for (const Case& tc : cases) {
        CoreServices c;
        // Valid rows expect no box, which is why the icon and title are read only when a message
        // is due.
        if (tc.message) c.boxes->expectBox(BoxKind::Standard, tc.message, MessageBoxes::Ok);
        EXPECT_EQ(
            c.services.passwords->ValidatePassword(*c.services.texts, *c.services.boxes, QString::fromUtf8(tc.text)),
            tc.message == 0)
            << tc.text;
        c.boxes->verify();
        if (tc.message) {
            EXPECT_EQ(c.boxes->shown()[0].icon, MessageBoxes::Critical);
            EXPECT_EQ(c.boxes->shown()[0].title, QStringLiteral("Zamo Error"));
        }
    }
}

// Logins from either level, with the bypass on or off, with the default or a changed password.
TEST(PasswordMgr, checkLogin_table)
{
    // The field level is the one after the login, not before it. For adminPassword, nullptr and ""
    // differ: the first leaves the default password in force, the second empties the stored value.
    struct Case {
        const char* typed;
        Privilege startLevel;
        bool bypassOn;
        const char* adminPassword; // nullptr: the default
        Privilege level;
    } cases[] = {
        {"TORVY", kUser, false, nullptr, kAdmin},
        {"TORVY00", kUser, false, nullptr, kAdmin}, // trailing zeros of a short password count as padding
        {"KWELDY", kUser, false, nullptr, kAdmin},  // the bypass word, bypass off
        {"KWELDY", kUser, false, "GARDEN7", kAdmin},
        {"WRONG", kAdmin, true, nullptr, kUser}, // a wrong password lowers an administrator
        {"GARDEN7", kUser, false, "GARDEN7", kAdmin},
        {"TORVY", kUser, false, "GARDEN7", kUser}, // the default no longer works once changed
        {"TORVY", kAdmin, false, "", kUser},       // an empty stored value is passed only by the bypass word
        {"KWELDY", kUser, false, "", kAdmin},
    };
    for (const Case& tc : cases) {
        CoreServices c;
        PasswordMgr& p = *c.services.passwords;
        p.setUserLevel(tc.startLevel);
        p.setBypassOn(tc.bypassOn);
        if (tc.adminPassword) {
            if (*tc.adminPassword) {
                ASSERT_TRUE(p.SetPassword(*c.services.texts, *c.services.boxes, QLatin1String(tc.adminPassword),
                                          QLatin1String(tc.adminPassword), Kind::Administrator));
            } else {
                // ValidatePassword refuses an empty entry with 1004; the plain setter takes no
                // texts or boxes and puts the empty value straight in.
                p.setAdminPassword(QString());
            }
        }
        // Success and failure each show one box, 1008 for an administrator and 1009 for a user,
        // and both carry the Information icon. A wrong password is therefore not shown as an
        // error.
        c.boxes->expectBox(BoxKind::Standard, tc.level == kAdmin ? 1008 : 1009, MessageBoxes::Ok);
        p.CheckLogin(*c.services.texts, *c.services.boxes, QLatin1String(tc.typed));
        c.boxes->verify();
        EXPECT_EQ(p.UserLevel(), tc.level) << tc.typed;
        EXPECT_EQ(c.boxes->shown().back().icon, MessageBoxes::Information);
    }
}

TEST(PasswordMgr, setPassword_differentEntries_storeNothing)
{
    CoreServices c;
    PasswordMgr& p = *c.services.passwords;
    const QString before = p.AdminPassword();
    // Both entries are valid passwords by themselves, so the difference between them is the only
    // cause of 1007.
    c.boxes->expectBox(BoxKind::Standard, 1007, MessageBoxes::Ok);
    EXPECT_FALSE(p.SetPassword(*c.services.texts, *c.services.boxes, QStringLiteral("ONE"), QStringLiteral("TWO"),
                               Kind::Administrator));
    EXPECT_EQ(p.AdminPassword(), before);
    EXPECT_EQ(c.boxes->shown()[0].icon, MessageBoxes::Exclamation);
}

TEST(PasswordMgr, bypassState_and_privileges)
{
    CoreServices c;
    PasswordMgr& p = *c.services.passwords;
    EXPECT_TRUE(p.IsPasswordBypassed()); // the initial values: bypass on
    // With Kind::Bypass the entry acts as a switch: another word such as QIXA turns the bypass off
    // and the stored value reads "OFF", while the bypass word turns it on again. Neither call
    // returns false for the word it was given.
    EXPECT_TRUE(p.SetPassword(*c.services.texts, *c.services.boxes, QStringLiteral("QIXA"), QStringLiteral("QIXA"),
                              Kind::Bypass));
    EXPECT_FALSE(p.IsPasswordBypassed());
    EXPECT_EQ(p.PasswordBypass(), QStringLiteral("OFF"));
    EXPECT_TRUE(p.SetPassword(*c.services.texts, *c.services.boxes, QStringLiteral("KWELDY"), QStringLiteral("KWELDY"),
                              Kind::Bypass));
    EXPECT_TRUE(p.IsPasswordBypassed());
    p.setPasswordBypass(QStringLiteral("1Xy7aBcDeFgHi")); // an old scrambled value: bypass off
    EXPECT_FALSE(p.IsPasswordBypassed());

    p.setUserLevel(kUser);
    EXPECT_TRUE(p.HasPrivilege(*c.texts, *c.boxes, kUser, true));
    c.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    EXPECT_FALSE(p.HasPrivilege(*c.texts, *c.boxes, kAdmin, true));
    // Index 0 is the first box of the whole test, so this also relies on the SetPassword calls
    // above having shown none.
    EXPECT_EQ(c.boxes->shown()[0].title, QStringLiteral("User Not Allowed"));
    // The last argument decides whether the user is told: the same refusal with true is expected
    // to show box 734, here no box is expected.
    EXPECT_FALSE(p.HasPrivilege(*c.texts, *c.boxes, kAdmin, false));
    p.setUserLevel(kAdmin);
    EXPECT_TRUE(p.HasPrivilege(*c.texts, *c.boxes, kUser, true));
    EXPECT_TRUE(p.HasPrivilege(*c.texts, *c.boxes, kAdmin, true));
}

TEST(PasswordMgr, wordsFromTheSettings_replaceTheBuiltInOnes)
{
    CoreServices c;
    PasswordMgr& p = *c.services.passwords;
    // The digest is made from the normalized word, while the checks below pass the word as typed;
    // the two agree only as long as both sides use the same normal form.
    p.setBypassWordDigest(zamo::PasswordDigest::make(PasswordMgr::normalized(QStringLiteral("OPENUP")), 1000));
    p.setDefaultPasswordDigest(zamo::PasswordDigest::make(PasswordMgr::normalized(QStringLiteral("ROSE")), 1000));
    // Called once both digests are in place. Afterwards ROSE is the administrator password and
    // TORVY no longer works, so the words from the settings replace the built-in ones and are not
    // added to them.
    p.InitPasswords();
    EXPECT_TRUE(p.IsBypassWord(QStringLiteral("OPENUP")));
    EXPECT_FALSE(p.IsBypassWord(QStringLiteral("KWELDY")));
    EXPECT_TRUE(p.IsAdminPassword(QStringLiteral("ROSE")));
    EXPECT_FALSE(p.IsAdminPassword(QStringLiteral("TORVY")));
}
