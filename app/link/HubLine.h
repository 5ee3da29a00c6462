#pragma once

#include "link/HubPorts.h"
#include "link/LinkControls.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace zamo {

class CommLog;
struct SyncFlags;

// What the parts of one hub's link share (HubModem, HubSender, HubAlarms): the port and the
// one-second timer of the link controls, the flags their events raise for this hub, whether the hub
// is connected, the user's cancel and the communication log. Writing the log never changes what the
// link does.
class HubLine : private LinkControls::Listener {
public:
    HubLine(const HubPorts& ports, std::shared_ptr<LinkControls> controls);
    ~HubLine() override;
    HubLine(const HubLine&) = delete;
    HubLine& operator=(const HubLine&) = delete;

    LinkPort& port() { return m_controls->port(); }
    LinkControls& controls() { return *m_controls; }
    qint64 nowMs() const { return m_controls->nowMs(); }

    // Lets events through once.
    void pump() { m_controls->pump(); }
    // Waits, letting events through.
    void pause(int ms);
    // The synchronization's cancel flag is set.
    bool cancelRequested() const;

    // The timer ticked since the last call (the tick is taken).
    bool takeTick();
    // Bytes arrived since the data flag was last cleared.
    bool dataArrived() const { return m_dataFlag; }
    void clearDataFlag() { m_dataFlag = false; }
    // Everything waiting on the port; clears the data flag.
    QByteArray readInput();
    // One control byte out, once the output has drained, and into the log.
    void sendControlByte(std::uint8_t b);

    // Connected to the hub (dialled and hailed); a carrier change while connected cancels the
    // communications.
    bool connected() const { return m_connected; }
    void setConnected(bool v) { m_connected = v; }
    bool cancelCommunications() const { return m_cancelCommunications; }
    void setCancelCommunications(bool v) { m_cancelCommunications = v; }

    void logLine(const QString& text, bool noDate = false, bool leadingCR = false, bool trailingCR = false);
    void logLines(const QStringList& lines);
    // The frame dumps of the communication log (framedump).
    void dumpBuffer(const QByteArray& frame);
    void dumpOutputByte(std::uint8_t b);
    void dumpInput(const QString& from, const QByteArray& bytes);

private:
    void onTimerTick() override { m_tickFlag = true; }
    void onDataReceived() override { m_dataFlag = true; }
    void onCarrierChanged() override;
    void logFailed();

    std::shared_ptr<LinkControls> m_controls;
    std::shared_ptr<CommLog> m_log;
    std::shared_ptr<SyncFlags> m_flags;
    bool m_tickFlag = false;
    bool m_dataFlag = false;
    bool m_connected = false;
    bool m_cancelCommunications = false;
    bool m_logFailed = false;
};

// Switches the shared timer off when a routine leaves, however it leaves.
class TimerOff {
public:
    explicit TimerOff(LinkControls& c) : m_c(c) {}
    ~TimerOff() { m_c.setTimerEnabled(false); }
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

private:
    LinkControls& m_c;
};

} // namespace zamo
