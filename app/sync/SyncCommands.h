#pragma once

#include "link/HubPorts.h"
#include "sync/ImageWords.h"
#include "sync/RomGen.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <set>

namespace zam {
class cSystem;
class cController;
class cProgram;
class cRunTime;
class cStartTime;
class cStation;
} // namespace zam

namespace zamo {

class CompileReport;

// What the compile reads: the basic ports (the boxes and texts both needed from the start: the maps
// show their failures in them), the settings store (its time format, read when the commands are
// made) and the open network, each read at its use.
struct SyncCommandPorts : BasicPorts {
    const std::shared_ptr<zam::SettingsStore>& settings;
    const std::shared_ptr<zam::cSystem>& system;
};

// Where a compiled image goes: the controller's interface on its site's link object. The hub list
// provides it; each operation answers whether it succeeded (its own failures it reports itself).
class ControllerBuffers {
public:
    virtual ~ControllerBuffers() = default;
    // A fresh interface for the controller on its site's link object, holding only its header.
    virtual bool AddControllerToHub(qint32 controllerID, bool asRemote) = 0;
    // Every word, in list order, into the interface of the controller under the key, then framed.
    virtual bool AddDataToControllerBuffer(const WordList& words, const QString& controllerKey) = 0;
    // The commands of one sensor of the controller into its interface's command buffer.
    virtual bool AddCommandsToControllerBuffer(qint32 controllerID, qint16 sensorNumber, qint16 response,
                                               qint16 sensorType, qint16 triggerDelay, qint16 shutdownTime) = 0;
};

// What one compile did.
struct CompileResult {
    // Every item the compile chose went into the image and the image reached the buffer.
    bool ok = false;
    // The image reached the controller's buffer (possibly without the items listed in notSent).
    bool handedOver = false;
    // The list handed over, control word first.
    WordList words;
    // Items refused because a value does not fit the controller, each also a report row.
    QStringList notSent;
};

// The synchronization commands; here the compile of one controller: its flagged programming, item by
// item through its model's map, into one word list headed by the control word, handed to the
// controller's interface. Send marks are read and never changed, so every later full synchronization
// sends the same items again.
class SyncCommands {
public:
    SyncCommands(const SyncCommandPorts& ports, ControllerBuffers& buffers, CompileReport* report = nullptr);

    // The time-format setting the clock item carries: the "TimeFormat" setting of the services'
    // settings store when the commands are made, unless set here.
    void setTimeFormatSetting(qint32 v) { m_timeFormat = v; }
    qint32 TimeFormatSetting() const { return m_timeFormat; }

    // Full compile: station settings, flagged start times, run times and water days, and when the
    // controller's own mark is set its clock, season adjust and valve delay and its three sensors.
    CompileResult CompileController(qint32 controllerID);
    // The clock alone.
    CompileResult CompileControllerDateTime(qint32 controllerID);

    // The image of one immediate item command for the controller (off, on, season adjust and valve
    // delay, rain-off days): the model's control word, then the item's words; a model whose image
    // lacks the item (the Dax: season adjust, rain off) gets its control word alone. Nothing when the
    // item was refused (a report row says why) or could not be read (a box did).
    std::optional<WordList> ItemCommandImage(const zam::cController& controller, const RomItem& item);
    // The image of one remote command for the controller's remote-command receiver: the control word
    // of the receiver bank for the station (0 for commands without a station), then the command's
    // words. Nothing when refused or unreadable, as above.
    std::optional<WordList> RemoteCommandImage(const zam::cController& controller, const RemoteCommand& command,
                                               qint32 station);

    // The item builders: each appends the words of one item of the given controller.
    void AddStationConfigWords(ImageWords& words, const zam::cController& controller, const zam::cStation& station,
                               qint32 position);
    void AddStartTimeWords(ImageWords& words, const zam::cController& controller, const zam::cProgram& program,
                           const zam::cStartTime& startTime);
    void AddRunTimeWords(ImageWords& words, const zam::cController& controller, const zam::cProgram& program,
                         const zam::cRunTime& runTime);
    void AddWaterDayWords(ImageWords& words, const zam::cController& controller, const zam::cProgram& program);
    void AddClockWords(ImageWords& words, const zam::cController& controller, bool clockOnly);

    // A transmission starts: each controller's warnings are written once more, once.
    void newRun() { m_warned.clear(); }

    // The sum of 2^i over the program's water-day flags i = 0 (Sunday) to 9 (interval).
    static qint32 waterDayMask(const zam::cProgram& program);
    // The Kelvo master-valve mask: bit i - 1 set for the i-th station (collection order, the first
    // twelve only) whose MasterValve is clear.
    static qint32 kelvoMasterValveMask(const zam::cController& controller);

private:
    CompileResult compile(qint32 controllerID, bool clockOnly);
    // The settings of every station, and the flagged start times, run times and water days of every
    // program.
    void addStationWords(ImageWords& words, const zam::cController& controller);
    void addProgramWords(ImageWords& words, const zam::cController& controller);
    void addItem(ImageWords& words, const zam::cController& controller, const RomItem& item);
    void refused(const zam::cController& controller, const QString& what);
    // A value sent as the nearest the controller holds: an "Ok" row, once per controller and run.
    void warned(const zam::cController& controller, const QString& what);
    void sendSensors(const zam::cController& controller);

    QString T(int number) const;

    SyncCommandPorts m_ports;
    ControllerBuffers& m_buffers;
    CompileReport* m_report;
    RomGen m_romGen;
    qint32 m_timeFormat = 0;
    // State of the compile under way.
    bool m_failed = false;
    QStringList m_notSent;
    std::set<qint32> m_warned;
};

} // namespace zamo
