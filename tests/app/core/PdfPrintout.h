#pragma once

// A printout written into a PDF file as the print command writes one, for the generated sequences
// and the test of failing system calls (a widget application each: the print services need one),
// and what the file holds afterwards.

#include "DbFileSequences.h"

#include "core/ResourceTexts.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "reports/PrinterSurface.h"

namespace zamtest::sequences {

// The bytes of the file at path (through a link); none when it cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether bytes are a whole PDF file: its header at the start, its end-of-file mark at the end.
inline bool wholePdf(const QByteArray& bytes)
{
    return bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF");
}

// A PDF printout written as the print command writes one: through the run's print services, a failure
// the user can mend told in their box (the program's English texts for it). False when it was told.
inline bool printPdf(ProgramRun& r, const QString& path, const zamo::PrintJob& job)
{
    static const std::shared_ptr<zamo::TextProvider> table = zamo::createTextProvider(0);
    for (const int number : {736, 737, 740, 1580, 1582})
        if (!r.c.texts->has(number)) r.c.texts->set(number, table->text(number));
    const zamo::PrintTarget target = zamo::PrintTarget::pdfFile(path);
    return zamo::PrintMgr::tellPrintFailures(r.c.services, target, [&] { zamo::printOnTarget(target, job); });
}

} // namespace zamtest::sequences
