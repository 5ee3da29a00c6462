/*
 * Two dialogs for calendar notes: one edits a note's text and recurrence, the other lists a day's
 * notes and reports which one to edit or delete. Both are filled through InitializeNoteWindow()
 * and the setters or WriteNoteInfo() before they are shown, since showEvent() then sets the button
 * texts and the starting state. Neither changes a note itself; each leaves its answer in members,
 * the first as a cancel mark, text and recurrence, the second as an action and a selected ID.
 * Closing by the close box also sets m_unload, which the next InitializeNoteWindow() clears.
 */
#include "NoteDialogs.h"

#include "DialogLogic.h"
#include "core/GlobalValues.h"
#include "core/TextProvider.h"

#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "zamplatform/Regional.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zamo {

// ---- One note ----------------------------------------------------------------------------------------

frmNoteInput::frmNoteInput(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags(true)), m_texts(texts)
{
    setObjectName(QStringLiteral("frmNoteInput"));
    m_lblNoteDescription = new QLabel(this);
    m_lblNoteDescription->setObjectName(QStringLiteral("lblNoteDescription"));
    m_txtDateNote = new QPlainTextEdit(this);
    m_txtDateNote->setObjectName(QStringLiteral("txtDateNote"));
    m_txtDateNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ui::nameFor(m_lblNoteDescription, m_txtDateNote);
    m_lblNoteRecurrence = new QLabel(this);
    m_lblNoteRecurrence->setObjectName(QStringLiteral("lblNoteRecurrence"));
    auto* options = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_opnNoteRecurrence[i] = new QRadioButton(this);
        m_opnNoteRecurrence[i]->setObjectName(QStringLiteral("opnNoteRecurrence%1").arg(i));
        options->addWidget(m_opnNoteRecurrence[i]);
        // clicked comes from the user and not from setChecked(), which is why setRecurrence()
        // stores the index itself.
        connect(m_opnNoteRecurrence[i], &QRadioButton::clicked, this, [this, i] { m_recurrence = i; });
    }
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblNoteDescription);
    layout->addWidget(m_txtDateNote);
    layout->addWidget(m_lblNoteRecurrence);
    layout->addLayout(options);
    layout->addLayout(buttons);
    resize(420, 280);

    // Any change of the text enables OK, even one that leaves it empty; a recurrence alone does not.
    connect(m_txtDateNote, &QPlainTextEdit::textChanged, this, [this] { m_cmdOK->setEnabled(true); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        // This is the one place that clears the mark set on showing, so leaving the window in
        // another way reads as cancelled.
        m_cancel = false;
        accept();
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Resets the title to its bare text, so setDateValue() has to come after this call.
void frmNoteInput::InitializeNoteWindow()
{
    setWindowTitle(m_texts.text(234));
    setRecurrence(0);
    setText(QString());
    m_unload = false;
}

void frmNoteInput::setDateValue(zam::DateTime date)
{
    // The title's text ends in its own blank: one blank before the date, whatever the language.
    setWindowTitle(m_texts.text(234).trimmed() + QLatin1Char(' ') + zam::Regional::shortDate(date));
}

void frmNoteInput::setRecurrence(int value)
{
    m_recurrence = value;
    // A value outside 0 to 3 is stored all the same, but the buttons keep their earlier choice.
    if (value >= 0 && value < 4) m_opnNoteRecurrence[value]->setChecked(true);
}

QString frmNoteInput::text() const
{
    return m_txtDateNote->toPlainText();
}

void frmNoteInput::setText(const QString& text)
{
    const QSignalBlocker filling(m_txtDateNote); // filling the window is no change by the user
    m_txtDateNote->setPlainText(text);
}

void frmNoteInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (int i = 0; i < 4; ++i) m_opnNoteRecurrence[i]->setText(GlobalValues::GetRecurrenceName(m_texts, i));
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    m_lblNoteDescription->setText(m_texts.text(231));
    m_lblNoteRecurrence->setText(m_texts.text(230));
    // OK is disabled on each showing, after the window was filled, and waits for a change of the
    // text.
    m_cmdOK->setEnabled(false);
    m_txtDateNote->setFocus();
    m_cancel = true;
}

void frmNoteInput::closeEvent(QCloseEvent* event)
{
    m_unload = true; // the close box unloads the window; the cancel mark stays set
    QDialog::closeEvent(event);
}

// ---- Notes of a day ----------------------------------------------------------------------------------

frmEditList::frmEditList(const TextProvider& texts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_texts(texts)
{
    setObjectName(QStringLiteral("frmEditList"));
    m_lvwNotes = new QTreeWidget(this);
    m_lvwNotes->setObjectName(QStringLiteral("lvwNotes"));
    m_lvwNotes->setRootIsDecorated(false);
    m_lvwNotes->setAllColumnsShowFocus(true);
    // Lets eventFilter() see the list's keys before the list handles them.
    m_lvwNotes->installEventFilter(this);
    // The day's notes, named as the window that lists them.
    ui::nameAs(m_lvwNotes, m_texts.text(164));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 3; ++i) {
        m_cmdAction[i] = new QPushButton(this);
        m_cmdAction[i]->setObjectName(QStringLiteral("cmdAction%1").arg(i));
        m_cmdAction[i]->setMinimumWidth(81);
        buttons->addWidget(m_cmdAction[i]);
        // The button's index is also the action it reports, so the order of the buttons and the
        // action values must stay in step.
        connect(m_cmdAction[i], &QPushButton::clicked, this, [this, i] { finish(i); });
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lvwNotes);
    layout->addLayout(buttons);
    resize(520, 260);

    // Edit and Delete are disabled when the window is shown, and a click on a row enables them.
    connect(m_lvwNotes, &QTreeWidget::itemClicked, this, [this] {
        takeSelected();
        m_cmdAction[Edit]->setEnabled(true);
        m_cmdAction[Delete]->setEnabled(true);
    });
    connect(m_lvwNotes, &QTreeWidget::itemDoubleClicked, this, [this] {
        takeSelected();
        finish(Edit);
    });
}

void frmEditList::InitializeNoteWindow()
{
    setWindowTitle(m_texts.text(164));
    m_lvwNotes->clear();
    m_lvwNotes->setColumnCount(3);
    m_lvwNotes->setHeaderLabels({m_texts.text(165), m_texts.text(148), m_texts.text(166)});
    m_lvwNotes->headerItem()->setTextAlignment(1, Qt::AlignHCenter);
    m_unload = false;
}

// The row belongs to the list, which deletes it on clear(). The note's ID travels unseen in the
// first column's user data, where takeSelected() finds it.
void frmEditList::WriteNoteInfo(const QString& sDate, const QString& sType, const QString& sText, qint32 noteID)
{
    auto* row = new QTreeWidgetItem(m_lvwNotes, {sDate, sType, sText});
    row->setTextAlignment(1, Qt::AlignHCenter);
    row->setData(0, Qt::UserRole, noteID);
    m_lvwNotes->setCurrentItem(row);
}

// Without a current row the earlier ID stays as it was.
void frmEditList::takeSelected()
{
    if (const QTreeWidgetItem* row = m_lvwNotes->currentItem()) m_selectedID = row->data(0, Qt::UserRole).toInt();
}

// Accepts the dialog for every action, Cancel included, so the caller has to read the action and
// not the dialog's result code.
void frmEditList::finish(int action)
{
    m_action = action;
    accept();
}

void frmEditList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event that arrives while this setup is still running is ignored.
    if (m_activating) return;
    m_activating = true;
    m_cmdAction[Edit]->setText(m_texts.text(162));
    m_cmdAction[Edit]->setEnabled(false);
    m_cmdAction[Delete]->setText(m_texts.text(163));
    m_cmdAction[Delete]->setEnabled(false);
    m_cmdAction[CancelAction]->setText(m_texts.text(125));
    m_cmdAction[CancelAction]->setFocus();
    // Cancel is the answer until finish() sets another, so a window left without a choice changes
    // nothing.
    m_action = CancelAction;
    if (m_lvwNotes->topLevelItemCount() > 0) {
        // WriteNoteInfo() left the last row current; the window opens on the first, whose ID is
        // taken at once so that the keys work without a click.
        m_lvwNotes->setCurrentItem(m_lvwNotes->topLevelItem(0));
        takeSelected();
    }
    // Measured on the viewport, which leaves out the frame and a scroll bar, and done on showing,
    // when the window has its size.
    const int width = (m_lvwNotes->viewport()->width()) / 3;
    for (int i = 0; i < 3; ++i) m_lvwNotes->setColumnWidth(i, width);
    m_activating = false;
}

void frmEditList::closeEvent(QCloseEvent* event)
{
    m_action = CancelAction;
    m_unload = true;
    QDialog::closeEvent(event);
}

// Turns keys typed in the list into answers: Return or Enter edits, a full stop deletes, Escape
// cancels. Another printable character, such as "x", closes the window with the action showEvent()
// set, which is Cancel.
bool frmEditList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lvwNotes && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        int action = m_action; // any other character keeps the action set at activation
        // Return, Enter and Escape are tested by key code first, because their text is a control
        // character and the last branch would pass them on.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            action = Edit;
        else if (key->key() == Qt::Key_Escape)
            action = CancelAction;
        else if (typed == QStringLiteral("."))
            action = Delete;
        else if (typed.isEmpty() || !typed.at(0).isPrint())
            return QDialog::eventFilter(watched, event); // arrows move
        takeSelected();
        finish(action);
        // The key is used up here, so the list does not also search for a row by it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zamo
