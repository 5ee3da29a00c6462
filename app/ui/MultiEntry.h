#pragma once

// The multi-value entry: a box for one number the user types (a flow, a number of days). It keeps a
// numeric value, a largest value and a tag text, and raises Change whenever its value is set: by the
// user, once the typing is committed (Enter, leaving the box, or commitPending() before a command),
// and equally when code sets it. A host whose code sets the value during a fill guards its handler
// with a flag of its own.
//
//     m_meLocationFlow = new MultiEntry(frame, "meLocationFlow");
//     m_meLocationFlow->setMaximum(9999);
//     connect(m_meLocationFlow, &MultiEntry::Change, this, [this] { if (ready()) editFlow(); });

#include <QLineEdit>

#include <optional>

namespace zamo {

class MultiEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit MultiEntry(QWidget* parent = nullptr, const char* objectName = nullptr);

    double Value() const { return m_value; }
    // Shows the value (up to ten decimals, in the regional form) and raises Change.
    void setValue(double value);

    // Typed values above it are taken as it; 0 or below means no largest value.
    double Maximum() const { return m_maximum; }
    void setMaximum(double maximum) { m_maximum = maximum; }

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // Whether the box holds typing not yet taken as its value.
    bool pending() const { return isModified(); }
    // Takes the typed text as the value now (as leaving the box would): a number is kept within 0 and
    // the largest value and raises Change; a text that is no number puts the last value back. False
    // when nothing was pending.
    bool commitPending();

    // The text a value is shown as (regional decimal sign, no trailing zeros).
    static QString formatValue(double value);
    // A typed text as a number (regional or plain decimal sign); none for a text that is no number.
    static std::optional<double> parseValue(const QString& text);

signals:
    void Change();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double m_value = 0;
    double m_maximum = 0;
    QString m_tag;
};

} // namespace zamo
