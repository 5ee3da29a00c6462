#pragma once

// What the Programming screen's source files share: the roles its tree items keep their node's key
// and level under, the shape of the boxes its handlers show, and the program's flow-unit setting.

#include "ProgrammingScreen.h"

#include "core/SettingsMgr.h"
#include "ui/Guard.h"

#include <QString>
#include <QTreeWidgetItem>

namespace zamo::programming {

inline constexpr int kKeyRole = Qt::UserRole;
inline constexpr int kTagRole = Qt::UserRole + 1;
// How the screen's handlers report a failure they caught: "<procedure> <number> <description>".
inline constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;

inline QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// The program's flow-unit setting; gallons before the settings are read.
inline FlowSetting flowSettingOf(const ProgrammingScreenPorts& s)
{
    return s.settingsMgr ? s.settingsMgr->WaterFlowUnitSetting() : FlowSetting::Gallons;
}

} // namespace zamo::programming
