#pragma once

#include "core/ScreenType.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zamo {

struct AppServices;
class MenuMgr;
class Operations;
class ScreenMgr;

// Button styles of the toolbar lists.
enum EnumButtonStyle { tbrDefault = 0, tbrCheck = 1, tbrButtonGroup = 2, tbrSeparator = 3 };

// What the toolbar manager needs of the toolbar widget. Pressing a button from here never sends
// its command.
class ToolbarView {
public:
    virtual ~ToolbarView() = default;
    virtual bool toolbarVisible() const = 0;
    virtual void setToolbarVisible(bool visible) = 0;
    // Large icons without captions (true) or small icons with captions under them.
    virtual void setIconOnly(bool iconOnly) = 0;
    virtual void removeAllButtons() = 0;
    // Appends a button; an empty key adds a separator. The image is looked up by the key.
    virtual void addButton(const QString& key, const QString& caption, int style, const QString& toolTip) = 0;
    virtual void setButtonPressed(const QString& key, bool pressed) = 0;
    virtual bool buttonPressed(const QString& key) const = 0;
    virtual void setButtonEnabled(const QString& key, bool enabled) = 0;
    // The list is complete: a look with captions that is wider than the window gives way to the large
    // icons alone (the captions stay in the tooltips), so that every button shows.
    virtual void fitToWindow() {}
};

// The toolbar's button list of the active screen (keys, captions, styles), its two looks and
// height, the View menu's four display check items kept in step with the Overview's buttons, and
// the Settings command enabled by user level.
class ToolbarMgr {
public:
    static constexpr qint16 kHeightIconOnly = 630; // twips
    static constexpr qint16 kHeightWithText = 720; // twips

    ToolbarMgr(const AppServices& services, Operations& ops, ScreenMgr& screens, MenuMgr& menus);
    void setView(ToolbarView* view) { m_view = view; }

    void InitToolbar();
    void ShowToolbar();
    void SetToolbarText(bool captionsUnderIcons) { m_ToolbarIconOnly = !captionsUnderIcons; }
    bool GetToolbarText() const { return !m_ToolbarIconOnly; }
    qint16 GetToolbarHeight() const { return m_ToolbarHeight; }
    void SetHomeToolbar();
    void SetProgramToolbar();
    void SetOverviewToolbar();
    void SetAnalysisToolbar();
    // The list of screen 1 to 4 (the window's screens call the one of their number).
    void setToolbarForScreen(EnumScreenType screen);
    void AddCommonHeadButtons();
    void AddCommonTailButtons();
    void RebuildToolbar();
    // View menu item 6 to 9: flips its check mark and presses or releases the matching button.
    void ToggleViewOption(int index);
    void RefreshSettingsButton();
    // The pressed state of a check or group button (set from code: no command is sent).
    void setButtonPressed(const QString& key, bool pressed);
    // A button of the active screen's list enabled or disabled (the screens gate theirs by user level).
    void setButtonEnabled(const QString& key, bool enabled);
    bool buttonPressed(const QString& key) const;

    const QStringList& ButtonKeys() const { return m_ButtonKeys; }
    const QStringList& ButtonCaptions() const { return m_ButtonCaptions; }
    // The tooltips: the full words where a caption is shortened to keep the bar within the window.
    const QStringList& ButtonTips() const { return m_ButtonTips; }
    const QList<int>& ButtonStyles() const { return m_ButtonStyles; }
    bool ToolbarIconOnly() const { return m_ToolbarIconOnly; }
    // The key of the View menu's display item 6 to 9 ("" for any other index).
    static QString viewOptionKey(int index);

private:
    void clearLists();
    // A button with its caption; its tooltip is the text tipNumber (the caption's own words if 0).
    void add(const QString& key, int textNumber, int style, int tipNumber = 0);
    void addSeparator();

    const AppServices& m_services;
    Operations& m_ops;
    ScreenMgr& m_screens;
    MenuMgr& m_menus;
    ToolbarView* m_view = nullptr;
    QStringList m_ButtonKeys;
    QStringList m_ButtonCaptions;
    QStringList m_ButtonTips;
    QList<int> m_ButtonStyles;
    qint16 m_ToolbarHeight = 0;
    bool m_ToolbarIconOnly = true;
};

} // namespace zamo
