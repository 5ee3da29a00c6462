#include "ui/MultiEntry.h"

#include "zamplatform/Regional.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <cmath>

namespace zamo {

MultiEntry::MultiEntry(QWidget* parent, const char* objectName) : QLineEdit(parent)
{
    if (objectName) setObjectName(QString::fromLatin1(objectName));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatValue(0));
    setModified(false);
}

QString MultiEntry::formatValue(double value)
{
    const QLocale locale = zam::Regional::locale();
    // Ten decimals at most, as a converted flow is rounded; the zeros behind the last digit go.
    QString text = locale.toString(value, 'f', 10);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    text.remove(locale.groupSeparator());
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

std::optional<double> MultiEntry::parseValue(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    QLocale locale = zam::Regional::locale();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = locale.toDouble(trimmed, &ok);
    if (!ok) v = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void MultiEntry::setValue(double value)
{
    m_value = value;
    setText(formatValue(value));
    setModified(false);
    emit Change();
}

bool MultiEntry::commitPending()
{
    if (!isModified()) return false;
    const auto typed = parseValue(text());
    if (!typed) {
        setText(formatValue(m_value));
        setModified(false);
        return true;
    }
    double v = std::max(0.0, *typed);
    if (m_maximum > 0) v = std::min(v, m_maximum);
    setValue(v);
    return true;
}

void MultiEntry::focusOutEvent(QFocusEvent* event)
{
    // A drop-down or menu of the box's own takes the focus for a moment only.
    if (event->reason() != Qt::PopupFocusReason) commitPending();
    QLineEdit::focusOutEvent(event);
}

void MultiEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commitPending();
        // The key goes on to the window (a dialog's default button).
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zamo
