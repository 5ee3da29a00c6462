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
// SelectionChange fires also when code changes the list's selection (SelectionIndex, setText): a host
// that selects from code and does not want its handler to run guards the handler itself.

#include <QColor>
#include <QStringList>
#include <QWidget>

class QComboBox;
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

    QLineEdit* m_txtValue;
    QWidget* m_udsScroll;
    QToolButton* m_up;
    QToolButton* m_down;
    QComboBox* m_cmbComboValue;
    QColor m_background;
    int m_deviceType = 0;
    bool m_hasFocus = false;
    bool m_stepping = false;
};

namespace ui {
// Gives every stepped input control in root (root itself included) the tooltip saying that the arrow
// keys or the arrows beside the box change its value, and that it cannot be typed.
void explainSteppers(QWidget* root, const TextProvider& texts);
} // namespace ui

} // namespace zamo
