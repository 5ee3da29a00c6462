#pragma once

// The numeric input control: a small value box the user cannot type into but steps up and down, with
// the Up and Down arrow keys or the spinner shown beside the box while it has the focus; or, in its
// second kind (DeviceType 1), a drop-down list shown in place of the box while it has the focus. The
// control knows no values, limits or steps: it reports a step up, a step down and the choice of a
// list entry, and its host decides the new value and writes it back as text.
//
//     m_txtSyncPeriod = new ocxInputDevice(frame, "txtSystemSyncPeriod");
//     connect(m_txtSyncPeriod, &ocxInputDevice::UpClick, this, [this] { stepPeriod(+1); });
//     m_txtSyncPeriod->setText(periodName);
//
// A key that would type into the value box shows the control's tooltip (ui::explainSteppers gives it
// the text that says how the value changes; a host may name the values allowed instead), so a user who
// tries to type learns to step instead.
//
// A host may let the box take typed whole numbers of a range as well (setTypedRange): digits that keep
// the number within the range are taken, and Enter, Tab or leaving the box hands the number to the host
// (Typed). A keystroke that would leave the range or type anything but digits is refused, and so is an
// emptied box or a number below the range when the box is left: the box then shows its last value
// again, and TypingRefused names what could not be taken, for the host to say what the box takes.
// Escape gives back the value an unfinished typing replaced.
//
// SelectionChange fires also when code changes the list's selection (SelectionIndex, setText): a host
// that selects from code and does not want its handler to run guards the handler itself.

#include <QColor>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace zamo {

class TextProvider;

class ocxInputDevice : public QWidget {
    Q_OBJECT
public:
    // objectName: the control's name in its window ("txtSystemSyncPeriod").
    explicit ocxInputDevice(QWidget* parent = nullptr, const char* objectName = nullptr);

    // 0 value box with spinner, 1 drop-down list. Changing it shows nothing by itself: the next focus
    // entry does.
    int DeviceType() const { return m_deviceType; }
    void setDeviceType(int type);

    // The list (DeviceType 1): entries with their item data.
    void Clear();
    void AddItem(const QString& listItem, int itemData);
    int ListCount() const;
    // The item data of the selected entry; none selected raises error 5 (invalid procedure call).
    int SelectionItem() const;
    // The selected index, -1 for none; setting it selects that entry (SelectionChange when it moved).
    int SelectionIndex() const;
    void setSelectionIndex(int index);

    // The shown value. Setting it also selects every list entry whose text equals it exactly (so the
    // last of equal entries ends selected); with no equal entry the selection stays.
    QString text() const;
    void setText(const QString& text);

    // Typed whole numbers from lowest to highest taken as well as the steps (lowest > highest: none,
    // as at first).
    void setTypedRange(int lowest, int highest);
    bool takesTyping() const { return m_typedLowest <= m_typedHighest; }
    // Hands a number being typed to the host (Typed) or refuses it (TypingRefused, the last value
    // shown again); true when nothing was refused. Leaving the box, Enter and the arrow keys do it.
    bool finishTyping();
    int typedLowest() const { return m_typedLowest; }
    int typedHighest() const { return m_typedHighest; }

    // Back colour of the value box (hosts grey out or colour it).
    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return m_background; }

    // Whether the spinner (type 0) or the list (type 1) is on show, as the focus leaves it.
    bool spinnerShown() const;
    bool listShown() const;

    // The control's width at which each of the values shows whole in the value box (type 0), beside
    // the spinner as well while the control has the focus: a narrower box scrolls a value's head out
    // of sight.
    int widthToShow(const QStringList& values) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void UpClick();
    void DownClick();
    void SelectionChange();
    // A typed number in range, handed over when the typing ends.
    void Typed(int value);
    // What was typed and could not be taken (the box's text as it would have become).
    void TypingRefused(const QString& attempt);
    // Escape gave back the value typing had replaced.
    void TypingUndone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void enterFocus();
    void exitFocus();
    void arrangeControls();
    int spinnerWidth() const;
    void spin(int direction);
    // Typing: whether a key press is taken (refused ones are said); the end of typing.
    bool typedKeyTaken(QKeyEvent* event);
    bool wouldTake(const QString& text) const;

    QLineEdit* m_txtValue;
    QWidget* m_udsScroll;
    QToolButton* m_up;
    QToolButton* m_down;
    QComboBox* m_cmbComboValue;
    QColor m_background;
    int m_deviceType = 0;
    bool m_hasFocus = false;
    bool m_stepping = false;
    int m_typedLowest = 1;
    int m_typedHighest = 0;
    // The value before typing began, for Escape and a refused end.
    QString m_shown;
};

namespace ui {
// Gives every stepped input control in root (root itself included) the tooltip saying that the arrow
// keys or the arrows beside the box change its value, and that it cannot be typed; a box that takes
// typed numbers keeps the tooltip its host gave it.
void explainSteppers(QWidget* root, const TextProvider& texts);
} // namespace ui

} // namespace zamo
