#include "ui/AccessibleNames.h"

#include "core/TextProvider.h"
#include "ui/ocxInputDevice.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>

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

// A stack of pages of which one shows at a time (the main window's screens, a tab's pages): a screen
// reader meets the page that shows and none of the others. The platform's offers every page; a hidden
// page says it is hidden, but the rows and cells of the lists on it say they show (where their list
// would stand), so that the Home list was read out under the Programming screen.
class AccessibleStack : public QAccessibleWidget {
public:
    explicit AccessibleStack(QStackedWidget* stack) : QAccessibleWidget(stack, QAccessible::LayeredPane) {}

    int childCount() const override { return shown() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && shown() ? QAccessible::queryAccessibleInterface(shown()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && shown() && child->object() == shown() ? 0 : -1;
    }

private:
    QWidget* shown() const { return static_cast<QStackedWidget*>(widget())->currentWidget(); }
};

// A plain container (a frame, a panel) as a screen reader meets it: it offers the controls it holds
// that show, and none while it is hidden itself. The platform's offers hidden ones as well; they say
// they are hidden, but the rows and cells of a hidden list or grid say they show (where their list
// would stand), so that a tab's grids were read out under another tab.
class AccessibleContainer : public QAccessibleWidget {
public:
    explicit AccessibleContainer(QWidget* container)
        : QAccessibleWidget(container, container->isWindow() ? QAccessible::Window : QAccessible::Client)
    {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList parts = shown();
        return index >= 0 && index < parts.size() ? QAccessible::queryAccessibleInterface(parts.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

private:
    // The child controls a reader may meet, as the platform lists them, those hidden left out.
    QWidgetList shown() const
    {
        QWidgetList parts;
        if (!widget()->isVisible()) return parts;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w->isHidden() || qobject_cast<QFocusFrame*>(w) || qobject_cast<QMenu*>(w))
                continue;
            const QString name = w->objectName();
            if (name == QLatin1String("qt_rubberband") || name == QLatin1String("qt_spinbox_lineedit")) continue;
            parts << w;
        }
        return parts;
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
    if (className == QLatin1String("QWidget") || className == QLatin1String("QFrame")) {
        auto* container = qobject_cast<QWidget*>(object);
        return container ? new AccessibleContainer(container) : nullptr;
    }
    if (className == QLatin1String("QStackedWidget")) {
        auto* stack = qobject_cast<QStackedWidget*>(object);
        return stack ? new AccessibleStack(stack) : nullptr;
    }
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
