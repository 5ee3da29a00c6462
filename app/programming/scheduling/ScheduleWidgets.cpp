#include "ScheduleWidgets.h"

#include "core/TypedEntry.h"
#include "ui/Twips.h"
#include "zamcore/ModelShape.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <limits>

namespace zamo::programming {

QColor shadeColour(Shade shade)
{
    switch (shade) {
    case Shade::Grey: return QColor(0xE0, 0xE0, 0xE0);
    case Shade::Blue: return QColor(0xC0, 0xC0, 0xFF);
    case Shade::Yellow: return QColor(0xFF, 0xFF, 0x00);
    case Shade::White:
    case Shade::Window: break;
    }
    return QColor(Qt::white);
}

// ---- run-time entry ------------------------------------------------------------------------------------

RuntimeEntry::RuntimeEntry(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("RuntimeEntry1"));
    setAlignment(Qt::AlignCenter);
    setMaxLength(9);
}

void RuntimeEntry::setMinutes(qint64 minutes)
{
    setText(zam::modelShapeOf(m_model).runTimeInMinutes ? QString::number(minutes) : hoursMinutes(minutes));
}

void RuntimeEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // A step from the time shown; a text that is no time is left for the user to mend.
        if (const auto shown = readDuration(text(), std::numeric_limits<qint64>::max()).minutes)
            setMinutes(std::max<qint64>(0, *shown + (event->key() == Qt::Key_Up ? 1 : -1)));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- start-time entry ----------------------------------------------------------------------------------

StartTimeEntry::StartTimeEntry(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("txtStartTimeEntry"));
    setAlignment(Qt::AlignCenter);
    setMaxLength(8);
}

QString StartTimeEntry::typedText() const
{
    return text().trimmed().compare(m_emptyText, Qt::CaseInsensitive) == 0 ? QStringLiteral("OFF") : text();
}

void StartTimeEntry::setMinute(std::optional<zam::MinuteOfDay> minute)
{
    show(minute ? minute->minutes() : -1);
}

void StartTimeEntry::show(int minutesOfDay)
{
    setText(minutesOfDay < 0 ? m_emptyText : timeOfDayText(minutesOfDay, m_twelveHour));
}

void StartTimeEntry::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const TimeOfDayReading shown = readTimeOfDay(typedText(), zam::Regional::locale());
        if (!shown.ok()) return; // a text that is no time is left for the user to mend
        const int step = event->key() == Qt::Key_Up ? m_increment : -m_increment;
        const int from = shown.off ? 0 : *shown.minuteOfDay;
        show(((from + step) % 1440 + 1440) % 1440);
        return;
    }
    case Qt::Key_Delete: show(-1); return;
    default: break;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- in-place editing -------------------------------------------------------------------------------

CellEditorDelegate::CellEditorDelegate(CellEditorHost& host, QObject* parent)
    : QStyledItemDelegate(parent), m_host(host)
{}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    QWidget* editor = m_host.createCellEditor(parent, index);
    if (!editor) return nullptr;
    // The view watches the editor itself; its inner controls (a stepper's box, a list) are watched too.
    for (QWidget* inner : editor->findChildren<QWidget*>())
        inner->installEventFilter(const_cast<CellEditorDelegate*>(this));
    m_editor = editor;
    m_loaded = nullptr;
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Loaded once, when it opens: a redraw of the grid never overwrites what is being typed.
    if (editor == m_loaded) return;
    m_loaded = editor;
    m_host.loadCellEditor(editor, index);
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    m_host.commitCellEditor(editor, index);
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    QRect r = option.rect;
    if (const auto height = m_host.ownEditorHeight(editor)) r.setHeight(*height);
    editor->setGeometry(r);
}

void CellEditorDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor) m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
    emit const_cast<CellEditorDelegate*>(this)->editorDestroyed(index);
}

void CellEditorDelegate::finish(bool commit)
{
    QWidget* editor = m_editor;
    if (!editor) return;
    // One end per edit, whatever the commit sets off (a box, a redraw, a focus change).
    m_editor = nullptr;
    if (commit) emit commitData(editor);
    emit closeEditor(editor, commit ? NoHint : RevertModelCache);
}

QWidget* CellEditorDelegate::editorOf(QObject* watched) const
{
    QWidget* editor = m_editor;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!editor || !widget) return nullptr;
    return widget == editor || editor->isAncestorOf(widget) ? editor : nullptr;
}

