#include "frmAddNonWW.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DatePicker.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Twips.h"

#include "zamplatform/Regional.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zamo::programming {

namespace {

QGroupBox* pickerFrame(QWidget* parent, const char* name, QWidget* date, QWidget* time)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(frame);
    column->addWidget(date);
    column->addWidget(time);
    return frame;
}

} // namespace

frmAddNonWW::frmAddNonWW(const TextProvider& texts, MessageBoxes& boxes, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true)), m_texts(texts), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmAddNonWW"));
    setWindowTitle(QStringLiteral("Add Non Water Window"));
    buildWindowFrames();
    buildNotesAndButtons();
    layOutControls();
    // The captions of the language.
    m_frame1->setTitle(m_texts.text(172));
    m_frame2->setTitle(m_texts.text(171));
    m_frame3->setTitle(m_texts.text(170));
    m_lblNotes->setText(m_texts.text(273));
    m_cmdCancelNonWW->setText(m_texts.text(125));
    // A date and a time share each frame's caption: each says which of the two it is.
    ui::nameAs(m_dtStartDate, m_texts.text(1637));
    ui::nameAs(m_dtStartTime, m_texts.text(1638));
    ui::nameAs(m_dtEndDate, m_texts.text(1639));
    ui::nameAs(m_dtEndTime, m_texts.text(1640));
    ui::nameFor(m_lblNotes, m_txtNotes);
    connectControls();
}

// The start's and the end's date and time, each pair in its frame, and the repeat list in its own.
void frmAddNonWW::buildWindowFrames()
{
    // Each picker reads what is typed into it whole: a day or a time that does not exist is refused
    // with a box, never stored as another one.
    const auto dateEdit = [this](const char* name, DateRole role) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setMinimumWidth(ui::px(this, 1455));
        ui::refuseImpossible(d, m_boxes, m_texts, role);
        return d;
    };
    const auto timeEdit = [this](const char* name) {
        auto* t = new QTimeEdit(this);
        ui::refuseImpossible(t, m_boxes, m_texts);
        t->setObjectName(QString::fromLatin1(name));
        t->setMinimumWidth(ui::px(this, 1455));
        return t;
    };
    m_dtStartDate = dateEdit("dtStartDate", DateRole::Start);
    m_dtStartTime = timeEdit("dtStartTime");
    m_dtEndDate = dateEdit("dtEndDate", DateRole::End);
    m_dtEndTime = timeEdit("dtEndTime");
    m_frame2 = pickerFrame(this, "Frame2", m_dtStartDate, m_dtStartTime);
    m_frame3 = pickerFrame(this, "Frame3", m_dtEndDate, m_dtEndTime);
    m_cboRepeat = new QComboBox(this);
    m_cboRepeat->setObjectName(QStringLiteral("cboRepeat"));
    m_cboRepeat->setMinimumWidth(ui::px(this, 1815));
    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    auto* repeat = new QVBoxLayout(m_frame1);
    repeat->addWidget(m_cboRepeat);
    repeat->addStretch();
}

void frmAddNonWW::buildNotesAndButtons()
{
    m_lblNotes = new QLabel(this);
    m_lblNotes->setObjectName(QStringLiteral("lblNotes"));
    m_txtNotes = new QLineEdit(this);
    m_txtNotes->setObjectName(QStringLiteral("txtNotes"));
    m_txtNotes->setMinimumWidth(ui::px(this, 4095));
    m_cmdOK = ui::dialogButton(this, "cmdOK");
    m_cmdEditOK = ui::dialogButton(this, "cmdEditOK");
    m_cmdCancelNonWW = ui::dialogButton(this, "cmdCancelNonWW");
    m_cmdOK->setText(m_texts.text(104));
    m_cmdEditOK->setText(m_texts.text(104));
}

// The three frames in a row; the notes below the first two, the buttons below the third.
void frmAddNonWW::layOutControls()
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_frame2, 0, 0);
    layout->addWidget(m_frame3, 0, 1);
    layout->addWidget(m_frame1, 0, 2);
    auto* notes = new QVBoxLayout;
    notes->addWidget(m_lblNotes);
    notes->addWidget(m_txtNotes);
    layout->addLayout(notes, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdEditOK);
    buttons->addWidget(m_cmdCancelNonWW);
    layout->addLayout(buttons, 1, 2, Qt::AlignBottom);
}

