/*
 * Turns a tab key and the device shown into one choice, then carries it out in a fixed order: look
 * for room, ask the user, change the model through a DeviceEditor, show the result. AddDevice and
 * DeleteDevice only choose; AddChosenDevice and deleteChosen resolve the device to a site or
 * controller ID and hand it to the method that does the work. An ID of 0 means there is nothing to
 * act on. The editor changes the model only after the questions, so a cancelled box leaves it as
 * it was.
 */
#include "DevicePresenter.h"

#include "programming/ProgramContent.h"

#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo::programming {

void showLimitBox(MessageBoxes& boxes, const TextProvider& texts, int text)
{
    boxes.showDialog(texts.text(text) + QStringLiteral("[100]"), texts.text(115), 2, 2, 15, 2);
}

DevicePresenter::DevicePresenter(ScreenPorts ports, Seams seams, DeviceView& view, DeviceBoxes& boxes)
    : m_ports(ports), m_seams(std::move(seams)), m_view(view), m_boxes(boxes)
{}

// A fresh editor for each command, so nothing is carried over from an earlier one. It keeps
// references to the system and the texts and must not outlive them.
DeviceEditor DevicePresenter::editor() const
{
    return DeviceEditor(m_ports.system, *m_seams.texts, m_ports.verifyMgr, &m_ports.notifier);
}

// A site ID is given back only if the site is still in the model; a controller leads to the site
// it belongs to. On 0, AddController and deleteSite return without a message.
qint32 DevicePresenter::siteOf(DeviceRef device) const
{
    switch (device.level) {
    case Level::Site: return m_ports.system.Sites()->findByID(device.id) ? device.id : 0;
    case Level::Controller:
    case Level::Programs: {
        const auto c = m_ports.system.Controllers()->findByID(device.id);
        return c ? c->LocationID() : 0;
    }
    default: return 0;
    }
}

// Unlike siteOf, this does not look into the model, so the ID may be of a controller already gone;
// AddStations, deleteStations and deleteController look it up before they use it.
qint32 DevicePresenter::controllerOf(DeviceRef device)
{
    return device.level == Level::Controller || device.level == Level::Programs ? device.id : 0;
}

// A limit reached: the program's own box (time-out 15 s), or the warning box.
void DevicePresenter::refusal(int text, bool hundred)
{
    const TextProvider& t = *m_seams.texts;
    // Site and controller limits pass true; the station refusals pass false.
    if (hundred) {
        showLimitBox(*m_seams.boxes, t, text);
    } else {
        m_boxes.warningBox(t.text(text));
    }
}

// ---- Add ------------------------------------------------------------------------------------------

void DevicePresenter::AddDevice(const QString& tabKey, DeviceRef shown)
{
    const Level level = shown.level;
    if (!m_seams.mayAdminister(true)) return;
    // The first letter of the key decides, in either case. An empty key gives a null character
    // that matches no branch, so nothing happens.
    const QChar letter = tabKey.isEmpty() ? QChar() : tabKey.at(0).toUpper();
    const TextProvider& t = *m_seams.texts;
    DeviceChoice choice = DeviceChoice::Cancelled;
    // A site is the one thing to add here, so a yes or no question takes the place of the device
    // box.
    const bool siteQuestion = letter == u'S' || (letter == u'H' && level == Level::System);
    if (siteQuestion) {
        const int answer = m_seams.boxes->msgBox(t.text(780), MessageBoxes::YesNo, MessageBoxes::Question, t.text(781));
        choice = answer == MessageBoxes::Yes ? DeviceChoice::Site : DeviceChoice::Cancelled;
    } else if (letter == u'L' || letter == u'C' || letter == u'Y' || letter == u'H') {
        const DeviceRows rows =
            letter == u'H' && level == Level::Controller ? DeviceRows::Stations : DeviceRows::Controller;
        choice = m_boxes.addDeviceBox(rows);
    }
    if (choice != DeviceChoice::Cancelled) AddChosenDevice(choice, shown);
}

void DevicePresenter::AddChosenDevice(DeviceChoice choice, DeviceRef shown)
{
    switch (choice) {
    case DeviceChoice::Site: AddSite(); break;
    case DeviceChoice::Controller: AddController(siteOf(shown)); break;
    case DeviceChoice::Stations: AddStations(controllerOf(shown)); break;
    default: break;
    }
}

