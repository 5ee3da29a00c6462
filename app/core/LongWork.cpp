/*
 * Runs work on the calling thread and turns the state of its progress into what a window shows.
 * Caption and percentage are both computed from the stage, done and total that the work sets.
 */
#include "core/LongWork.h"

#include <QLocale>

namespace zamo {

LongWorkEnd DirectLongWork::run(const LongWorkSpec& /*spec*/, const Work& work)
{
    zam::WorkProgress progress;
    try {
        work(progress);
    } catch (const zam::ZamError& e) {
        // Only cancellation becomes a result; every other error leaves this function for the
        // caller.
        if (e.number() == zam::errCancelled) return LongWorkEnd::Cancelled;
        throw;
    }
    return LongWorkEnd::Done;
}

namespace {

// The caption of one reading of the progress: the count it shows and the frame's percent come from
// the same reading, so that a frame never says "6 of 30" beside 40 %.
QString captionOf(const LongWorkSpec& spec, int stage, qint64 done, qint64 total)
{
    if (stage < 0 || stage >= spec.stages.size()) return QString();
    const bool untotalled = total <= 0 && stage < spec.untotalled.size() && !spec.untotalled.at(stage).isEmpty();
    QString caption = untotalled ? spec.untotalled.at(stage) : spec.stages.at(stage);
    const QLocale locale;
    // QString::arg fills the lowest marker left, so without this test a caption holding only %2
    // would receive the done count.
    if (caption.contains(QLatin1String("%1"))) caption = caption.arg(locale.toString(done));
    if (caption.contains(QLatin1String("%2"))) caption = caption.arg(locale.toString(total));
    return caption;
}

} // namespace

QString longWorkCaption(const LongWorkSpec& spec, const zam::WorkProgress& progress)
{
    return captionOf(spec, progress.stage(), progress.done(), progress.total());
}

LongWorkFrame longWorkFrame(const LongWorkSpec& spec, const zam::WorkProgress& progress)
{
    LongWorkFrame frame;
    frame.title = spec.title;
    const int stage = progress.stage();
    const qint64 total = progress.total();
    const qint64 done = progress.done();
    frame.caption = captionOf(spec, stage, done, total);
    // Bounded so that a count past its total stays at 100. The division drops the remainder: 29 of
    // 30 gives 96.
    const qint64 counted = qBound<qint64>(0, done, total);
    frame.percent = total > 0 ? static_cast<int>(counted * 100 / total) : -1;
    frame.canCancel = spec.cancel == Cancel::Allowed;
    return frame;
}

} // namespace zamo
