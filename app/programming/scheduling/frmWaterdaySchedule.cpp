/*
 * Edits one program's water-day schedule: its type, its seven weekdays, or its interval and
 * remaining days. Each change goes straight to the presenter, and the controls are then filled
 * again from the program, so the window shows what was stored and holds no copy of its own. OK
 * therefore saves nothing: it finishes any typing and asks the presenter whether the window may
 * close, as the close box and Escape also do. The constructor builds and places the controls but
 * leaves them unfilled; prepare must run before each use, since it sets the program that the
 * handlers pass on.
 */
#include "frmWaterdaySchedule.h"

#include "SchedulePresenter.h"
#include "ScheduleRules.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/cController.h"
#include "zamcore/cProgram.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace zamo::programming {

namespace {

// The colour is the only mark of a chosen day. The empty style sheet takes the green off again and
// gives the button back its ordinary look.
const QString kDayOn = QStringLiteral("background: #c0ffc0;");
const QString kDayOff = QString();

} // namespace

// The frame comes first because the build steps make their controls as its children. Placing comes
// last because it measures the finished captions and labels.
frmWaterdaySchedule::frmWaterdaySchedule(SchedulePresenter& mgr, const TextProvider& texts, MessageBoxes& boxes,
                                         QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true)), m_mgr(mgr), m_texts(texts), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmWaterdaySchedule"));
    setWindowTitle(texts.text(422));
    m_frame = new QGroupBox(texts.text(423), this);
    m_frame->setObjectName(QStringLiteral("fraWaterdaySchedule"));
    buildTypesAndDays();
    buildDayCounts();
    buildDateAndOk();
    place();
}

// The loop numbers are the stored values themselves: k is compared with the program's
// ScheduleType() in fill, and d is passed on as the day's number. Reordering the buttons on screen
// must not change these indexes.
void frmWaterdaySchedule::buildTypesAndDays()
{
    for (int k = 0; k < 4; ++k) {
        auto* o = new QRadioButton(GlobalValues::GetWaterDayTypeName(m_texts, k), m_frame);
        o->setObjectName(QStringLiteral("optWaterdayType(%1)").arg(k));
        // A click, Space or an arrow key on a type chooses it; the window's own fill changes nothing.
        connect(o, &QRadioButton::clicked, this, [this, k] {
            guarded("optWaterdayType_Click", [&] {
                m_mgr.SetWaterdayType(m_program, k);
                fill();
                setLabel();
            });
        });
        m_options[size_t(k)] = o;
    }
    for (int d = 0; d < 7; ++d) {
        auto* b = new QPushButton(GlobalValues::GetWeekdayName(m_texts.languageIndex(), d).left(3), m_frame);
        b->setObjectName(QStringLiteral("cmdWaterday(%1)").arg(d));
        // The caption is the day's short form; the name says the whole day.
        ui::nameAs(b, GlobalValues::GetWeekdayName(m_texts.languageIndex(), d));
        // A dialog's push buttons take Enter for themselves when focused. Without auto-default,
        // Enter on a day button passes up to keyPressEvent and means OK, while Space still
        // switches the day.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, d] {
            guarded("cmdWaterday_Click", [&] {
                m_mgr.SetWaterDay(m_program, d);
                fill();
                setLabel();
            });
        });
        m_days[size_t(d)] = b;
    }
}

