#pragma once

#include <QString>
#include <QStringList>

namespace zamo {

// The one application-wide busy state: while long work runs (a transmission, a verification, a
// printout, a screen switch) it is held, and what the user can start from the window (the command
// dispatcher, the pop-up menus, every field command, the minute timer's automatic synchronization)
// refuses to start, so nothing re-enters the work from an event it lets through. Held through
// BusyScope; scopes nest (a printout inside a screen switch is still one busy time). Lives in
// AppServices::busy.
class BusyState {
public:
    bool held() const { return !m_holders.isEmpty(); }
    // What holds it, outermost first ("transmission", "verification", ...), for messages and tests.
    const QStringList& holders() const { return m_holders; }

private:
    friend class BusyScope;
    QStringList m_holders;
};

// Holds the busy state for as long as it lives.
//
//     BusyScope busy(*services.busy, QStringLiteral("printout"));
//     runTheJob();
class BusyScope {
public:
    BusyScope(BusyState& state, const QString& what) : m_state(state) { m_state.m_holders << what; }
    ~BusyScope() { m_state.m_holders.removeLast(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyState& m_state;
};

} // namespace zamo
