#include "core/WriteTarget.h"

#include "core/DatabaseFile.h"
#include "core/TextProvider.h"

#include <QDir>
#include <QFileInfo>

namespace zamo {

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
    // The file's life says it, as for every moment that meets a file (the same at an export and a
    // printout).
    using DbFileLife::Condition;
    const Condition found = target == WriteTarget::Folder         ? Condition::Folder
                            : target == WriteTarget::PipeOrDevice ? Condition::Pipe
                                                                  : Condition::Whole;
    const DbFileLife::Reaction r = DbFileLife::reaction(found, DbFileLife::Moment::Export);
    if (r.action != DbFileLife::Action::RefuseTarget) return {};
    return texts.text(r.text).arg(QDir::toNativeSeparators(path));
}

} // namespace zamo
