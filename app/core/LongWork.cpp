#include "core/LongWork.h"

#include <QLocale>

namespace zamo {

LongWorkEnd DirectLongWork::run(const LongWorkSpec& /*spec*/, const Work& work)
{
    zam::WorkProgress progress;
    try {
        work(progress);
    } catch (const zam::ZamError& e) {
        if (e.number() == zam::errCancelled) return LongWorkEnd::Cancelled;
        throw;
    }
    return LongWorkEnd::Done;
}

QString longWorkCaption(const LongWorkSpec& spec, const zam::WorkProgress& progress)
{
    const int stage = progress.stage();
    if (stage < 0 || stage >= spec.stages.size()) return QString();
    QString caption = spec.stages.at(stage);
    const QLocale locale;
    if (caption.contains(QLatin1String("%1"))) caption = caption.arg(locale.toString(progress.done()));
    if (caption.contains(QLatin1String("%2"))) caption = caption.arg(locale.toString(progress.total()));
    return caption;
}

LongWorkFrame longWorkFrame(const LongWorkSpec& spec, const zam::WorkProgress& progress)
{
    LongWorkFrame frame;
    frame.title = spec.title;
    frame.caption = longWorkCaption(spec, progress);
    const qint64 total = progress.total();
    const qint64 done = qBound<qint64>(0, progress.done(), total);
    frame.percent = total > 0 ? static_cast<int>(done * 100 / total) : -1;
    frame.canCancel = spec.cancel == Cancel::Allowed;
    return frame;
}

} // namespace zamo
