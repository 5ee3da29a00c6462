#include "ScheduleWidgets.h"

#include "ui/Twips.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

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
    connect(this, &QLineEdit::textEdited, this, [this] { emit Changed(); });
}

void RuntimeEntry::setMinutes(qint64 minutes)
{
    m_minutes = minutes;
    setText(m_mode == 0 ? QString::number(minutes) : hoursMinutes(minutes));
}

void RuntimeEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const auto shown = enteredRunMinutes(text(), m_mode == 0 ? 1 : 2);
        const qint64 now = shown ? *shown : m_minutes;
        const qint64 next = std::max<qint64>(0, now + (event->key() == Qt::Key_Up ? 1 : -1));
        setText(m_mode == 0 ? QString::number(next) : hoursMinutes(next));
        emit Changed();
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
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        zam::DateTime t;
        const QString word = typed.trimmed();
        if (word.isEmpty() || word.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0 ||
            word.compare(m_emptyText, Qt::CaseInsensitive) == 0)
            m_minutes = -1;
        else if (zam::Regional::tryParse(typed, t))
            m_minutes = t.secondsOfDay() / 60;
        else
            return; // half-typed: nothing to commit yet
        emit Changed();
    });
}

QString StartTimeEntry::timetext() const
{
    if (m_minutes < 0) return QStringLiteral("OFF");
    return QStringLiteral("%1:%2").arg(m_minutes / 60, 2, 10, QLatin1Char('0')).arg(m_minutes % 60, 2, 10, QLatin1Char('0'));
}

void StartTimeEntry::setTimetext(const QString& text)
{
    zam::DateTime t;
    show(text != QLatin1String("OFF") && zam::Regional::tryParse(text, t) ? t.secondsOfDay() / 60 : -1);
}

void StartTimeEntry::show(int minutesOfDay)
{
    m_minutes = minutesOfDay;
    if (m_minutes < 0) {
        setText(m_emptyText);
        return;
    }
    const zam::DateTime t = zam::DateTime::fromTimeOfDay(m_minutes / 60, m_minutes % 60);
    setText(zam::Regional::format(t, m_twelveHour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("HH:mm")));
}

void StartTimeEntry::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Up ? m_increment : -m_increment;
        const int from = m_minutes < 0 ? 0 : m_minutes;
        show(((from + step) % 1440 + 1440) % 1440);
        emit Changed();
        return;
    }
    case Qt::Key_Delete:
        show(-1);
        emit Changed();
        return;
    default: break;
    }
    QLineEdit::keyPressEvent(event);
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
    update();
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
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSizeF(font().pointSizeF() * 1.4);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(header.adjusted(0, 0, 0, -ui::px(this, 60)), Qt::AlignCenter, m_content.header);
    p.setFont(font());

    p.fillRect(picture, m_content.disabled ? shadeColour(Shade::Grey) : QColor(Qt::white));
    p.setPen(Qt::gray);
    p.drawRect(picture.adjusted(0, 0, -1, -1));
    p.fillRect(date, shadeColour(m_content.disabled ? Shade::Grey : Shade::Blue));
    p.drawRect(date.adjusted(0, 0, -1, -1));
    if (m_content.disabled) return;

    // The schedule picture: seven framed day cells, or the odd/even/interval text.
    if (m_content.scheduleType == 0) {
        // Sunday first, in the program's language.
        const QStringList initials = zam::Regional::weekdayInitials();
        const int cell = std::max(8, (picture.width() - 6) / 7);
        const int cellHeight = std::max(8, picture.height() - 2);
        const int left = picture.left() + (picture.width() - 7 * cell) / 2;
        const int top = picture.top() + (picture.height() - cellHeight) / 2;
        QFont small = font();
        small.setPixelSize(std::max(7, cellHeight - 4));
        p.setFont(small);
        for (int d = 0; d < 7; ++d) {
            const QRect r(left + d * cell, top, cell, cellHeight);
            const bool on = m_content.days[size_t(d)];
            p.fillRect(r, on ? kGreen : kCellGrey);
            p.setPen(kNavy);
            p.drawRect(r);
            p.setPen(on ? QColor(Qt::black) : kInitialGrey);
            p.drawText(r, Qt::AlignCenter, initials.value(d));
        }
        p.setFont(font());
    } else {
        p.setPen(Qt::black);
        p.drawText(picture, Qt::AlignCenter, m_content.scheduleText);
    }
    p.setPen(Qt::black);
    p.drawText(date, Qt::AlignCenter, m_content.nextDate);
}

void ocxScheduleSummary::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_content.disabled && pictureRect().contains(event->position().toPoint()))
        emit ScheduleClick();
    QWidget::mouseReleaseEvent(event);
}

// ---- used starts ---------------------------------------------------------------------------------------

ocxUsedStarts::ocxUsedStarts(QWidget* parent) : QWidget(parent) {}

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
