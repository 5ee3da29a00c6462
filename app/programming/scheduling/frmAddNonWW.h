#pragma once

// The non-water window dialog: start date and time, end date and time, the repeat and a note. The
// panel prepares it for adding (cmdOK) or rewriting the current window (cmdEditOK); its OK hands the
// values to the panel's presenter, which refuses a window whose end does not come after its start.
// Enter is OK, Escape is Cancel. Made anew for each opening.

#include "NonWaterContent.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace programming {

class frmAddNonWW : public QDialog {
    Q_OBJECT
public:
    frmAddNonWW(const TextProvider& texts, MessageBoxes& boxes, QWidget* owner);

    // The caption, the pickers, the repeats and the note; OK asks check whether to close. check
    // outlives the dialog's showing.
    void prepare(const NonWaterDialogSetup& setup, NonWaterEntryCheck& check);
    // What the pickers, the repeat list and the note hold now.
    NonWaterDialogValues values() const;

    QDateEdit* startDate() const { return m_dtStartDate; }
    QTimeEdit* startTime() const { return m_dtStartTime; }
    QDateEdit* endDate() const { return m_dtEndDate; }
    QTimeEdit* endTime() const { return m_dtEndTime; }
    QComboBox* repeatList() const { return m_cboRepeat; }
    QLineEdit* notes() const { return m_txtNotes; }
    QPushButton* okButton() const;

private:
    // Set-up, one group of controls at a time (in the order they are made: the tab order).
    void buildWindowFrames();
    void buildNotesAndButtons();
    void layOutControls();
    void connectControls();
    void RefreshRepeatChoices();
    void showRepeats(const std::vector<RepeatChoice>& choices, int selected);
    void okClicked();

    const TextProvider& m_texts;
    MessageBoxes& m_boxes;
    NonWaterEntryCheck* m_check = nullptr; // none before prepare: OK only closes
    bool m_preparing = false;
    NonWaterDialogSetup m_setup; // what the dialog was opened with
    int m_chosenRepeat = 0;      // the RepeatType the user chose last, listed or not
    QGroupBox* m_frame1;
    QGroupBox* m_frame2;
    QGroupBox* m_frame3;
    QDateEdit* m_dtStartDate;
    QTimeEdit* m_dtStartTime;
    QDateEdit* m_dtEndDate;
    QTimeEdit* m_dtEndTime;
    QComboBox* m_cboRepeat;
    QLabel* m_lblNotes;
    QLineEdit* m_txtNotes;
    // Only the OK of the use prepared for stays in the window (the other is deleted then).
    QPushButton* m_cmdOK;
    QPushButton* m_cmdEditOK;
    QPushButton* m_cmdCancelNonWW;
};

} // namespace programming
} // namespace zamo
