#pragma once

// The wizard's answers made into a site: the site, its controllers and their stations are made by
// the Add commands' own steps (DeviceEditor: the same numbers, ID counters, limits and refusals),
// then each answer is written as the panel that holds it writes it (names, communications, flows
// and units, the site interface's sensors, the production of a Vosk, season adjust and valve delay,
// each station's name, flow, master valve, cycle and soak). Also what the wizard's last page says it
// will make, and text 458 once it is made. No widgets.

#include "WizardFlow.h"
#include "programming/device/DeviceEditor.h"

#include <QString>
#include <vector>

// The network's classes, the notifier and the texts come declared with DeviceEditor.h.
namespace zamo::programming {

struct WizardCreated {
    int refusalText = 0; // 782 the system holds its most sites, 785 the site would hold too many controllers
    qint32 siteID = 0;
    qint32 siteNumber = 0;
    QString siteName;
    int controllers = 0;
    int stations = 0;
    bool made = false;
    bool done() const { return made && refusalText == 0; }
};

// The names the Add command gives, asked of the network as it stands at each question.
class AddCommandNames : public WizardNames {
public:
    AddCommandNames(zam::cSystem& system, const TextProvider& texts) : m_editor(system, texts) {}
    QString controllerName(qint32 number) const override { return m_editor.createdControllerName(number); }
    QString stationName(bool activation, qint32 number) const override
    {
        return m_editor.createdStationName(activation, number);
    }

private:
    DeviceEditor m_editor;
};

// What the wizard learns of the network when it opens: the new site's number and name, whether
// another site is hardwired; names gives the names of controllers and stations and outlives the
// wizard.
WizardContext wizardContextOf(zam::cSystem& system, const TextProvider& texts, const WizardNames& names,
                              FlowSetting flowSetting, bool modemPort);

// The limits of the answers taken together, before anything is made: the system's sites (782) and
// the controllers of the site with its site interface (785); 0 when they fit.
int wizardRefusal(const zam::cSystem& system, const WizardAnswers& answers);

// Makes the site. Nothing is made when a limit refuses. Sets the save mark, and the verification
// mark when an answer changes watering (a flow, season adjust, valve delay, cycle or soak).
// The notifier (none: the marks alone) is told of the save mark.
WizardCreated createWizardSite(zam::cSystem& system, const TextProvider& texts, zam::CVerifyMgr* verify,
                               const WizardAnswers& answers, FlowSetting flowSetting,
                               NetworkNotifier* notifier = nullptr);

// The last page's list of what will be made: the site (depth 0), its sensors and controllers (1),
// each controller's stations (2).
struct WizardSummaryLine {
    int depth = 0;
    QString text;
    bool operator==(const WizardSummaryLine&) const = default;
};
std::vector<WizardSummaryLine> wizardSummary(const WizardAnswers& answers, const WizardContext& context);

// Text 458: the site made, with its number of controllers and stations.
QString wizardCreatedText(const TextProvider& texts, const WizardCreated& created);

} // namespace zamo::programming
