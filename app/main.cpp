#include "core/AppServices.h"
#include "home/ProgramMainWindow.h"
#include "shell/MainModule.h"
#include "shell/SingleInstance.h"

#include <QApplication>

#include <QTextStream>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--password-digest") == 0) {
        QTextStream in(stdin), out(stdout), err(stderr);
        return zamo::MainModule::passwordDigestCommand(in, out, err);
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevik Ruvirevudi"));
    QApplication::setApplicationName(QStringLiteral("Zamo"));

    zamo::AppServices services;
    zamo::MainModule module(services);
    zamo::StartOptions options;
    options.arguments = QApplication::arguments().mid(1);
    options.instanceName = zamo::SingleInstance::defaultName();
    options.mainWindow = zamo::makeProgramMainWindow;
    if (!module.Main(options)) return 0;
    return QApplication::exec();
}
