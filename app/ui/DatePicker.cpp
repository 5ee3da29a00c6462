#include "ui/DatePicker.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace zamo::ui {

namespace {

// The name of the typing rules' object among the picker's children.
constexpr char kPartsName[] = "zamoTypedParts";

// A display format's tokens in order: its parts (a run of one of Qt's pattern letters, "AP" for the
// AM/PM part) and the text between them (quoted text without its quotes).
struct FormatToken {
    bool part = false;
    QString text;
};

QList<FormatToken> tokensOf(const QString& format)
{
    static const QString kLetters = QStringLiteral("dMyhHmszapAPt");
    QList<FormatToken> tokens;
    const auto literal = [&tokens](const QString& text) {
        if (tokens.isEmpty() || tokens.back().part) tokens.append({false, QString()});
        tokens.back().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            literal(end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (kLetters.contains(c)) {
            qsizetype j = i + 1;
            while (j < format.size() && format.at(j) == c) ++j;
            if ((c == QLatin1Char('a') || c == QLatin1Char('A')) && j < format.size() &&
                format.at(j).toLower() == QLatin1Char('p'))
                ++j;
            tokens.append({true, format.mid(i, j - i)});
            i = j;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return tokens;
}

// The typing rules of a picker, and the parts as typed for one given its refusals.
class TypedParts : public QObject {
public:
    explicit TypedParts(QDateTimeEdit* picker) : QObject(picker), m_picker(picker)
    {
        setObjectName(QString::fromLatin1(kPartsName));
    }

    void refuseWith(MessageBoxes& boxes, const TextProvider& texts, DateRole role)
    {
        m_boxes = &boxes;
        m_texts = &texts;
        m_role = role;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A click lands on the picker's text field: the next digit starts the part clicked. A click or
        // the wheel moves the picker on from what was typed, which is read first.
        if (type == QEvent::MouseButtonPress || type == QEvent::Wheel) {
            take();
            m_lastDigitPart = -1;
            return false;
        }
        if (watched != m_picker) return false;
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            take();
            m_lastDigitPart = -1;
            return false;
        }
        if (type != QEvent::KeyPress) return false;
        return keyPressed(*static_cast<QKeyEvent*>(event));
    }

    // Reads what was typed since the typing began; false when it was refused (the value before it is
    // back and the box has been shown).
    bool take()
    {
        if (!m_typing) return true;
        // The next digit starts a part afresh, as after any key that is no digit.
        m_typing = false;
        m_lastDigitPart = -1;
        const QString typed = typedText();
        // The box quotes the keys as they were typed when the typing began at the first part (the
        // seconds not typed, AM or PM as typed); typing into a later part is quoted whole, as read.
        const QString quoted = m_fromFirst ? m_keys.trimmed() : typed;
        const QString refusal = dates() ? takeDate(typed, quoted) : takeTime(typed, quoted);
        if (refusal.isEmpty()) return true;
        m_picker->setDateTime(m_before);
        m_boxes->msgBox(refusal, MessageBoxes::OkOnly, MessageBoxes::Exclamation, m_texts->text(792));
        return false;
    }

private:
    bool keyPressed(const QKeyEvent& key)
    {
        switch (key.key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta: return false;
        case Qt::Key_Backspace:
            // Taking back a digit is still typing the same part: the next digit goes on from there.
            if (m_typing && m_lastDigitPart == m_picker->currentSectionIndex() && m_lastDigitPart < m_parts.size()) {
                m_parts[m_lastDigitPart].chop(1);
                m_keys.chop(1);
                return false;
            }
            return !take();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A refused date keeps the focus in the picker, and the window's default button unpressed.
            m_lastDigitPart = -1;
            return !take();
        case Qt::Key_Escape:
            // The typing given up: the value before it comes back.
            if (m_typing) m_picker->setDateTime(m_before);
            m_typing = false;
            m_lastDigitPart = -1;
            return false;
        default: break;
        }
        const QString text = key.text();
        const QChar c = text.size() == 1 ? text.front() : QChar();
        const bool plain = !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (plain && c.isDigit()) {
            digitTyped(c);
            if (m_typing) m_keys += c;
            return false;
        }
        const bool separator = plain && c.isPrint() && !c.isLetterOrNumber();
        const bool movedOn = m_lastDigitPart >= 0 && m_picker->currentSectionIndex() != m_lastDigitPart;
        m_lastDigitPart = -1;
        if (separator) {
            if (m_typing) m_keys += c;
            return movedOn;
        }
        if (plain && c.isLetter()) {
            // AM or PM: Qt's box takes the letter only where its AM/PM part stands (a time typed
            // "6:30 PM" into "h:mm:ss AP" left the box on the seconds); the typing keeps it wherever.
            if (m_typing) {
                m_keys += c;
                const QChar first = c.toUpper();
                if (first == QLatin1Char('A') || first == QLatin1Char('P')) m_amPm = first;
            }
            return false;
        }
        // Arrows, Tab, Delete, a shortcut: the picker moves on from what was typed, which is read first.
        return !take();
    }

    void digitTyped(QChar digit)
    {
        const int part = m_picker->currentSectionIndex();
        // The first digit typed into a part replaces the whole part, wherever a click put the cursor in
        // it ("01" into "15" gives 01, not 15 with the keys refused).
        if (part != m_lastDigitPart) m_picker->setSelectedSection(m_picker->currentSection());
        if (!tracking()) {
            m_lastDigitPart = part;
            return;
        }
        if (!m_typing) begin();
        const int into = partTypedInto(part, digit);
        if (into < 0 || into >= m_parts.size()) {
            m_lastDigitPart = part;
            return;
        }
        if (into == m_lastDigitPart)
            m_parts[into] += digit;
        else
            m_parts[into] = digit;
        m_lastDigitPart = into;
    }

    // The part a digit belongs to: the one Qt's box stands on, unless the box moved on by itself after
    // the first digit of a part written with two: the minutes or the seconds ("6" of "6:60" begins no
    // minute, so the box went on), or a day whose month has no day of that tens ("3" of "2/30/2026"
    // begins no day of February); the second digit is still that part's, as long as the two make a day.
    // A digit typed where AM or PM stands belongs to the part before it as well ("5" of "9:75 PM").
    int partTypedInto(int part, QChar digit) const
    {
        const int last = m_lastDigitPart;
        if (last < 0 || last == part || last >= m_parts.size() || part >= m_parts.size()) return part;
        if (m_picker->sectionAt(part) == QDateTimeEdit::AmPmSection) return last;
        if (m_parts[last].size() != 1) return part;
        switch (m_picker->sectionAt(last)) {
        case QDateTimeEdit::MinuteSection:
        case QDateTimeEdit::SecondSection: return last;
        case QDateTimeEdit::DaySection: return (m_parts[last] + digit).toInt() <= 31 ? last : part;
        default: return part;
        }
    }

    bool dates() const { return m_picker->displayedSections().testAnyFlags(QDateTimeEdit::DateSections_Mask); }

    // Parts are kept as typed only for a picker given its refusals, of dates or of times (not both),
    // whose format's parts are the picker's sections.
    bool tracking() const
    {
        if (!m_boxes || !m_texts) return false;
        const auto shown = m_picker->displayedSections();
        const bool date = shown.testAnyFlags(QDateTimeEdit::DateSections_Mask);
        const bool time = shown.testAnyFlags(QDateTimeEdit::TimeSections_Mask);
        if (date == time) return false;
        qsizetype parts = 0;
        for (const FormatToken& p : tokensOf(m_picker->displayFormat())) parts += p.part ? 1 : 0;
        return parts == m_picker->sectionCount();
    }

    // The typing begins: the parts as shown (those not typed into keep their text) and the value.
    void begin()
    {
        m_typing = true;
        m_before = m_picker->dateTime();
        m_fromFirst = m_picker->currentSectionIndex() == 0;
        m_keys.clear();
        m_amPm = QChar();
        m_parts.clear();
        for (int i = 0; i < m_picker->sectionCount(); ++i) m_parts << m_picker->sectionText(m_picker->sectionAt(i));
    }

    // The text as typed, in the picker's format: the parts typed, AM or PM as the picker shows it.
    QString typedText() const
    {
        QString text;
        int index = 0;
        for (const FormatToken& p : tokensOf(m_picker->displayFormat())) {
            if (!p.part) {
                text += p.text;
                continue;
            }
            const QDateTimeEdit::Section section = m_picker->sectionAt(index);
            QString typed = index < m_parts.size() ? m_parts[index] : QString();
            // Minutes and seconds are written with two digits: "6:6" is 6:06, as the box shows it.
            if ((section == QDateTimeEdit::MinuteSection || section == QDateTimeEdit::SecondSection) &&
                typed.size() == 1)
                typed.prepend(QLatin1Char('0'));
            if (section == QDateTimeEdit::AmPmSection)
                text += amPmText();
            else
                text += index >= m_parts.size() ? m_picker->sectionText(section) : typed;
            ++index;
        }
        return text;
    }

    // AM or PM as typed, else as the picker shows it.
    QString amPmText() const
    {
        const QString shown = m_picker->sectionText(QDateTimeEdit::AmPmSection);
        if (m_amPm.isNull()) return shown;
        const QLocale locale = m_picker->locale();
        const bool pm = m_amPm == QLatin1Char('P');
        QString word = pm ? locale.pmText() : locale.amText();
        // The picker's own case ("ap" shows "am").
        return shown == shown.toLower() ? word.toLower() : word.toUpper();
    }

    // Each returns the refusal's text (quoting what was typed), or nothing when the picker took the value.
    QString takeDate(const QString& typed, const QString& quoted)
    {
        DateReading reading = readDate(typed, dateOrderOf(m_picker->displayFormat()));
        // A date the picker cannot hold would be moved to its nearest end: asked again as unreadable.
        if (reading.ok() && (*reading.date < m_picker->minimumDate() || *reading.date > m_picker->maximumDate()))
            reading = {std::nullopt, EntryRefusal::Unreadable};
        if (!reading.ok()) return typedDateRefusalText(*m_texts, quoted, reading, m_role);
        m_picker->setDate(*reading.date);
        return {};
    }

    QString takeTime(const QString& typed, const QString& quoted)
    {
        const auto shown = m_picker->displayedSections();
        const TimeSeconds seconds =
            shown.testFlag(QDateTimeEdit::SecondSection) ? TimeSeconds::Taken : TimeSeconds::Refused;
        const TimeOfDayReading reading = readTimeOfDay(typed, m_picker->locale(), seconds);
        if (!reading.minuteOfDay)
            return pickedTimeRefusalText(*m_texts, quoted, reading, shown.testFlag(QDateTimeEdit::AmPmSection));
        m_picker->setTime(QTime(*reading.minuteOfDay / 60, *reading.minuteOfDay % 60, reading.second));
        return {};
    }

    QDateTimeEdit* m_picker;
    int m_lastDigitPart = -1; // the part the last key, a digit, was typed into; -1 after any other key
    MessageBoxes* m_boxes = nullptr;
    const TextProvider* m_texts = nullptr;
    DateRole m_role = DateRole::Start;
    // The typing under way: from the first digit until it is read.
    bool m_typing = false;
    QStringList m_parts;      // each part's text as typed
    QDateTime m_before;       // the value before the typing
    QString m_keys;           // the keys as typed: digits, separators and letters
    bool m_fromFirst = false; // the typing began at the first part
    QChar m_amPm;             // 'A' or 'P' as typed; none: as the picker shows it
};

TypedParts* partsOf(QDateTimeEdit* picker)
{
    return static_cast<TypedParts*>(
        picker->findChild<QObject*>(QString::fromLatin1(kPartsName), Qt::FindDirectChildrenOnly));
}

} // namespace

void regionalDatePicker(QDateEdit* picker)
{
    picker->setLocale(zam::Regional::namesLocale());
    picker->setDisplayFormat(zam::Regional::shortDatePattern());
    picker->setCalendarPopup(true);
    typedByParts(picker);
}

void typedByParts(QDateTimeEdit* picker)
{
    // Once per picker, however often its format is set again.
    if (partsOf(picker)) return;
    auto* parts = new TypedParts(picker);
    picker->installEventFilter(parts);
    if (auto* field = picker->findChild<QLineEdit*>()) field->installEventFilter(parts);
}

void refuseImpossible(QDateTimeEdit* picker, MessageBoxes& boxes, const TextProvider& texts, DateRole role)
{
    typedByParts(picker);
    partsOf(picker)->refuseWith(boxes, texts, role);
}

bool takeTyped(QDateTimeEdit* picker)
{
    TypedParts* parts = partsOf(picker);
    return !parts || parts->take();
}

} // namespace zamo::ui
