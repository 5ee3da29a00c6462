#pragma once

// The non-water windows panel (fraNonWW in fraDeviceConfiguration): the grid of the device's windows
// and the Add, Edit and Delete buttons. A click or the arrow keys choose a window, Enter or a
// double click edit it, the Delete key asks as the button does. NonWaterPresenter holds the rules.

#include "NonWaterPresenter.h"

#include "ui/FillScope.h"

#include <QFrame>

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace zamo {

class MessageBoxes;

namespace programming {

class NonWaterPanel : public QFrame, public NonWaterView {
    Q_OBJECT
public:
    NonWaterPanel(MessageBoxes& boxes, QWidget* parent);
    void setMgr(NonWaterPresenter* mgr) { m_mgr = mgr; }

    // NonWaterView
    void showWindows(const NonWaterContent& content) override;
    void setEditDeleteEnabled(bool enabled) override;
    void setAddEnabled(bool enabled) override;
    void setSelectionAlwaysShown(bool always) override;
    void chooseWindow(qint32 windowID) override { m_chosenWindow = windowID; }

    QTableWidget* grid() const { return m_flexNonWW; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row, int column);
    void guarded(const char* procedure, const std::function<void()>& fn);

    MessageBoxes& m_boxes;
    NonWaterPresenter* m_mgr = nullptr;
    QGroupBox* m_fraNonWW = nullptr;
    QTableWidget* m_flexNonWW = nullptr;
    QPushButton* m_cmdAddNonWW = nullptr;
    QPushButton* m_cmdEditNonWW = nullptr;
    QPushButton* m_cmdDeleteNonWW = nullptr;
    ui::FillState m_fill;
    bool m_selectionAlways = false;
    // The window the last click chose, which Edit and Delete act on (0 none).
    qint32 m_chosenWindow = 0;
};

} // namespace programming
} // namespace zamo
