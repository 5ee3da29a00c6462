#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace ui {

// The program's application object, with the last-resort handler: Qt does not carry exceptions
// through its event loop, so an error that a slot, a timer or an event handler let escape (one no
// ui::guarded caught) is caught where Qt delivers the event, logged, and shown in an error box; the
// program goes on instead of ending. Every slot that calls the library still goes through guarded,
// which shows the box its procedure's design gives; this is only what catches the rest.
class ZamApplication : public QApplication {
    Q_OBJECT
public:
    ZamApplication(int& argc, char** argv);

    // Where an escaped error is shown (the error, and the object it reached); empty: it is only logged.
    using Reporter = std::function<void(std::exception_ptr error, const QObject* receiver)>;
    void setReporter(Reporter report) { m_report = std::move(report); }
    // Shows escaped errors in the run's error box, in the run's words. boxes and texts are where the
    // run keeps them (AppServices::boxes and texts), read at each report: start-up makes them after
    // the reporting has begun, and nothing is shown before the boxes exist. They outlive the
    // reporting (setReporter({}) ends it).
    void reportTo(const std::shared_ptr<MessageBoxes>& boxes, const std::shared_ptr<TextProvider>& texts);

    bool notify(QObject* receiver, QEvent* event) override;

    // The text the handler shows for an escaped error, caught while delivering to receiver, in the
    // language of the texts; English's, as the log has it, without them.
    static QString escapedText(std::exception_ptr error, const QObject* receiver, const TextProvider* texts = nullptr);

private:
    void report(std::exception_ptr error, const QObject* receiver);

    Reporter m_report;
};

} // namespace ui
} // namespace zamo
