// Every screen, tab and dialog walked in each of the five languages: every control a user can reach
// with the keyboard has a name a screen reader says, that names the control rather than its value, that
// no other control of its window shares, and whose words are all of the window's own language; and every
// Tab stop shows, has a size and marks the focus when it has it.
#include "LanguageWalk.h"

#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zamtest::LanguageWindow;

// The words of one language: those of its text table and of its day names, the names of the five
// languages (each written in its own) and the network's names. A name is in the language when each
// of its words is.
class LanguageWords {
public:
    explicit LanguageWords(int language)
    {
        const auto texts = zamo::createTextProvider(language);
        for (int n = 1; n < 5000; ++n)
            if (texts->has(n)) add(zamo::withoutAccelerator(texts->text(n)));
        for (int d = 0; d < 11; ++d) add(zamo::GlobalValues::GetWeekdayName(language, d));
        for (const char* own : {"English", "Français", "Italiano", "Deutsch", "Español"}) add(QString::fromUtf8(own));
        // The gallon's mark, "(US)", is written alike in every language.
        add(QStringLiteral("US"));
    }
    // The network's own names (its sites' and controllers' names as the user typed them) are in
    // every language: a tab that shows a device says its name.
    void addNames(const zam::cSystem& system)
    {
        add(system.SystemName());
        for (const auto& site : *system.Sites()) add(site->SiteName());
        for (const auto& c : *system.Controllers()) add(c->ControllerName());
    }
    // The words of a name that the language does not have.
    QStringList foreign(const QString& name) const
    {
        QStringList out;
        for (const QString& w : words(name))
            if (!m_words.contains(w)) out << w;
        return out;
    }

private:
    static QStringList words(const QString& text)
    {
        static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
        QStringList out;
        for (auto it = word.globalMatch(text); it.hasNext();) out << it.next().captured().toLower();
        return out;
    }
    void add(const QString& text)
    {
        for (const QString& w : words(text)) m_words.insert(w);
    }
    QSet<QString> m_words;
};

// The path of a control inside its window, by the names of its named ancestors.
QString pathOf(const QWidget* w, const QWidget& window)
{
    QStringList names;
    for (const QObject* o = w; o && o != &window; o = o->parent())
        if (!o->objectName().isEmpty()) names.prepend(o->objectName());
    return names.join(u'/') + QStringLiteral(" (") + QString::fromLatin1(w->metaObject()->className()) + u')';
}

// Whether a control is one the keyboard reaches in the window as it shows: a part of another control
// (a list's or a spin box's entry line, a control that hands its focus on) is reached as that control.
bool reachable(const QWidget* w, const QWidget& window)
{
    if (w->focusPolicy() == Qt::NoFocus || w->window() != &window || !w->isVisibleTo(&window)) return false;
    if (w->focusProxy()) return false;
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return false;
    return true;
}

// What is wrong with the names of the window's reachable controls, one line a fault.
QStringList nameFaults(QWidget& window, const LanguageWords& language, int& controls)
{
    QStringList faults;
    QMap<QString, QStringList> byName;
    controls = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!reachable(w, window)) continue;
        ++controls;
        const QString path = pathOf(w, window);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty()) {
            faults << path + QStringLiteral(": no name");
            continue;
        }
        byName[name] << path;
        const QString value = a->text(QAccessible::Value).trimmed();
        // A list or table reports its own name as its value; the check is for the controls that show
        // one entry (a drop-down list, a spin box, a line of text).
        if (!value.isEmpty() && value == name && !qobject_cast<const QAbstractItemView*>(w))
            faults << path + QStringLiteral(": named after its value \"") + name + u'"';
        else if (const QStringList foreign = language.foreign(name); !foreign.isEmpty())
            faults << path + QStringLiteral(": \"") + name + QStringLiteral("\" has words of another language: ") +
                          foreign.join(u' ');
    }
    for (auto n = byName.cbegin(); n != byName.cend(); ++n)
        if (n.value().size() > 1)
            faults << QStringLiteral("\"") + n.key() + QStringLiteral("\" names ") +
                          n.value().join(QStringLiteral(", "));
    return faults;
}

// The path of an element of the accessible tree one step below its parent's.
QString stepTo(QAccessibleInterface* child, int index)
{
    const QObject* o = child->object();
    return o && !o->objectName().isEmpty() ? o->objectName() : QString::number(index);
}

