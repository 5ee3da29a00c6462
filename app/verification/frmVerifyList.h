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
class cSystem;
} // namespace zam

namespace zamo {

struct AppServices;
class CheckTree;
class ocxInputDevice;

// The verification set-up dialog: the sites and controllers that take part (their ticks are their
// exclusion flags), the start day and time of the verified period and its number of days. OK wipes
// the previous results before the run; Cancel and the close box leave everything as it is.
class frmVerifyList : public QDialog {
    Q_OBJECT
public:
    frmVerifyList(AppServices& services, QWidget* owner);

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

    AppServices& m_services;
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
