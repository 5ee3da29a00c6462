#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zamo {

struct AppServices;

// The about box: product name and description, version, the irrigation specialist's name and
// phone from the open network, and a button that opens the maker's web page (shown only once the
// settings give a real address, HelpMgr's webSiteAddress).
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(AppServices& services, QWidget* owner = nullptr);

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
    AppServices& m_services;
    QLabel* m_productName;
    QLabel* m_description;
    QLabel* m_version;
    QLabel* m_specialistName;
    QLabel* m_specialistPhone;
    QPushButton* m_ok;
    QPushButton* m_www;
};

} // namespace zamo