void DevicePresenter::AddSite()
{
    // The editor checks the limit itself, so a full system is read from its result.
    const DeviceChange made = editor().AddSite();
    if (made.refused()) {
        refusal(made.refusalText, true);
        return;
    }
    // The site is already made at this point; the message undoes nothing and the new site is shown
    // either way.
    if (made.anotherHardwire && !m_ports.ops.run(op::HasModemPort)) {
        const TextProvider& t = *m_seams.texts;
        // As the wizard says it: where the modem port is chosen.
        m_seams.boxes->msgBox(t.text(1531), MessageBoxes::OkOnly, MessageBoxes::Information, t.text(1016));
    }
    m_view.showDevice({Level::Site, made.id}, QStringLiteral("H"), -1);
}

void DevicePresenter::AddController(qint32 siteID)
{
    if (!siteID) return;
    DeviceEditor edit = editor();
    // With activation true this tests the count of controllers alone. The limit on the number
    // waits for the user's answer, because activating the site interface uses its existing number
    // 1.
    if (const DeviceChange room = edit.canAddController(siteID, true); room.refused()) {
        refusal(room.refusalText, true);
        return;
    }
    bool activation = false;
    if (edit.asksSiteInterface(siteID)) {
        const TextProvider& t = *m_seams.texts;
        activation = m_seams.boxes->msgBox(t.text(786), MessageBoxes::YesNo, MessageBoxes::Question, t.text(787)) ==
                     MessageBoxes::Yes;
    }
    if (!activation) {
        // A new controller needs a number of its own, so a site with fewer than 100 controllers
        // can still be refused here.
        if (const DeviceChange number = edit.canAddController(siteID, false); number.refused()) {
            refusal(number.refusalText, true);
            return;
        }
    }
    const auto [model, count] = m_boxes.controllerBox();
    if (count <= 0) return;
    const DeviceChange made =
        activation ? edit.ActivateSiteInterface(siteID, model, count) : edit.AddController(siteID, model, count);
    if (made.refused()) refusal(made.refusalText, true);
    if (!made.done()) return;
    m_view.showDevice({Level::Controller, made.id}, QStringLiteral("H"), -1);
}

void DevicePresenter::AddStations(qint32 controllerID)
{
    if (!controllerID || !m_ports.system.Controllers()->findByID(controllerID)) return;
    DeviceEditor edit = editor();
    const DeviceChange room = edit.canAddStations(controllerID);
    // A refusal is explained to the user; Nothing, for a model that takes no stations, ends the
    // command silently.
    if (room.refused()) refusal(room.refusalText, false);
    if (!room.done()) return;
    const auto c = m_ports.system.Controllers()->byID(controllerID);
    const int held = int(c->Stations()->count());
    const int k = m_boxes.addStationsBox(c->ControllerType(), held);
    // The order counts: a cancelled box gives 0 and must stop before the editor is called. With 6
    // stations held before, row 5 is shown, as rows count from 0; with none held, -1 is passed.
    if (k <= 0 || !edit.AddStations(controllerID, k).done()) return;
    // The last station held before the new ones is the one shown.
    m_view.showDevice({Level::Controller, controllerID}, QStringLiteral("H"), held > 0 ? held - 1 : -1);
}

// ---- Delete ---------------------------------------------------------------------------------------

void DevicePresenter::DeleteDevice(const QString& tabKey, DeviceRef shown)
{
    const Level level = shown.level;
    if (!m_seams.mayAdminister(true)) return;
    const QChar letter = tabKey.isEmpty() ? QChar() : tabKey.at(0).toUpper();
    const TextProvider& t = *m_seams.texts;
    DeviceChoice choice = DeviceChoice::Cancelled;
    if (letter == u'S' || (letter == u'H' && level == Level::System)) {
        m_seams.boxes->msgBox(t.text(789), MessageBoxes::OkOnly, MessageBoxes::Exclamation, t.text(357));
        return;
    }
    // The target is plain, so no device box is shown; deleteSite still asks first. On tab L with a
    // controller shown, siteOf leads to that controller's site.
    if (letter == u'L' || (letter == u'H' && level == Level::Site)) {
        choice = DeviceChoice::Site;
    } else if (letter == u'C' || letter == u'Y' || letter == u'H') {
        // H at the system or a site was dealt with above, so H here means a controller or its
        // programs.
        const DeviceRows rows = letter == u'H' ? DeviceRows::Stations : DeviceRows::Controller;
        choice = m_boxes.deleteDeviceBox(rows);
    }
    if (choice != DeviceChoice::Cancelled) deleteChosen(choice, shown);
}

