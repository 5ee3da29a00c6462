#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace zam {
class cSystem;
class SettingsStore;
} // namespace zam

namespace zamo {

class CommLog;
class DatabaseLock;
class FileChooser;
class LongWork;
class MessageBoxes;
class TextProvider;

// What the database file's upkeep and its life as a file (DatabaseFile.h) reach of
// the run: the settings the last opened network is recorded in, the texts and boxes the user reads,
// the log, the progress window's runner, the open network, and the seams that ask for a folder or a
// file. The slots are read at each use (the start-up fills some of them after the check of the
// file), and the three the run writes, the lock held on the file, whether the run began from the
// template and where a save kept the network in a new file, are written into their slots. The run's are made by
// databaseFilePortsOf (AppServices.h).
struct DatabaseFilePorts {
    const std::shared_ptr<zam::SettingsStore>& settings;
    const std::shared_ptr<TextProvider>& texts;
    const std::shared_ptr<MessageBoxes>& boxes;
    const std::shared_ptr<CommLog>& commLog;
    const std::shared_ptr<LongWork>& longWork;
    const std::shared_ptr<zam::cSystem>& system;
    std::shared_ptr<DatabaseLock>& databaseLock;
    bool& databaseFromTemplate;
    QString& networkKeptIn;
    const std::shared_ptr<FileChooser>& files;
    // Called with the hidden file a kept copy was written into, before it is checked (tests only).
    const std::function<void(const QString& written)>& keptCopyWritten;

    // Text N of the texts.
    QString T(int number) const;
};

} // namespace zamo
