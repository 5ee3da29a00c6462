#pragma once

#include "link/LinkClock.h"
#include "link/LinkPort.h"

#include <memory>
#include <vector>

namespace zamo {

// The serial port and the one-second timer that every link object shares (in place of the main
// window's serial control and timer control): only one link is in use at a time, and every link
// object hears every event. It is also the link's clock: its pump lets events through, lets the
// port deliver what has arrived and raises the timer's ticks.
class LinkControls : public LinkClock {
public:
    // What a link object hears: a timer tick, bytes received while the receive threshold is 1,
    // and a change of the carrier-detect line.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onTimerTick() = 0;
        virtual void onDataReceived() = 0;
        virtual void onCarrierChanged() = 0;
    };

    LinkControls(std::shared_ptr<LinkPort> port, std::shared_ptr<LinkClock> clock);
    ~LinkControls() override;
    LinkControls(const LinkControls&) = delete;
    LinkControls& operator=(const LinkControls&) = delete;

    LinkPort& port() { return *m_port; }
    LinkClock& baseClock() { return *m_clock; }

    qint64 nowMs() const override { return m_clock->nowMs(); }
    void pump() override;

    // The timer: setting the interval or enabling a stopped timer starts a fresh period.
    void setTimerInterval(int ms);
    void setTimerEnabled(bool on);
    bool timerEnabled() const { return m_timerEnabled; }

    // 0: no receive events; 1: an event whenever bytes arrive.
    void setReceiveThreshold(int threshold) { m_threshold = threshold; }
    int receiveThreshold() const { return m_threshold; }
    // Modem command exchanges read text, everything else bytes; kept for the log and for tests.
    void setInputModeText(bool text) { m_inputText = text; }
    bool inputModeText() const { return m_inputText; }

    void addListener(Listener* l);
    void removeListener(Listener* l);

private:
    void dataArrived();
    void carrierChanged();

    std::shared_ptr<LinkPort> m_port;
    std::shared_ptr<LinkClock> m_clock;
    std::vector<Listener*> m_listeners;
    int m_timerInterval = 1000;
    bool m_timerEnabled = false;
    qint64 m_timerStart = 0;
    int m_threshold = 0;
    bool m_inputText = false;
};

} // namespace zamo
