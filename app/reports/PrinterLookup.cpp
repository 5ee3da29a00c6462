#include "PrinterLookup.h"

#include <QPrinterInfo>
#include <QTimer>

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

PrinterLookup::Hold::Hold(PrinterLookup& lookup) : m_lookup(lookup)
{
    ++m_lookup.m_holds;
}

PrinterLookup::Hold::~Hold()
{
    if (--m_lookup.m_holds > 0 || !m_lookup.m_deferred) return;
    m_lookup.m_deferred = false;
    m_lookup.start();
}

void PrinterLookup::start()
{
    if (m_queued) return;
    m_queued = true;
    // Queued on this thread's event loop: a look-up asked for while a print dialog is open runs in
    // the dialog's own loop, on the same thread.
    QTimer::singleShot(0, &m_context, [this] {
        if (!m_queued) return; // a command asked meanwhile
        if (m_holds > 0) {
            m_queued = false;
            m_deferred = true;
            return;
        }
        lookUp();
    });
}

void PrinterLookup::lookUp()
{
    m_queued = false;
    SystemPrinter answer;
    try {
        answer = m_ask();
    } catch (...) {
        // No answer is no printer: the print command says so, and offers a PDF file.
    }
    m_answer = std::move(answer);
}

SystemPrinter PrinterLookup::current()
{
    if (!m_answer) lookUp();
    SystemPrinter answer = *m_answer;
    start();
    return answer;
}

} // namespace zamo
