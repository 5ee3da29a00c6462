#include "AnalysisExport.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>

namespace zamo::analysis {

namespace {

QString field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
    QString quoted = text;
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
    default:
        value = texts.text(137) + QStringLiteral(" (") +
                TimeUnitName(texts, v.unitChoice == eMinutes ? eMinutes : eHours).trimmed() + QLatin1Char(')');
        break;
    }
    return field(value) + QLatin1Char(',') + field(texts.text(136));
}

} // namespace

QString buildAnalysisCsv(const DayValues& values, const TextProvider& texts, zam::DateTime exportDay)
{
    QLocale locale = zam::Regional::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QStringList lines;
    lines << field(texts.text(633));
    lines << field(texts.text(634) + QStringLiteral("  ") + zam::Regional::shortDate(exportDay));
    lines << QStringLiteral(" ");
    lines << header(values, texts);
    for (qsizetype i = 0; i < values.days(); ++i)
        lines << field(locale.toString(values.values[size_t(i)], 'f', 2)) + QStringLiteral(", ") +
                     field(zam::Regional::shortDate(values.first.addDays(i)));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

namespace {

// The system's error number of the step that just failed (the file's own category when the system
// left none), and its words.
FileFailure failureOf(const QFileDevice& file, int code)
{
    if (code == 0 && file.error() == QFileDevice::ResourceError) code = ENOSPC;
    if (code == 0 && file.error() == QFileDevice::PermissionsError) code = EACCES;
    return {code, file.errorString()};
}

// Text numbers of the reasons.
constexpr int kNoSpace = 1475;
constexpr int kNotAllowed = 1476;
constexpr int kReadOnly = 1477;
constexpr int kNoFolder = 1478;
constexpr int kTooLarge = 1479;
constexpr int kOtherReason = 1480;

} // namespace

bool writeTextFile(const QString& path, const QString& text, FileFailure* failure)
{
    if (const WriteTarget target = writeTargetAt(path); !writable(target)) {
        if (failure) *failure = {0, QString(), target};
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    errno = 0;
    // The flush is checked before the commit: a commit after a failed flush (a full disk, a file size
    // limit) can still replace the old file with the part written.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    if (failure) *failure = failureOf(file, errno);
    file.cancelWriting();
    return false;
}

QString fileFailureReason(const TextProvider& texts, const FileFailure& failure)
{
    switch (failure.code) {
    case ENOSPC:
    case EDQUOT: return texts.text(kNoSpace);
    case EACCES:
    case EPERM: return texts.text(kNotAllowed);
    case EROFS: return texts.text(kReadOnly);
    case ENOENT:
    case ENOTDIR: return texts.text(kNoFolder);
    case EFBIG: return texts.text(kTooLarge);
    default: return texts.text(kOtherReason).arg(failure.code).arg(failure.systemText);
    }
}

QString ExportAnalysisCSV(const DayValues* lastPlot, const ExportSeams& s)
{
    const TextProvider& texts = *s.texts;
    if (!lastPlot || lastPlot->empty()) {
        s.boxes->msgBox(texts.text(626), MessageBoxes::OkOnly, MessageBoxes::Exclamation, texts.text(627));
        return {};
    }
    if (s.boxes->msgBox(texts.text(629), MessageBoxes::OkCancel, MessageBoxes::Information, texts.text(630)) !=
        MessageBoxes::Ok)
        return {};
    const QString proposed = QStringLiteral("Export1") + QStringLiteral(".csv");
    const QString path = s.askFile(texts.text(632), proposed, texts.text(1405));
    if (path.isEmpty()) return {};
    FileFailure failure;
    if (!writeTextFile(path, buildAnalysisCsv(*lastPlot, texts, s.today), &failure)) {
        if (!writable(failure.target)) {
            s.boxes->msgBox(writeTargetRefusal(texts, path, failure.target), MessageBoxes::OkOnly,
                            MessageBoxes::Exclamation, texts.text(636));
            return {};
        }
        s.boxes->msgBox(texts.text(635) + QLatin1Char(' ') + path + QStringLiteral("\n\n") +
                            fileFailureReason(texts, failure),
                        MessageBoxes::OkOnly, MessageBoxes::Critical, texts.text(636));
        return {};
    }
    return path;
}

} // namespace zamo::analysis
