#include "PrintOptions.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace {
// The list control's refusal of an index it does not hold.
constexpr int kInvalidPropertyValue = 380;

void checkIndex(int index, const QStringList& list, const char* source)
{
    if (index < -1 || index >= list.size())
        zam::raise(kInvalidPropertyValue, QString::fromLatin1(source), QStringLiteral("Invalid property value"));
}
} // namespace

bool PrintOptionsState::showing()
{
    if (m_activated)
        return false;
    m_activated = true;
    resetChoices();
    m_cancel = true;
    return true;
}

PrintOptionsState::After PrintOptionsState::ok()
{
    m_cancel = false;
    return After::Hide;
}

void PrintHomeOptionsState::resetChoices()
{
    m_systemTree = true;
    m_systemInformation = true;
}

void PrintOverviewOptionsState::resetChoices()
{
    m_wateringEvents = true;
    m_nonWaterWins = true;
    m_alarms = true;
    m_notes = true;
}

void PrintProgramOptionsState::resetChoices()
{
    m_deviceConfiguration = true;
    m_devicePrograms = false;
}

void PrintProgramOptionsState::setSystemOnly(bool on)
{
    m_systemOnly = on;
    if (on) {
        m_devicesEnabled = false;
        m_listsEnabled = false;
        return;
    }
    m_devicesEnabled = true;
    if (m_locations.isEmpty()) {
        m_listsEnabled = false;
        return;
    }
    m_listsEnabled = true;
    setSelectedLocation(0);
}

void PrintProgramOptionsState::ClearLocationList()
{
    m_locations.clear();
    m_selectedLocation = -1;
}

void PrintProgramOptionsState::ClearControllerList()
{
    m_controllers.clear();
    m_selectedController = -1;
}

void PrintProgramOptionsState::setSelectedLocation(int index)
{
    checkIndex(index, m_locations, "frmPrintProgramOptions.SelectedLocation");
    m_selectedLocation = index;
    if (index >= 0 && fillControllerList)
        fillControllerList(*this);
}

void PrintProgramOptionsState::setSelectedController(int index)
{
    checkIndex(index, m_controllers, "frmPrintProgramOptions.SelectedController");
    m_selectedController = index;
}

} // namespace zamo
