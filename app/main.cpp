#include "zamplatform/ProgramFolder.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevik Ruvirevudi"));
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    // An installed program starts on a per-user program folder: give it the template database.
    zam::ProgramFolder::provideFile(QStringLiteral("Data/DareVSample.mdb"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zamo"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
