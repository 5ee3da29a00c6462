#include "ui/AccessibleNames.h"

#include "core/TextProvider.h"
#include "ui/ocxInputDevice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace zamo::ui {

namespace {

// The name of the control a part belongs to, for a part with no name of its own: the value box and
// the list of the numeric input control take the focus in its stead and say its name.
QString controlName(const QWidget* part)
{
    const QWidget* control = part->parentWidget();
    if (!qobject_cast<const ocxInputDevice*>(control)) return {};
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control));
    return a ? a->text(QAccessible::Name) : QString();
}

// A drop-down list as a screen reader meets it: named as any other field, its value the entry shown,
// its children its entry line where the list takes typing and, while it is open, the list of entries
// (closed, the entries are nowhere on the screen, and the platform's would report them as showing).
class AccessibleList : public QAccessibleWidget {
public:
    explicit AccessibleList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) return list()->currentText();
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? controlName(list()) : own;
    }
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QWidget*> shown = parts();
        return index >= 0 && index < int(shown.size()) ? QAccessible::queryAccessibleInterface(shown[size_t(index)])
                                                       : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QWidget*> shown = parts();
        const auto it = std::find(shown.begin(), shown.end(), child ? child->object() : nullptr);
        return it == shown.end() ? -1 : int(it - shown.begin());
    }

private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    // The entry line, then the open list.
    std::vector<QWidget*> parts() const
    {
        std::vector<QWidget*> shown;
        if (list()->lineEdit()) shown.push_back(list()->lineEdit());
        if (list()->view() && list()->view()->isVisible()) shown.push_back(list()->view());
        return shown;
    }
};

// The value box of the numeric input control: read only, stepped with the arrow keys; named as its
// control and valued as the text it shows.
class AccessibleStepperBox : public QAccessibleWidget {
public:
    explicit AccessibleStepperBox(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) return static_cast<QLineEdit*>(widget())->text().trimmed();
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? controlName(widget()) : own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
};

// The property that marks a button as one choice of a group (nameAsChoice).
constexpr char kChoice[] = "zamoChoice";

// A button that is one choice of a group, as a radio button: checked or not, pressed to choose it.
class AccessibleChoice : public QAccessibleWidget {
public:
    explicit AccessibleChoice(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && own.isEmpty() ? withoutAccelerator(button()->text()) : own;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && button()->isEnabled()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* programInterface(const QString& className, QObject* object)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && button->property(kChoice).toBool())
        return new AccessibleChoice(button);
    if (className == QLatin1String("QComboBox")) {
        auto* list = qobject_cast<QComboBox*>(object);
        return list ? new AccessibleList(list) : nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        auto* box = qobject_cast<QLineEdit*>(object);
        if (box && qobject_cast<ocxInputDevice*>(box->parentWidget())) return new AccessibleStepperBox(box);
    }
    return nullptr;
}

} // namespace

void nameFor(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    // Qt finds a buddy's label only among the field's siblings, and a list or tree never asks for it:
    // those are named outright.
    if (label->parentWidget() != field->parentWidget() || qobject_cast<QAbstractItemView*>(field))
        field->setAccessibleName(withoutAccelerator(label->text()).trimmed());
}

void nameFields(const QWidget& within, std::initializer_list<LabelFor> pairs)
{
    for (const LabelFor& pair : pairs) {
        auto* label = within.findChild<QLabel*>(QLatin1String(pair.label));
        auto* field = within.findChild<QWidget*>(QLatin1String(pair.field));
        Q_ASSERT_X(label && field, "nameFields", pair.field);
        if (label && field) nameFor(label, field);
    }
}

void nameAs(QWidget* field, const QString& name)
{
    field->setAccessibleName(name);
}

void nameInGroup(QWidget* control, const QString& own, const QString& group)
{
    const auto plain = [](const QString& caption) {
        QString text = withoutAccelerator(caption).simplified();
        if (text.endsWith(u':')) text.chop(1);
        return text.trimmed();
    };
    control->setAccessibleName(QStringLiteral("%1 (%2)").arg(plain(own), plain(group)));
}

void nameAsChoice(QAbstractButton* button)
{
    button->setProperty(kChoice, true);
    // An interface the platform made for the button before (as it was named) is dropped, so that the
    // next one asked for is the choice's.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
        made && made->role() != QAccessible::RadioButton)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installAccessibleNames()
{
    static const bool installed = [] {
        QAccessible::installFactory(programInterface);
        return true;
    }();
    (void)installed;
}

} // namespace zamo::ui
