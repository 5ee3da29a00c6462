#pragma once

#include "DialogStyle.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

namespace zamo {

class TextProvider;

// The program's own message box: a picture, the message, up to three buttons chosen by the style
// and an optional countdown that closes the box by itself. prepare() sets a box up; the caller then
// shows it modally (QtMessageBoxes) or, in tests, drives the buttons and tick() directly.
class frmDialog : public QDialog {
    Q_OBJECT
public:
    // texts: the box's words (its buttons, its countdown), the one service it uses.
    explicit frmDialog(const TextProvider& texts, QWidget* parent = nullptr);

    // 0 left, 1 right, 2 centred.
    void setTextAlign(int alignment);
    // Sets up one box; false (nothing to show) for a style outside 1 to 9.
    bool prepare(const QString& text, const QString& title, int style, int timeoutSeconds, int picture);

    // Result of the last closed box: 1 OK, 2 Cancel, 5 countdown expired, 6 Yes, 7 No.
    int resultCode() const { return m_result; }
    int remainingSeconds() const { return m_remaining; }
    int picture() const { return m_picture; }
    bool countdownRunning() const;

    // One second of the countdown (the timer calls it; tests call it directly).
    void tick();

    QPushButton* cmdChoice(int index) const { return m_choice[static_cast<size_t>(index)]; }
    QLabel* lblClosing() const { return m_closing; }
    QTextEdit* txtMessage() const { return m_message; }
    QLabel* imgTypeIcon() const { return m_icon; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onChoice(int index);
    void refreshCountdown();
    void fitButtonsToTexts();
    void finish(int result);

    const TextProvider& m_texts;
    QLabel* m_icon;
    QTextEdit* m_message;
    std::array<QPushButton*, 3> m_choice{};
    std::array<int, 3> m_codes{0, 0, 0};
    QLabel* m_closing;
    QTimer* m_timer;
    int m_remaining = 0;
    int m_result = 0;
    int m_picture = 1;
    int m_neutral = 2;
};

// The picture of a number 1 to 9 ("Timer", "Critical", "Information", "Question", ...).
QPixmap dialogPicture(int number, int size);

} // namespace zamo
