#pragma once

// The program's runner of long work (core/LongWork.h): the work runs on a worker thread while this
// thread keeps the windows painted and shows a small progress window with the command's title, the
// stage and its counts, a meter and, where the command allows it, Cancel. The window shows only
// once the work has run for a moment, so that short work does not flash it; until then the user's
// input waits in the queue, and once it is up it is modal, so the user never reaches the model the
// worker holds.

#include "core/LongWork.h"
#include "ui/Modal.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace zamo {

class TextProvider;

namespace ui {

class WorkMeter;

class LongWorkWindow : public QDialog {
    Q_OBJECT
public:
    // texts: the program's texts, for the window's buttons.
    LongWorkWindow(const TextProvider& texts, const LongWorkSpec& spec, zam::WorkProgress& progress,
                   QWidget* owner = nullptr);

    // Shows what the work has done by now.
    void refresh();
    LongWorkFrame frame() const { return longWorkFrame(m_spec, m_progress); }
    // Asks the work to stop: the button says so and cannot be pressed again.
    void cancelWork();
    // What the window says of the work now: its stage and counts.
    QString caption() const;

signals:
    // The window's stage or counts changed to the caption.
    void captionChanged(const QString& caption);

protected:
    void reject() override; // Esc: Cancel where the work allows it, else nothing

private:
    const TextProvider& m_texts;
    LongWorkSpec m_spec;
    zam::WorkProgress& m_progress;
    QLabel* m_caption = nullptr;
    WorkMeter* m_meter = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

// What the runner asks at each run where its texts may change while it lives (a language switched
// after it was made): the words of its window's buttons and the window it shows over.
class LongWorkHost : public WindowOwner {
public:
    virtual const TextProvider& texts() = 0;
};

class WindowLongWork : public LongWork {
public:
    // texts: the words of the window's buttons, outliving the runner; owner: the window it shows over,
    // asked at each run (none: no owner; the program's is ServicesModal).
    explicit WindowLongWork(const TextProvider& texts, std::shared_ptr<WindowOwner> owner = nullptr);
    // host: asked for both at each run, for a runner that outlives the texts it was made beside.
    explicit WindowLongWork(std::shared_ptr<LongWorkHost> host) : m_host(std::move(host)) {}

    LongWorkEnd run(const LongWorkSpec& spec, const Work& work) override;

    // How long the work runs before its window shows, in milliseconds, and how often the window
    // shows the work's progress.
    void setShowAfter(int milliseconds) { m_showAfter = milliseconds; }
    void setRefreshEvery(int milliseconds) { m_refreshEvery = milliseconds; }
    // Tests watch the window: told each frame it shows once it is up, answering true presses Cancel.
    void setWatch(std::function<bool(const LongWorkFrame&)> watch) { m_watch = std::move(watch); }
    // Whether the free memory the work leaves in the allocator's heaps goes back to the system when
    // the work ends, done or cancelled (giveBackFreeMemory); on unless a measurement turns it off.
    void setGiveBackMemory(bool on) { m_giveBackMemory = on; }

private:
    std::shared_ptr<LongWorkHost> m_host;
    int m_showAfter = 300;
    int m_refreshEvery = 100;
    std::function<bool(const LongWorkFrame&)> m_watch;
    bool m_giveBackMemory = true;
};

} // namespace ui
} // namespace zamo