void frmWaterdaySchedule::buildDayCounts()
{
    m_intervalLabel = new QLabel(m_texts.text(1110), m_frame);
    m_intervalLabel->setObjectName(QStringLiteral("lblWaterdayIntervalDays"));
    m_intervalLabel2 = new QLabel(m_texts.text(1111), m_frame);
    m_intervalLabel2->setObjectName(QStringLiteral("lblWaterdayInterval2"));
    m_remainingLabel = new QLabel(m_texts.text(426), m_frame);
    m_remainingLabel->setObjectName(QStringLiteral("lblWaterdayRemainingDays"));
    m_interval = new ocxInputDevice(m_frame, "txtWaterdayIntervalDays");
    m_remaining = new ocxInputDevice(m_frame, "txtWaterdayRemainingDays");
    ui::nameFor(m_intervalLabel, m_interval);
    ui::nameFor(m_remainingLabel, m_remaining);
    // One handler serves both boxes and both arrows: the box picks the presenter's call, and the
    // direction is +1 or -1. An earlier refusal is wiped first, since a step replaces the typing
    // it spoke of. The connections hold copies of this lambda, so it may go out of scope when the
    // method returns.
    const auto step = [this](ocxInputDevice* box, int direction) {
        guarded(box == m_interval ? "txtWaterdayIntervalDays_Click" : "txtWaterdayRemainingDays_Click", [&] {
            sayNothing();
            if (box == m_interval)
                m_mgr.SetIntervalDay(m_program, direction);
            else
                m_mgr.SetRemainingDay(m_program, direction);
            fill();
            setLabel();
        });
    };
    connect(m_interval, &ocxInputDevice::UpClick, this, [step, this] { step(m_interval, +1); });
    connect(m_interval, &ocxInputDevice::DownClick, this, [step, this] { step(m_interval, -1); });
    connect(m_remaining, &ocxInputDevice::UpClick, this, [step, this] { step(m_remaining, +1); });
    connect(m_remaining, &ocxInputDevice::DownClick, this, [step, this] { step(m_remaining, -1); });
    // Typed numbers: the boxes take only those in range, and say at once what they refuse.
    m_typingNote = new QLabel(m_frame);
    m_typingNote->setObjectName(QStringLiteral("lblWaterdayTypingNote"));
    m_typingNote->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_typingNote->hide();
    // Unlike a step, an accepted number does not clear the note, because part of a refused entry
    // can itself be accepted and the user still has to see why the rest was not.
    const auto typed = [this](ocxInputDevice* box, int value) {
        guarded(box == m_interval ? "txtWaterdayIntervalDays_Typed" : "txtWaterdayRemainingDays_Typed", [&] {
            if (box == m_interval)
                m_mgr.TypeIntervalDays(m_program, value);
            else
                m_mgr.TypeRemainingDays(m_program, value);
            fill();
            setLabel();
        });
    };
    for (ocxInputDevice* box : {m_interval, m_remaining}) {
        connect(box, &ocxInputDevice::Typed, this, [typed, box](int value) { typed(box, value); });
        connect(box, &ocxInputDevice::TypingRefused, this,
                [this, box](const QString& attempt) { refuse(box, attempt); });
        connect(box, &ocxInputDevice::TypingUndone, this, [this] { sayNothing(); });
    }
}

void frmWaterdaySchedule::sayNothing()
{
    m_typingNote->clear();
    m_typingNote->hide();
}

// An empty attempt has nothing to quote, so its text takes just the lowest and highest values; the
// other text takes the attempt first and then the two limits. The limits come from the box, so
// they match what fill last set.
void frmWaterdaySchedule::refuse(ocxInputDevice* box, const QString& attempt)
{
    const QString range = attempt.isEmpty()
                              ? m_texts.text(2138).arg(box->typedLowest()).arg(box->typedHighest())
                              : m_texts.text(2137).arg(attempt).arg(box->typedLowest()).arg(box->typedHighest());
    m_typingNote->setText(range);
    // Visibility is asked relative to this window, so the answer depends on whether fill has
    // hidden the box, not on whether the window is on screen yet. With another schedule type
    // chosen, the note stays hidden.
    m_typingNote->setVisible(m_interval->isVisibleTo(this));
}

