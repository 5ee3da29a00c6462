#include "ui/ocxInputDevice.h"

#include "core/TextProvider.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"

#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace zamo {

namespace {
// The control's least size (twips); the list kind is one line of a drop-down list high.
constexpr int kMinWidthTwips = 510;
constexpr int kMinHeightTwips = 285;
constexpr int kListHeightTwips = 315;
// The spinner's width beside the box.
constexpr int kSpinnerWidthTwips = 255;

QToolButton* spinnerButton(QWidget* parent, const char* name, Qt::ArrowType arrow)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    // A click on the spinner leaves the focus in the box, so the spinner stays on show.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}
} // namespace

ocxInputDevice::ocxInputDevice(QWidget* parent, const char* objectName) : QWidget(parent)
{
    if (objectName) setObjectName(QString::fromLatin1(objectName));
    m_txtValue = new QLineEdit(this);
    m_txtValue->setObjectName(QStringLiteral("txtValue"));
    m_txtValue->setReadOnly(true);
    m_txtValue->setAlignment(Qt::AlignCenter);
    m_txtValue->setText(QStringLiteral(" "));
    m_txtValue->setContextMenuPolicy(Qt::NoContextMenu);
    m_txtValue->setAcceptDrops(false);
    m_txtValue->installEventFilter(this);

    m_udsScroll = new QWidget(this);
    m_udsScroll->setObjectName(QStringLiteral("udsScroll"));
    auto* spinner = new QVBoxLayout(m_udsScroll);
    spinner->setContentsMargins(0, 0, 0, 0);
    spinner->setSpacing(0);
    m_up = spinnerButton(m_udsScroll, "udsScrollUp", Qt::UpArrow);
    m_down = spinnerButton(m_udsScroll, "udsScrollDown", Qt::DownArrow);
    spinner->addWidget(m_up);
    spinner->addWidget(m_down);
    m_udsScroll->hide();
    connect(m_up, &QToolButton::clicked, this, [this] { spin(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { spin(-1); });

    m_cmbComboValue = new QComboBox(this);
    m_cmbComboValue->setObjectName(QStringLiteral("cmbComboValue"));
    m_cmbComboValue->setEditable(false);
    m_cmbComboValue->setFocusPolicy(Qt::NoFocus);
    m_cmbComboValue->hide();
    m_cmbComboValue->installEventFilter(this);
    connect(m_cmbComboValue, &QComboBox::currentIndexChanged, this, [this] { emit SelectionChange(); });

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_txtValue);
    m_background = m_txtValue->palette().color(QPalette::Base);
    setMinimumSize(ui::px(this, kMinWidthTwips), ui::px(this, kMinHeightTwips));
    arrangeControls();
}

void ocxInputDevice::setDeviceType(int type)
{
    m_deviceType = type;
    const bool list = type == 1;
    // The list kind: the list lies under the value box and takes the focus from it, so Tab reaches
    // the list and Shift+Tab leaves the control; the box only shows the value while unfocused.
    m_txtValue->setFocusPolicy(list ? Qt::NoFocus : Qt::StrongFocus);
    m_cmbComboValue->setFocusPolicy(list ? Qt::StrongFocus : Qt::NoFocus);
    m_cmbComboValue->setVisible(list);
    m_txtValue->raise();
    setFocusProxy(list ? static_cast<QWidget*>(m_cmbComboValue) : m_txtValue);
    const int listHeight = std::max(ui::px(this, kListHeightTwips), m_cmbComboValue->sizeHint().height());
    if (list)
        setFixedHeight(listHeight);
    else {
        setMinimumHeight(ui::px(this, kMinHeightTwips));
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    arrangeControls();
}

void ocxInputDevice::Clear()
{
    m_cmbComboValue->clear();
}

void ocxInputDevice::AddItem(const QString& listItem, int itemData)
{
    m_cmbComboValue->addItem(listItem, itemData);
}

int ocxInputDevice::ListCount() const
{
    return m_cmbComboValue->count();
}

int ocxInputDevice::SelectionItem() const
{
    const int index = m_cmbComboValue->currentIndex();
    if (index < 0)
        zam::raise(zam::errInvalidProcedureCall, QStringLiteral("ocxInputDevice.SelectionItem"),
                   QStringLiteral("No list entry is selected."));
    return m_cmbComboValue->itemData(index).toInt();
}

int ocxInputDevice::SelectionIndex() const
{
    return m_cmbComboValue->currentIndex();
}

void ocxInputDevice::setSelectionIndex(int index)
{
    m_cmbComboValue->setCurrentIndex(index);
}

QString ocxInputDevice::text() const
{
    return m_txtValue->text();
}

void ocxInputDevice::setText(const QString& text)
{
    m_shown = text;
    m_txtValue->setText(text);
    int last = -1;
    for (int i = 0; i < m_cmbComboValue->count(); ++i)
        if (m_cmbComboValue->itemText(i) == text) last = i;
    if (last >= 0) m_cmbComboValue->setCurrentIndex(last);
}

void ocxInputDevice::setTypedRange(int lowest, int highest)
{
    m_typedLowest = lowest;
    m_typedHighest = highest;
    m_txtValue->setReadOnly(!takesTyping());
}

bool ocxInputDevice::wouldTake(const QString& text) const
{
    // Digits only, and no more than the range's top; an empty box or a number under the range's
    // foot is still on its way (the end of typing judges it).
    if (text.size() > 9) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return text.isEmpty() || text.toInt() <= m_typedHighest;
}

bool ocxInputDevice::typedKeyTaken(QKeyEvent* event)
{
    QString typed = event->text();
    if (event->matches(QKeySequence::Paste))
        typed = QApplication::clipboard()->text();
    else if (typed.isEmpty() || !typed.at(0).isPrint())
        return true; // moving, deleting, selecting, copying: the box's own
    QString text = m_txtValue->text();
    int at = m_txtValue->cursorPosition();
    if (m_txtValue->hasSelectedText()) {
        at = m_txtValue->selectionStart();
        text.remove(at, m_txtValue->selectedText().size());
    }
    text.insert(at, typed);
    if (wouldTake(text)) return true;
    const bool digits = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    emit TypingRefused(digits ? text : typed);
    return false;
}

bool ocxInputDevice::finishTyping()
{
    if (!takesTyping() || !m_txtValue->isModified()) return true;
    const QString text = m_txtValue->text();
    bool number = !text.isEmpty() && wouldTake(text);
    const int value = number ? text.toInt() : 0;
    number = number && value >= m_typedLowest;
    m_txtValue->setModified(false);
    if (number) {
        m_txtValue->setText(QString::number(value));
        m_shown = m_txtValue->text();
        emit Typed(value);
        return true;
    }
    m_txtValue->setText(m_shown);
    emit TypingRefused(text);
    return false;
}

void ocxInputDevice::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    QPalette palette = m_txtValue->palette();
    palette.setColor(QPalette::Base, colour);
    m_txtValue->setPalette(palette);
}

bool ocxInputDevice::spinnerShown() const
{
    return !m_udsScroll->isHidden();
}

bool ocxInputDevice::listShown() const
{
    return m_deviceType == 1 && m_hasFocus;
}

QSize ocxInputDevice::sizeHint() const
{
    return minimumSizeHint();
}

QSize ocxInputDevice::minimumSizeHint() const
{
    const int height = m_deviceType == 1
                           ? std::max(ui::px(this, kListHeightTwips), m_cmbComboValue->sizeHint().height())
                           : std::max(ui::px(this, kMinHeightTwips), m_txtValue->minimumSizeHint().height());
    return {ui::px(this, kMinWidthTwips), height};
}

void ocxInputDevice::spin(int direction)
{
    // One event per step: a step raised while a host's handler of the last one runs is dropped.
    if (m_stepping) return;
    m_stepping = true;
    if (direction > 0)
        emit UpClick();
    else
        emit DownClick();
    m_stepping = false;
}

void ocxInputDevice::enterFocus()
{
    if (!isEnabled()) return;
    if (m_deviceType == 1)
        m_txtValue->hide();
    else
        m_udsScroll->show();
    m_hasFocus = true;
    arrangeControls();
}

void ocxInputDevice::exitFocus()
{
    if (m_deviceType == 1) m_txtValue->show();
    m_udsScroll->hide();
    m_hasFocus = false;
    arrangeControls();
}

// The spinner's width beside the box, half the control's at most.
int ocxInputDevice::spinnerWidth() const
{
    return std::max(ui::px(this, kSpinnerWidthTwips), 14);
}

int ocxInputDevice::widthToShow(const QStringList& values) const
{
    int widest = 0;
    for (const QString& value : values) widest = std::max(widest, ui::lineWidthFor(m_txtValue, value));
    // Beside the spinner the box keeps the control's width less the spinner's (or half the control's,
    // where that is less than the spinner's: the box is then wider than the spinner, so wider than the
    // value needs).
    return widest + spinnerWidth();
}

void ocxInputDevice::arrangeControls()
{
    const QRect all = rect();
    m_cmbComboValue->setGeometry(all);
    if (m_hasFocus && m_deviceType == 0) {
        const int spinner = std::min(all.width() / 2, spinnerWidth());
        m_txtValue->setGeometry(0, 0, all.width() - spinner, all.height());
        m_udsScroll->setGeometry(all.width() - spinner, 0, spinner, all.height());
    } else {
        m_txtValue->setGeometry(all);
    }
    m_txtValue->raise();
    m_udsScroll->raise();
}

void ocxInputDevice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeControls();
}

