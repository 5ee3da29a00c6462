#pragma once

// The programming wizard's window: a picture strip, the title line, the 21 pages in a stack (one
// shown at a time) and the Help, Back, Next and Exit buttons; no close box, Exit is the way out
// (Escape), Enter is Next. WizardFlow decides the pages; the window shows them and hands it the
// page's inputs. Nothing is written to the model.

#include "WizardFlow.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace zamo {

class ocxInputDevice;
class TextProvider;

namespace programming {

class frmWizard : public QDialog {
    Q_OBJECT
public:
    frmWizard(const TextProvider& texts, QWidget* owner);

    const WizardFlow& flow() const { return m_flow; }
    QStackedWidget* pages() const { return m_pages; }
    QPushButton* navButton(int index) const { return m_nav[index]; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildPages();
    QWidget* page(int index);
    QLabel* prompt(QWidget* page, int text);
    QButtonGroup* options(QWidget* page, const char* name, std::initializer_list<int> texts, int chosen);
    // A flow box with its unit list, as the site, controller and station flow pages have them.
    struct FlowRows {
        ocxInputDevice* box = nullptr;
        QLabel* unitLabel = nullptr;
        QComboBox* units = nullptr;
    };
    FlowRows flowRows(QWidget* page, const char* boxName, const char* unitsName);
    WizardInputs inputs() const;
    void move(int direction);
    void showPage();
    void stepFlow(int direction);
    void commChosen(int index);

    const TextProvider& m_texts;
    WizardFlow m_flow;
    QLabel* m_lblWizardTitle = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_nav[4] = {};
    QLineEdit* m_txtLocName = nullptr;
    QPlainTextEdit* m_txtLocDescription = nullptr;
    QComboBox* m_cmbLocCommType = nullptr;
    QLabel* m_lblLocComm2 = nullptr;
    QLabel* m_lblTelephone = nullptr;
    QLineEdit* m_txtLocTelephone = nullptr;
    ocxInputDevice* m_txtLocWaterFlow = nullptr;
    QLabel* m_lblUnits = nullptr;
    QComboBox* m_cmbLocWaterFlowUnits = nullptr;
    QButtonGroup* m_opnSensorType = nullptr;
    QButtonGroup* m_opnSensorResp = nullptr;
    ocxInputDevice* m_txtOverflowStartup = nullptr;
    ocxInputDevice* m_txtOverflowInterrupt = nullptr;
    QLineEdit* m_txtContName = nullptr;
    QPlainTextEdit* m_txtContDescription = nullptr;
    double m_flowValue = 0;
};

} // namespace programming
} // namespace zamo