// What a hidden control holds, as a screen reader meets it: every part of it, a list's rows and cells
// as well, must say it is hidden. A reader goes into a hidden control all the same (it asks for the
// children of whatever it was given), and a row that says it shows is read out where its list would
// stand, at the window's corner.
void hiddenFaults(QAccessibleInterface* element, const QString& path, QStringList& faults, int depth)
{
    if (!element || !element->isValid() || depth > 40) return;
    if (!element->state().invisible) {
        const QRect at = element->rect();
        faults << path + QStringLiteral(" (role %1): reported as showing inside a hidden control, at %2,%3 (%4x%5)")
                             .arg(int(element->role()))
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height());
        return;
    }
    for (int i = 0; i < element->childCount(); ++i)
        if (QAccessibleInterface* child = element->child(i))
            hiddenFaults(child, path + u'/' + stepTo(child, i), faults, depth + 1);
}

// Whether a button is one choice of several: checkable, and checking it clears the others (a radio
// button, a button of an exclusive group, or a tool button of an exclusive group of actions).
bool oneChoiceOfSeveral(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || !button->isCheckable()) return false;
    if (button->autoExclusive() || (button->group() && button->group()->exclusive())) return true;
    const auto* tool = qobject_cast<const QToolButton*>(button);
    const QAction* action = tool ? tool->defaultAction() : nullptr;
    return action && action->actionGroup() && action->actionGroup()->isExclusive();
}

// What a screen reader meets in the window's accessible tree that it should not: a control reported as
// showing that is hidden or has no size (a second button laid out at 0x0), one it can move to that
// has no name (a part of a control as well as the control), one choice of several reported as a check
// box (the Overview's Month and Report, the Analysis's evaluations), a list that offers no rows, or a part of a hidden
// control that says it shows. The tree is walked as a reader walks it, from the window down; the rows and cells of the
// lists and grids that show are the views' own (an empty cell has no name) and are not looked at.
void readerFaults(QAccessibleInterface* element, const QString& path, QStringList& faults, int depth = 0)
{
    if (!element || !element->isValid() || depth > 40) return;
    const auto* widget = qobject_cast<const QWidget*>(element->object());
    const QAccessible::State state = element->state();
    if (!widget) return;
    if (state.invisible) {
        hiddenFaults(element, path, faults, depth);
        return;
    }
    const QString name = element->text(QAccessible::Name).trimmed();
    const QString where = path + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className()) + u')';
    const QRect at = element->rect();
    if (!widget->isVisible() || at.isEmpty())
        faults << where + QStringLiteral(": reported as showing, but hidden (%1x%2)").arg(at.width()).arg(at.height());
    else if (state.focusable && name.isEmpty())
        faults << where + QStringLiteral(": reached without a name");
    // A list or grid offers its rows to a reader as a table's cells: the platform gives that only to its
    // own views, so a view of our own that draws its rows itself must give it.
    if (qobject_cast<const QAbstractItemView*>(widget) && !qobject_cast<const QHeaderView*>(widget) &&
        !element->tableInterface())
        faults << where + QStringLiteral(": a list whose rows a reader cannot reach");
    if (oneChoiceOfSeveral(widget) && element->role() != QAccessible::RadioButton)
        faults << where + QStringLiteral(": one choice of several, reported in role %1, not as a radio button")
                              .arg(int(element->role()));
    for (int i = 0; i < element->childCount(); ++i)
        if (QAccessibleInterface* child = element->child(i))
            readerFaults(child, path + u'/' + stepTo(child, i), faults, depth + 1);
}

// Whether a control shows that it has the focus: the kinds the style draws a focus mark on (a frame,
// a caret, a current item) do; any other control must paint itself differently once the Tab key has
// given it the focus than without it. Empty when it does, else what is wrong.
QString focusShown(QWidget* w)
{
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
        qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
        qobject_cast<QTabBar*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return {};
    QWidget* window = w->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    // As the Tab key gives it: the window then shows focus marks the style keeps from mouse users.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!w->hasFocus()) return QStringLiteral("a Tab stop that does not take the focus");
    const QImage focused = w->grab().toImage();
    w->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = w->grab().toImage();
    return focused == unfocused ? QStringLiteral("a Tab stop that shows no focus") : QString();
}

