#include "ui/MultiEntry.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/DialogParts.h"

#include "zamplatform/Regional.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zamo {

namespace {
constexpr int kMostDecimals = 10;
constexpr double kNoLargest = std::numeric_limits<double>::max();
} // namespace

MultiEntry::MultiEntry(QWidget* parent, const char* objectName) : QLineEdit(parent)
{
    m_rule = {0, kNoLargest, kMostDecimals};
    if (objectName) setObjectName(QString::fromLatin1(objectName));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(formatValue(0));
    setModified(false);
}

QString MultiEntry::formatValue(double value, int decimals)
{
    const QLocale locale = zam::Regional::locale();
    // Ten decimals at most, as a converted flow is rounded; the zeros behind the last digit go.
    QString text = locale.toString(value, 'f', std::clamp(decimals, 0, kMostDecimals));
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    text.remove(locale.groupSeparator());
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString MultiEntry::longestText() const
{
    if (m_rule.highest >= kNoLargest) return text();
    // Digits are of one width in the fonts forms use: the count of them is what matters.
    const int digits = int(QString::number(qint64(std::floor(std::abs(m_rule.highest)))).size());
    QString widest(digits, QLatin1Char('0'));
    if (m_rule.lowest < 0) widest.prepend(zam::Regional::locale().negativeSign());
    if (m_rule.decimals > 0)
        widest += zam::Regional::locale().decimalPoint() + QString(std::min(m_rule.decimals, kMostDecimals), u'0');
    return widest;
}

QSize MultiEntry::minimumSizeHint() const
{
    // Room for the longest value between the frame's margins, whatever the font: a box narrower than
    // its value scrolls the digits out of sight.
    QSize hint = QLineEdit::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), ui::lineWidthFor(this, longestText())));
    return hint;
}

QSize MultiEntry::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    hint.setWidth(std::max(hint.width(), minimumSizeHint().width()));
    return hint;
}

void MultiEntry::setMaximum(double maximum)
{
    m_rule.highest = maximum > 0 ? maximum : kNoLargest;
}

void MultiEntry::setMessages(MessageBoxes* boxes, const TextProvider* texts)
{
    m_boxes = boxes;
    m_texts = texts;
}

void MultiEntry::setValue(double value)
{
    m_value = value;
    // In the rule's decimals: a flow stored in single precision (or converted to another unit) shows
    // as the entry takes it, never as the float's 2.0999999 or a whole number it is not.
    setText(formatValue(value, m_rule.decimals));
    setModified(false);
    emit Change();
}

MultiEntry::Commit MultiEntry::commitTyped()
{
    if (!isModified()) return Commit::Nothing;
    const QString typed = text();
    const QLocale locale = zam::Regional::locale();
    const NumberReading reading = readNumber(typed, m_rule, locale);
    if (!reading.ok()) {
        // The box says so after the typing is set aside, so nothing commits twice while it shows.
        if (!m_keepsRefusedText) setText(formatValue(m_value, m_rule.decimals));
        setModified(false);
        if (m_boxes && m_texts)
            m_boxes->msgBox(numberRefusalText(*m_texts, typed, m_rule, locale), MessageBoxes::OkOnly,
                            MessageBoxes::Exclamation, m_texts->text(792));
        if (m_keepsRefusedText) setModified(true);
        return Commit::Refused;
    }
    setValue(*reading.value);
    return Commit::Taken;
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
        // The key goes on to the window (a dialog's default button), unless the typing was refused:
        // the box has said why, and the window does not go on with the last value.
        if (commitTyped() == Commit::Refused)
            event->accept();
        else
            event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace zamo
