// Makes the template database a new user starts from: every table of the current schema, the schema
// version, a network identity drawn for it (a new network begun from it draws its own) and one system
// with its default settings, no sites.
//
//   zamo_maketemplate <output file>
//
// An existing output file is replaced.
#include "zamcore/DbSchema.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: zamo_maketemplate <output file>\n";
        return 2;
    }
    const QString path = args.at(1);
    // Made beside the target and renamed over it, so that a failed run never leaves half a file
    // where the build expects the template.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        zam::db::Schema::createTemplate(partial);
    } catch (const zam::ZamError& e) {
        err << "zamo_maketemplate: " << e.description() << '\n';
        return 1;
    }
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        err << "zamo_maketemplate: cannot replace " << path << '\n';
        QFile::remove(partial);
        return 1;
    }
    if (!QFile::rename(partial, path)) {
        err << "zamo_maketemplate: cannot write " << path << '\n';
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
