#pragma once

#include "core/FileChooser.h"

#include <functional>
#include <memory>
#include <utility>

namespace zamtest {

// A user's answers to the program's file dialogs: each dialog asks the function set for it (the
// dialog's title and the folder it shows first); one without a function chooses none.
class ScriptedFiles final : public zamo::FileChooser {
public:
    using Answer = std::function<QString(const QString& title, const QString& startFolder)>;

    QString folder(const QString& title, const QString& startFolder) override
    {
        return folders ? folders(title, startFolder) : QString();
    }
    QString databaseFile(const QString& title, const QString& startFolder) override
    {
        return databaseFiles ? databaseFiles(title, startFolder) : QString();
    }

    Answer folders;
    Answer databaseFiles;
};

// Files whose folder dialog answers as given.
inline std::shared_ptr<ScriptedFiles> answeringFolders(ScriptedFiles::Answer answer)
{
    auto files = std::make_shared<ScriptedFiles>();
    files->folders = std::move(answer);
    return files;
}

// Files whose database file dialog answers as given.
inline std::shared_ptr<ScriptedFiles> answeringDatabaseFiles(ScriptedFiles::Answer answer)
{
    auto files = std::make_shared<ScriptedFiles>();
    files->databaseFiles = std::move(answer);
    return files;
}

} // namespace zamtest
