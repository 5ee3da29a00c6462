#pragma once

// What the transmission and command tests share: the synchronization windows played by a script
// (the dialog's first activation runs the loop at once, a Cancel can be pressed when a chosen message
// shows, the command dialogs answer from a queue, the status window runs the marking job), and a
// network of one or two sites whose site interface is the simulated one on a pseudo-terminal.

#include "CompileTestSupport.h"
#include "RecordingSyncRecords.h"

#include "core/CommLog.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "link/clsHub.h"
#include "sync/CommReportSink.h"
#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "sync/SyncWindows.h"

#include "PtyLink.h"
#include "PtySiteInterface.h"

#include "zamcore/cAlarm.h"
#include "zamcore/cVerFunctions.h"

#include <QCoreApplication>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace zamtest {

class ScriptedWindows : public zamo::SyncWindows {
public:
    zamo::SyncMgr* mgr = nullptr;
    zamo::FieldCommands* commands = nullptr;

    // ---- what happened ----
    QStringList hubMessages, controllerMessages;
    int dialogsShown = 0, modelessShown = 0, unloads = 0, reportButtons = 0, listsShown = 0, commReportInits = 0;
    int animationStarts = 0, animationStops = 0, statusJobs = 0, timerStops = 0, timerStarts = 0;
    std::vector<zamo::DeviceRef> statusCalls;
    QStringList dialogLabels;
    std::vector<int> stationLimits;                    // the highest station each station choice offered
    std::vector<qint32> dialogControllers;             // the controller each program or station choice offered
    std::vector<zamo::SeasonAdjustLimit> seasonLimits; // the limit each season-adjust window was given

    // ---- script ----
    std::deque<int> answers;    // results of the command dialogs, in order
    QString cancelOnMessage;    // a Cancel is pressed when a message containing this shows
    QString failOnMessage;      // a library call fails when a message containing this shows
    int cancelOnOccurrence = 1; // ... at its n-th showing
    int autoSyncAnswer = 1;

    void ShowSyncDialog(bool modeless) override
    {
        ++dialogsShown;
        if (modeless) ++modelessShown;
        mgr->RunDialogTransmission();
    }
    void UnloadSyncDialog() override { ++unloads; }
    void StartSyncAnimation() override { ++animationStarts; }
    void StopSyncAnimation() override { ++animationStops; }
    void ChangeHubMessage(const QString& text) override
    {
        hubMessages << text;
        maybeCancel(text);
    }
    void ChangeControllerMessage(const QString& text) override
    {
        controllerMessages << text;
        maybeCancel(text);
    }
    void ShowReportButton() override { ++reportButtons; }
    void InitCommReport() override
    {
        ++commReportInits;
        zamo::commReportOf(*services).clearRows();
    }
    void ShowDisplayList() override
    {
        ++listsShown;
        // The user's OK clears the failure mark; the rows stay here for the test to read.
        zamo::commReportOf(*services).setCommError(false);
    }
    void HideDisplayList() override {}
    int ShowOnOffDialog(const QString& name) override { return next(name); }
    int ShowProgramSelect(qint32 controllerID) override
    {
        dialogControllers.push_back(controllerID);
        return next(QStringLiteral("program"));
    }
    int ShowStationSelect(qint32 controllerID, const QString& name, int highestStation) override
    {
        dialogControllers.push_back(controllerID);
        stationLimits.push_back(highestStation);
        return next(name);
    }
    // The script's percentage as a window that did not check it would return it; the limit the
    // window was given is kept for the test.
    int InputSeasonAdjust(const QString& name, int, const zamo::SeasonAdjustLimit& limit) override
    {
        seasonLimits.push_back(limit);
        return next(name);
    }
    int InputRainOffDays(const QString& name) override { return next(name); }
    int InputRunTime(zam::EnumControllerType) override { return next(QStringLiteral("run time")); }
    bool ShowSyncStatus(zamo::DeviceRef device) override
    {
        ++statusJobs;
        statusCalls.push_back(device);
        try {
            commands->MarkForFullSync(device);
            return true;
        } catch (const zam::ZamError&) {
            return false;
        }
    }
    int ShowAutoSyncMessage() override { return autoSyncAnswer; }
    void setSyncTimerEnabled(bool on) override { ++(on ? timerStarts : timerStops); }
    void pumpEvents() override { QCoreApplication::processEvents(); }

