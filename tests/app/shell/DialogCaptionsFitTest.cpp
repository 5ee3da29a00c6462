// The program's dialogs with its own text tables in each of its five languages: every caption fits
// its control. With ZAMO_SCREENSHOTS set to a folder, each dialog is also saved there as a picture.
#include "CaptionsFit.h"
#include "CoreFixture.h"

#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "dialogs/CommandDialogs.h"
#include "dialogs/NoteDialogs.h"
#include "dialogs/frmDisplayList.h"
#include "dialogs/frmStatusWindow.h"
#include "programming/scheduling/frmAddNonWW.h"
#include "reports/PrintMgr.h"
#include "reports/frmPrintHomeOptions.h"
#include "reports/frmPrintOverviewOptions.h"
#include "reports/frmPrintProgramOptions.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/frmAutoSyncMessage.h"
#include "syncui/frmCommProgress.h"
#include "syncui/frmSyncDialogBox.h"
#include "ui/Modal.h"
#include "verification/frmVerifyReminder.h"

#include "zamcore/cSystem.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using MakeDialog = std::function<std::unique_ptr<QDialog>(zamo::AppServices&)>;

// A dialog given the program's texts alone.
template <class Dialog>
MakeDialog worded()
{
    return [](zamo::AppServices& s) { return std::make_unique<Dialog>(*s.texts, nullptr); };
}

// What a window below is given and keeps for as long as it lives, made over the run's context.
template <class Part>
struct Holding {
    template <class From, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<From>, Holding>>>
    explicit Holding(From&& from) : held(std::forward<From>(from))
    {}
    Part held;
};

// A printout's options dialog as its command opens it, with the ports the screen keeps for it: the
// texts come with the opening, which the test's modal seam returns from at once.
template <class Dialog>
struct PrintOptionsWindow : private Holding<zamo::PrintOptionsOfRun>, public Dialog {
    explicit PrintOptionsWindow(zamo::AppServices& s) : Holding(s), Dialog(held.ports(), nullptr) {}
};

// A window made over the run's context.
template <class Window>
MakeDialog made()
{
    return [](zamo::AppServices& s) { return std::make_unique<Window>(s); };
}

// The list window with the run's texts, communication report and runner of long work.
struct ListWindow : public zamo::frmDisplayList {
    explicit ListWindow(zamo::AppServices& s) : frmDisplayList({*s.texts, zamo::commReportOf(s), *s.longWork}, nullptr)
    {}
};

// The status window with the modal seam and owner of the run.
struct StatusWindow : private Holding<zamo::ui::ServicesModal>, public zamo::frmStatusWindow {
    explicit StatusWindow(zamo::AppServices& s) : Holding(s), frmStatusWindow({*s.texts, *s.boxes, held, held}, nullptr)
    {}
};

