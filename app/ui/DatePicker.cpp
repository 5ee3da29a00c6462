#include "ui/DatePicker.h"

#include "zamplatform/Regional.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace zamo::ui {

namespace {

// Typing a part of the date as it is written: the first digit typed into a part replaces the whole
// part, wherever a click put the cursor in it ("01" into "15" gives 01, not 15 with the keys refused);
// a separator typed just after a digit that moved the picker on to its next part is let go.
class TypedParts : public QObject {
public:
    explicit TypedParts(QDateTimeEdit* picker) : QObject(picker), m_picker(picker) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // A click lands on the picker's text field: the next digit starts the part clicked.
        if (type == QEvent::MouseButtonPress) m_lastDigitPart = -1;
        if (watched != m_picker) return false;
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) m_lastDigitPart = -1;
        if (type != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Taking back a digit is still typing the same part: the next digit goes on from there.
        if (key->key() == Qt::Key_Backspace) return false;
        const QString text = key->text();
        const QChar c = text.size() == 1 ? text.front() : QChar();
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (plain && c.isDigit()) {
            const int part = m_picker->currentSectionIndex();
            if (part != m_lastDigitPart) m_picker->setSelectedSection(m_picker->currentSection());
            m_lastDigitPart = part;
            return false;
        }
        const bool separator = plain && c.isPrint() && !c.isLetterOrNumber();
        const bool movedOn = m_lastDigitPart >= 0 && m_picker->currentSectionIndex() != m_lastDigitPart;
        m_lastDigitPart = -1;
        return separator && movedOn;
    }

private:
    QDateTimeEdit* m_picker;
    int m_lastDigitPart = -1; // the part the last key, a digit, was typed into; -1 after any other key
};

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
    static const char* const kFiltered = "zamoTypedParts";
    if (picker->property(kFiltered).toBool()) return;
    picker->setProperty(kFiltered, true);
    auto* parts = new TypedParts(picker);
    picker->installEventFilter(parts);
    if (auto* field = picker->findChild<QLineEdit*>()) field->installEventFilter(parts);
}

} // namespace zamo::ui
