/*
 * Turns port callbacks and elapsed time into calls on the registered listeners. Code that waits on
 * the link calls pump(), which runs the clock, then the port, then the tick test, so bytes
 * delivered in a pass are heard before its tick. Without pumping, no tick is raised.
 */
#include "link/LinkControls.h"

#include <algorithm>

namespace zamo {

LinkControls::LinkControls(std::shared_ptr<LinkPort> port, std::shared_ptr<LinkClock> clock)
    : m_port(std::move(port)), m_clock(std::move(clock))
{
    m_port->onReadyRead = [this] { dataArrived(); };
    m_port->onCarrierChanged = [this] { carrierChanged(); };
}

LinkControls::~LinkControls()
{
    // The port is shared and may outlive this object, while its callbacks hold a raw this.
    m_port->onReadyRead = nullptr;
    m_port->onCarrierChanged = nullptr;
}

void LinkControls::pump()
{
    m_clock->pump();
    m_port->poll();
    if (m_timerEnabled && m_timerInterval > 0) {
        const qint64 now = m_clock->nowMs();
        if (now - m_timerStart >= m_timerInterval) {
            // One tick per pass at most, as a timer event would come; a late pass does not
            // produce a burst of ticks.
            m_timerStart = now;
            // Copied so that a listener may add or remove listeners during its call.
            const auto listeners = m_listeners;
            for (Listener* l : listeners) l->onTimerTick();
        }
    }
}

void LinkControls::setTimerInterval(int ms)
{
    m_timerInterval = ms;
    m_timerStart = m_clock->nowMs();
}

void LinkControls::setTimerEnabled(bool on)
{
    // Enabling a timer that already runs leaves its current period alone.
    if (on && !m_timerEnabled) m_timerStart = m_clock->nowMs();
    m_timerEnabled = on;
}

void LinkControls::addListener(Listener* l)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end()) m_listeners.push_back(l);
}

void LinkControls::removeListener(Listener* l)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), l), m_listeners.end());
}

void LinkControls::dataArrived()
{
    if (m_threshold < 1) return;
    const auto listeners = m_listeners;
    for (Listener* l : listeners) l->onDataReceived();
}

void LinkControls::carrierChanged()
{
    const auto listeners = m_listeners;
    for (Listener* l : listeners) l->onCarrierChanged();
}

} // namespace zamo
