/*
 * Turns an exception into a message box and a false result. guarded() runs the body and passes
 * what it catches to showError(), which has errorText() word it and then opens the box. The
 * MessageBoxes passed in supplies both the texts and the default title, so nothing is kept here
 * between calls.
 */
#include "ui/Guard.h"

#include "core/ErrorTexts.h"
#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/StandardBoxes.h"
#include "core/TextProvider.h"

#include "zamplatform/ZamError.h"

namespace zamo::ui {

QString errorText(BoxShape shape, const QString& source, const zam::ZamError& error, const TextProvider* texts)
{
    const QString description = userDescription(error, texts);
    // Each shape in the program's language; English's wording where no texts are read yet.
    switch (shape) {
    case BoxShape::ErrorInProcedure: return procedureErrorText(error, source, texts);
    case BoxShape::SourceNumber:
        return source + QLatin1Char(' ') + QString::number(error.number()) + QLatin1Char(' ') + description;
    case BoxShape::SourceDash: return source + QStringLiteral(" - ") + description;
    case BoxShape::ErrorIn: {
        const QString label = textOr(texts, textNo(2255), QStringLiteral("Error in %1")).arg(source);
        return texts ? labelled(*texts, label, description) : label + QStringLiteral(": ") + description;
    }
    case BoxShape::ReceivedIn:
        // Both values go into one arg() call, so a "%2" inside the description stays as it is;
        // chained calls would put the source there.
        return textOr(texts, textNo(2256), QStringLiteral("%1 received in %2")).arg(description, source);
    case BoxShape::Description: return description;
    case BoxShape::OccurredIn:
        return textOr(texts, textNo(1404),
                      QStringLiteral("Error '%1' has occured in %2. Some information may not show properly."))
            .arg(description, source);
    case BoxShape::RunAborted:
        // Only the verification's run shows this shape, and its text names the verification itself.
        if (texts && texts->has(textNo(2257)))
            return texts->text(textNo(2257)).arg(description, QString::number(error.number()));
        // The placeholders differ from the program's text above: here %1 is the source, filled in
        // twice, while there %1 is the description and %2 the number.
        return QStringLiteral("A %1 violation '%2 [%3] occured. %1 aborted.")
            .arg(source, description, QString::number(error.number()));
    }
    // Reached only with a value outside the enumerators, since each case above returns.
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
    // An empty fn throws std::bad_function_call inside this try, so it is shown too; a thrown
    // object of neither type caught below goes on to the caller.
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
