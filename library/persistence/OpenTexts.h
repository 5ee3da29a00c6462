#pragma once

// Texts the opening makes once and shares between the items that hold them: the pooled short texts
// of the rows, the start times in this opening's time format, the controllers' dates.
#include "DbConnection.h"
#include "DbTables.h"
#include "DbValues.h"
#include "zamcore/SharedText.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"

#include <QHash>
#include <QString>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zam::opening {

// Texts that repeat from row to row (station and controller names such as "Zone 1", empty
// descriptions and notes, start times, alarm dates) are made once per opening and shared by every
// item that holds them (a copied QString shares its characters, and a change to one item's text
// makes that item a text of its own), instead of one heap text per row. Only short texts are kept,
// and only so many different ones.
class TextPool {
public:
    // The text column of the current row, as db::readText reads it.
    QString text(const db::Statement& q, db::ColumnRef c) { return held(q, c).text(); }
    // The same as the model's rows hold it: one box for each text the pool keeps.
    SharedText held(const db::Statement& q, db::ColumnRef c)
    {
        if (q.nativeType(c.pos) != db::sqlite::TEXT) return shared(db::readText(q, c));
        const QByteArrayView bytes = q.nativeUtf8(c.pos);
        if (bytes.size() > kLongest) return SharedText(QString::fromUtf8(bytes.data(), bytes.size()));
        const std::string_view key(bytes.data(), static_cast<size_t>(bytes.size()));
        if (const auto it = m_texts.find(key); it != m_texts.end()) return it->second;
        SharedText s(QString::fromUtf8(bytes.data(), bytes.size()));
        if (m_texts.size() < kMost) m_texts.emplace(std::string(key), s);
        return s;
    }

private:
    // A text read through Qt's layer (a QString of its own already): the pooled one in its place.
    // Null and empty texts are kept apart (one box for the empty text).
    SharedText shared(const QString& s)
    {
        if (s.isNull()) return SharedText();
        if (s.isEmpty()) {
            if (m_empty.text().isNull()) m_empty = SharedText(s);
            return m_empty;
        }
        if (s.size() > kLongest) return SharedText(s);
        if (const auto it = m_read.constFind(s); it != m_read.cend()) return *it;
        SharedText held(s);
        if (static_cast<size_t>(m_read.size()) < kMost) m_read.insert(s, held);
        return held;
    }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr qsizetype kLongest = 64;
    static constexpr size_t kMost = 65536;
    std::unordered_map<std::string, SharedText, Hash, std::equal_to<>> m_texts;
    QHash<QString, SharedText> m_read;
    SharedText m_empty;
};

// Start-time texts are rewritten in the short time format of this opening (worked out for it alone,
// never shared with another model); the few distinct texts of a network are converted once each.
class StartTimeTexts {
public:
    void setFormat(const QString& shortFormat) { m_format = shortFormat; }

    // The time of day of a text, as it reads back after being written in the short time format (a
    // minutes-only format drops the seconds). Not a time: error 13.
    DateTime timeOf(const QString& text)
    {
        if (const auto it = m_times.constFind(text); it != m_times.cend()) return *it;
        const DateTime once = Regional::parse(text).timePart();
        const DateTime t = Regional::parse(Regional::format(once, m_format)).timePart();
        m_times.insert(text, t);
        return t;
    }
    // The text of a time of day, one box for each (the slots of one time share it).
    SharedText textOf(DateTime t)
    {
        const int key = t.secondsOfDay();
        if (const auto it = m_texts.constFind(key); it != m_texts.cend()) return *it;
        const SharedText s(Regional::format(t, m_format));
        m_texts.insert(key, s);
        return s;
    }
    // The text of an empty slot.
    const SharedText& off() const { return m_off; }

private:
    QString m_format;
    QHash<QString, DateTime> m_times;
    QHash<int, SharedText> m_texts;
    SharedText m_off{QStringLiteral("OFF")};
};

// The controllers' dates are held as the regional text of their stored value (db::readDateText,
// with 1 as the empty marker); the values that repeat from controller to controller are
// converted once per opening (its regional formats do not change while it runs).
class DateTexts {
public:
    QString text(const db::Statement& q, db::ColumnRef c)
    {
        const int type = q.nativeType(c.pos);
        if (type != db::sqlite::FLOAT && type != db::sqlite::INTEGER) return db::readDateText(q, c, true);
        const double value =
            type == db::sqlite::FLOAT ? q.nativeDouble(c.pos) : static_cast<double>(q.nativeInteger(c.pos));
        if (!std::isfinite(value)) return db::readDateText(q, c, true); // refused there
        const quint64 key = std::bit_cast<quint64>(value);
        if (const auto it = m_texts.find(key); it != m_texts.end()) return it->second;
        QString s = db::readDateText(QVariant(value), c.name(), true);
        if (m_texts.size() < kMost) m_texts.emplace(key, s);
        return s;
    }

private:
    static constexpr size_t kMost = 4096;
    std::unordered_map<quint64, QString> m_texts;
};

} // namespace zam::opening
