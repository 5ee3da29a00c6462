#pragma once

#include "reports/PrintOptionsDialog.h"

class QLabel;

namespace zamo {

// The question before the analysis printout: OK prints, Cancel does not, Setup opens the printer
// set-up. It has no choices of its own; Cancel() reads true unless OK was pressed in this showing.
class frmPrintAnalysisMsg : public PrintOptionsDialog {
    Q_OBJECT
public:
    explicit frmPrintAnalysisMsg(const PrintOptionsPorts& ports, QWidget* parent = nullptr);

    QLabel* lblVerificationMsg = nullptr;

protected:
    void applyTexts() override;

private:
    class State : public PrintOptionsState {
    protected:
        void resetChoices() override {}
        void shown() override {}
    };
    State m_state;
};

} // namespace zamo
