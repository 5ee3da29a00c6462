#pragma once

#include "PrintOptions.h"
#include "ui/PlacedControl.h"

#include <QDialog>

class QPushButton;

namespace zamo {

// What the three print option dialogs share: OK, Cancel and Setup, the showing through the program's
// dialog hook, the once-per-showing set-up and the close box. Positions are given in twips, as the
// printouts are, and turned into pixels by the screen's resolution.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog modally (through the dialog hook) and returns when it is hidden; Cancel()
    // then says whether to print.
    void showModal();
    bool Cancel() const { return m_state.Cancel(); }

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSetup = nullptr;

protected:
    PrintOptionsDialog(const PrintOptionsPorts& ports, PrintOptionsState& state, QWidget* parent);

    // Gives the controls their texts of the current language (the state shows its choices through
    // the dialog's PrintOptionsView).
    virtual void applyTexts() = 0;
    // Ends the typing in the dialog's date pickers before OK reads them (OK pressed by its shortcut
    // never takes the focus from a picker); false when what was typed was refused, and OK waits.
    virtual bool takeTyped() { return true; }
    // A control of the dialog, named, in its parent at that place (in twips).
    template <class Control>
    Control* place(QWidget* parent, const char* name, int left, int top, int width, int height)
    {
        return ui::placed<Control>(this, parent, name, left, top, width, height);
    }
    // Places OK, Cancel and Setup (left, top and width in twips; all 375 high).
    void placeButtons(int top, int setupLeft, int setupWidth);
    // Widens OK and Cancel to their captions of the current language.
    void fitButtons();
    const PrintOptionsPorts& ports() const { return m_ports; }
    // Text N of the program's texts.
    QString T(int number) const;

    void closeEvent(QCloseEvent* event) override;

private:
    void onSetup();
    // The title, with the pages and copies chosen for the printout where Print Setup chose some.
    void showChosenPages();

    PrintOptionsPorts m_ports;
    PrintOptionsState& m_state;
    QString m_title; // the title of the showing, before any pages or copies were chosen
};

} // namespace zamo
