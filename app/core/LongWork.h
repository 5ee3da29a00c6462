#pragma once

// Long work the user can watch and stop: a save, an open, a month's prediction, a printout's
// layout. The command hands its work to the run's LongWork (AppServices::longWork); the program's
// runner (ui/LongWorkWindow.h) runs it on a worker thread under a progress window that repaints,
// says how far the work is and, where the command allows it, has Cancel, while the main window
// repaints underneath. The work follows the library's thread rule: the model is the worker's for
// the time of the work, and the modal window keeps the user off it meanwhile.
//
//     const LongWorkEnd end = services.longWork->run(
//         {services.T(n), {services.T(m)}, Cancel::Allowed}, [&](zam::WorkProgress& progress) {
//             progress.setStage(0, days);
//             for (...) { progress.check("OverMgr.Refresh"); ...; progress.advance(); }
//         });
//     if (end == LongWorkEnd::Cancelled) return; // everything stays as it was

#include "zamcore/WorkProgress.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zamo {

enum class Cancel { Allowed, NotAllowed };

// What the progress window shows.
struct LongWorkSpec {
    // The window's title: the command that runs.
    QString title;
    // One caption per stage of the work (WorkProgress::setStage); %1 is what is done and %2 the
    // total, when the caption has them ("%1 of %2 controllers").
    QStringList stages;
    // Whether the work can stop and leave everything as it was: then the window has Cancel.
    Cancel cancel = Cancel::Allowed;
    // For a stage whose total may come after its count has begun (or never), its caption until then,
    // with %1 alone ("%1 records read"); none: the stage's own caption, the total then 0.
    QStringList untotalled = {};
};

enum class LongWorkEnd { Done, Cancelled };

// What the progress window shows at one refresh: what a test sees of it.
struct LongWorkFrame {
    QString title;
    QString caption;
    int percent = 0; // -1 while the total is not known
    bool canCancel = false;
};

class LongWork {
public:
    using Work = std::function<void(zam::WorkProgress&)>;
    virtual ~LongWork() = default;

    // Runs the work to its end. Cancelled when the user asked it to stop and the work did (it raised
    // errCancelled); any other error the work raised is raised again here, on the calling thread.
    virtual LongWorkEnd run(const LongWorkSpec& spec, const Work& work) = 0;
};

// Runs the work on the calling thread and shows nothing: the tests of one part, the tools, and a
// run before the main window exists.
class DirectLongWork : public LongWork {
public:
    LongWorkEnd run(const LongWorkSpec& spec, const Work& work) override;
};

// The caption of a stage with the counts in it, as the window shows it.
QString longWorkCaption(const LongWorkSpec& spec, const zam::WorkProgress& progress);
// What the window shows now.
LongWorkFrame longWorkFrame(const LongWorkSpec& spec, const zam::WorkProgress& progress);

} // namespace zamo
