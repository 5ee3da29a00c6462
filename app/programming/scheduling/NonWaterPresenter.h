#pragma once

// The non-water windows panel's presenter: it lists the windows of the device shown, tells the panel
// which window a click on the grid chose, and adds, rewrites and deletes windows through the window
// dialog; the panel hands back the window chosen with Edit and Delete. An administrator's work: a
// normal user can look but not change.

#include "NonWaterContent.h"
#include "programming/ProgramContent.h"

#include <functional>
#include <memory>

namespace zam {
class cSystem;
class CVerifyMgr;
class NonWaterWindows;
} // namespace zam

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace programming {

// What the presenter asks of the panel's widgets.
class NonWaterView {
public:
    virtual ~NonWaterView() = default;
    // The caption, the header and the rows (with one empty row after them); Edit and Delete off.
    virtual void showWindows(const NonWaterContent& content) = 0;
    virtual void setEditDeleteEnabled(bool enabled) = 0;
    // Add for administrators only.
    virtual void setAddEnabled(bool enabled) = 0;
    // The selection shows always once a window was chosen; before, only while the grid has the focus.
    virtual void setSelectionAlwaysShown(bool always) = 0;
    // The window Edit and Delete act on (its ID; 0 none).
    virtual void chooseWindow(qint32 windowID) = 0;
};

class NonWaterPresenter {
public:
    struct Seams : PresenterSeams {
        // Shows the window dialog modally; its OK asks `check`, which gives whether it may close.
        std::function<void(const NonWaterDialogSetup& setup, NonWaterEntryCheck& check)> showDialog;
    };

    NonWaterPresenter(ScreenPorts ports, Seams seams, NonWaterView& view);

    // The panel for the device shown: its windows, none of them chosen.
    void ShowNonWaterWindows(DeviceRef device);
    void FillNonWaterWindowGrid();
    void RefreshNonWaterWindows() { FillNonWaterWindowGrid(); }
    // A click on a grid cell: row 0 is the first window (-1 the header, past the windows the empty row),
    // cellText the clicked cell's text; an empty cell chooses no window.
    void SelectNonWaterWindow(int row, const QString& cellText);
    void AddNonWaterWindow();
    // Edit and Delete act on the window with that ID (0: none was chosen, nothing happens).
    void EditNonWaterWindow(qint32 windowID);
    void DeleteNonWaterWindow(qint32 windowID);

    // The dialog's OK on each path: refused with a message unless each date lies in the range the
    // dialog was set up with and the end comes after the start; otherwise written into the model, the
    // save mark set and the grid refilled.
    bool acceptAdd(const NonWaterDialogSetup& setup, const NonWaterDialogValues& values);
    bool acceptEdit(qint32 windowID, const NonWaterDialogSetup& setup, const NonWaterDialogValues& values);

    const NonWaterContent& content() const { return m_content; }
    // The owner's windows (null when the device is gone).
    zam::NonWaterWindows* windows() const;
    Level level() const { return m_level; }

private:
    bool valid(const NonWaterDialogSetup& setup, const NonWaterDialogValues& values) const;
    void markVerificationDue();

    ScreenPorts m_ports;
    Seams m_seams;
    NonWaterView& m_view;
    NonWaterContent m_content;
    Level m_level = Level::System;
    qint32 m_deviceID = 0;
};

} // namespace programming
} // namespace zamo
