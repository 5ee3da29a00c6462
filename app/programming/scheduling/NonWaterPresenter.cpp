/*
 * Lists the non-water windows of the system, a site or a controller and changes them for a view.
 * ShowNonWaterWindows stores the level and ID of the owner, and windows() looks its list up from
 * these on each call, so no list pointer outlives a call. Adding and editing build a dialog setup
 * and a check; the dialog's OK comes back through that check to acceptAdd or acceptEdit, which
 * write the model, set the save mark and refill the grid. The rows last shown stay in m_content,
 * where a click is turned into a window ID.
 */
#include "NonWaterPresenter.h"

#include "programming/ProgramContent.h"

#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "core/TypedEntry.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/Enums.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo::programming {

namespace {
// The dialog's OK on the add path (no window ID) or on the edit path of one window.
class PresenterEntryCheck final : public NonWaterEntryCheck {
public:
    PresenterEntryCheck(NonWaterPresenter& presenter, const NonWaterDialogSetup& setup, qint32 windowID = 0)
        : m_presenter(presenter), m_setup(setup), m_windowID(windowID)
    {}
    bool accept(const NonWaterDialogValues& values) override
    {
        return m_windowID ? m_presenter.acceptEdit(m_windowID, m_setup, values)
                          : m_presenter.acceptAdd(m_setup, values);
    }

private:
    NonWaterPresenter& m_presenter;
    // Held by reference, so the setup must outlive the check. Both are locals of the add or edit
    // call, the setup declared first, and showDialog has to be modal for them to last.
    const NonWaterDialogSetup& m_setup;
    qint32 m_windowID;
};
} // namespace

NonWaterPresenter::NonWaterPresenter(ScreenPorts ports, Seams seams, NonWaterView& view)
    : m_ports(ports), m_seams(std::move(seams)), m_view(view)
{}

// The pointer stays owned by the system, site or controller. System and site get an empty list
// when they have none; a controller is only read, so null can also mean a controller without a
// list.
zam::NonWaterWindows* NonWaterPresenter::windows() const
{
    zam::cSystem& sys = m_ports.system;
    switch (m_level) {
    case Level::System:
        // Present once a database was opened; a network made in memory gets its list here.
        if (!sys.NonWaterBlocks()) sys.setNonWaterBlocks(std::make_shared<zam::NonWaterWindows>());
        return sys.NonWaterBlocks().get();
    case Level::Site: {
        const auto site = sys.Sites()->findByID(m_deviceID);
        if (!site) return nullptr;
        if (!site->NonWaterBlocks()) site->setNonWaterBlocks(std::make_shared<zam::NonWaterWindows>());
        return site->NonWaterBlocks().get();
    }
    case Level::Controller: {
        const auto controller = sys.Controllers()->findByID(m_deviceID);
        return controller ? controller->NonWaterBlocks().get() : nullptr;
    }
    default: return nullptr;
    }
}

void NonWaterPresenter::markVerificationDue()
{
    if (zam::CVerifyMgr* verify = m_ports.verifyMgr) verify->setNeedToRunVer(true);
}

void NonWaterPresenter::ShowNonWaterWindows(DeviceRef device)
{
    // Level and ID go in before the fill because windows() reads both. The choice is cleared since
    // an ID chosen on the device before does not belong to this one.
    m_level = device.level;
    m_deviceID = device.id;
    m_view.chooseWindow(0);
    FillNonWaterWindowGrid();
}

void NonWaterPresenter::FillNonWaterWindowGrid()
{
    const zam::DateTime today = (m_seams.now ? m_seams.now() : zam::DateTime::now()).datePart();
    m_content = nonWaterContent(windows(), m_level, today, *m_seams.texts,
                                m_seams.shortTimeFormat ? m_seams.shortTimeFormat() : QString());
    m_view.showWindows(m_content);
    m_view.setSelectionAlwaysShown(false);
    // A refill replaces the rows, so Edit and Delete wait for a new click.
    m_view.setEditDeleteEnabled(false);
    m_view.setAddEnabled(m_seams.mayAdminister(false));
}

// The row indexes m_content.rows, so the view must keep the order of the last fill. With three
// windows, rows 0 to 2 choose one, while -1 and 3 clear the choice.
void NonWaterPresenter::SelectNonWaterWindow(int row, const QString& cellText)
{
    if (!windows()) return;
    if (cellText.isEmpty() || row < 0 || row >= int(m_content.rows.size())) {
        m_view.chooseWindow(0);
        return;
    }
    m_view.chooseWindow(m_content.rows[size_t(row)].id);
    m_view.setSelectionAlwaysShown(true);
    m_view.setEditDeleteEnabled(m_seams.mayAdminister(false));
}

void NonWaterPresenter::AddNonWaterWindow()
{
    if (!m_seams.mayAdminister(true)) return;
    const zam::DateTime now = m_seams.now ? m_seams.now() : zam::DateTime::now();
    const NonWaterDialogSetup setup =
        addWindowSetup(m_level, now, *m_seams.texts, m_seams.shortTimeFormat ? m_seams.shortTimeFormat() : QString());
    PresenterEntryCheck check(*this, setup);
    m_seams.showDialog(setup, check);
    // Left with OK or Cancel: a verification is due either way.
    markVerificationDue();
}

