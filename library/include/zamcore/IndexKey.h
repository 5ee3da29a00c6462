#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>

namespace zam {

// The argument of Item and Remove: a text is a key, a number a 1-based position.
class IndexKey {
public:
    IndexKey(const QString& key) : m_v(key) {}
    IndexKey(const char* key) : m_v(QString::fromUtf8(key)) {}
    IndexKey(int position) : m_v(static_cast<qint64>(position)) {}
    IndexKey(long position) : m_v(static_cast<qint64>(position)) {}
    IndexKey(long long position) : m_v(static_cast<qint64>(position)) {}

    bool isKey() const { return std::holds_alternative<QString>(m_v); }
    const QString& key() const { return std::get<QString>(m_v); }
    qint64 position() const { return std::get<qint64>(m_v); }
    // The argument converted to text, as error descriptions show it.
    QString toText() const { return isKey() ? key() : QString::number(position()); }

private:
    std::variant<QString, qint64> m_v;
};

} // namespace zam