// The window's Tab stops a user cannot see: a control the Tab key moves to that has no size, or that
// shows no mark of the focus once it has it (the print preview's page area was one). A window the walk
// meets hidden (the synchronization's box behind its report) is looked at where it shows.
QStringList focusFaults(QWidget& window)
{
    QStringList faults;
    if (!window.isVisible()) return faults;
    QWidget* before = QApplication::focusWidget();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !reachable(w, window)) continue;
        const QString path = pathOf(w, window);
        if (w->size().isEmpty())
            faults << path + QStringLiteral(": a Tab stop with no size (%1x%2)").arg(w->width()).arg(w->height());
        else if (const QString fault = focusShown(w); !fault.isEmpty())
            faults << path + QStringLiteral(": ") + fault;
    }
    if (before) before->setFocus();
    return faults;
}

// The dialogs of the Programming screen's Scheduling tab: a new non-water window, and a program's water
// days.
void walkMoreDialogs(LanguageWindow& w, const LanguageWindow::Visitor& take)
{
    namespace op = zamo::op;
    auto& ops = w.window->operations();
    auto* tabs = w.window->findChild<QTabBar*>(QStringLiteral("tabProgramFunctions"));
    w.walkDialog(QStringLiteral("non-water-window"), take, [&] {
        ops.run(op::GoToProgram, zamo::DeviceRef{zamo::Level::System, 1});
        auto* add = w.window->findChild<QAbstractButton*>(QStringLiteral("cmdAddNonWW"));
        for (int t = 0; t < tabs->count() && add && !add->isVisible(); ++t) {
            tabs->setCurrentIndex(t);
            QApplication::processEvents();
        }
        if (add && add->isVisible()) add->click();
    });
    w.walkDialog(QStringLiteral("water-days"), take, [&] {
        ops.run(op::GoToProgram, zamo::DeviceRef{zamo::Level::Controller, 102});
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        if (QWidget* schedule = w.window->findChild<QWidget*>(QStringLiteral("fraSummaryConfiguration")))
            QMetaObject::invokeMethod(schedule, "scheduleClicked", Q_ARG(int, 0));
    });
    ops.run(op::GoToHome);
}

struct Seen {
    QStringList faults;
    int controls = 0;
};

class AccessibleNames : public ::testing::TestWithParam<int> {};

// The table of cases is the walk's own table of places, one row a screen, tab or window (places()),
// and the two dialogs of the Scheduling tab: every screen and those dialogs are reached, and every
// window a row shows has its keyboard's controls named.
TEST_P(AccessibleNames, everyReachableControlOfEveryWindowIsNamedInTheWindowsLanguage)
{
    LanguageWindow w(GetParam());
    LanguageWords language(GetParam());
    language.addNames(*w.net.system);
    QMap<QString, Seen> seen;
    const auto take = [&](const QString& place, QWidget& window) {
        Seen s;
        s.faults = nameFaults(window, language, s.controls);
        readerFaults(QAccessible::queryAccessibleInterface(&window), window.objectName(), s.faults);
        s.faults += focusFaults(window);
        seen.insert(place, s);
    };
    QStringList rows;
    for (const zamtest::Place& place : zamtest::places()) {
        // A window row whose command shows nothing here (a print straight to the test's file) has
        // nothing to name.
        if (place.screen) rows << place.name;
        w.walk(place, take);
    }
    walkMoreDialogs(w, take);
    rows << QStringLiteral("non-water-window") << QStringLiteral("water-days");

    // A row shows its windows under its own name, or its name and the window's.
    for (const QString& row : rows) {
        const bool reached = std::any_of(seen.keyBegin(), seen.keyEnd(), [&](const QString& place) {
            return place == row || place.startsWith(row + u'-');
        });
        EXPECT_TRUE(reached) << row.toStdString() << " in " << w.code().toStdString() << ": the walk did not reach it";
    }
    int controls = 0;
    for (auto p = seen.cbegin(); p != seen.cend(); ++p) {
        SCOPED_TRACE(p.key().toStdString() + " in " + w.code().toStdString());
        controls += p.value().controls;
        EXPECT_TRUE(p.value().faults.isEmpty()) << p.value().faults.join(QStringLiteral("\n")).toStdString();
    }
    EXPECT_GT(controls, 0) << "the walk reached no control the keyboard reaches";
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibleNames, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return zamo::languageCode(info.param).toStdString();
                         });

} // namespace
