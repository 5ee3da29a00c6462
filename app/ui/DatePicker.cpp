#include "ui/DatePicker.h"

#include "zamplatform/Regional.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>

namespace zamo::ui {

namespace {

// Lets go of a separator typed just after a digit that moved the picker on to its next part.
class SeparatorAfterMoveOn : public QObject {
public:
    explicit SeparatorAfterMoveOn(QDateEdit* picker) : QObject(picker), m_picker(picker) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_picker) return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) m_lastDigitPart = -1;
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const QChar c = text.size() == 1 ? text.front() : QChar();
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (plain && c.isDigit()) {
            m_lastDigitPart = m_picker->currentSectionIndex();
            return false;
        }
        const bool separator = plain && c.isPrint() && !c.isLetterOrNumber();
        const bool movedOn = m_lastDigitPart >= 0 && m_picker->currentSectionIndex() != m_lastDigitPart;
        m_lastDigitPart = -1;
        return separator && movedOn;
    }

private:
    QDateEdit* m_picker;
    int m_lastDigitPart = -1; // the part the last key, a digit, was typed into; -1 after any other key
};

} // namespace

void regionalDatePicker(QDateEdit* picker)
{
    picker->setLocale(zam::Regional::namesLocale());
    picker->setDisplayFormat(zam::Regional::shortDatePattern());
    picker->setCalendarPopup(true);
    // Once per picker, however often its format is set again.
    static const char* const kFiltered = "zamoSeparatorAfterMoveOn";
    if (picker->property(kFiltered).toBool()) return;
    picker->setProperty(kFiltered, true);
    picker->installEventFilter(new SeparatorAfterMoveOn(picker));
}

} // namespace zamo::ui
