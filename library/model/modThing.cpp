/*
 * Holds shared helpers for time formats, settings lookup, variant comparison and time conversion.
 * The short time format is one process-wide string: it stays empty until GetTimeFormatSetting
 * recognises a long format, and gShortTimeFormat hands out a reference to it, so later changes
 * show through.
 */
#include "zamcore/modThing.h"

#include "zamplatform/MessageSink.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

namespace zam {

namespace {
QString& shortTimeFormat()
{
    // Built on first use, so it is ready even for code that runs during static initialisation.
    static QString f;
    return f;
}

const QString kRegistryBase = QStringLiteral("software\\brevik ruvirevudi\\zamo\\");
} // namespace

const QString& gShortTimeFormat()
{
    return shortTimeFormat();
}

QString ShortTimeFormatFor(const QString& format)
{
    if (format == QLatin1String("h:mm:ss tt") || format == QLatin1String("hh:mm:ss tt"))
        return QStringLiteral("hh:mm AM/PM");
    if (format == QLatin1String("H:mm:ss")) return QStringLiteral("H:mm");
    if (format == QLatin1String("HH:mm:ss")) return QStringLiteral("HH:mm");
    // An unlisted format gives empty text, which callers take as not recognised.
    return {};
}

namespace {
// The system's time format; "" when it cannot be read, after telling the user.
QString systemTimeFormatOrTell()
{
    try {
        return Regional::systemTimeFormat();
    } catch (const ZamError& e) {
        // Only ZamError is handled here; other exceptions pass through.
        tellUser(MessageSink::Kind::Error,
                 QStringLiteral("Error %1 (%2) in procedure GetTimeFormatSetting of Module GlobalValues")
                     .arg(e.number())
                     .arg(e.description()));
        return {};
    }
}
} // namespace

QString SystemShortTimeFormat()
{
    return ShortTimeFormatFor(systemTimeFormatOrTell());
}

QString GetTimeFormatSetting(const QString& format)
{
    const QString shortFormat = ShortTimeFormatFor(format);
    // Leaves the stored format as it was when the new one is not recognised.
    if (shortFormat.isEmpty()) return {};
    shortTimeFormat() = shortFormat;
    return shortFormat.contains(QLatin1String("AM/PM")) ? QStringLiteral("12 Hour") : QStringLiteral("24 Hour");
}

QString GetTimeFormatSetting()
{
    const QString format = systemTimeFormatOrTell();
    return format.isEmpty() ? QString() : GetTimeFormatSetting(format);
}

QString ReadRegistryString(const QString& subKey, const QString& valueName)
{
    // Only the program's own keys exist in the settings store; any other path reads as missing.
    QString path = subKey;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Only the path is lowered for this test, so the base must itself stay in lower case.
    if (!path.toLower().startsWith(kRegistryBase)) return {};
    const QString key = path.mid(kRegistryBase.size());
    // Exactly one key name may follow the base; deeper paths read as missing.
    if (key.isEmpty() || key.contains(QLatin1Char('\\'))) return {};
    QString group;
    // The store is asked with its own spelling of the key, whatever case the caller used.
    if (key.compare(SettingsStore::kSettingsKey, Qt::CaseInsensitive) == 0)
        group = SettingsStore::kSettingsKey;
    else if (key.compare(SettingsStore::kSecurityKey, Qt::CaseInsensitive) == 0)
        group = SettingsStore::kSecurityKey;
    else
        return {};
    return settingsStore()->readString(group, valueName);
}

int CompareVariants(const QVariant& a, const QVariant& b)
{
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    if (aText && bText) {
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Reached when at least one side is not a string. Text "10" against the number 9 gives 1,
    // while the strings "10" and "9" give -1 above.
    bool okA = true, okB = true;
    const double x = aText ? a.toString().toDouble(&okA) : a.toDouble(&okA);
    const double y = bText ? b.toString().toDouble(&okB) : b.toDouble(&okB);
    if (!okA || !okB) raiseRuntime(errTypeMismatch, QStringLiteral("modThing.CompareVariants"));
    return x < y ? -1 : (x > y ? 1 : 0);
}

QVariant StringToDbValue(const QString& text)
{
    if (text.isEmpty()) return QVariant(static_cast<qint32>(1));
    return QVariant(text);
}

DateTime SecondsToTime(qint32 seconds)
{
    // Out-of-range seconds give a fixed date instead of an error. 86399 is the last value
    // accepted, so PredictedStart reduces its seconds to one day first.
    if (seconds < 0 || seconds >= 86400) return DateTime::fromParts(2000, 1, 1);
    return DateTime::fromDayAndSeconds(0, seconds);
}

} // namespace zam