void frmAddNonWW::connectControls()
{
    // The start time and the end change the repeats the window's length allows.
    for (QDateTimeEdit* picker : {static_cast<QDateTimeEdit*>(m_dtStartTime), static_cast<QDateTimeEdit*>(m_dtEndDate),
                                  static_cast<QDateTimeEdit*>(m_dtEndTime)})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!m_preparing) RefreshRepeatChoices();
        });
    // The repeat the user chooses is kept apart from the list: a list rebuilt for a window too long for
    // it (on the way through a date being typed, or one refused) chooses it again once it is offered.
    connect(m_cboRepeat, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) m_chosenRepeat = m_cboRepeat->itemData(index).toInt();
    });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAddNonWW::okClicked);
    connect(m_cmdEditOK, &QPushButton::clicked, this, &frmAddNonWW::okClicked);
    connect(m_cmdCancelNonWW, &QPushButton::clicked, this, &frmAddNonWW::reject);
}

QPushButton* frmAddNonWW::okButton() const
{
    return m_cmdOK ? m_cmdOK : m_cmdEditOK;
}

void frmAddNonWW::prepare(const NonWaterDialogSetup& setup, NonWaterEntryCheck& check)
{
    const QScopedValueRollback preparing(m_preparing, true);
    m_check = &check;
    setWindowTitle(setup.caption);
    for (QTimeEdit* t : {m_dtStartTime, m_dtEndTime}) {
        t->setLocale(zam::Regional::locale());
        t->setDisplayFormat(setup.timeFormat);
    }
    // Dates in the regional short form, with the whole year. The pickers hold no range: one would refuse
    // a day or month typed on the way to a date inside it and keep another date than the one typed.
    // OK checks each date against the setup's ranges and names them when it refuses one.
    for (QDateEdit* d : {m_dtStartDate, m_dtEndDate}) ui::regionalDatePicker(d);
    m_dtStartDate->setDate(setup.startDate);
    m_dtEndDate->setDate(setup.endDate);
    m_dtStartTime->setTime(setup.startTime);
    m_dtEndTime->setTime(setup.endTime);
    m_txtNotes->setText(setup.note);
    m_setup = setup;
    const bool listed = setup.selectedRepeat >= 0 && size_t(setup.selectedRepeat) < setup.repeats.size();
    m_chosenRepeat = listed ? setup.repeats[size_t(setup.selectedRepeat)].repeat : 0;
    showRepeats(setup.repeats, setup.selectedRepeat);
    // The window holds the one OK of its use: a hidden twin would still be in the tree a screen reader
    // walks. Enter is that OK.
    if (m_cmdOK && m_cmdEditOK) {
        QPushButton*& unused = setup.edit ? m_cmdOK : m_cmdEditOK;
        delete unused;
        unused = nullptr;
    }
    okButton()->setDefault(true);
    adjustSize();
    setFixedSize(sizeHint());
}

void frmAddNonWW::showRepeats(const std::vector<RepeatChoice>& choices, int selected)
{
    const QSignalBlocker blocker(m_cboRepeat);
    m_cboRepeat->clear();
    for (const RepeatChoice& c : choices) m_cboRepeat->addItem(c.name, c.repeat);
    m_cboRepeat->setCurrentIndex(selected);
}

void frmAddNonWW::RefreshRepeatChoices()
{
    // The repeat the user chose is shown whenever the window's length allows it; else "Once", until
    // the dates allow it again.
    const NonWaterDialogValues v = values();
    const std::vector<RepeatChoice> choices = dialogRepeatChoices(m_setup, v.start, v.end, m_texts);
    showRepeats(choices, keptRepeatIndex(choices, m_chosenRepeat));
}

NonWaterDialogValues frmAddNonWW::values() const
{
    NonWaterDialogValues v;
    v.start = pickedTime(m_dtStartDate->date(), m_dtStartTime->time());
    v.end = pickedTime(m_dtEndDate->date(), m_dtEndTime->time());
    v.repeat = m_cboRepeat->currentIndex() >= 0 ? m_cboRepeat->currentData().toInt() : 0;
    v.note = m_txtNotes->text();
    return v;
}

void frmAddNonWW::okClicked()
{
    // What is still being typed is read first (Enter or a shortcut leaves the focus in its picker);
    // a refused day or time keeps the dialog open with the picker as it was before.
    for (QDateTimeEdit* picker :
         {static_cast<QDateTimeEdit*>(m_dtStartDate), static_cast<QDateTimeEdit*>(m_dtStartTime),
          static_cast<QDateTimeEdit*>(m_dtEndDate), static_cast<QDateTimeEdit*>(m_dtEndTime)})
        if (!ui::takeTyped(picker)) return;
    bool close = false;
    ui::guarded(m_boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("cmdOK_Click of Form frmAddNonWW"),
                [&] { close = !m_check || m_check->accept(values()); });
    if (close) accept();
}

} // namespace zamo::programming
