#pragma once

// The programming wizard's page machine: 21 pages that ask for a site interface's name,
// communications, flow, its three sensors and the controllers attached to it. It keeps the answers
// only while the wizard is open and changes nothing in the model. No widgets: frmWizard shows the
// page it names and hands it the page's inputs before each move.

#include <QString>
#include <array>
#include <vector>

namespace zamo {

class TextProvider;

namespace programming {

struct WizardSensor {
    int type = 0;     // 0 not used ... 5 the flow sensor
    int response = 0; // 0 ignore, 1 report, 2 controller off, 3 the site's controllers off
    int delay = 0;    // startup delay, seconds
    int period = 0;   // interrupt period, minutes
};

struct WizardController {
    int number = 0;
    QString name;
    QString description;
    int model = 2; // Vosk
    int stations = 0;
    std::array<WizardSensor, 3> sensors{};
};

struct WizardSite {
    int number = 0;
    QString name;
    QString description;
    int commType = 0; // 0 hardwire, 1 modem
    QString phone;
    double flow = 0;
    int unit = 0;
    int controllers = 0;
};

// What the window's controls of the page being left hold.
struct WizardInputs {
    QString siteName;
    QString siteDescription;
    int commType = 0;
    QString phone;
    double flow = 0;
    int unit = 0;
    int choice = 0; // the option chosen on the sensor-type and response pages
    double startup = 0;
    double interrupt = 0;
};

class WizardFlow {
public:
    static constexpr int kPages = 21;
    static constexpr int kLastPage = 20;
    enum Page { kIntro = 0, kSiteInfo = 1, kComm = 2, kSiteFlow = 3, kSensorType = 4, kFlowSensor = 5,
                kSensorResponse = 6, kControllerCount = 7, kControllerAttached = 8, kControllerInfo = 9,
                kControllerType = 10, kEnd = 20 };

    explicit WizardFlow(const TextProvider& texts);

    int page() const { return m_page; }
    // Leaves the page with the window's inputs and shows the next (Next) or the previous (Back).
    void next(const WizardInputs& inputs);
    void back(const WizardInputs& inputs);

    bool backEnabled() const { return m_page != kIntro; }
    bool nextEnabled() const { return m_page != kLastPage; }
    bool titleVisible() const { return m_page != kIntro; }
    const QString& title() const { return m_title; }

    // The telephone box is open for a modem only; the unit list for a flow other than 0.
    static bool phoneEnabled(int commType) { return commType == 1; }
    static bool unitEnabled(double flow) { return flow != 0; }
    // The site flow stepped by 0.01, wrapping between 0 and 1000.
    static double steppedFlow(double flow, int direction);

    const WizardSite& site() const { return m_site; }
    const std::vector<WizardController>& controllers() const { return m_controllers; }
    int currentSensor() const { return m_sensor; }
    int currentController() const { return m_controller; }
    // The option the page shows chosen (the kept answer on entering pages 4 and 6).
    int choice() const { return m_choice; }

private:
    void leave(int direction, const WizardInputs& in);
    void enter();
    void setUpControllers();
    WizardController freshController(int number) const;
    WizardSensor& sensor() { return m_controllers[0].sensors[size_t(m_sensor)]; }
    QString siteTitle() const;

    const TextProvider& m_texts;
    int m_page = kIntro;
    int m_sensor = 0;
    int m_controller = -1;
    int m_choice = 0;
    int m_attachedAnswer = 0; // page 8: nothing keeps a click, so No
    WizardSite m_site;
    std::vector<WizardController> m_controllers;
    QString m_title;
};

} // namespace programming
} // namespace zamo
