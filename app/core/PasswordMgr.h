#pragma once

#include "PasswordDigest.h"
#include "Privilege.h"

#include <QString>
#include <optional>

namespace zamo {

class MessageBoxes;
class TextProvider;

// The user's privilege and the stored values that govern it. Passwords are kept only as salted
// one-way digests (PasswordDigest); the bypass value holds just its state ("ON" or "OFF").
//
// A typed password counts by its first 13 characters after it has been padded with "0" to 13
// (so "ABC" and "ABC00" are the same password), as the login has always treated it.
class PasswordMgr {
public:
    static constexpr int kMaxLength = 13;
    // Which of the two stored values a new password sets.
    enum class PasswordKind { Bypass, Administrator };
    // The built-in administrator password and bypass word; a digest stored in the settings
    // ("DefaultPassword", "BypassWord" under Security) takes their place.
    static inline const QString kDefaultPassword = QStringLiteral("TORVY");
    static inline const QString kDefaultBypassWord = QStringLiteral("KWELDY");
    static inline const QString kBypassOn = QStringLiteral("ON");
    static inline const QString kBypassOff = QStringLiteral("OFF");

    explicit PasswordMgr(int iterations = PasswordDigest::kIterations) : m_iterations(iterations) {}

    // A plain user; the administrator password is the default one; the bypass is on.
    void InitPasswords();

    Privilege UserLevel() const { return m_userLevel; }
    void setUserLevel(Privilege level) { m_userLevel = level; }

    // The stored administrator value ("AUPD"): the digest of the password. Reading it while it is
    // still the built-in default makes that digest.
    QString AdminPassword() const;
    void setAdminPassword(const QString& digest) { m_admin = digest; }
    // The stored bypass value ("PUPD").
    QString PasswordBypass() const { return m_bypass; }
    void setPasswordBypass(const QString& value) { m_bypass = value; }
    // The digests that replace the built-in words, when the settings hold them (empty otherwise).
    QString DefaultPasswordDigest() const { return m_defaultDigest.value_or(QString()); }
    void setDefaultPasswordDigest(const QString& digest);
    QString BypassWordDigest() const { return m_bypassDigest.value_or(QString()); }
    void setBypassWordDigest(const QString& digest);

    // Checks the form of a typed password; a bad one is reported in an error box (text 1004 empty,
    // 1005 too long, 1006 not letters and digits) and gives false. The boxes below are shown in
    // boxes, in the words of texts.
    bool ValidatePassword(const TextProvider& texts, MessageBoxes& boxes, const QString& text) const;
    bool IsPasswordBypassed() const { return m_bypass == kBypassOn && !m_refusal; }
    // The administrator kind stores the administrator password; the bypass kind sets the bypass on
    // when the text is the bypass word and off otherwise. Entries that differ show warning text 1007,
    // store nothing and give false.
    bool SetPassword(const TextProvider& texts, MessageBoxes& boxes, const QString& password,
                     const QString& verification, PasswordKind kind);
    void setBypassOn(bool on) { m_bypass = on ? kBypassOn : kBypassOff; }
    // An administrator for the administrator password or the bypass word, else a plain user, told in
    // an information box (text 1008 or 1009). While the administrator is refused, every login gives a
    // plain user and the error box of text 1108 with the reason.
    void CheckLogin(const TextProvider& texts, MessageBoxes& boxes, const QString& text);
    // The stored values cannot be trusted (the password file cannot be used): the bypass is off and
    // no login reaches the administrator level for the rest of the run. The reason names the file.
    void refuseAdministrator(const QString& reason);
    bool administratorRefused() const { return m_refusal.has_value(); }
    QString refusalReason() const { return m_refusal.value_or(QString()); }
    bool IsBypassWord(const QString& text) const;
    bool IsAdminPassword(const QString& text) const;
    // Whether the user's privilege reaches the required one; otherwise, when asked, text 734 in a
    // critical box titled text 735, shown in boxes.
    bool HasPrivilege(const TextProvider& texts, MessageBoxes& boxes, Privilege required, bool showMessage) const;

    // The digest to store for a word an administrator chooses (as "BypassWord" or "DefaultPassword"
    // under Security): the word as the login takes it (upper case, padded). No value for a word
    // the login could never accept (empty, longer than 13, not letters and digits).
    static std::optional<QString> digestOfWord(const QString& word, int iterations = PasswordDigest::kIterations);

    // The form a typed password is compared in: padded with "0" to 13 characters, the rightmost 13.
    static QString normalized(const QString& text);

private:
    bool matchesStored(const std::optional<QString>& digest, const QString& builtIn, const QString& text) const;

    int m_iterations;
    Privilege m_userLevel = Privilege::User;
    // Empty while the built-in default password applies.
    std::optional<QString> m_admin;
    mutable std::optional<QString> m_adminDefaultDigest;
    QString m_bypass = kBypassOn;
    std::optional<QString> m_refusal;
    std::optional<QString> m_defaultDigest;
    std::optional<QString> m_bypassDigest;
};

} // namespace zamo
