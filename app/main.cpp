#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevik Ruvirevudi"));
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zamo"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
