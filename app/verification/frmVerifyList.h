#pragma once

#include "VerifySetupModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace zam {
class Clock;
class CVerifyMgr;
class cSystem;
} // namespace zam

namespace zamo {

class CheckTree;
class MessageBoxes;
class TextProvider;
class ocxInputDevice;

namespace ui {
class ModalRunner;
}

// What the set-up dialog uses beyond its controls: its words, the boxes of its guard and of a refused
// day or time, the clock that says which day is today, the verification manager that says whether
// an automatic run is starting (the dialog then shows nothing), and the modal seam it shows through.
struct VerifyListPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    const zam::Clock* clock;          // none: the system's
    const zam::CVerifyMgr* verifyMgr; // none: never an automatic run
    ui::ModalRunner& modal;
};

// The verification set-up dialog: the sites and controllers that take part (their ticks are their
// exclusion flags), the start day and time of the verified period and its number of days. OK wipes
// the previous results before the run; Cancel and the close box leave everything as it is.
class frmVerifyList : public QDialog {
    Q_OBJECT
public:
    // The ports outlive the dialog.
    frmVerifyList(const VerifyListPorts& ports, QWidget* owner);

    // Builds the list for the system; for an automatic run it returns at once without showing the
    // dialog, otherwise it shows it modally and returns when OK, Cancel or the close box ends it.
    void ShowVerifyForm(const std::shared_ptr<zam::cSystem>& sys);

    bool Cancelled() const { return m_cancelled; }
    zam::DateTime StartDate() const;
    int DaysToVerify() const { return m_model.days(); }

    // The pause after OK that lets the window system repaint what the dialog uncovered (the program
    // lets messages through for the given milliseconds; tests replace it).
    void setWait(std::function<void(int)> wait) { m_wait = std::move(wait); }

    const verification::VerifySetupModel& model() const { return m_model; }

private:
    // The form's set-up, one group of controls each, then their layout.
    void buildControls();
    void buildTree();
    void buildStart();
    void buildButtons();
    void layOutControls();
    void fillTree();
    void step(int direction);
    void onOk();

    VerifyListPorts m_ports;
    std::shared_ptr<zam::cSystem> m_system;
    verification::VerifySetupModel m_model;
    std::function<void(int)> m_wait;
    bool m_cancelled = true;
    CheckTree* m_tvwVerifyItems = nullptr;
    QDateEdit* m_dtStartDate = nullptr;
    QTimeEdit* m_dtStartTime = nullptr;
    ocxInputDevice* m_txtNumberDays = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace zamo