bool CellEditorDelegate::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* editor = editorOf(watched);
    if (!editor) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The editor's keys before any shortcut of the window.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
            key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            finish(key != Qt::Key_Escape);
            emit endedByKey(key);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!m_host.arrowMovesFrom(editor, key)) return false;
            finish(true);
            emit endedByKey(key);
            return true;
        default: return false;
        }
    }
    case QEvent::FocusOut: {
        // A click elsewhere commits; the focus moving inside the editor, to its own drop-down or to a
        // box it raised does not.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        QWidget* now = QApplication::focusWidget();
        if (now && (now == editor || editor->isAncestorOf(now))) return false;
        finish(true);
        return false;
    }
    default: return false;
    }
}

// ---- tiles ---------------------------------------------------------------------------------------------

namespace {

// Parts of the tile, in twips: the letter, the schedule picture, the next date.
constexpr int kHeaderHeight = 420, kPictureTop = 360, kPictureHeight = 255, kDateTop = 600, kDateHeight = 285;
constexpr int kTileWidth = 1050;

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kCellGrey(0xC0, 0xC0, 0xC0);
const QColor kInitialGrey(0x80, 0x80, 0x80);

} // namespace

ocxScheduleSummary::ocxScheduleSummary(QWidget* parent) : QWidget(parent)
{
    m_content.nextDate = QStringLiteral("-----");
    // Reached by Tab as well as by a click: Space or Enter opens its water days.
    setFocusPolicy(Qt::StrongFocus);
}

QSize ocxScheduleSummary::sizeHint() const
{
    return {ui::px(this, kTileWidth), ui::px(this, kDateTop + kDateHeight)};
}

QRect ocxScheduleSummary::pictureRect() const
{
    return {0, ui::px(this, kPictureTop), std::min(width(), ui::px(this, kTileWidth)), ui::px(this, kPictureHeight)};
}

void ocxScheduleSummary::setContent(const TileContent& content)
{
    m_content = content;
    // A disabled tile opens nothing: Tab passes it by.
    setFocusPolicy(m_content.disabled ? Qt::NoFocus : Qt::StrongFocus);
    update();
}

std::array<QRect, 7> ocxScheduleSummary::dayCells() const
{
    // Seven framed cells side by side across the picture, as wide as it allows.
    const QRect picture = pictureRect();
    const int cell = std::max(8, (picture.width() - 1) / 7);
    const int cellHeight = std::max(8, picture.height() - 2);
    const int left = picture.left() + (picture.width() - 7 * cell) / 2;
    const int top = picture.top() + (picture.height() - cellHeight) / 2;
    std::array<QRect, 7> cells;
    for (int d = 0; d < 7; ++d) cells[size_t(d)] = QRect(left + d * cell, top, cell, cellHeight);
    return cells;
}

namespace {

// The largest font, up to the cell's height, in which every initial stands inside its cell's border,
// measured as the painter lays the letter out (a broad "M" takes a pixel more than its advance under
// some fonts).
QFont initialsFont(const QFont& base, const QStringList& initials, const QRect& cell)
{
    QFont small = base;
    const QRect inside = cell.adjusted(1, 1, -1, -1);
    for (int pixels = std::max(5, inside.height() - 1); pixels >= 5; --pixels) {
        small.setPixelSize(pixels);
        const QFontMetrics fm(small);
        const bool fits = std::all_of(initials.cbegin(), initials.cend(), [&](const QString& initial) {
            const QSize laid = fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, initial).size();
            return laid.width() <= inside.width() && fm.height() <= inside.height() + 2;
        });
        if (fits) break;
    }
    return small;
}

// The widget's font, or a smaller one down to 6 points, in which the text keeps one pixel clear of
// each side of its room: a date of two-digit day and month is the widest a regional format shows.
QFont clearOfSides(const QFont& base, const QString& text, int room)
{
    QFont f = base;
    while (QFontMetrics(f).horizontalAdvance(text) + 2 > room && f.pointSizeF() > 6.0)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

} // namespace

