#pragma once

// Test doubles of the link's seams: a clock that moves only when the link pumps, an in-memory
// serial port whose peer a test scripts (or wires to the simulated site interface), and the
// ports a link object takes.

#include "link/HubPorts.h"
#include "link/LinkClock.h"
#include "link/LinkControls.h"
#include "link/LinkPort.h"
#include "link/clsHub.h"

#include "core/CommLog.h"
#include "core/SettingsMgr.h"
#include "core/SyncFlags.h"
#include "core/TextProvider.h"

#include "SiteInterface.h"

#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QHash>
#include <deque>
#include <functional>
#include <memory>

namespace linktest {

// Time moves by kStepMs on every pass of the link's event pump, and never otherwise.
class FakeLinkClock : public zamo::LinkClock {
public:
    static constexpr qint64 kStepMs = 10;
    qint64 nowMs() const override { return m_now; }
    void pump() override
    {
        m_now += kStepMs;
        if (onPump) onPump();
    }
    std::function<void()> onPump;

private:
    qint64 m_now = 1000;
};

// A serial port in memory. The peer sees every write (peerReceive) and is asked on every pump for
// the bytes it sends (peerPoll); feed() schedules bytes directly.
class MemoryLinkPort : public zamo::LinkPort {
public:
    explicit MemoryLinkPort(const zamo::LinkClock& clock) : m_clock(clock) {}

    std::function<void(const QByteArray&)> peerReceive;
    std::function<QByteArray()> peerPoll;
    // Throws this failure at the next open, when set.
    std::optional<zamo::LinkPortError::Kind> openFailure;
    // Bytes written never leave the send queue.
    bool stalled = false;

    void feed(const QByteArray& bytes, qint64 afterMs = 0)
    {
        m_scheduled.push_back({m_clock.nowMs() + afterMs, bytes});
    }
    const QByteArray& written() const { return m_written; }
    void clearWritten() { m_written.clear(); }
    int openCount() const { return m_opens; }
    int lastPortNumber() const { return m_portNumber; }
    QString lineSettings() const { return m_lineSettings; }
    Handshaking handshaking() const { return m_handshaking; }

    void open(int portNumber) override
    {
        if (openFailure) {
            const auto kind = *openFailure;
            openFailure.reset();
            throw zamo::LinkPortError{kind, QStringLiteral("scripted failure")};
        }
        if (m_open) throw zamo::LinkPortError{zamo::LinkPortError::AlreadyOpen, QStringLiteral("already open")};
        m_open = true;
        m_portNumber = portNumber;
        ++m_opens;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void setLineSettings(const QString& s) override { m_lineSettings = s; }
    void setHandshaking(Handshaking h) override { m_handshaking = h; }
    void setDtr(bool) override {}
    void setRts(bool) override {}
    QByteArray readAll() override
    {
        QByteArray b;
        b.swap(m_rx);
        return b;
    }
    qint64 bytesAvailable() const override { return m_rx.size(); }
    void write(const QByteArray& bytes) override
    {
        if (!m_open) throw zamo::LinkPortError{zamo::LinkPortError::Other, QStringLiteral("not open")};
        m_written += bytes;
        if (!stalled && peerReceive) peerReceive(bytes);
    }
    qint64 bytesToWrite() const override { return stalled ? 1 : 0; }
    void clearInput() override { m_rx.clear(); }
    void drainOutput() override {}
    void poll() override
    {
        QByteArray arrived;
        if (peerPoll) arrived += peerPoll();
        while (!m_scheduled.empty() && m_scheduled.front().first <= m_clock.nowMs()) {
            arrived += m_scheduled.front().second;
            m_scheduled.pop_front();
        }
        if (arrived.isEmpty() || !m_open) return;
        m_rx += arrived;
        if (onReadyRead) onReadyRead();
    }

private:
    const zamo::LinkClock& m_clock;
    std::deque<std::pair<qint64, QByteArray>> m_scheduled;
    QByteArray m_rx;
    QByteArray m_written;
    QString m_lineSettings;
    Handshaking m_handshaking = NoHandshaking;
    bool m_open = false;
    int m_opens = 0;
    int m_portNumber = 0;
};

// The settings in memory: the program's own store of a run without a settings file.
using zamo::MemorySettingsStore;

// The texts the link shows (modem results).
inline std::shared_ptr<zamo::MapTextProvider> linkTexts()
{
    return std::make_shared<zamo::MapTextProvider>(QHash<int, QString>{
        {186, QStringLiteral("OK")},
        {607, QStringLiteral("Phone line is busy")},
        {608, QStringLiteral("No dial tone detected")},
        {609, QStringLiteral("Carrier was not detected")},
        {610, QStringLiteral("Connected")},
        {611, QStringLiteral("Modem error")},
        {612, QStringLiteral("Modem command timed out")},
    });
}

// What a link object reaches outside its port, held for the test: the ports a link object takes read
// these when it is made.
struct LinkServices {
    std::shared_ptr<zam::SettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<zam::Clock> clock =
        std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2026, 12, 12, 10, 0, 0));
    std::shared_ptr<zamo::TextProvider> texts = linkTexts();
    std::shared_ptr<zamo::MessageBoxes> boxes;
    std::shared_ptr<zamo::CommLog> commLog;
    std::shared_ptr<zamo::SyncFlags> syncFlags = std::make_shared<zamo::SyncFlags>();

    explicit LinkServices(std::shared_ptr<zamo::CommLog> log = std::make_shared<zamo::MemoryCommLog>())
        : commLog(std::move(log))
    {}
    zamo::HubPorts ports() const { return zamo::HubPorts{{texts, boxes, clock}, settings, commLog, syncFlags}; }
};

// A link object on an in-memory port, wired to a simulated site interface unless a test scripts
// the peer itself.
struct MemoryRig {
    std::shared_ptr<FakeLinkClock> clock = std::make_shared<FakeLinkClock>();
    std::shared_ptr<MemoryLinkPort> port = std::make_shared<MemoryLinkPort>(*clock);
    std::shared_ptr<zamo::LinkControls> controls = std::make_shared<zamo::LinkControls>(port, clock);
    std::shared_ptr<zamo::MemoryCommLog> log = std::make_shared<zamo::MemoryCommLog>();
    LinkServices link{log};
    simsi::SiteInterface si;
    std::unique_ptr<zamo::clsHub> hub;

    explicit MemoryRig(simsi::SiteInterface::Options options = {}, bool wireSimulator = true) : si(options)
    {
        if (wireSimulator) {
            port->peerReceive = [this](const QByteArray& b) {
                si.receive(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()),
                           clock->nowMs());
            };
            port->peerPoll = [this] {
                si.advance(clock->nowMs());
                const auto out = si.takeOutput(clock->nowMs());
                return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
            };
        }
        hub = std::make_unique<zamo::clsHub>(link.ports(), controls);
        hub->setRFidentity(static_cast<qint16>(0xAC66));
        hub->setComPortNumber(1);
    }
    zamo::SyncFlags& flags() { return *link.syncFlags; }
    // Lines of the log that hold `text`.
    int logCount(const QString& text) const
    {
        int n = 0;
        for (const QString& l : log->lines()) n += l.contains(text) ? 1 : 0;
        return n;
    }
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

} // namespace linktest
