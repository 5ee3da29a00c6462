/*
 * Turns the events of the shared link controls into flags that the link's routines poll, and gives
 * those routines common access to the port and the log. A routine calls pump or pause to let
 * events in, then tests takeTick, dataArrived or cancelRequested. Log output goes through logLine
 * or logLines, where a write failure ends.
 */
#include "link/HubLine.h"

#include "link/FrameDump.h"

#include "core/CommLog.h"
#include "core/SyncFlags.h"

#include <QDebug>

namespace zamo {

HubLine::HubLine(const HubPorts& ports, std::shared_ptr<LinkControls> controls)
    : m_controls(std::move(controls)), m_log(ports.commLog), m_flags(ports.syncFlags)
{
    // The controls know this object from here on, so the destructor has to take it out again.
    m_controls->addListener(this);
}

HubLine::~HubLine()
{
    m_controls->removeListener(this);
}

void HubLine::onCarrierChanged()
{
    // A carrier change while dialling, or after setConnected(false), is ignored.
    if (m_connected) m_cancelCommunications = true;
}

void HubLine::pause(int ms)
{
    WaitMilliseconds(ms, *m_controls);
}

bool HubLine::cancelRequested() const
{
    // Without a flags object there is no cancel to see.
    return m_flags && m_flags->CancelCommFlag;
}

bool HubLine::takeTick()
{
    const bool ticked = m_tickFlag;
    m_tickFlag = false;
    return ticked;
}

QByteArray HubLine::readInput()
{
    QByteArray bytes = port().readAll();
    m_dataFlag = false;
    return bytes;
}

void HubLine::sendControlByte(std::uint8_t b)
{
    if (!port().isOpen()) return;
    port().drainOutput();
    port().write(QByteArray(1, static_cast<char>(b)));
    dumpOutputByte(b);
}

void HubLine::logFailed()
{
    // The writer reports its own failures; anything it throws is noted once here and otherwise
    // ignored.
    if (!m_logFailed) qWarning("Communication log could not be written; the link goes on without it");
    m_logFailed = true;
}

void HubLine::logLine(const QString& text, bool noDate, bool leadingCR, bool trailingCR)
{
    if (!m_log) return;
    // Whatever the log throws stops here; in a link routine it would count as a failed send or
    // connect.
    try {
        m_log->WriteCommLog(text, noDate, leadingCR, trailingCR);
    } catch (...) {
        logFailed();
    }
}

void HubLine::logLines(const QStringList& lines)
{
    if (!m_log) return;
    try {
        m_log->appendLines(lines);
    } catch (...) {
        logFailed();
    }
}

void HubLine::dumpBuffer(const QByteArray& frame)
{
    logLines(framedump::bufferLines(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                    static_cast<int>(frame.size())));
}

void HubLine::dumpOutputByte(std::uint8_t b)
{
    logLines({framedump::outputByteLine(b)});
}

void HubLine::dumpInput(const QString& from, const QByteArray& bytes)
{
    logLines({framedump::inputLine(from, bytes)});
}

} // namespace zamo
