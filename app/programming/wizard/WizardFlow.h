#pragma once

// The programming wizard's page machine: it asks, page by page, for a new site's name, its
// communications and flow, the three sensors of its site interface, the controllers attached to it
// with their model, stations, flow, season adjust and valve delay, and each station's name, flow,
// master valve, cycle and soak. Every answer is checked on the page where it is given against the
// limits the Add commands and the panels apply, and every stepped value steps as the panel's box
// does. Back returns to the page the user came from, keeping the answers. The answers become a
// site only through WizardCreate. No widgets: frmWizard shows the page it names, hands it the
// page's inputs and shows the notices it returns.

#include "core/FlowSetting.h"
#include "core/TypedEntry.h"
#include "zamcore/Enums.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <vector>

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace programming {

struct WizardSensor {
    qint16 type = 0;     // 0 not used ... 5 the flow sensor (the sensor panel's types)
    qint32 response = 2; // 0 report only, 1 shut the controller down, 2 shut the site down
    qint32 delay = 0;    // startup delay, seconds (the flow sensor's)
    qint32 period = 0;   // interrupt period, minutes; 70 is manual (the flow sensor's)
};

struct WizardStation {
    QString name;
    double flow = 0;
    int unit = 0; // index in the flow-unit list of the setting
    bool masterValve = true;
    int cycle = 0; // minutes (Vosk)
    int soak = 0;  // minutes (Vosk)
};

struct WizardController {
    qint32 number = 0; // its number at the site, as the Add command gives it
    QString name;
    QString description;
    zam::EnumControllerType model = zam::eVoskController;
    qint32 stationCount = 8;
    bool newVosk = true; // a Vosk of the later production
    int seasonAdjust = 100;
    qint32 valveDelay = 0; // seconds
    double flow = 0;
    int unit = 0; // index in the flow-unit list of the setting
    bool individual = true;
    std::vector<WizardStation> stations;
};

struct WizardSite {
    qint32 number = 0; // the number the Add command gives a new site
    QString name;
    QString description;
    bool modem = false;
    QString phone;
    double flow = 0;
    int unit = 0; // index in the flow-unit list; stored only with a flow
    std::array<WizardSensor, 3> sensors{};
    int controllers = 0;                // controllers attached
    bool interfaceIsController = false; // the site interface is the first of them (number 1)
};

struct WizardAnswers {
    WizardSite site;
    std::vector<WizardController> controllers;
};

// The names the Add command gives a controller of that number and a station of that number
// (activation: the site interface's own stations), which the wizard proposes until the user types
// another.
class WizardNames {
public:
    virtual ~WizardNames() = default;
    virtual QString controllerName(qint32 number) const = 0;
    virtual QString stationName(bool activation, qint32 number) const = 0;
};

// What the wizard learns of the network and the program when it opens.
struct WizardContext {
    const TextProvider* texts = nullptr;
    // The new site's number and name as the Add command gives them.
    qint32 siteNumber = 1;
    QString siteName;
    // Another site is hardwired (the new one can only be a modem site), and whether a modem port is set.
    bool hardwireTaken = false;
    bool modemPort = false;
    // The program's flow-unit setting (0 gallons, 1 litres, 2 cubic metres).
    FlowSetting flowSetting = FlowSetting::Gallons;
    // The names proposed for controllers and stations (none: they start unnamed); it outlives the flow.
    const WizardNames* names = nullptr;
};

// What the window shows in a box after a move or a step: a refusal keeps the page.
struct WizardNotice {
    enum Kind {
        None,
        Limit,      // the Add command's box for a limit: the text followed by "[100]"
        WrongInput, // exclamation, titled text 792
        Hardwire,   // information, titled text 1016
        Schedule,   // exclamation, titled text 650
    };
    Kind kind = None;
    int text = 0;
    QString arg;        // the text's %1
    bool stays = false; // the page is kept
    explicit operator bool() const { return kind != None; }
};

// The rule a page's flow entry reads typing by (pages kSiteFlow, kControllerFlow, kStationFlow): the
// Hardware tab's own for a flow of the same level, a site's in whole units, a controller's or a
// station's with two decimals, both in the region's decimal sign.
const NumberRule& wizardFlowRule(int page);

// Shows the notice in the box the panel or the Add command shows it in.
void showWizardNotice(MessageBoxes& boxes, const TextProvider& texts, const WizardNotice& notice);

// What the window's controls of the page being left hold (the stepped values are kept as they step).
struct WizardInputs {
    QString name;             // pages 1 and 9
    QString description;      // pages 1 and 9
    bool modem = false;       // page 2
    QString phone;            // page 2
    double flow = 0;          // pages 3, 13 and 17
    int unit = 0;             // pages 3, 13 and 17
    int choice = 0;           // the option chosen on pages 4, 6, 8, 11, 14 and 18 (its id)
    QString count;            // page 7, as typed
    QString stationName;      // page 15
    QStringList stationNames; // page 16, in station order
};

struct WizardPage;

// What the flow asks of the wizard's window: show a page as the flow then stands, after each move
// (a refused one included) and when asked.
class WizardView {
public:
    virtual ~WizardView() = default;
    virtual void showPage(const WizardPage& page) = 0;
};

class WizardFlow {
public:
    static constexpr int kPages = 21;
    enum Page {
        kIntro = 0,
        kSiteInfo = 1,
        kComm = 2,
        kSiteFlow = 3,
        kSensorType = 4,
        kFlowSensor = 5,
        kSensorResponse = 6,
        kControllerCount = 7,
        kControllerAttached = 8,
        kControllerInfo = 9,
        kControllerType = 10,
        kVoskProduction = 11,
        kSeasonDelay = 12,
        kControllerFlow = 13,
        kStationMode = 14,
        kStationName = 15,
        kStationNames = 16,
        kStationFlow = 17,
        kMasterValve = 18,
        kCycleSoak = 19,
        kSummary = 20
    };
    // Where the wizard stands: a page with the sensor, controller and station it is about (station -1:
    // all the controller's stations alike).
    struct Position {
        int page = kIntro;
        int sensor = 0;
        int controller = 0;
        int station = -1;
        bool operator==(const Position&) const = default;
    };

    explicit WizardFlow(WizardContext context);

    void setView(WizardView* view) { m_view = view; }
    // Has the view show the page as the flow now stands.
    void show() const;
    // The page as the flow now stands, as the view is shown it.
    WizardPage shownPage() const;

    const Position& position() const { return m_at; }
    int page() const { return m_at.page; }
    // Keeps the page's inputs and, when they pass its checks, moves to the next page; either way the
    // view is shown the page the flow then stands on. A refusal keeps the page; a notice that does not
    // stay is shown as the next page comes.
    WizardNotice next(const WizardInputs& inputs);
    // Keeps the page's inputs as they are and goes back to the page the user came from, and shows it.
    void back(const WizardInputs& inputs);

    bool backEnabled() const { return !m_history.empty(); }
    bool nextEnabled() const { return m_at.page != kSummary; }
    bool titleVisible() const { return m_at.page != kIntro; }
    QString title() const;

    const WizardAnswers& answers() const { return m_answers; }
    const WizardContext& context() const { return m_context; }
    // The records the page is about (null where the page has none).
    const WizardSensor* sensor() const;
    const WizardController* controller() const;
    const WizardStation* station() const;

    // The site's communications choices: "Modem" alone while another site is hardwired.
    QStringList commTypes() const;
    // The flow-unit list of the setting, as the panels show it.
    QStringList unitEntries() const;

    // ---- the stepped values of the page shown: each steps as the panel's box does and returns the
    // text to show. The valve delay may say that the Vosk stations' own delay is exceeded.
    QString stepTriggerDelay(int direction);
    QString stepShutdownTime(int direction);
    QString triggerDelayText() const;
    QString shutdownTimeText() const;
    // The model chosen on page 10: the count becomes the model's fewest.
    void chooseModel(zam::EnumControllerType model);
    QString stepStations(int direction);
    QString stationCountText() const;
    QString stepSeasonAdjust(int direction);
    WizardNotice stepValveDelay(int direction);
    QString seasonAdjustText() const;
    // The valve delay as the Scheduling tab shows it, and its unit's text number.
    QString valveDelayText() const;
    int valveDelayUnitText() const;
    QString stepCycle(int direction);
    QString stepSoak(int direction);

    // Whether a model takes the pages of the production, the season adjust and delay, the master
    // valve and the cycle and soak.
    static bool asksProduction(zam::EnumControllerType model);
    static bool asksSeasonAndDelay(zam::EnumControllerType model);
    static bool asksMasterValve(zam::EnumControllerType model);
    static bool asksCycleSoak(zam::EnumControllerType model);

private:
    // Keeps the inputs of the page shown; checked: as Next checks them (Back keeps them as they are).
    WizardNotice keep(const WizardInputs& in, bool checked);
    WizardNotice keepSite(const WizardInputs& in, bool checked);
    WizardNotice keepController(const WizardInputs& in, bool checked);
    Position following() const;
    Position afterStation() const;
    void setUpControllers();
    void setUpStations(WizardController& c, bool activation);
    WizardController* editedController();
    WizardStation* editedStation();
    WizardSensor& editedSensor();
    QString stepStationMinutes(int WizardStation::*minutes, int direction);

    WizardContext m_context;
    WizardAnswers m_answers;
    Position m_at;
    std::vector<Position> m_history;
    WizardView* m_view = nullptr;
};

// A page as the window shows it: where the flow stands, its title and buttons, the records the page
// is about (null where it has none) and the texts of its stepped values.
struct WizardPage {
    WizardFlow::Position at;
    QString title;
    bool titleVisible = false;
    bool backEnabled = false;
    bool nextEnabled = false;
    const WizardAnswers* answers = nullptr;
    const WizardContext* context = nullptr;
    const WizardSensor* sensor = nullptr;
    const WizardController* controller = nullptr;
    const WizardStation* station = nullptr;
    QString triggerDelay, shutdownTime; // the flow sensor's page
    QString stationCount;               // the controller type's page
    QString seasonAdjust, valveDelay;   // the season adjust and delay page
    int valveDelayUnitText = 0;         // the valve delay's unit, a text number
};

} // namespace programming
} // namespace zamo