template <class Dialog>
MakeDialog opened()
{
    return [](zamo::AppServices& s) {
        auto dialog = std::make_unique<PrintOptionsWindow<Dialog>>(s);
        dialog->showModal();
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
}

// A synchronization window with the manager of its run, as the run shows it at its end: the longest
// of the run's own messages (the disconnection) in both lines.
template <class Dialog>
struct SyncWindow : private Holding<zamo::SyncMgr>, public Dialog {
    explicit SyncWindow(zamo::AppServices& s)
        : Holding(zamo::syncMgrPortsOf(s)), Dialog(*s.texts, *s.busy, s.testMode, held, nullptr)
    {}
};

template <>
struct SyncWindow<zamo::frmCommProgress> : private Holding<zamo::SyncMgr>, public zamo::frmCommProgress {
    explicit SyncWindow(zamo::AppServices& s)
        : Holding(zamo::syncMgrPortsOf(s)), frmCommProgress(*s.texts, s.testMode, held, nullptr)
    {}
};

template <class Dialog>
MakeDialog duringARun()
{
    return [](zamo::AppServices& s) {
        auto dialog = std::make_unique<SyncWindow<Dialog>>(s);
        dialog->ChangeHubMessageTo(s.T(841));
        dialog->ChangeControllerMessageTo(s.T(842));
        return std::unique_ptr<QDialog>(std::move(dialog));
    };
}

// Every dialog of the program that opens on its own texts, by the name its picture is saved under.
const std::vector<std::pair<QString, MakeDialog>>& dialogs()
{
    static const std::vector<std::pair<QString, MakeDialog>> table{
        {QStringLiteral("verify-reminder"),
         [](zamo::AppServices& s) {
             return std::make_unique<zamo::frmVerifyReminder>(*s.texts, s.verifyMgr.get(), nullptr);
         }},
        {QStringLiteral("on-off"), worded<zamo::frmOnOffDialog>()},
        {QStringLiteral("input-setting"),
         [](zamo::AppServices& s) { return std::make_unique<zamo::frmInputSetting>(*s.texts, *s.boxes, nullptr); }},
        {QStringLiteral("program-select"), worded<zamo::frmProgramSel>()},
        {QStringLiteral("station-select"), worded<zamo::frmStationSel>()},
        {QStringLiteral("sensor"), worded<zamo::frmSensorDialogBox>()},
        {QStringLiteral("note-input"), worded<zamo::frmNoteInput>()},
        {QStringLiteral("edit-list"), worded<zamo::frmEditList>()},
        {QStringLiteral("display-list"), made<ListWindow>()},
        {QStringLiteral("status-window"), made<StatusWindow>()},
        {QStringLiteral("print-home"), opened<zamo::frmPrintHomeOptions>()},
        {QStringLiteral("print-overview"), opened<zamo::frmPrintOverviewOptions>()},
        {QStringLiteral("print-program"), opened<zamo::frmPrintProgramOptions>()},
        {QStringLiteral("auto-sync-notice"), worded<zamo::frmAutoSyncMessage>()},
        {QStringLiteral("sync-config"), worded<zamo::frmSyncConfig>()},
        {QStringLiteral("sync-progress"), duringARun<zamo::frmCommProgress>()},
        {QStringLiteral("sync-dialog"), duringARun<zamo::frmSyncDialogBox>()},
        {QStringLiteral("non-water-window"),
         [](zamo::AppServices& s) {
             // Prepared as the Programming screen prepares a new window: the add button alone shows.
             auto dialog = std::make_unique<zamo::programming::frmAddNonWW>(*s.texts, *s.boxes, nullptr);
             zamo::programming::NonWaterDialogSetup setup;
             setup.caption = s.texts->text(170);
             setup.startDate = setup.earliest = setup.endEarliest = QDate(2026, 12, 1);
             setup.endDate = QDate(2026, 12, 2);
             setup.latest = setup.endLatest = QDate(2036, 12, 31);
             setup.startTime = QTime(9, 0);
             setup.endTime = QTime(17, 0);
             setup.timeFormat = QStringLiteral("HH:mm");
             // Its OK is not pressed here; a check that takes everything stands for the panel's.
             static struct : zamo::programming::NonWaterEntryCheck {
                 bool accept(const zamo::programming::NonWaterDialogValues&) override { return true; }
             } takesAll;
             dialog->prepare(setup, takesAll);
             return dialog;
         }},
    };
    return table;
}

} // namespace

TEST(DialogCaptions, fit_withTheProgramsTables_inEveryLanguage)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    for (int language = 0; language <= 4; ++language) {
        SCOPED_TRACE(language);
        zamtest::CoreServices c;
        c.services.texts = zamo::createTextProvider(language);
        c.services.system = std::make_shared<zam::cSystem>();
        c.services.commReport = std::make_shared<zamo::CommReport>(c.services.clock);
        c.services.execDialog = [](QDialog&) { return 0; };
        for (const auto& [name, make] : dialogs()) {
            SCOPED_TRACE(name.toStdString());
            std::unique_ptr<QDialog> dialog = make(c.services);
            zamtest::lookAtCaptions(*dialog, name + u'-' + zamo::languageCode(language));
        }
    }
}