void ocxInputDevice::changeEvent(QEvent* event)
{
    // Disabled while focused: the spinner or the list goes with the focus.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_hasFocus) exitFocus();
    QWidget::changeEvent(event);
}

bool ocxInputDevice::eventFilter(QObject* watched, QEvent* event)
{
    const bool box = watched == m_txtValue;
    const bool list = watched == m_cmbComboValue;
    if (!box && !list) return QWidget::eventFilter(watched, event);
    const bool mine = (box && m_deviceType == 0) || (list && m_deviceType == 1);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (mine) enterFocus();
        break;
    case QEvent::FocusOut:
        // The list's own drop-down takes the focus for a moment: the control still has it.
        if (mine && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            finishTyping();
            exitFocus();
        }
        break;
    case QEvent::MouseButtonPress:
        // The value box of the list kind hands a click to the list under it.
        if (box && m_deviceType == 1 && isEnabled()) {
            m_cmbComboValue->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (box) {
            auto* press = static_cast<QKeyEvent*>(event);
            const int key = press->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // A number being typed is taken first, and the step goes from it.
                if (finishTyping()) spin(key == Qt::Key_Up ? +1 : -1);
                return true;
            }
            if (takesTyping()) {
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    return !finishTyping(); // taken: Enter goes on to the window (its default button)
                if (key == Qt::Key_Escape && m_txtValue->isModified()) {
                    m_txtValue->setText(m_shown);
                    emit TypingUndone();
                    return true;
                }
                if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) break;
                return !typedKeyTaken(press);
            }
            // Every other key but the focus keys does nothing in the locked box; one that would type
            // says how the value changes instead.
            if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter &&
                key != Qt::Key_Escape) {
                const QString typed = static_cast<QKeyEvent*>(event)->text();
                if (!typed.isEmpty() && typed.at(0).isPrint() && !toolTip().isEmpty())
                    QToolTip::showText(mapToGlobal(QPoint(0, height())), toolTip(), this);
                return true;
            }
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace ui {

void explainSteppers(QWidget* root, const TextProvider& texts)
{
    if (!root) return;
    const QString tip = texts.text(1207);
    QList<ocxInputDevice*> devices = root->findChildren<ocxInputDevice*>();
    if (auto* self = qobject_cast<ocxInputDevice*>(root)) devices.prepend(self);
    for (ocxInputDevice* d : devices)
        if (d->DeviceType() == 0 && !d->takesTyping()) d->setToolTip(tip);
}

} // namespace ui

} // namespace zamo
