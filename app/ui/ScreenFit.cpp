#include "ui/ScreenFit.h"

#include "ui/DialogParts.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zamo::ui {

namespace {

constexpr char kFilterName[] = "zamoScreenFit";

QScreen* screenOf(const QWidget* window)
{
    if (QScreen* s = window->screen()) return s;
    return QGuiApplication::primaryScreen();
}

// The window types the rule looks after: windows and dialogs with or without a frame, never a menu,
// a tooltip or another pop-up.
bool ruledWindow(const QWidget* w)
{
    if (!w->isWindow()) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool: return true;
    default: return false;
    }
}

// A fixed-size layout sets the window's size back at its next pass: the window takes the width
// asked for and the layout then keeps only its minimum.
void releaseFixedLayout(QWidget* window)
{
    QLayout* layout = window->layout();
    if (!layout || layout->sizeConstraint() != QLayout::SetFixedSize) return;
    const QSize size = window->size();
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    window->setFixedSize(size);
}

// A message box sets its size again at each pass of its layout, from the layout's least width and its
// own estimate of the title (a few characters short of what window managers draw): a spacer across its
// grid as wide as the title needs makes that least width the title's.
void holdMessageBoxWidth(QWidget* window, int need)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (!grid) return;
    static const char* const kSpacer = "zamoTitleSpacer";
    const QMargins margins = grid->contentsMargins();
    const int inner = std::max(0, need - margins.left() - margins.right());
    auto* spacer = reinterpret_cast<QSpacerItem*>(box->property(kSpacer).value<quintptr>());
    if (!spacer) {
        spacer = new QSpacerItem(inner, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addItem(spacer, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
        box->setProperty(kSpacer, QVariant::fromValue(reinterpret_cast<quintptr>(spacer)));
    } else {
        spacer->changeSize(inner, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    grid->invalidate();
}

void widenToTitle(QWidget* window, int roomWidth)
{
    const int need = std::min(titleBarWidth(window, window->windowTitle()), roomWidth);
    const int before = window->width();
    if (before >= need) return;
    holdMessageBoxWidth(window, need);
    releaseFixedLayout(window);
    if (window->maximumWidth() < need) window->setMaximumWidth(need);
    window->setMinimumWidth(need);
    window->resize(need, window->height());
    // A window laid out by hand keeps its design in the middle of the wider window.
    if (!window->layout())
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow()) child->move(child->pos() + QPoint((need - before) / 2, 0));
}

// Labels of one line wider than the room break their words instead (their width hint falls to a
// wrapped label's).
void wrapWideLabels(QWidget* window, int roomWidth)
{
    const QMargins m =
        window->contentsMargins() + (window->layout() ? window->layout()->contentsMargins() : QMargins());
    const int room = roomWidth - m.left() - m.right();
    bool wrapped = false;
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() || !l->isVisibleTo(window)) continue;
        if (l->sizeHint().width() <= room) continue;
        l->setWordWrap(true);
        l->setMinimumWidth(0);
        wrapped = true;
    }
    if (wrapped && window->layout()) window->layout()->activate();
}

// The window no larger than the room: as wide as it may be, then as high as its content needs at that
// width (a wrapped label takes more lines), up to the room's height.
void keepWithin(QWidget* window, const QSize& room)
{
    const int width = std::min(window->width(), room.width());
    int height = window->height();
    if (QLayout* l = window->layout(); l && l->hasHeightForWidth())
        height = std::max(height, l->totalHeightForWidth(width));
    height = std::min(height, room.height());
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed) {
        releaseFixedLayout(window);
        window->setFixedSize(width, height);
        return;
    }
    window->setMinimumSize(window->minimumSize().boundedTo(QSize(width, height)));
    window->setMaximumSize(window->maximumSize().boundedTo(room).expandedTo(QSize(width, height)));
    window->resize(width, height);
}

