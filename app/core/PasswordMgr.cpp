/*
 * Keeps the user's privilege level and decides whether a typed text raises it. Texts are brought
 * to one 13-character form and then compared with a stored digest or, where none is set, with a
 * built-in word. CheckLogin sets the level that HasPrivilege later tests, while SetPassword
 * replaces the administrator digest or switches the bypass. A recorded refusal overrules the login
 * until InitPasswords clears it.
 */
#include "PasswordMgr.h"

#include "MessageBoxes.h"
#include "StandardBoxes.h"
#include "TextProvider.h"

namespace zamo {

QString PasswordMgr::normalized(const QString& text)
{
    QString s = text;
    if (s.size() < kMaxLength) s += QString(kMaxLength - s.size(), QLatin1Char('0'));
    // "ABC" becomes "ABC" and ten zeros; a text of 15 characters loses its first two.
    return s.right(kMaxLength);
}

std::optional<QString> PasswordMgr::digestOfWord(const QString& word, int iterations)
{
    if (word.isEmpty() || word.size() > kMaxLength) return std::nullopt;
    for (QChar c : word) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'))) return std::nullopt;
    }
    // The login compares without changing case, so a typed text matches this digest only in upper
    // case.
    return PasswordDigest::make(normalized(word.toUpper()), iterations);
}

void PasswordMgr::InitPasswords()
{
    // The digests taken from the settings are left as they are; everything else but the iteration
    // count starts afresh.
    m_userLevel = Privilege::User;
    m_admin.reset();
    m_adminDefaultDigest.reset();
    m_bypass = kBypassOn;
    m_refusal.reset();
}

namespace {
// A stored digest as the manager keeps it: an empty one is none.
std::optional<QString> keptDigest(const QString& digest)
{
    return digest.isEmpty() ? std::nullopt : std::optional<QString>(digest);
}
} // namespace

void PasswordMgr::setDefaultPasswordDigest(const QString& digest)
{
    m_defaultDigest = keptDigest(digest);
    m_adminDefaultDigest.reset();
}

void PasswordMgr::setBypassWordDigest(const QString& digest)
{
    m_bypassDigest = keptDigest(digest);
}

QString PasswordMgr::AdminPassword() const
{
    if (m_admin) return *m_admin;
    if (m_defaultDigest) return *m_defaultDigest;
    // Kept after the first call, because make draws a new salt each time: repeated reads would be
    // slow and give different texts.
    if (!m_adminDefaultDigest) m_adminDefaultDigest = PasswordDigest::make(normalized(kDefaultPassword), m_iterations);
    return *m_adminDefaultDigest;
}

bool PasswordMgr::matchesStored(const std::optional<QString>& digest, const QString& builtIn, const QString& text) const
{
    // A stored digest rules out the built-in word altogether. Without one, the two padded texts
    // are compared directly, with no key derived.
    if (digest) return PasswordDigest::matches(*digest, normalized(text));
    return PasswordDigest::sameText(normalized(builtIn), normalized(text));
}

bool PasswordMgr::IsBypassWord(const QString& text) const
{
    return matchesStored(m_bypassDigest, kDefaultBypassWord, text);
}

bool PasswordMgr::IsAdminPassword(const QString& text) const
{
    // A password set for the administrator comes before the default, whether that is a stored
    // digest or the built-in word.
    if (m_admin) return PasswordDigest::matches(*m_admin, normalized(text));
    return matchesStored(m_defaultDigest, kDefaultPassword, text);
}

bool PasswordMgr::ValidatePassword(const TextProvider& texts, MessageBoxes& boxes, const QString& text) const
{
    int problem = 0;
    if (text.isEmpty())
        problem = 1004;
    else if (text.size() > kMaxLength)
        problem = 1005;
    else {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
            if (!ok) {
                problem = 1006;
                break;
            }
        }
    }
    if (problem == 0) return true;
    ShowErrorBox({boxes, &texts}, texts.text(problem));
    return false;
}

bool PasswordMgr::SetPassword(const TextProvider& texts, MessageBoxes& boxes, const QString& password,
                              const QString& verification, PasswordKind kind)
{
    if (password != verification) {
        ShowWarningBox({boxes, &texts}, texts.text(1007));
        return false;
    }
    // The form of the password is not checked here; ValidatePassword is a separate step.
    if (kind == PasswordKind::Administrator)
        m_admin = PasswordDigest::make(normalized(password), m_iterations);
    else
        setBypassOn(IsBypassWord(password));
    return true;
}

void PasswordMgr::refuseAdministrator(const QString& reason)
{
    // While a reason is held, IsPasswordBypassed stays false even if the bypass value is later set
    // to on.
    m_refusal = reason;
    m_bypass = kBypassOff;
    m_userLevel = Privilege::User;
}

void PasswordMgr::CheckLogin(const TextProvider& texts, MessageBoxes& boxes, const QString& text)
{
    // Comes before any comparison, so even the right password leaves a plain user.
    if (m_refusal) {
        m_userLevel = Privilege::User;
        ShowErrorBox({boxes, &texts}, texts.text(1108) + QStringLiteral("\n\n") + *m_refusal);
        return;
    }
    const bool admin = IsAdminPassword(text) || IsBypassWord(text);
    ShowInfoBox({boxes, &texts}, texts.text(admin ? 1008 : 1009));
    m_userLevel = admin ? Privilege::Administrator : Privilege::User;
}

bool PasswordMgr::HasPrivilege(const TextProvider& texts, MessageBoxes& boxes, Privilege required,
                               bool showMessage) const
{
    // Relies on the order of the Privilege values: a higher level includes the lower ones.
    if (m_userLevel >= required) return true;
    if (showMessage) boxes.msgBox(texts.text(734), MessageBoxes::OkOnly, MessageBoxes::Critical, texts.text(735));
    return false;
}

} // namespace zamo
