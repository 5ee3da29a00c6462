/*
 * Catches what a handler throws while Qt delivers an event, then logs it and passes it on to be
 * shown. notify() wraps the delivery and gives the exception to report(), which logs the English
 * text first and then calls m_report if one is set. The reporter from reportTo() words the error
 * again through escapedText(), with the run's texts.
 */
#include "ui/ZamApplication.h"

#include "ui/AccessibleNames.h"
#include "ui/Guard.h"
#include "ui/ScreenFit.h"

#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/StandardBoxes.h"
#include "core/TextProvider.h"

#include "zamplatform/ZamError.h"

#include <QMetaObject>
#include <QtDebug>

namespace zamo::ui {

ZamApplication::ZamApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installAccessibleNames();
    installScreenFit();
}

void ZamApplication::reportTo(const std::shared_ptr<MessageBoxes>& boxes, const std::shared_ptr<TextProvider>& texts)
{
    setReporter([&boxes, &texts](std::exception_ptr error, const QObject* receiver) {
        if (boxes) ShowErrorBox({*boxes, texts.get()}, escapedText(error, receiver, texts.get()));
    });
}

bool ZamApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(std::current_exception(), receiver);
        return false;
    }
}

QString ZamApplication::escapedText(std::exception_ptr error, const QObject* receiver, const TextProvider* texts)
{
    QString where = receiver ? receiver->objectName() : QString();
    // An unnamed receiver goes by its class name; a null one leaves the place empty.
    if (where.isEmpty() && receiver) where = QString::fromLatin1(receiver->metaObject()->className());
    try {
        std::rethrow_exception(error);
    } catch (const zam::ZamError& e) {
        return errorText(BoxShape::ErrorInProcedure, where, e, texts);
    } catch (const std::exception& e) {
        // Both values go in with one arg() call, so a "%2" inside what() is not taken for a place
        // to fill.
        return textOr(texts, textNo(2268), QStringLiteral("Error (%1) in procedure %2"))
            .arg(QString::fromLocal8Bit(e.what()), where);
    } catch (...) {
        return textOr(texts, textNo(2269), QStringLiteral("Unexpected error in procedure %1")).arg(where);
    }
}

void ZamApplication::report(std::exception_ptr error, const QObject* receiver)
{
    const QString text = escapedText(error, receiver);
    qCritical().noquote() << "Zamo: an error escaped its handler:" << text;
    if (!m_report) return;
    // A throw from the reporter would otherwise leave notify()'s catch block and reach Qt's event
    // loop.
    try {
        m_report(error, receiver);
    } catch (...) {
        // The box itself failed: the log line above is all that can be done.
        qCritical().noquote() << "Zamo: the error could not be shown.";
    }
}

} // namespace zamo::ui
