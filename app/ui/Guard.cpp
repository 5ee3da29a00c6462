#include "ui/Guard.h"

#include "core/ErrorTexts.h"
#include "core/MessageBoxes.h"
#include "core/StandardBoxes.h"

#include "zamplatform/ZamError.h"

namespace zamo::ui {

QString errorText(BoxShape shape, const QString& source, const zam::ZamError& error, const TextProvider* texts)
{
    const QString description = userDescription(error, texts);
    switch (shape) {
    case BoxShape::ErrorInProcedure: return procedureErrorText(error, source, texts);
    case BoxShape::SourceNumber:
        return source + QLatin1Char(' ') + QString::number(error.number()) + QLatin1Char(' ') + description;
    case BoxShape::SourceDash: return source + QStringLiteral(" - ") + description;
    case BoxShape::ErrorIn: return QStringLiteral("Error in ") + source + QStringLiteral(": ") + description;
    case BoxShape::ReceivedIn: return description + QStringLiteral(" received in ") + source;
    case BoxShape::Description: return description;
    case BoxShape::OccurredIn:
        return QStringLiteral("Error '") + description + QStringLiteral("' has occured in ") + source +
               QStringLiteral(". Some information may not show properly.");
    case BoxShape::RunAborted:
        return QStringLiteral("A %1 violation '%2 [%3] occured. %1 aborted.")
            .arg(source, description, QString::number(error.number()));
    }
    return description;
}

void showError(MessageBoxes& boxes, BoxShape shape, const QString& source, const zam::ZamError& error,
               const BoxLook& look)
{
    boxes.msgBox(errorText(shape, source, error, boxes.texts()), MessageBoxes::OkOnly, look.icon,
                 look.title.isEmpty() ? boxes.programTitle() : look.title);
}

bool guarded(MessageBoxes& boxes, BoxShape shape, const QString& source, const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const zam::ZamError& e) {
        showError(boxes, shape, source, e);
        return false;
    } catch (const std::exception& e) {
        // Not an error of the model (memory, a container's bounds): reported as an invalid call.
        showError(boxes, shape, source,
                  zam::ZamError(zam::errInvalidProcedureCall, source, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

} // namespace zamo::ui
