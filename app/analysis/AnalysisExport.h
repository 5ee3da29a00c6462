#pragma once

// The export of the last plot to a comma-separated file: the text, and the routine behind the
// Export command with its two questions and its error box.

#include "AnalysisData.h"

#include "core/CheckedFile.h"
#include "core/WriteTarget.h"

#include <QString>
#include <functional>

namespace zamo {

class MessageBoxes;
class SaveFileChooser;
class TextProvider;

namespace analysis {

// The file's text: the title, the date of the export, a blank line, the column header and one line
// per day (the value with two decimals, ", ", the day's short date). Lines end in CR LF; a field
// holding a comma or a quote is quoted, its quotes doubled.
QString buildAnalysisCsv(const DayValues& values, const TextProvider& texts, zam::DateTime exportDay);

// Why a file could not be written (core/CheckedFile.h).
using FileFailure = WriteFailure;

// Writes the text as UTF-8 through a temporary file that replaces the old one only when complete
// and on the disk (CheckedFile).
// Only a file is written (writeTargetAt): a folder, a pipe or a device is refused before anything is
// opened, so that nothing waits for a reader and nothing replaces the device. False with the reason
// when it could not.
bool writeTextFile(const QString& path, const QString& text, FileFailure* failure = nullptr);

// The reason of a failed write in the program's language: no space left, no permission, a disk that
// can only be read, a folder that is missing, a file too large; else the system's number and words.
QString fileFailureReason(const TextProvider& texts, const FileFailure& failure);

struct ExportSeams {
    MessageBoxes* boxes = nullptr;
    const TextProvider* texts = nullptr;
    // The save dialog, which asks before a file is replaced.
    SaveFileChooser* files = nullptr;
    zam::DateTime today;
};

// The Export command: nothing to write (no plot, or a cost plot refused) gives the "Invalid Value"
// box; else the notice with OK and Cancel, the save dialog, then the file. A failure shows the
// "File Error" box naming the file and the reason (for a folder, a pipe or a device, what it is), and
// leaves an old file as it was. Answers the path written.
QString ExportAnalysisCSV(const DayValues* lastPlot, const ExportSeams& seams);

} // namespace analysis
} // namespace zamo
