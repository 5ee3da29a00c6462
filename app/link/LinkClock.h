#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace zamo {

// Where the link's waits get their time and how they let pending events through. The program
// uses the monotonic clock and the Qt event loop; protocol tests use a clock that moves only when
// the waits pump, so they run fast and always the same way.
class LinkClock {
public:
    virtual ~LinkClock() = default;
    // Milliseconds since some fixed point; never goes back.
    virtual qint64 nowMs() const = 0;
    // Lets pending events through once (one pass of the message loop).
    virtual void pump() = 0;
};

// The real clock. `scale` makes its time run faster than the wall clock (tests over a
// pseudo-terminal use it so that ten-second reply limits take one second); the program uses 1.
class QtLinkClock : public LinkClock {
public:
    explicit QtLinkClock(int scale = 1);
    qint64 nowMs() const override;
    void pump() override;

private:
    QElapsedTimer m_timer;
    int m_scale;
};

// A pause of `milliseconds` that keeps letting events through: note the time, then pump and read
// the time again until at least that long has passed. At most 32,767 ms; 0 or less gives a single
// pass. Any failure ends it silently.
void WaitMilliseconds(int milliseconds, LinkClock& clock);

} // namespace zamo