// The window and its frame wholly on the screen's work area. Worked out from the window's own area
// and placed by it: before the window system has framed a window its position is that area's, and
// a move() then would put the frame where the area was meant to be, its title bar above the screen.
void moveOnScreen(QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = windowFrame(window);
    const QRect outer = window->geometry().marginsAdded(frame);
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y())
        window->setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), window->size()));
}

// A window made to keep one size: a dialog so flagged that offers no maximise button.
bool fixedByDesign(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    return flags.testFlag(Qt::MSWindowsFixedSizeDialogHint) && !flags.testFlag(Qt::WindowMaximizeButtonHint);
}

// Window managers know a window of one size by its least and largest sizes being that size (the
// flag speaks to Windows alone): without them they offer to maximise it and to drag its border.
void holdFixedSize(QWidget* window)
{
    if (fixedByDesign(window) && window->minimumSize() != window->maximumSize()) window->setFixedSize(window->size());
}

// A window no code has placed (no saved position) opens in the middle of its owner, or of the work
// area of the screen the user works on, rather than where the window system puts new windows (its
// top-left corner); once, at its first showing. Dialogs are placed over their owners by Qt itself.
void centreFirstShowing(QWidget* window)
{
    static const char* const kPlaced = "zamoPlaced";
    if (qobject_cast<QDialog*>(window) || !window->isVisible() || window->property(kPlaced).toBool()) return;
    window->setProperty(kPlaced, true);
    if (window->testAttribute(Qt::WA_Moved)) return;
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (owner == window) owner = nullptr;
    const QScreen* screen = owner && owner->screen() ? owner->screen() : screenOf(window);
    if (!screen) return;
    const QMargins frame = windowFrame(window);
    const QSize outer = window->size().grownBy(frame);
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry() : screen->availableGeometry();
    const QPoint topLeft = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    window->setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), window->size()));
}

class ScreenFitFilter : public QObject {
public:
    explicit ScreenFitFilter(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kFilterName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After the window's own show handling (a window that lays itself out as it shows has done so).
        if (event->type() == QEvent::ShowToParent && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (ruledWindow(w)) fitToScreen(w);
        }
        return false;
    }
};

} // namespace

QMargins windowFrame(const QWidget* window)
{
    QFont bold = window->font();
    bold.setBold(true);
    const int titleHeight = QFontMetrics(bold).height() * 3 / 2 + 4;
    const QMargins least(4, titleHeight, 4, 4);
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins own(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
    return {std::max(own.left(), least.left()), std::max(own.top(), least.top()), std::max(own.right(), least.right()),
            std::max(own.bottom(), least.bottom())};
}

QSize screenRoom(const QWidget* window)
{
    const QScreen* screen = screenOf(window);
    if (!screen) return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    const QMargins frame = windowFrame(window);
    return screen->availableGeometry().size().shrunkBy(frame);
}

bool titledDialog(const QWidget* window)
{
    if (!window->isWindow() || window->windowTitle().isEmpty()) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint)) return false;
    if (flags.testFlag(Qt::CustomizeWindowHint) && !flags.testFlag(Qt::WindowTitleHint)) return false;
    return window->windowType() == Qt::Dialog || window->windowType() == Qt::Sheet;
}

void fitToScreen(QWidget* window)
{
    if (!window || !window->isWindow()) return;
    // The layout first follows what the window's own show handling changed (its captions).
    if (QLayout* layout = window->layout()) layout->activate();
    const QSize room = screenRoom(window);
    if (titledDialog(window)) widenToTitle(window, room.width());
    if (window->width() > room.width() || window->height() > room.height()) {
        wrapWideLabels(window, room.width());
        keepWithin(window, room);
    }
    holdFixedSize(window);
    centreFirstShowing(window);
    moveOnScreen(window);
}

void installScreenFit()
{
    if (!qApp || qApp->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly)) return;
    qApp->installEventFilter(new ScreenFitFilter(qApp));
}

} // namespace zamo::ui
