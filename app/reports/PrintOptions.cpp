/*
 * Holds the rules of the print option dialogs apart from their widgets. A showing restores default
 * choices once and sets the result to cancelled; only OK clears that. Setters store a value and
 * then call shown(), which passes the whole state to the view, so one action may refresh it
 * several times.
 */
#include "PrintOptions.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace {
// The list control's refusal of an index it does not hold.
constexpr int kInvalidPropertyValue = 380;

void checkIndex(int index, const QStringList& list, const char* source)
{
    // -1 passes as "nothing chosen": a list of three takes -1 to 2, an empty one only -1.
    if (index < -1 || index >= list.size())
        zam::raise(kInvalidPropertyValue, QString::fromLatin1(source), QStringLiteral("Invalid property value"));
}
} // namespace

bool PrintOptionsState::showing()
{
    if (m_activated) return false;
    m_activated = true;
    // Writes the fields without calling shown(), so the view sees the defaults only at the next
    // show() or change.
    resetChoices();
    m_cancel = true;
    return true;
}

PrintOptionsState::After PrintOptionsState::ok()
{
    m_cancel = false;
    return After::Hide;
}

// ---- Home ----

void PrintHomeOptionsState::resetChoices()
{
    m_systemTree = true;
    m_systemInformation = true;
}

// ---- Overview ----

void PrintOverviewOptionsState::resetChoices()
{
    m_wateringEvents = true;
    m_nonWaterWins = true;
    m_alarms = true;
    m_notes = true;
}

// ---- Programming ----

void PrintProgramOptionsState::resetChoices()
{
    // The off-dates and system-only choices, the lists and their selections carry over from the
    // previous showing.
    m_deviceConfiguration = true;
    m_devicePrograms = false;
}

void PrintProgramOptionsState::setSystemOnly(bool on)
{
    m_systemOnly = on;
    m_devicesEnabled = !on;
    m_listsEnabled = !on && !m_locations.isEmpty();
    // Goes through the setter so that the filler also refills the controllers for the first site.
    if (m_listsEnabled) setSelectedLocation(0);
    shown();
}

void PrintProgramOptionsState::ClearLocationList()
{
    m_locations.clear();
    m_selectedLocation = -1;
    shown();
}

void PrintProgramOptionsState::ClearControllerList()
{
    m_controllers.clear();
    m_selectedController = -1;
    shown();
}

void PrintProgramOptionsState::AddItemToLocationList(const QString& text)
{
    m_locations.append(text);
    shown();
}

void PrintProgramOptionsState::AddItemToControllerList(const QString& text)
{
    m_controllers.append(text);
    shown();
}

void PrintProgramOptionsState::setSelectedLocation(int index)
{
    checkIndex(index, m_locations, "frmPrintProgramOptions.SelectedLocation");
    m_selectedLocation = index;
    // The index is stored first, so the filler can read the new site from SelectedLocation().
    if (index >= 0 && m_filler) m_filler->fillControllerList(*this);
    shown();
}

void PrintProgramOptionsState::setSelectedController(int index)
{
    checkIndex(index, m_controllers, "frmPrintProgramOptions.SelectedController");
    m_selectedController = index;
    shown();
}

} // namespace zamo