    zamo::AppServices* services = nullptr;

private:
    int next(const QString& label)
    {
        dialogLabels << label;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected dialog: " << label.toStdString();
            return -1;
        }
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void maybeCancel(const QString& text)
    {
        if (!failOnMessage.isEmpty() && text.contains(failOnMessage)) {
            failOnMessage.clear();
            // A lookup of a controller the network does not hold: the library raises its own error.
            services->system->Controllers()->Item(QStringLiteral("CON99"));
        }
        if (cancelOnMessage.isEmpty() || !text.contains(cancelOnMessage)) return;
        if (--cancelOnOccurrence > 0) return;
        cancelOnMessage.clear();
        mgr->CancelTransmission();
    }
};

// One site "North Field" (ID 1, hardwire) with the simulated site interface on a pseudo-terminal as
// port 1, the program's texts in the language chosen (English unless a test sets it before SetUp), a
// recording stamp writer and the communication report.
class SyncRunFixture : public ::testing::Test, public CompileFixture {
protected:
    void SetUp() override { startSim({}); }
    // The simulated site interface behind a Hayes modem. The link's clock runs five times faster than
    // the simulator's: the link's 1100-ms guard time is the simulator's 220 ms, against its guard of 100.
    static simsi::SiteInterface::Options behindAModem()
    {
        simsi::SiteInterface::Options options;
        options.modem = true;
        options.guardMs = 100;
        return options;
    }
    void startSim(simsi::SiteInterface::Options options)
    {
        sim = std::make_unique<simsi::PtySiteInterface>(options);
        std::string error;
        if (!sim->start(&error)) GTEST_SKIP() << "no pseudo-terminal could be had: " << error;
        zamtest::linkThroughPty(services, settings, sim->slavePath());
        zamtest::noDeviceOn(*settings, 2);
        programTexts = zamo::createTextProvider(language);
        services.texts = programTexts;
        boxes = std::make_shared<ScriptedBoxes>(programTexts);
        services.boxes = boxes;
        services.commLog = log;
        services.syncFlags = std::make_shared<zamo::SyncFlags>();
        services.commReport = std::make_shared<zamo::CommReport>(clock);
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.hasPrivilege = [](zamo::Privilege, bool) { return true; }; // an administrator
        services.system->setBaseUnitPort(1);
        services.system->setSystemName(QStringLiteral("Valley Farm"));
        services.system->setSystemID(1);
        services.system->Sites()->setCurrentKey(QStringLiteral("SIT1"));
        clock->set(zam::DateTime::fromParts(2026, 12, 12, 9, 30));
        sink = std::make_unique<zamo::CommReportSink>(services.commReport);
        mgr = std::make_unique<zamo::SyncMgr>(zamo::syncMgrPortsOf(services), sink.get());
        mgr->setWindows(&windows);
        mgr->setRecords(records);
        commands = std::make_unique<zamo::FieldCommands>(zamo::fieldCommandPortsOf(services), *mgr);
        windows.mgr = mgr.get();
        windows.commands = commands.get();
        windows.services = &services;
    }
    void TearDown() override
    {
        if (sim) sim->stop();
    }

    template <class F>
    auto simWith(F&& f)
    {
        return sim->with(std::forward<F>(f));
    }
    std::vector<std::uint16_t> lastTransfer(int localId)
    {
        return simWith([&](simsi::SiteInterface& s) { return s.lastTransfer(localId); });
    }
    int transfers(int localId)
    {
        return simWith([&](simsi::SiteInterface& s) { return s.transferCount(localId); });
    }
    int nibble(int localId, int address)
    {
        return simWith([&](simsi::SiteInterface& s) { return s.nibble(localId, address); });
    }
    const std::vector<zamo::CommReport::Row>& rows() { return zamo::commReportOf(services).rows(); }
    QStringList rowTexts()
    {
        QStringList out;
        for (const auto& r : rows())
            out << r.device + QStringLiteral(" | ") + r.message + QStringLiteral(" | ") + r.status;
        return out;
    }
    static std::vector<std::uint16_t> unsignedWords(const zamo::WordList& w)
    {
        std::vector<std::uint16_t> out;
        for (auto x : w) out.push_back(static_cast<std::uint16_t>(x));
        return out;
    }
    QString T(int n) const { return programTexts->text(n); }

    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    std::shared_ptr<zamo::MemoryCommLog> log = std::make_shared<zamo::MemoryCommLog>();
    std::shared_ptr<zamo::TextProvider> programTexts;
    int language = 0; // 0 English, 1 French, 2 Italian, 3 German, 4 Spanish
    std::unique_ptr<simsi::PtySiteInterface> sim;
    std::unique_ptr<zamo::CommReportSink> sink;
    std::unique_ptr<zamo::SyncMgr> mgr;
    std::unique_ptr<zamo::FieldCommands> commands;
    ScriptedWindows windows;
    zamtest::RecordingSyncRecords records;
    std::vector<std::pair<qint32, qint32>>& stamps = records.stamps;
};

} // namespace zamtest
