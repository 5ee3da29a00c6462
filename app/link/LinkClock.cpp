#include "link/LinkClock.h"

#include <QCoreApplication>
#include <QThread>

namespace zamo {

QtLinkClock::QtLinkClock(int scale) : m_scale(scale < 1 ? 1 : scale)
{
    m_timer.start();
}

qint64 QtLinkClock::nowMs() const
{
    return m_timer.elapsed() * m_scale;
}

void QtLinkClock::pump()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The waits poll; a short sleep keeps them from spinning a core at full speed.
    QThread::usleep(500);
}

void WaitMilliseconds(int milliseconds, LinkClock& clock)
{
    try {
        const int n = milliseconds > 32767 ? 32767 : milliseconds;
        const qint64 start = clock.nowMs();
        do {
            clock.pump();
        } while (clock.nowMs() - start < n);
    } catch (...) {
        // A pause never fails its caller.
    }
}

} // namespace zamo
