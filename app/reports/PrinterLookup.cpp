#include "PrinterLookup.h"

#include <QPrinterInfo>

#include <utility>

namespace zamo {

SystemPrinter PrinterLookup::askPlatform()
{
    SystemPrinter printer;
    printer.name = QPrinterInfo::defaultPrinterName();
    if (!printer.name.isEmpty()) printer.paper = QPrinterInfo::printerInfo(printer.name).defaultPageSize();
    return printer;
}

PrinterLookup::PrinterLookup(Ask ask) : m_ask(std::move(ask))
{}

PrinterLookup::~PrinterLookup()
{
    if (m_worker.joinable()) m_worker.join();
}

void PrinterLookup::start()
{
    std::unique_lock lock(m_mutex);
    startLocked(lock);
}

void PrinterLookup::startLocked(std::unique_lock<std::mutex>& lock)
{
    if (m_running) return;
    m_running = true;
    // The worker of the last look-up has answered: it ends at once.
    std::thread finished = std::move(m_worker);
    m_worker = std::thread([this] {
        SystemPrinter answer;
        try {
            answer = m_ask();
        } catch (...) {
            // No answer is no printer: the print command says so, naming Print Setup.
        }
        const std::lock_guard guard(m_mutex);
        m_answer = std::move(answer);
        m_running = false;
        m_answered.notify_all();
    });
    lock.unlock();
    if (finished.joinable()) finished.join();
    lock.lock();
}

SystemPrinter PrinterLookup::current()
{
    std::unique_lock lock(m_mutex);
    if (!m_answer) {
        startLocked(lock);
        m_answered.wait(lock, [this] { return m_answer.has_value(); });
    }
    SystemPrinter answer = *m_answer;
    startLocked(lock);
    return answer;
}

} // namespace zamo
