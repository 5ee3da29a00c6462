#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QUrl;

namespace zam {
class cSystem;
}

namespace zamo {

class MessageBoxes;
class TextProvider;
class UrlOpener;

// What the about box shows and reaches beyond itself: its words and the boxes of its guard, the open
// network whose specialist it names (none: no names), the maker's web site (HelpMgr's
// webSiteAddress; empty: no button) and the desktop's handler of an address (none opens nothing).
struct AboutPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    const zam::cSystem* system;
    QString webSite;
    UrlOpener* urls;
};

// The about box: product name and description, version, the irrigation specialist's name and
// phone from the open network, and a button that opens the maker's web page (shown only once the
// settings give a real address, HelpMgr's webSiteAddress).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(AboutPorts ports, QWidget* owner = nullptr);

    // Sets every text from the provider and the open network; runs at each showing.
    void refresh();

    QLabel* lblSpecialistName() const { return m_specialistName; }
    QLabel* lblSpecialistPhone() const { return m_specialistPhone; }
    QLabel* lblVersionNumber() const { return m_version; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdWWW() const { return m_www; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AboutPorts m_ports;
    QLabel* m_productName;
    QLabel* m_description;
    QLabel* m_version;
    QLabel* m_specialistName;
    QLabel* m_specialistPhone;
    QPushButton* m_ok;
    QPushButton* m_www;
};

} // namespace zamo
