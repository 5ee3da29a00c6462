#pragma once

// The progress window of long work on the user-interface thread (a small topmost window with a
// meter, a caption carrying the progress text and an optional Cancel button), and the message pump
// that long loops call between their steps.

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;

namespace zamo {

class TextProvider;

class clsProgBar {
public:
    static inline const QString kDefaultCaption = QStringLiteral("Processing, Please Wait ... ");

    // texts: the Cancel button's caption and the language's percent sign.
    explicit clsProgBar(const TextProvider& texts);
    ~clsProgBar();
    clsProgBar(const clsProgBar&) = delete;
    clsProgBar& operator=(const clsProgBar&) = delete;

    // Default look and no Cancel button.
    void LoadDefaults();
    void setCaption(const QString& caption) { m_caption = caption; }
    void setMax(qint64 max) { m_max = max; }
    void setFillColor(QPalette::ColorRole role) { m_fillColor = role; }
    void setBackColor(QPalette::ColorRole role) { m_backColor = role; }
    bool HasCancelButton() const { return m_hasCancelButton; }
    void setHasCancelButton(bool v);
    bool CancelProgressBar() const { return m_cancel; }
    void setCancelProgressBar(bool v) { m_cancel = v; }
    int meterWidth() const { return m_meterWidth; }

    // Creates and shows the window (topmost, not activated), with the Cancel button when asked for.
    void ShowProgressWindow(QWidget* owner = nullptr);
    void DestroyProgressWindow();
    QWidget* WinHandle() const;
    // The title: the message alone, or the message, a blank and the progress with the language's "%".
    void SetWindowCaptionCustom(const QString& message, const QString& progress = QString());
    // The title with or without the "Working on Head ... " prefix (kept for completeness).
    void SetWindowCaption(const QString& text, bool prefix);
    // Moves the meter to count out of Max (a Max of 0 raises the division error); an end below 6
    // pixels draws nothing. A pause in milliseconds lets other work run after drawing.
    void ProgressMeterPos(qint64 count, int pauseMs = -1);
    // Where the meter's fill ends now (0 while nothing is drawn).
    int meterPosition() const { return m_meterEnd; }
    QPushButton* cancelButton() const;

private:
    class Window;
    const TextProvider& m_texts;
    QPointer<Window> m_window;
    QString m_caption = kDefaultCaption;
    qint64 m_max = 0;
    QPalette::ColorRole m_fillColor = QPalette::Highlight;
    QPalette::ColorRole m_backColor = QPalette::Base;
    bool m_hasCancelButton = true;
    bool m_cancel = false;
    int m_meterWidth = 220;
    int m_meterEnd = 0;
};

// Lets pending window messages through from inside a long loop.
class clsDoEvents {
public:
    // The kinds of input that call for a pass (key, mouse button, paint, hot key), kept as the
    // program sets it. Qt offers no look at what is waiting in the queue, so every call lets all
    // pending events through; with nothing pending that costs one look at the queue.
    qint32 QueueUsed() const { return m_queueUsed; }
    void setQueueUsed(qint32 v) { m_queueUsed = v; }
    void GetInputState();

private:
    qint32 m_queueUsed = 165;
};

// Lets every pending message through, again and again, for the given number of milliseconds.
void pumpMessagesFor(int milliseconds);

} // namespace zamo
