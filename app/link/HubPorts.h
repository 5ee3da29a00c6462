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

// What a link object reaches outside its port: the settings (baud rate), the clock of the log's
// dates, the texts and boxes of a port that cannot be set up, the communication log and the flags
// the synchronization raises. Each is taken when the link object is made; any may be empty except
// the log and the flags.
struct HubPorts {
    std::shared_ptr<zam::SettingsStore> settings;
    std::shared_ptr<zam::Clock> clock;
    std::shared_ptr<TextProvider> texts;
    std::shared_ptr<MessageBoxes> boxes;
    std::shared_ptr<CommLog> commLog;
    std::shared_ptr<SyncFlags> syncFlags;
};

} // namespace zamo
