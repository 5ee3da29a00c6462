#pragma once

// The small command dialogs: turn on or off, one number, a program, a station, and the question
// whether to synchronize a site after a sensor setting changed. Each is made once and reused;
// OK and Cancel hide it, except where a window says it unloads. Set-up runs when the window is
// shown (its activation), once per showing.

#include "DialogLogic.h"
#include "zamcore/Enums.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zamo {
class ocxInputDevice;
}

namespace zamo {

class MessageBoxes;
class TextProvider;

class frmOnOffDialog : public QDialog {
    Q_OBJECT
public:
    frmOnOffDialog(const TextProvider& texts, QWidget* owner);

    void setTitleName(const QString& name) { m_titleName = name; }
    bool Cancel() const { return m_cancel; }
    bool TurnOn() const { return m_turnOn; }
    // Cancel unloads the window: the launcher drops it after reading the answer.
    bool unloadRequested() const { return m_unload; }

    // Cancel, Escape: the window's cancel path.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const TextProvider& m_texts;
    QString m_titleName;
    bool m_cancel = true;
    bool m_turnOn = true;
    bool m_initialised = false;
    bool m_unload = false;
    QLabel* m_lblOnOffSelection;
    QRadioButton* m_opnOnSelection;
    QRadioButton* m_opnOffSelection;
    QLabel* m_lblDisclaimer;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

class frmInputSetting : public QDialog {
    Q_OBJECT
public:
    // The boxes say why a value is refused (a season adjust the controllers cannot hold).
    frmInputSetting(const TextProvider& texts, MessageBoxes& boxes, QWidget* owner);

    void setDefaultValue(int value) { m_box.setDefaultValue(value); }
    void setDeviceName(const QString& name) { m_box.setDeviceName(name); }
    void setControllerType(zam::EnumControllerType model) { m_box.setControllerType(model); }
    void setSeasonAdjustLimit(SeasonAdjustLimit limit) { m_box.setSeasonAdjustLimit(std::move(limit)); }
    void SetRainOffBox();
    void SetSeasonAdjustBox();
    void SetNumberStationsBox();
    void SetRunTimeBox();
    int SelectedValue() const { return m_box.SelectedValue(); }
    // One spinner step, as the arrow keys and the spinner buttons give it.
    void stepValue(int direction);
    const InputSettingBox& box() const { return m_box; }
    ocxInputDevice* valueBox() const { return m_txtInputValue; }

    // Cancel, Escape: the window's cancel path.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepared();
    // OK: a percentage the controllers cannot hold is refused in a box and the window stays open.
    void okClicked();

    const TextProvider& m_texts;
    MessageBoxes& m_boxes;
    InputSettingBox m_box;
    QLabel* m_lblInputMsg;
    ocxInputDevice* m_txtInputValue;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

class frmProgramSel : public QDialog {
    Q_OBJECT
public:
    frmProgramSel(const TextProvider& texts, QWidget* owner);

    void seteControllerType(zam::EnumControllerType model) { m_model = model; }
    void setMessage(const QString& text);
    int iSelectedProgram() const { return m_selected; }

    // Cancel, Escape: the window's cancel path.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TextProvider& m_texts;
    // Kept for the caller; the window offers the same programs for every model.
    zam::EnumControllerType m_model = zam::eNoController;
    int m_selected = -1;
    bool m_initialised = false;
    QLabel* m_lblProgramMsg;
    QRadioButton* m_opnProgram[4];
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

class frmStationSel : public QDialog {
    Q_OBJECT
public:
    frmStationSel(const TextProvider& texts, QWidget* owner);

    void clearStations();
    void addStation(const QString& line, qint32 stationNumber);
    void setMessage(const QString& text);
    int iSelectedStation() const { return m_selected; }
    QListWidget* stationList() const { return m_lstStations; }

    // Cancel, Escape: the window's cancel path.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TextProvider& m_texts;
    int m_selected = -1;
    bool m_initialised = false;
    QLabel* m_lblStationMsg;
    QListWidget* m_lstStations;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdCancel;
};

// Its texts are the same in every language.
class frmSensorDialogBox : public QDialog {
    Q_OBJECT
public:
    frmSensorDialogBox(const TextProvider& texts, QWidget* owner);

    // "1" synchronize now, "2" later (also when the user closed the window).
    const QString& Tag() const { return m_tag; }
    // An unload ordered by the program goes through; any other close only hides the window.
    void unload();

    // Cancel, Escape: the window's cancel path.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_tag;
    bool m_unloading = false;
};

} // namespace zamo
