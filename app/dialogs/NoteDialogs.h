#pragma once

// The two note windows of the overview calendar: one note's text and recurrence, and the list of the
// notes that fall on a day with Edit, Delete and Cancel.

#include "zamplatform/DateTime.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace zamo {

class TextProvider;

class frmNoteInput : public QDialog {
    Q_OBJECT
public:
    frmNoteInput(const TextProvider& texts, QWidget* owner);

    // Resets the window for a note: caption, first option, empty text.
    void InitializeNoteWindow();
    // Adds the day to the caption.
    void setDateValue(zam::DateTime date);
    int Recurrence() const { return m_recurrence; }
    void setRecurrence(int value);
    QString text() const;
    void setText(const QString& text);
    // True unless the user left with OK.
    bool Cancel() const { return m_cancel; }
    // The close box unloads the window: the launcher drops it.
    bool unloadRequested() const { return m_unload; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const TextProvider& m_texts;
    int m_recurrence = 0;
    bool m_cancel = true;
    bool m_unload = false;
    QPlainTextEdit* m_txtDateNote;
    QLabel* m_lblNoteDescription;
    QLabel* m_lblNoteRecurrence;
    QRadioButton* m_opnNoteRecurrence[4];
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

class frmEditList : public QDialog {
    Q_OBJECT
public:
    enum ActionKind { Edit = 0, Delete = 1, CancelAction = 2 };

    frmEditList(const TextProvider& texts, QWidget* owner);

    // Caption, columns (date created, type, text), no rows.
    void InitializeNoteWindow();
    // One row; the note's ID is kept with it (32-bit, any ID the database holds).
    void WriteNoteInfo(const QString& sDate, const QString& sType, const QString& sText, qint32 noteID);
    qint32 SelectedItem() const { return m_selectedID; }
    int Action() const { return m_action; }
    bool unloadRequested() const { return m_unload; }
    QTreeWidget* noteList() const { return m_lvwNotes; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeSelected();
    void finish(int action);

    const TextProvider& m_texts;
    int m_action = CancelAction;
    qint32 m_selectedID = 0;
    bool m_activating = false;
    bool m_unload = false;
    QTreeWidget* m_lvwNotes;
    QPushButton* m_cmdAction[3];
};

} // namespace zamo