void frmWaterdaySchedule::buildDateAndOk()
{
    m_nextDate = new QLabel(m_frame);
    m_nextDate->setObjectName(QStringLiteral("lblWaterdayNextDate"));
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdOK->setText(m_texts.text(104));
    m_cmdOK->setDefault(true);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // The order matters: both boxes must take over what is still being typed before the
        // presenter judges the schedule, or it would judge the old numbers. The first one to
        // refuse stops the rest and keeps the window open.
        if (!m_interval->finishTyping() || !m_remaining->finishTyping() || !mayClose()) return;
        m_ok = true;
        accept();
    });
}

void frmWaterdaySchedule::place()
{
    // Places in twips: the four types one under another at the left; right of the widest of them, the
    // day buttons in one row (or the interval's boxes); the next date under all of them. The window
    // widens where a language's type names or labels need more than the design's room.
    const auto at = [this](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(ui::pxRect(this, x, y, width, height));
    };
    const auto widthOf = [this](QWidget* w) { return ui::twipsOf(this, w->sizeHint().width()); };
    // 1560 is the least width of the type column. With it, right is 240 + 1560 + 180 = 1980, and
    // the day buttons start at 1980, 2760 and so on up to 6660. They share their row with the
    // interval's boxes, which works because fill shows one set or the other.
    int types = 1560;
    for (QRadioButton* o : m_options) types = std::max(types, widthOf(o));
    for (int k = 0; k < 4; ++k) at(m_options[size_t(k)], 240, 300 + 330 * k, types, 300);
    const int right = 240 + types + 180;
    for (int d = 0; d < 7; ++d) at(m_days[size_t(d)], right + 780 * d, 600, 750, 375);
    const int intervalLabel = widthOf(m_intervalLabel);
    at(m_intervalLabel, right, 600, intervalLabel, 300);
    at(m_interval, right + intervalLabel + 120, 600, 735, 300);
    at(m_intervalLabel2, right + intervalLabel + 975, 600, widthOf(m_intervalLabel2), 300);
    const int remainingLabel = widthOf(m_remainingLabel);
    at(m_remainingLabel, right, 1080, remainingLabel, 300);
    at(m_remaining, right + remainingLabel + 120, 1080, 735, 300);
    // The note under the boxes has room for the longest it says.
    const int note = ui::twipsOf(this, m_typingNote->fontMetrics().horizontalAdvance(
                                           m_texts.text(2137).arg(QStringLiteral("999")).arg(0).arg(kLongestInterval)) +
                                           8);
    // The widest need wins. With right at 1980 the day row asks for 1980 + 5460 + 90 = 7530, so
    // 8280 holds unless a label or the note needs more. A control added to the right of these
    // needs its own term here, or the frame cuts it off.
    const int frameWidth =
        std::max({8280, right + 7 * 780 + 90, right + intervalLabel + 975 + widthOf(m_intervalLabel2) + 120,
                  right + remainingLabel + 975, right + note + 120});
    at(m_typingNote, right, 1440, frameWidth - right - 120, 300);
    at(m_nextDate, 240, 1800, frameWidth - 360, 300);
    at(m_frame, 120, 120, frameWidth, 2400);
    at(m_cmdOK, (frameWidth + 240 - 1215) / 2, 2640, 1215, 375);
    setFixedSize(ui::px(this, frameWidth + 240), ui::px(this, 3180));
    ui::explainSteppers(this, m_texts);
}

void frmWaterdaySchedule::guarded(const char* procedure, const std::function<void()>& fn)
{
    ui::guarded(m_boxes, ui::BoxShape::SourceNumber,
                QString::fromLatin1(procedure) + QStringLiteral(" of Form frmWaterdaySchedule"), fn);
}

