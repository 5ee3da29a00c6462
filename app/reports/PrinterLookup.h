#pragma once

#include <QObject>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>

namespace zamo {

// The system's default printer as the platform names it (empty when there is none) and the paper it
// takes by default (invalid when it says none).
struct SystemPrinter {
    QString name;
    QPageSize paper;
};

// The system's default printer, looked up on the thread that made the look-up (the user-interface
// thread), never on another: Qt's print support is one object the print dialogs use too, and Qt does
// not promise that it may be asked from two threads at once. The platform asks the print system (its
// server, and printers on the network) each time, a tenth of a second and more, so a print command
// reads the answer of the last look-up and the next one runs when the event loop is next idle, so
// that a printer added or gone meanwhile is known by the next command; the program starts the first
// once its window shows. Without a running event loop (a tool, a test) a command with no answer yet
// asks at once. A printout laid out on a worker thread asks print support for its printer's page
// there: while it works (Hold), a look-up waits until it is done, so that print support is never
// asked from two threads at once.
class PrinterLookup {
public:
    // Keeps look-ups waiting while it lives (a printout's work on another thread).
    class Hold {
    public:
        explicit Hold(PrinterLookup& lookup);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        PrinterLookup& m_lookup;
    };

    using Ask = std::function<SystemPrinter()>;
    // The platform's answer (QPrinterInfo).
    static SystemPrinter askPlatform();

    explicit PrinterLookup(Ask ask = &PrinterLookup::askPlatform);
    PrinterLookup(const PrinterLookup&) = delete;
    PrinterLookup& operator=(const PrinterLookup&) = delete;

    // Asks for a look-up when the event loop is next idle, unless one is waiting already.
    void start();
    // The answer of the last look-up (asked now when there is none), and the next look-up asked for.
    SystemPrinter current();

private:
    void lookUp();

    Ask m_ask;
    std::optional<SystemPrinter> m_answer;
    bool m_queued = false;   // a look-up waits in the event loop
    bool m_deferred = false; // a look-up came while held: it is queued again at the release
    int m_holds = 0;
    // The look-ups asked for are delivered to this object's thread, the one the look-up was made on.
    QObject m_context;
};

} // namespace zamo
