/*
 * Shows the progress of work that runs on the user-interface thread and lets the user cancel it. A
 * caller sets the maximum and the button choice, shows the window, then reports counts, which are
 * painted at once from state kept in the bar object. A click on Cancel only raises a flag, and it
 * arrives when events are pumped, so a long loop pumps between steps and then reads
 * CancelProgressBar.
 */
#include "ProgressWindow.h"

#include "DialogLogic.h"

#include "core/TextProvider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QThread>

namespace zamo {

// The window itself: a captioned topmost window without a close button; the meter is painted
// from the object's state.
class clsProgBar::Window : public QWidget {
public:
    Window(clsProgBar& bar, QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          m_bar(bar)
    {
        setObjectName(QStringLiteral("clsProgBar"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(300, 32); // the client area of a 300 x 60 captioned window
        move(500, 400);
    }

    QPushButton* cancel = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // QRect includes both corner points: a meter width of 220 fills x 5 to 219.
        const QRect frame(QPoint(5, 5), QPoint(m_bar.m_meterWidth - 1, 25));
        p.fillRect(frame, palette().color(m_bar.m_backColor));
        if (m_bar.m_meterEnd >= 6)
            p.fillRect(QRect(QPoint(5, 5), QPoint(m_bar.m_meterEnd, 25)), palette().color(m_bar.m_fillColor));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(frame);
    }

private:
    clsProgBar& m_bar;
};

clsProgBar::clsProgBar(const TextProvider& texts) : m_texts(texts)
{}

clsProgBar::~clsProgBar()
{
    DestroyProgressWindow();
}

void clsProgBar::LoadDefaults()
{
    m_fillColor = QPalette::Highlight;
    m_backColor = QPalette::Base;
    m_caption = kDefaultCaption;
    setHasCancelButton(false);
}

// Call before ShowProgressWindow: the button is created only there, while the meter width changes
// at once.
void clsProgBar::setHasCancelButton(bool v)
{
    m_hasCancelButton = v;
    m_meterWidth = zamo::meterWidth(v);
}

// Replaces any window still open and empties the meter, but leaves the cancel flag as it was.
void clsProgBar::ShowProgressWindow(QWidget* owner)
{
    m_caption = kDefaultCaption;
    DestroyProgressWindow();
    m_window = new Window(*this, owner);
    m_window->setWindowTitle(m_caption);
    m_meterEnd = 0;
    if (m_hasCancelButton) {
        m_window->cancel = new QPushButton(m_texts.text(textNo(187)), m_window);
        m_window->cancel->setObjectName(QStringLiteral("cmdCancel"));
        m_window->cancel->setGeometry(225, 6, 67, 20);
        // The release of the mouse over the button counts as Cancel; the button otherwise acts as
        // any button does.
        QObject::connect(m_window->cancel, &QPushButton::released, m_window, [this] { m_cancel = true; });
    }
    m_window->show();
}

void clsProgBar::DestroyProgressWindow()
{
    // An owner may already have deleted its child window; the QPointer is then null, which
    // prevents a second delete.
    if (m_window) delete m_window.data();
    m_window.clear();
}

QWidget* clsProgBar::WinHandle() const
{
    return m_window.data();
}

QPushButton* clsProgBar::cancelButton() const
{
    return m_window ? m_window->cancel : nullptr;
}

void clsProgBar::SetWindowCaptionCustom(const QString& message, const QString& progress)
{
    if (m_window) m_window->setWindowTitle(captionCustom(m_texts, message, progress));
}

void clsProgBar::SetWindowCaption(const QString& text, bool prefix)
{
    if (m_window) m_window->setWindowTitle(prefix ? QStringLiteral("Working on Head ... ") + text : text);
}

void clsProgBar::ProgressMeterPos(qint64 count, int pauseMs)
{
    const int end = meterEnd(count, m_max, m_meterWidth);
    // Too short to draw: the previous fill stays, and the pause is skipped too.
    if (end < 6) return;
    m_meterEnd = end;
    // repaint draws immediately; update would wait for an event loop the busy thread may not
    // reach.
    if (m_window) m_window->repaint();
    if (pauseMs == 0)
        QThread::yieldCurrentThread();
    else if (pauseMs > 0)
        QThread::msleep(ulong(pauseMs));
}

void clsDoEvents::GetInputState()
{
    // Handlers run inside this call, user input included, so state the calling loop relies on may
    // change.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void pumpMessagesFor(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The body runs before the test, so even 0 milliseconds gives one pass.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (timer.elapsed() < milliseconds) QThread::msleep(1); // no busy spin between passes
    } while (timer.elapsed() < milliseconds);
}

} // namespace zamo