namespace {

// A device as the tree names it: "(03) North".
QString deviceLabel(qint32 localID, const QString& name)
{
    return QLatin1Char('(') + GlobalValues::FormatID2(localID) + QStringLiteral(") ") + name;
}

} // namespace

bool DevicePresenter::confirmDelete(const QString& question)
{
    return m_seams.boxes->msgBox(question, MessageBoxes::YesNo, MessageBoxes::Question, m_seams.texts->text(357)) ==
           MessageBoxes::Yes;
}

void DevicePresenter::deleteChosen(DeviceChoice choice, DeviceRef shown)
{
    switch (choice) {
    case DeviceChoice::Stations: deleteStations(controllerOf(shown)); break;
    case DeviceChoice::Controller: deleteController(controllerOf(shown)); break;
    case DeviceChoice::Site: deleteSite(siteOf(shown)); break;
    default: break;
    }
}

void DevicePresenter::deleteStations(qint32 controllerID)
{
    DeviceEditor edit = editor();
    if (!controllerID || !m_ports.system.Controllers()->findByID(controllerID)) return;
    // Nothing to remove is said first; then the count is chosen, and the question names the
    // stations it takes.
    const DeviceChange room = edit.canRemoveStations(controllerID);
    if (room.refused()) refusal(room.refusalText, false);
    if (!room.done()) return;
    const auto c = m_ports.system.Controllers()->byID(controllerID);
    const qint32 held = c->NumberOfStations();
    const int k = m_boxes.removeStationsBox(c->ControllerType(), held);
    if (k <= 0) return;
    // The highest numbers go: taking 4 of 12 stations names 12 - 4 + 1 = 9 to 12. The name is
    // filled in last, so a "%1" inside it is not taken for a place marker.
    const QString question = m_seams.texts->text(1210)
                                 .arg(held - k + 1)
                                 .arg(held)
                                 .arg(isolated(deviceLabel(c->LocalID(), c->ControllerName())));
    if (!confirmDelete(question) || !edit.DeleteStations(controllerID, k).done()) return;
    m_view.showDevice({Level::Controller, controllerID}, QStringLiteral("H"), -1);
}

void DevicePresenter::deleteController(qint32 controllerID)
{
    if (!controllerID || !m_ports.system.Controllers()->findByID(controllerID)) return;
    const auto c = m_ports.system.Controllers()->byID(controllerID);
    const auto site = m_ports.system.Sites()->findByID(c->LocationID());
    // Both labels go into one arg call, so a "%2" in the controller's name is not replaced by the
    // site. A site that is not found gives an empty label.
    const QString question =
        m_seams.texts->text(1209).arg(isolated(deviceLabel(c->LocalID(), c->ControllerName())),
                                      site ? isolated(deviceLabel(site->LocalID(), site->SiteName())) : QString());
    if (!confirmDelete(question)) return;
    // Number 1 leaves an empty site interface behind and any other controller is gone, so the
    // screen goes to the site in both cases.
    const DeviceChange gone = editor().DeleteController(controllerID);
    if (gone.done()) m_view.showDevice({Level::Site, gone.id}, QString(), -1);
}

void DevicePresenter::deleteSite(qint32 siteID)
{
    if (!siteID) return;
    const auto site = m_ports.system.Sites()->byID(siteID);
    if (!confirmDelete(m_seams.texts->text(1208).arg(isolated(deviceLabel(site->LocalID(), site->SiteName()))))) return;
    const DeviceChange gone = editor().DeleteSite(siteID);
    // Errors and outcome are read apart: failed removals are listed one to a line, and the screen
    // still moves to the system if the outcome is Done.
    if (!gone.errors.isEmpty())
        m_seams.boxes->msgBox(gone.errors.join(QLatin1Char('\n')), MessageBoxes::OkOnly, MessageBoxes::Critical,
                              m_seams.texts->text(649));
    if (gone.done()) m_view.showDevice({Level::System, gone.id}, QString(), -1);
}

} // namespace zamo::programming
