#pragma once

// The programming wizard's window: a picture strip, the title line, the 21 pages in a stack (one
// shown at a time) and the Help, Back, Next, Create and Exit buttons; no close box, Exit is the way
// out (Escape), Enter is Next. WizardFlow decides the pages and checks the answers; the window
// shows the page it names, hands it the page's inputs and shows its notices. The last page lists
// what will be made; Create hands the answers to the screen, which makes the site.

#include "WizardCreate.h"
#include "WizardFlow.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;

namespace zamo {

class MessageBoxes;
class MultiEntry;
struct NumberRule;
class ocxInputDevice;
class TextProvider;

namespace programming {

// Makes the site of the answers when Create is pressed (its refusals shown by it); the window then
// says what was made, or stays on its last page when nothing was.
class WizardSiteMaker {
public:
    virtual ~WizardSiteMaker() = default;
    virtual WizardCreated createSite(const WizardAnswers& answers) = 0;
};

class frmWizard : public QDialog, private WizardView {
    Q_OBJECT
public:
    // maker outlives the window.
    frmWizard(WizardContext context, MessageBoxes& boxes, WizardSiteMaker& maker, QWidget* owner);

    const WizardFlow& flow() const { return m_flow; }
    QStackedWidget* pages() const { return m_pages; }
    // 0 Help, 1 Back, 2 Next, 3 Exit.
    QPushButton* navButton(int index) const { return m_nav[index]; }
    QPushButton* createButton() const { return m_cmdCreate; }
    bool created() const { return m_created.done(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Set-up: the window's frame (in the order its controls are made: the tab order), then the pages.
    QWidget* buildPictureAndTitle();
    void buildNavigation();
    void layOutWindow(QWidget* picture);
    void buildPages();
    void buildSitePages();
    void buildSensorPages();
    void buildControllerPages();
    void buildControllerNamePages();
    void buildControllerTypePage();
    void buildControllerTimingPages();
    void buildStationPages();
    QWidget* page(int index);
    QLabel* prompt(QWidget* page, int text);
    void namePage(int index, int promptText, QLineEdit*& name, const char* nameControl, QPlainTextEdit*& description,
                  const char* descriptionControl);
    QButtonGroup* options(QWidget* page, const char* name, std::initializer_list<std::pair<int, int>> idTexts);
    QButtonGroup* questionPage(int index, int promptText, const char* name,
                               std::initializer_list<std::pair<int, int>> idTexts);
    struct FlowRows {
        MultiEntry* box = nullptr;
        QLabel* unitLabel = nullptr;
        QComboBox* units = nullptr;
    };
    FlowRows flowRows(QWidget* page, const char* boxName, const char* unitsName, const NumberRule& rule);
    ocxInputDevice* stepper(QWidget* page, const char* name, const std::function<QString(int)>& step);
    WizardInputs inputs();
    void move(int direction);
    void create();
    void showPage(const WizardPage& page) override;
    void showSitePage(const WizardPage& page);
    void showControllerPage(const WizardPage& page);
    void showStationPage(const WizardPage& page);
    void showSummary(const WizardPage& page);
    void focusFirstField(QWidget* page);
    void commChosen();
    void siteFlowChanged();

    const TextProvider& m_texts;
    MessageBoxes& m_boxes;
    WizardSiteMaker& m_maker;
    WizardFlow m_flow;
    WizardCreated m_created;
    WizardFlow::Position m_shownAt; // the place of the page last shown
    QLabel* m_lblWizardTitle = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_nav[4] = {};
    QPushButton* m_cmdCreate = nullptr;
    QLineEdit* m_txtLocName = nullptr;
    QPlainTextEdit* m_txtLocDescription = nullptr;
    QComboBox* m_cmbLocCommType = nullptr;
    QLabel* m_lblLocComm2 = nullptr;
    QLabel* m_lblTelephone = nullptr;
    QLineEdit* m_txtLocTelephone = nullptr;
    FlowRows m_siteFlow;
    QButtonGroup* m_opnSensorType = nullptr;
    QButtonGroup* m_opnSensorResp = nullptr;
    ocxInputDevice* m_txtOverflowStartup = nullptr;
    ocxInputDevice* m_txtOverflowInterrupt = nullptr;
    QLineEdit* m_txtNumControllers = nullptr;
    QButtonGroup* m_opnCont1Ans = nullptr;
    QLineEdit* m_txtContName = nullptr;
    QPlainTextEdit* m_txtContDescription = nullptr;
    QComboBox* m_cmbContType = nullptr;
    ocxInputDevice* m_txtContNumberOfStations = nullptr;
    QButtonGroup* m_opnVoskAnswer = nullptr;
    ocxInputDevice* m_txtSeasonAdjust = nullptr;
    ocxInputDevice* m_txtValveDelay = nullptr;
    QLabel* m_lblValveDelayUnit = nullptr;
    FlowRows m_controllerFlow;
    QButtonGroup* m_opnStnProgAnswer = nullptr;
    QLineEdit* m_txtStnName = nullptr;
    QTableWidget* m_mfgStnNameTable = nullptr;
    FlowRows m_stationFlow;
    QButtonGroup* m_opnMasterValveAnswer = nullptr;
    ocxInputDevice* m_txtCycleTime = nullptr;
    ocxInputDevice* m_txtSoakTime = nullptr;
    QLabel* m_lblSummary = nullptr;
    QTextBrowser* m_txtWizardSummary = nullptr;
};

} // namespace programming
} // namespace zamo
