#include "core/WriteTarget.h"

#include "core/TextProvider.h"

#include <QDir>
#include <QFileInfo>

namespace zamo {

namespace {
constexpr int kFolderText = 1720;       // "“%1” is a folder, not a file. ..."
constexpr int kPipeOrDeviceText = 1721; // "“%1” is a pipe or a device, not a file. ..."
} // namespace

WriteTarget writeTargetAt(const QString& path)
{
    // The file's status only (stat): a pipe is never opened to find out what it is.
    const QFileInfo info(path);
    if (!info.exists()) return WriteTarget::Absent;
    if (info.isDir()) return WriteTarget::Folder;
    return info.isFile() ? WriteTarget::File : WriteTarget::PipeOrDevice;
}

QString writeTargetRefusal(const TextProvider& texts, const QString& path)
{
    return writeTargetRefusal(texts, path, writeTargetAt(path));
}

QString writeTargetRefusal(const TextProvider& texts, const QString& path, WriteTarget target)
{
    switch (target) {
    case WriteTarget::Folder: return texts.text(kFolderText).arg(QDir::toNativeSeparators(path));
    case WriteTarget::PipeOrDevice: return texts.text(kPipeOrDeviceText).arg(QDir::toNativeSeparators(path));
    default: return {};
    }
}

} // namespace zamo
