#pragma once

#include "core/SettingsMgr.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zamo {

class MessageBoxes;
class PasswordMgr;
class TextProvider;
namespace ui {
class ModalRunner;
}

// What the settings dialog uses beyond its controls, each outliving it: its words and boxes, the
// settings whose choices it shows at each showing and the keeper its OK hands the new ones to, and
// the passwords and modal seam of the password window it opens.
struct SettingsPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    const SettingsMgr& current;
    SettingsKeeper& settings;
    PasswordMgr& passwords;
    ui::ModalRunner& modal;
};

// The Software Settings dialog: language, water-flow unit and toolbar captions, and the way to the
// password setting. Its choices are kept pending until OK (applySettingsChoices).
class frmSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmSettings(const SettingsPorts& ports, QWidget* owner = nullptr);

    // The set-up of a showing (captions, current choices); runs once per showing.
    void activate();
    const SettingsChoices& pending() const { return m_pending; }

    QRadioButton* optLanguage(int index) const { return m_language[static_cast<size_t>(index)]; }
    QRadioButton* optWaterFlowSettings(int index) const { return m_unit[static_cast<size_t>(index)]; }
    QCheckBox* chkToolbarTextDisplay() const { return m_toolbarText; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QPushButton* cmdPasswordSetting() const { return m_password; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Set-up, one frame at a time (in the order the controls are made: the tab order).
    void buildInterfaceFrame();
    void buildUnitFrame();
    void buildLanguageFrame();
    void buildButtons();
    void layOutFrames();

    SettingsPorts m_ports;
    QGroupBox* m_uiFrame = nullptr;
    QGroupBox* m_unitFrame = nullptr;
    QGroupBox* m_languageFrame = nullptr;
    QCheckBox* m_toolbarText = nullptr;
    std::array<QRadioButton*, 3> m_unit{};
    std::array<QRadioButton*, 5> m_language{};
    QPushButton* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    SettingsChoices m_pending;
    bool m_activated = false;
};

} // namespace zamo
