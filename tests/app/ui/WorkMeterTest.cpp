// The progress windows' meter: drawn on the screen's thread alone, at every stage of the work, and
// showing what it counts.
#include "ui/WorkMeter.h"

#include <QApplication>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using zamo::ui::WorkMeter;

namespace {

// Holds every helper thread of Qt's drawing (its global pool) until released, ten seconds at most:
// drawing that hands pieces to them cannot end before that.
class HeldHelpers {
public:
    HeldHelpers()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_count = pool->maxThreadCount();
        for (int i = 0; i < m_count; ++i)
            pool->start([this] {
                ++m_running;
                if (!m_release.tryAcquire(1, 10000)) m_timedOut = true;
            });
        while (m_running < m_count) QThread::msleep(1);
    }
    ~HeldHelpers()
    {
        m_release.release(m_count);
        QThreadPool::globalInstance()->waitForDone();
    }
    // Whether a helper let go on its own because nobody released it in time.
    bool timedOut() const { return m_timedOut; }

private:
    int m_count = 0;
    std::atomic<int> m_running{0};
    std::atomic<bool> m_timedOut{false};
    QSemaphore m_release;
};

QImage drawn(QWidget& w)
{
    return w.grab().toImage();
}

} // namespace

// The meter is drawn in every state while all the drawing helpers are held: busy, empty, part done
// with its percentage, full, and disabled. (The style's bar, shaded and smoothed, waits for them.)
TEST(WorkMeter, isDrawnInEveryStateWithoutTheDrawingHelpers)
{
    WorkMeter meter;
    meter.resize(480, 24);
    meter.setTextVisible(true);
    const std::vector<std::function<void()>> states = {
        [&] { meter.setRange(0, 0); },
        [&] {
            meter.setRange(0, 100);
            meter.setValue(0);
        },
        [&] { meter.setValue(40); },
        [&] { meter.setValue(100); },
        [&] { meter.setEnabled(false); },
    };
    HeldHelpers held;
    for (size_t i = 0; i < states.size(); ++i) {
        states[i]();
        EXPECT_FALSE(drawn(meter).isNull()) << i;
        EXPECT_FALSE(held.timedOut()) << "state " << i << " waited for the drawing helpers";
    }
}

// Part done: the selection's colour fills that share of the inside and no more; the percentage is
// written across the middle.
TEST(WorkMeter, partDone_fillsItsShareOfTheInside_andWritesThePercentage)
{
    WorkMeter meter;
    meter.resize(402, 24); // 400 pixels inside the frame
    meter.setRange(0, 100);
    meter.setTextVisible(false);
    const QColor chunk = meter.palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor base = meter.palette().color(QPalette::Inactive, QPalette::Base);
    for (const int percent : {0, 25, 40, 100}) {
        SCOPED_TRACE(percent);
        meter.setValue(percent);
        const QImage image = drawn(meter);
        const int y = image.height() / 2;
        const int edge = 1 + 400 * percent / 100; // the first pixel past the filled part
        if (percent > 0) {
            EXPECT_EQ(image.pixelColor(edge - 1, y), chunk);
        }
        if (percent < 100) {
            EXPECT_EQ(image.pixelColor(edge, y), base);
        }
    }
    meter.setValue(40);
    const QImage blank = drawn(meter);
    meter.setTextVisible(true);
    const QImage written = drawn(meter);
    EXPECT_EQ(meter.text(), QStringLiteral("40%"));
    int changed = 0;
    for (int x = 0; x < written.width(); ++x)
        for (int y = 0; y < written.height(); ++y) changed += written.pixel(x, y) != blank.pixel(x, y);
    EXPECT_GT(changed, 20);
}

// Busy (the total not known): a block a fifth of the inside wide, moving one step at each call, to
// the far end in sixteen steps and back; the steps do nothing once the total is known.
TEST(WorkMeter, busy_theBlockGoesToTheFarEndAndBack_oneStepACall)
{
    WorkMeter meter;
    meter.resize(402, 24);
    meter.setRange(0, 0);
    EXPECT_EQ(meter.busyWidth(), 80);
    std::vector<int> offsets{meter.busyOffset()};
    for (int i = 0; i < 32; ++i) {
        meter.step();
        offsets.push_back(meter.busyOffset());
    }
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 20);
    EXPECT_EQ(offsets[16], 320);
    EXPECT_EQ(offsets[17], 300);
    EXPECT_EQ(offsets[32], 0);
    const QImage image = drawn(meter);
    const QColor chunk = meter.palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_EQ(image.pixelColor(1 + 40, 12), chunk);
    EXPECT_NE(image.pixelColor(1 + 200, 12), chunk);
    meter.setRange(0, 100);
    meter.step();
    EXPECT_EQ(meter.busyOffset(), 0);
}
