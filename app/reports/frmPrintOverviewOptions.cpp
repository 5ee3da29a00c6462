/*
 * Collects what an overview printout includes, four kinds of entry, and the dates it runs between.
 * Boxes and date pickers write each change into m_state, and showChoices copies the state back
 * into them with their signals blocked. Dates typed by hand pass through takeTyped, which reports
 * whether both were accepted. ShowPrintOverviewOptions puts the caller's dates in first, shows the
 * dialog and then reads its answer.
 */
#include "frmPrintOverviewOptions.h"

#include "ui/AccessibleNames.h"
#include "ui/DatePicker.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace zamo {

frmPrintOverviewOptions::frmPrintOverviewOptions(const PrintOptionsPorts& ports, QWidget* parent)
    : PrintOptionsDialog(ports, m_state, parent)
{
    setObjectName(QStringLiteral("frmPrintOverviewOptions"));
    // An ordinary window, unlike the other two option dialogs.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(ui::px(this, 4260), ui::px(this, 4395));
    fraInformation = place<QGroupBox>(this, "fraInformation", 143, 120, 3975, 1935);
    chkWateringEvent = place<QCheckBox>(fraInformation, "chkWateringEvent", 480, 360, 3255, 255);
    chkNonWWs = place<QCheckBox>(fraInformation, "chkNonWWs", 480, 720, 3375, 255);
    chkAlarm = place<QCheckBox>(fraInformation, "chkAlarm", 480, 1080, 3375, 255);
    chkNote = place<QCheckBox>(fraInformation, "chkNote", 480, 1440, 3255, 255);
    fraDates = place<QGroupBox>(this, "fraDates", 143, 2280, 3975, 1335);
    lblStartDate = place<QLabel>(fraDates, "lblStartDate", 240, 360, 1815, 255);
    // Set 23 higher than its label because it is 45 taller: 337 + 150 and 360 + 127 both put the
    // middle at about 487, so the text lines up.
    dtpStartDate = place<QDateEdit>(fraDates, "dtpStartDate", 2040, 337, 1575, 300);
    ui::regionalDatePicker(dtpStartDate);
    lblEndDate = place<QLabel>(fraDates, "lblEndDate", 240, 840, 1815, 255);
    dtpEndDate = place<QDateEdit>(fraDates, "dtpEndDate", 2040, 817, 1575, 300);
    ui::regionalDatePicker(dtpEndDate);
    placeButtons(3840, 2400, 1695);
    ui::nameFor(lblStartDate, dtpStartDate);
    ui::nameFor(lblEndDate, dtpEndDate);
    // A day that does not exist is refused with a box that quotes it, never taken as another day.
    ui::refuseImpossible(dtpStartDate, ports.boxes, ports.texts, DateRole::Start);
    ui::refuseImpossible(dtpEndDate, ports.boxes, ports.texts, DateRole::End);
    // Comes after every control is made, because showChoices uses all six through their pointers,
    // which must be set before the state can show itself here.
    m_state.setView(this);

    connect(chkWateringEvent, &QCheckBox::toggled, this, [this](bool on) { m_state.setWateringEvents(on); });
    connect(chkNonWWs, &QCheckBox::toggled, this, [this](bool on) { m_state.setNonWaterWins(on); });
    connect(chkAlarm, &QCheckBox::toggled, this, [this](bool on) { m_state.setAlarms(on); });
    connect(chkNote, &QCheckBox::toggled, this, [this](bool on) { m_state.setNotes(on); });
    connect(dtpStartDate, &QDateEdit::dateChanged, this,
            [this](QDate d) { m_state.setStartDate(zam::DateTime::fromDate(d)); });
    connect(dtpEndDate, &QDateEdit::dateChanged, this,
            [this](QDate d) { m_state.setEndDate(zam::DateTime::fromDate(d)); });
}

// Only the day is kept, so a start given as 15:30 on some day is stored as that day, the same form
// the picker's own changes take.
void frmPrintOverviewOptions::setStartDate(zam::DateTime date)
{
    m_state.setStartDate(date.datePart());
}

void frmPrintOverviewOptions::setEndDate(zam::DateTime date)
{
    m_state.setEndDate(date.datePart());
}

// The end date is looked at only once the start date has been accepted, so a refused start gives
// false without touching the end.
bool frmPrintOverviewOptions::takeTyped()
{
    return ui::takeTyped(dtpStartDate) && ui::takeTyped(dtpEndDate);
}

void frmPrintOverviewOptions::applyTexts()
{
    setWindowTitle(T(284));
    fraInformation->setTitle(T(285));
    chkWateringEvent->setText(T(321));
    chkNonWWs->setText(T(320));
    chkAlarm->setText(T(322));
    chkNote->setText(T(151));
    fraDates->setTitle(T(326));
    lblStartDate->setText(T(324));
    lblEndDate->setText(T(325));
}

void frmPrintOverviewOptions::showChoices(const PrintOverviewOptionsState& choices)
{
    // All six stay blocked to the end of the function; otherwise setting the first control would
    // call back into m_state while the others still show old values.
    const QSignalBlocker b1(chkWateringEvent), b2(chkNonWWs), b3(chkAlarm), b4(chkNote), b5(dtpStartDate),
        b6(dtpEndDate);
    chkWateringEvent->setChecked(choices.WateringEvents());
    chkNonWWs->setChecked(choices.NonWaterWins());
    chkAlarm->setChecked(choices.Alarms());
    chkNote->setChecked(choices.notes());
    dtpStartDate->setDate(choices.StartDate().date());
    dtpEndDate->setDate(choices.EndDate().date());
}

// The dates given here replace those left from an earlier showing, while the check boxes are not
// touched. Cancel is read after showModal, when the user's answer is known.
bool ShowPrintOverviewOptions(frmPrintOverviewOptions& dialog, zam::DateTime startDate, zam::DateTime endDate)
{
    dialog.setStartDate(startDate);
    dialog.setEndDate(endDate);
    dialog.showModal();
    return !dialog.Cancel();
}

} // namespace zamo