// Call this at each opening. It clears the OK mark of the previous use and any old note before the
// program is shown.
void frmWaterdaySchedule::prepare(int programLocalID)
{
    m_program = programLocalID;
    m_ok = false;
    guarded("Form_Activate", [&] {
        m_mgr.WaterDayEditorOpened();
        sayNothing();
        const zam::cProgram* p = m_mgr.program(m_program);
        // The fourth type's visibility is set here and not in fill. On a Dax whose program opened
        // with an interval, the choice therefore stays available until the next prepare, even
        // after another type is picked.
        const bool dax = m_mgr.controller() && m_mgr.controller()->ControllerType() == zam::eDaxController;
        // A Dax has no interval schedule, unless its program already holds one.
        m_options[3]->setVisible(!dax || (p && p->ScheduleType() == zam::interval_st));
        fill();
        setLabel();
        // The keyboard starts at the chosen type: an arrow key chooses the next one.
        if (p && p->ScheduleType() >= 0 && p->ScheduleType() < 4)
            m_options[size_t(p->ScheduleType())]->setFocus(Qt::OtherFocusReason);
    });
}

// Called after every change as well as at opening. Without a program it returns early and leaves
// the controls as they were.
void frmWaterdaySchedule::fill()
{
    const zam::cProgram* p = m_mgr.program(m_program);
    if (!p) return;
    const int type = p->ScheduleType();
    for (int k = 0; k < 4; ++k) {
        // Within the exclusive group, checking the new type is what unchecks the old one. The
        // blocker keeps this button silent while the program's own value is being shown.
        const QSignalBlocker block(m_options[size_t(k)]);
        m_options[size_t(k)]->setChecked(k == type);
    }
    for (int d = 0; d < 7; ++d) {
        m_days[size_t(d)]->setVisible(type == zam::Weekday_st);
        m_days[size_t(d)]->setStyleSheet(p->WaterDay(zam::EnumDayNames(d)) ? kDayOn : kDayOff);
    }
    const bool interval = type == zam::interval_st;
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_intervalLabel, m_intervalLabel2, m_remainingLabel, m_interval, m_remaining})
        w->setVisible(interval);
    if (interval) {
        m_interval->setText(QString::number(p->IntervalDays()));
        // An interval of 0 shows 0 remaining without asking the program. From 90 days up a text
        // replaces the number: 89 shows as "89", 90 as the text.
        const int remaining = p->IntervalDays() > 0 ? p->RemainingDays() : 0;
        m_remaining->setText(remaining < 90 ? QString::number(remaining) : m_texts.text(288));
        // What each box takes, typed or stepped.
        const int most = mostRemaining(p->IntervalDays());
        m_interval->setTypedRange(0, kLongestInterval);
        // The upper limit depends on the interval, so it is worked out again on each fill; a
        // changed interval moves the range of the remaining days at once.
        m_remaining->setTypedRange(0, most);
        m_interval->setToolTip(m_texts.text(2135).arg(0).arg(kLongestInterval));
        m_remaining->setToolTip(m_texts.text(2135).arg(0).arg(most));
    }
    // The note stays while its box shows what followed the refusal (the "3" of a refused "32").
    if (!interval) sayNothing();
}

void frmWaterdaySchedule::setLabel()
{
    if (const zam::cProgram* p = m_mgr.program(m_program)) m_nextDate->setText(programming::nextDateLabel(*p, m_texts));
}

bool frmWaterdaySchedule::mayClose()
{
    // Starts as true so that, if the check ends without an answer, the user is not locked inside
    // the window.
    bool may = true;
    guarded("cmdOK_Click", [&] { may = m_mgr.mayCloseWaterDays(m_program); });
    return may;
}

// Closing this way leaves m_ok false although the changes stay in the program, so m_ok tells how
// the window was closed, not whether anything was changed.
void frmWaterdaySchedule::reject()
{
    // The close box and Escape keep what was set, as OK does: a schedule that never waters is asked
    // about all the same.
    if (m_interval->finishTyping() && m_remaining->finishTyping() && mayClose()) QDialog::reject();
}

void frmWaterdaySchedule::keyPressEvent(QKeyEvent* event)
{
    // Both Enter keys go through the button's click, so they meet the same typing and closing
    // checks as the mouse does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event); // Escape: the close box
}

} // namespace zamo::programming