void NonWaterPresenter::EditNonWaterWindow(qint32 windowID)
{
    // Looked up before permission is asked: an ID without a window ends here, with no dialog and
    // no verification marked.
    zam::NonWaterWindows* list = windows();
    const auto window = list ? list->findByID(windowID) : nullptr;
    if (!window) return;
    if (!m_seams.mayAdminister(true)) return;
    const zam::DateTime now = m_seams.now ? m_seams.now() : zam::DateTime::now();
    const NonWaterDialogSetup setup = editWindowSetup(m_level, *window, now, *m_seams.texts,
                                                      m_seams.shortTimeFormat ? m_seams.shortTimeFormat() : QString());
    PresenterEntryCheck check(*this, setup, windowID);
    m_seams.showDialog(setup, check);
    markVerificationDue();
}

void NonWaterPresenter::DeleteNonWaterWindow(qint32 windowID)
{
    // The question appears only if the ID still names a window. After No, or with an unknown ID,
    // nothing is removed, yet the grid is refilled and a verification marked.
    zam::NonWaterWindows* list = windows();
    if (!list) return;
    if (!m_seams.mayAdminister(true)) return;
    if (list->findByID(windowID)) {
        const int answer = m_seams.boxes->msgBox(m_seams.texts->text(1013), MessageBoxes::YesNo, MessageBoxes::NoIcon,
                                                 m_seams.texts->text(1014));
        if (answer == MessageBoxes::Yes) {
            list->Remove(zam::NonWaterWindows::keyOf(windowID));
            m_view.chooseWindow(0);
            markUnsaved(m_ports.system, &m_ports.notifier);
        }
    }
    FillNonWaterWindowGrid();
    markVerificationDue();
}

// Stops at the first refusal. The ranges test dates alone, the last test date and time: 08:00 to
// 08:00 on one day passes the ranges and is refused, 08:00 to 08:01 is accepted.
bool NonWaterPresenter::valid(const NonWaterDialogSetup& setup, const NonWaterDialogValues& values) const
{
    // The pickers take any date typed; the ranges they were offered are checked here, whole.
    const DateRange starts{setup.earliest, setup.latest}, ends{setup.endEarliest, setup.endLatest};
    QString refusal;
    if (!starts.holds(values.start.date()))
        refusal = dateRefusalText(*m_seams.texts, values.start.date(), DateRole::Start, starts);
    else if (!ends.holds(values.end.date()))
        refusal = dateRefusalText(*m_seams.texts, values.end.date(), DateRole::End, ends);
    else if (values.end <= values.start)
        refusal = m_seams.texts->text(1087);
    // Empty means accepted, so each refusal above needs a text that is not empty.
    if (refusal.isEmpty()) return true;
    m_seams.boxes->msgBox(refusal, MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_seams.texts->text(792));
    return false;
}

// False keeps the dialog open and comes only from refused values. Without permission or a list the
// answer is true: the dialog closes with nothing written.
bool NonWaterPresenter::acceptAdd(const NonWaterDialogSetup& setup, const NonWaterDialogValues& values)
{
    if (!valid(setup, values)) return false;
    if (!m_seams.mayAdminister(true)) return true;
    zam::cSystem& sys = m_ports.system;
    zam::NonWaterWindows* list = windows();
    if (!list) return true;
    const qint32 id = sys.NextID(zam::WaterWindow_tt);
    const qint32 owner = m_level == Level::System ? sys.SystemID() : m_deviceID;
    // The counter moves only once the window is filed: a failed add leaves it and the save mark.
    list->Add(id, owner, levelNumber(m_level), values.start, values.end, values.repeat, values.note);
    // If NextID gave 7, the window is filed as 7 and the counter set to 8.
    sys.setNextID(zam::WaterWindow_tt, id + 1);
    markUnsaved(sys, &m_ports.notifier);
    RefreshNonWaterWindows();
    return true;
}

bool NonWaterPresenter::acceptEdit(qint32 windowID, const NonWaterDialogSetup& setup,
                                   const NonWaterDialogValues& values)
{
    if (!valid(setup, values)) return false;
    if (!m_seams.mayAdminister(true)) return true;
    // Found again by ID, as the dialog ran since EditNonWaterWindow looked it up; a window gone by
    // now lets the dialog close. The setters come after every check, so a refused entry changes no
    // field.
    zam::NonWaterWindows* list = windows();
    const auto window = list ? list->findByID(windowID) : nullptr;
    if (!window) return true;
    window->setStartTime(values.start);
    window->setEndTime(values.end);
    window->setRepeat(values.repeat);
    window->setNote(values.note);
    markUnsaved(m_ports.system, &m_ports.notifier);
    RefreshNonWaterWindows();
    return true;
}

} // namespace zamo::programming
