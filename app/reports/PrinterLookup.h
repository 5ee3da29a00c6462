#pragma once

#include <QPageSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zamo {

// The system's default printer as the platform names it (empty when there is none) and the paper it
// takes by default (invalid when it says none).
struct SystemPrinter {
    QString name;
    QPageSize paper;
};

// The system's default printer, looked up on a worker thread: the platform asks the print system
// (its server, and printers on the network) each time, which took a tenth of a second and more of
// the user-interface thread's own time at every print command, and longer waiting for the answer.
// A print command reads the answer of the last look-up and starts the next one, so that a printer
// added or gone meanwhile is known by the next command; the program starts the first at its start.
class PrinterLookup {
public:
    using Ask = std::function<SystemPrinter()>;
    // The platform's answer (QPrinterInfo).
    static SystemPrinter askPlatform();

    explicit PrinterLookup(Ask ask = &PrinterLookup::askPlatform);
    ~PrinterLookup(); // waits for a look-up under way
    PrinterLookup(const PrinterLookup&) = delete;
    PrinterLookup& operator=(const PrinterLookup&) = delete;

    // Begins a look-up on a worker, unless one is under way.
    void start();
    // The answer of the last look-up (of the one under way when none has answered yet: this waits
    // for it), and a new look-up begun for the next command.
    SystemPrinter current();

private:
    void startLocked(std::unique_lock<std::mutex>& lock);

    Ask m_ask;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<SystemPrinter> m_answer;
    bool m_running = false;
    std::thread m_worker;
};

} // namespace zamo