QList<ui::PaintedText> ocxScheduleSummary::paintedTexts() const
{
    const int w = std::min(width(), ui::px(this, kTileWidth));
    QList<ui::PaintedText> texts;
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(font().pointSizeF() * 1.4);
    texts << ui::PaintedText{m_content.header, QRect(0, 0, w, ui::px(this, kHeaderHeight - 60)), bold};
    if (m_content.disabled) return texts;
    if (m_content.scheduleType == 0) {
        // Sunday first, in the program's language, each inside its cell's border.
        const QStringList initials = zam::Regional::weekdayInitials();
        const std::array<QRect, 7> cells = dayCells();
        const QFont small = initialsFont(font(), initials, cells[0]);
        for (int d = 0; d < 7; ++d)
            texts << ui::PaintedText{initials.value(d), cells[size_t(d)].adjusted(1, 1, -1, -1), small};
    } else {
        texts << ui::PaintedText{m_content.scheduleText, pictureRect(), font()};
    }
    // Inside the date cell's border.
    const QRect date = QRect(0, ui::px(this, kDateTop), w, ui::px(this, kDateHeight)).adjusted(1, 1, -1, -1);
    texts << ui::PaintedText{m_content.nextDate, date, clearOfSides(font(), m_content.nextDate, date.width())};
    return texts;
}

void ocxScheduleSummary::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = std::min(width(), ui::px(this, kTileWidth));
    const QRect header(0, 0, w, ui::px(this, kHeaderHeight));
    const QRect picture = pictureRect();
    const QRect date(0, ui::px(this, kDateTop), w, ui::px(this, kDateHeight));
    p.fillRect(header, shadeColour(Shade::Grey));
    p.setPen(Qt::gray);
    p.drawRect(header.adjusted(0, 0, -1, -1));
    p.fillRect(picture, m_content.disabled ? shadeColour(Shade::Grey) : QColor(Qt::white));
    p.drawRect(picture.adjusted(0, 0, -1, -1));
    p.fillRect(date, shadeColour(m_content.disabled ? Shade::Grey : Shade::Blue));
    p.drawRect(date.adjusted(0, 0, -1, -1));
    if (!m_content.disabled && m_content.scheduleType == 0)
        for (int d = 0; d < 7; ++d) {
            const QRect r = dayCells()[size_t(d)];
            p.fillRect(r, m_content.days[size_t(d)] ? kGreen : kCellGrey);
            p.setPen(kNavy);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    // The texts over their boxes: the day initials dark on a watering day, grey on another.
    const QList<ui::PaintedText> texts = paintedTexts();
    for (int i = 0; i < texts.size(); ++i) {
        const bool initial = !m_content.disabled && m_content.scheduleType == 0 && i >= 1 && i <= 7;
        const bool off = initial && !m_content.days[size_t(i - 1)];
        p.setPen(off ? kInitialGrey : QColor(Qt::black));
        p.setFont(texts[i].font);
        p.drawText(texts[i].box, Qt::AlignCenter, texts[i].text);
    }
    if (hasFocus()) {
        // The focus as the style draws it, inside the picture's frame.
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = picture.adjusted(1, 1, -2, -2);
        focus.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void ocxScheduleSummary::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!m_content.disabled && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit ScheduleClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ocxScheduleSummary::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ocxScheduleSummary::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ocxScheduleSummary::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_content.disabled && pictureRect().contains(event->position().toPoint()))
        emit ScheduleClick();
    QWidget::mouseReleaseEvent(event);
}

// ---- used starts ---------------------------------------------------------------------------------------

ocxUsedStarts::ocxUsedStarts(QWidget* parent) : QWidget(parent)
{}

void ocxUsedStarts::setContent(const UsedStarts& content)
{
    m_content = content;
    update();
}

void ocxUsedStarts::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame, shadeColour(m_content.disabled ? Shade::Grey : Shade::Blue));
    p.setPen(Qt::black);
    p.drawRect(frame);
    if (!m_content.startVisible) return;
    // Two rows of four boxes, filled 1 to 4 above 5 to 8.
    static constexpr int kLefts[4] = {110, 310, 510, 715};
    for (size_t k = 0; k < m_content.filled.size() && k < 8; ++k) {
        const QRect box(ui::px(this, kLefts[k % 4]), ui::px(this, k < 4 ? 75 : 175), ui::px(this, 225),
                        ui::px(this, 120));
        const bool green = !m_content.disabled && m_content.filled[k];
        p.fillRect(box, green ? kGreen : shadeColour(Shade::Grey));
        p.setPen(Qt::darkGray);
        p.drawRect(box);
    }
}

} // namespace zamo::programming
