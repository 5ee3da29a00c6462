#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace zam::verify {

// What the verification engine finds: the level of the entity a violation is recorded against and
// marked at, and the violation's kind. The manager takes both as the numbers they stand for.
enum class MarkLevel : qint32 { System = 0, Site = 1, Controller = 2 };
enum class MarkKind : qint32 { Flow = 0, Window = 1 };
// The kind of entity a violation is recorded against: its record's and its list row's entity type.
enum class EntityKind : quint8 { Site = 0, Controller = 1 };

// The texts a violation record and a violation list write for them ("Site", "Controller";
// "Maximum Flow", "Non Water Window"), the one place they are named. The system level is marked
// only, never written: its text is empty.
const QString& levelText(MarkLevel level);
const QString& kindText(MarkKind kind);
// The text of an entity type ("Site", "Controller"), where a list, its text or a published property
// shows it.
const QString& entityText(EntityKind kind);
// The code a text stands for; none for a text the engine does not write (compared exactly).
std::optional<MarkLevel> levelOf(QStringView text);
std::optional<MarkKind> kindOf(QStringView text);
std::optional<EntityKind> entityOf(QStringView text);

} // namespace zam::verify
