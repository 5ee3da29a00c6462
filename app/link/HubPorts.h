#pragma once

#include <memory>

namespace zam {
class Clock;
class SettingsStore;
} // namespace zam

namespace zamo {

class CommLog;
class MessageBoxes;
struct SyncFlags;
class TextProvider;

// What every part of the link and the synchronization reads: the program's texts and boxes, and the
// clock that dates what it writes. Each is the run's slot, read at its use (the boxes and texts come
// after the parts at start-up); the run's context, or a test's own, outlives the part.
struct BasicPorts {
    const std::shared_ptr<TextProvider>& texts;
    const std::shared_ptr<MessageBoxes>& boxes;
    const std::shared_ptr<zam::Clock>& clock;
};

// What a link object reaches outside its port: the settings (baud rate), the clock of the log's
// dates, the texts and boxes of a port that cannot be set up, the communication log and the flags
// the synchronization raises. Each is taken when the link object is made; any may be empty except
// the log and the flags.
struct HubPorts : BasicPorts {
    const std::shared_ptr<zam::SettingsStore>& settings;
    const std::shared_ptr<CommLog>& commLog;
    const std::shared_ptr<SyncFlags>& syncFlags;
};

} // namespace zamo
