/*
 * Writes the day values of a plot to a CSV file the user chooses. ExportAnalysisCSV runs the
 * dialogue, has buildAnalysisCsv make the whole text in memory and then passes it to
 * writeTextFile. Evaluation and units come from the values themselves, not from the screen's
 * current choices. An empty path returned means no export was completed; the user has by then been
 * told of a missing plot or a failed write.
 */
#include "AnalysisExport.h"

#include "core/DatabaseFile.h"
#include "core/MessageBoxes.h"
#include "core/SaveFileChooser.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>

namespace zamo::analysis {

namespace {

QString field(const QString& text)
{
    // A decimal comma is enough to need quotes: 12,50 becomes "12,50", or it would split into two
    // columns.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, otherwise the outer pair would be
    // doubled too: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString header(const DayValues& v, const TextProvider& texts)
{
    QString value;
    switch (v.evalType) {
    case eWaterFlow:
        value = texts.text(456) + QStringLiteral(" (") + volumeUnitText(v.flowSetting) + QLatin1Char(')');
        break;
    case eCost: value = texts.text(970); break;
    // Any unit but minutes is headed as hours, matching BuildArray, which divides by 60 for every
    // choice except eMinutes.
    default:
        value = texts.text(2051) + QStringLiteral(" (") +
                TimeUnitName(texts, v.unitChoice == eMinutes ? eMinutes : eHours).trimmed() + QLatin1Char(')');
        break;
    }
    return field(value) + QLatin1Char(',') + field(texts.text(136));
}

} // namespace

QString buildAnalysisCsv(const DayValues& values, const TextProvider& texts, zam::DateTime exportDay)
{
    QLocale locale = zam::Regional::locale();
    // Without this, 1234.5 could come out as 1,234.50, with a separator inside the number.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QStringList lines;
    lines << field(texts.text(633));
    lines << field(texts.text(634) + QStringLiteral("  ") + zam::Regional::shortDate(exportDay));
    lines << QStringLiteral(" ");
    lines << header(values, texts);
    for (qsizetype i = 0; i < values.days(); ++i)
        lines << field(locale.toString(values.values[size_t(i)], 'f', 2)) + QStringLiteral(", ") +
                     field(zam::Regional::shortDate(values.first.addDays(i)));
    // The join puts line ends only between lines, so the last one gets its own.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool writeTextFile(const QString& path, const QString& text, FileFailure* failure)
{
    return CheckedFile::writeWhole(path, text.toUtf8(), failure);
}

QString fileFailureReason(const TextProvider& texts, const FileFailure& failure)
{
    return writeFailureReason(texts, failure);
}

QString ExportAnalysisCSV(const DayValues* lastPlot, const ExportSeams& s)
{
    const TextProvider& texts = *s.texts;
    // The null test has to come first, as empty() reads through the pointer.
    if (!lastPlot || lastPlot->empty()) {
        s.boxes->msgBox(texts.text(626), MessageBoxes::OkOnly, MessageBoxes::Exclamation, texts.text(627));
        return {};
    }
    if (s.boxes->msgBox(texts.text(629), MessageBoxes::OkCancel, MessageBoxes::Information, texts.text(630)) !=
        MessageBoxes::Ok)
        return {};
    const QString proposed = QStringLiteral("Export1") + QStringLiteral(".csv");
    // With no chooser the path stays empty, which ends the export just as a cancelled dialog does.
    const QString path = s.files ? s.files->saveFile(texts.text(632), proposed, texts.text(1405)) : QString();
    if (path.isEmpty()) return {};
    FileFailure failure;
    if (!writeTextFile(path, buildAnalysisCsv(*lastPlot, texts, s.today), &failure)) {
        // A target that cannot be written gets its own refusal text; other failures name the path
        // and the reason.
        if (!writable(failure.target)) {
            s.boxes->msgBox(writeTargetRefusal(texts, path, failure.target), MessageBoxes::OkOnly,
                            MessageBoxes::Exclamation, texts.text(636));
            return {};
        }
        s.boxes->msgBox(texts.text(DbFileLife::failedWriteText(failure, DbFileLife::Moment::Export)) +
                            QLatin1Char(' ') + path + QStringLiteral("\n\n") + fileFailureReason(texts, failure),
                        MessageBoxes::OkOnly, MessageBoxes::Critical, texts.text(636));
        return {};
    }
    return path;
}

} // namespace zamo::analysis
