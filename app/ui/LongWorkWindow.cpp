#include "ui/LongWorkWindow.h"

#include "core/Labels.h"
#include "core/ProcessMemory.h"
#include "core/TextProvider.h"
#include "core/ThreadPriority.h"
#include "ui/DialogParts.h"
#include "ui/Modal.h"
#include "ui/WorkMeter.h"

#include "zamplatform/ZamError.h"

#include <QAccessible>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <exception>
#include <thread>

namespace zamo::ui {

namespace {

// Text numbers of the window.
constexpr int kCancelText = 125;    // "&Cancel"
constexpr int kStoppingText = 1408; // "Stopping…"

// Texts that stay for the runner's life, and the owner given with them.
class FixedHost final : public LongWorkHost {
public:
    FixedHost(const TextProvider& texts, std::shared_ptr<WindowOwner> owner) : m_texts(texts), m_owner(std::move(owner))
    {}
    const TextProvider& texts() override { return m_texts; }
    QWidget* owner() override { return m_owner ? m_owner->owner() : nullptr; }

private:
    const TextProvider& m_texts;
    std::shared_ptr<WindowOwner> m_owner;
};

} // namespace

LongWorkWindow::LongWorkWindow(const TextProvider& texts, const LongWorkSpec& spec, zam::WorkProgress& progress,
                               QWidget* owner)
    : QDialog(owner, titleOnlyFlags()), m_texts(texts), m_spec(spec), m_progress(progress)
{
    setObjectName(QStringLiteral("frmLongWork"));
    setWindowTitle(spec.title);
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblProgress"));
    m_caption->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    m_caption->setWordWrap(true);
    m_meter = new WorkMeter(this);
    m_meter->setObjectName(QStringLiteral("prgWork"));
    m_meter->setAccessibleName(spec.title);
    m_meter->setTextVisible(true);
    // The percent as the language writes it ("34 %" in French, a no-break space before the sign).
    m_meter->setFormat(percentText(texts, QStringLiteral("%p")));
    layout->addWidget(m_caption);
    layout->addWidget(m_meter);
    if (spec.cancel == Cancel::Allowed) {
        m_cmdCancel = dialogButton(this, "cmdCancel");
        m_cmdCancel->setText(texts.text(kCancelText));
        connect(m_cmdCancel, &QPushButton::clicked, this, &LongWorkWindow::cancelWork);
        layout->addLayout(buttonRow({m_cmdCancel}));
    }
    refresh();
}

void LongWorkWindow::refresh()
{
    const LongWorkFrame now = frame();
    if (m_caption->text() != now.caption) {
        m_caption->setText(now.caption);
        m_meter->setAccessibleDescription(now.caption);
        // A later stage or a longer count can wrap the caption onto more lines than the window was
        // made for: it grows to hold them (and never shrinks while the work runs, not to jump about).
        if (const int need = heightForWidth(width()); need > height()) resize(width(), need);
        emit captionChanged(now.caption);
    }
    if (now.percent < 0) {
        m_meter->setRange(0, 0); // the total is not known yet: a busy meter
        m_meter->step();
    } else {
        m_meter->setRange(0, 100);
        m_meter->setValue(now.percent);
    }
}

QString LongWorkWindow::caption() const
{
    return m_caption->text();
}

void LongWorkWindow::cancelWork()
{
    if (!m_cmdCancel || m_progress.cancelled()) return;
    m_progress.cancel();
    m_cmdCancel->setEnabled(false);
    m_cmdCancel->setText(m_texts.text(kStoppingText));
}

void LongWorkWindow::reject()
{
    cancelWork();
}

WindowLongWork::WindowLongWork(const TextProvider& texts, std::shared_ptr<WindowOwner> owner)
    : m_host(std::make_shared<FixedHost>(texts, std::move(owner)))
{}

LongWorkEnd WindowLongWork::run(const LongWorkSpec& spec, const Work& work)
{
    zam::WorkProgress progress;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QEventLoop loop;

    LongWorkWindow window(m_host->texts(), spec, progress, m_host->owner());
    QTimer refresh;
    refresh.setInterval(m_refreshEvery);
    QObject::connect(&refresh, &QTimer::timeout, &window, [&] {
        window.refresh();
        if (window.isVisible() && m_watch && m_watch(window.frame())) window.cancelWork();
    });

    std::thread worker([&] {
        runBelowTheScreen(); // and every thread the work starts
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
        // What the work built and let go (all of it when it was cancelled) goes back to the system
        // here, off this thread, while the window still shows: the allocator keeps it otherwise.
        if (m_giveBackMemory) giveBackFreeMemory();
        finished.store(true, std::memory_order_release);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });

    // Until the window shows, the windows are painted but the user's input waits in the queue (it
    // reaches them once the work is done, or is refused by the modal window once it is up). The
    // worker's quit ends whichever loop runs; finished is set before it is posted, so a quit spent on
    // the first loop is never waited for in the second.
    refresh.start();
    QTimer showAfter;
    showAfter.setSingleShot(true);
    QObject::connect(&showAfter, &QTimer::timeout, &loop, &QEventLoop::quit);
    showAfter.start(m_showAfter);
    if (!finished.load(std::memory_order_acquire)) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished.load(std::memory_order_acquire)) {
        window.refresh();
        window.show();
        loop.exec();
    }
    worker.join();
    refresh.stop();
    window.hide();

    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const zam::ZamError& e) {
            if (e.number() == zam::errCancelled) return LongWorkEnd::Cancelled;
            throw;
        }
    }
    return LongWorkEnd::Done;
}

} // namespace zamo::ui
