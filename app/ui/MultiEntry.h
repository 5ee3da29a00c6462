#pragma once

// The multi-value entry: a box for one number the user types (a flow, a number of days). It keeps a
// numeric value, the rule of the values it takes and a tag text, and raises Change whenever its value
// is set: by the user, once the typing is committed (Enter, leaving the box, or commitPending() before
// a command), and equally when code sets it. A typed text is read whole by the rule (readNumber): a
// number outside it, with more decimals than it keeps, or no number at all is refused: the last value
// comes back and a box names the range. A host whose code sets the value during a fill guards its
// handler with a flag of its own.
//
//     m_meLocationFlow = new MultiEntry(frame, "meLocationFlow");
//     m_meLocationFlow->setRule({0, 9999, 0});
//     m_meLocationFlow->setMessages(&boxes, &texts);
//     connect(m_meLocationFlow, &MultiEntry::Change, this, [this] { if (ready()) editFlow(); });

#include "core/TypedEntry.h"

#include <QLineEdit>

namespace zamo {

class MessageBoxes;
class TextProvider;

class MultiEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit MultiEntry(QWidget* parent = nullptr, const char* objectName = nullptr);

    double Value() const { return m_value; }
    // Shows the value (in the regional form, with no more decimals than the rule keeps) and raises
    // Change.
    void setValue(double value);

    // The values a typed text may give (by default 0 and up, with up to ten decimals).
    const NumberRule& rule() const { return m_rule; }
    void setRule(const NumberRule& rule) { m_rule = rule; }
    // The rule's largest value; setting 0 or below means no largest value.
    double Maximum() const { return m_rule.highest; }
    void setMaximum(double maximum);
    // Where a refusal is said (without them the last value only comes back).
    void setMessages(MessageBoxes* boxes, const TextProvider* texts);
    // A refusal leaves the typed text in the box, still to be taken (the next commit reads it again),
    // instead of putting the last value back.
    void setKeepsRefusedText(bool keeps) { m_keepsRefusedText = keeps; }

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Whether the box holds typing not yet taken as its value.
    bool pending() const { return isModified(); }
    // What taking the typing did: nothing was pending, the typed number became the value, or the
    // typing was refused (the box has said why; the last value is back unless the box keeps the
    // refused text).
    enum class Commit { Nothing, Taken, Refused };
    // Takes the typed text as the value now (as leaving the box would): a number within the rule
    // becomes the value and raises Change; any other text is refused with a box that says why.
    Commit commitTyped();
    // As commitTyped; false when nothing was pending.
    bool commitPending() { return commitTyped() != Commit::Nothing; }

    // The widest text a value of the rule shows as (its largest value's digits with every decimal the
    // rule keeps), or the text shown where the rule has no largest value. The box keeps room for it.
    QString longestText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text a value is shown as (regional decimal sign, no trailing zeros, at most that many
    // decimals).
    static QString formatValue(double value, int decimals = 10);

signals:
    void Change();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double m_value = 0;
    bool m_keepsRefusedText = false;
    NumberRule m_rule;
    QString m_tag;
    MessageBoxes* m_boxes = nullptr;
    const TextProvider* m_texts = nullptr;
};

} // namespace zamo
