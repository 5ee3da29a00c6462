// What a screen reader says for the kit's controls: a drop-down list and the numeric input control
// are named by their label, their own name or their frame, never by the entry they show; a control
// repeated in several frames says whose it is.

#include "ui/AccessibleNames.h"
#include "ui/ocxInputDevice.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

QString nameOf(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QString valueOf(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Value) : QStringLiteral("<no interface>");
}

// A window holding a frame titled "Frame"; each case builds its control in one of the two and returns
// the widget that takes the focus (the part a screen reader meets).
struct Window {
    QWidget top;
    QGroupBox* frame = nullptr;
    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        frame = new QGroupBox(QStringLiteral("Frame"), &top);
        new QVBoxLayout(frame);
        layout->addWidget(frame);
    }
    void add(QWidget* w, bool inFrame)
    {
        QWidget* parent = inFrame ? static_cast<QWidget*>(frame) : &top;
        w->setParent(parent);
        parent->layout()->addWidget(w);
    }
};

QComboBox* list(Window& w, bool inFrame)
{
    auto* c = new QComboBox;
    c->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    w.add(c, inFrame);
    return c;
}

struct NameCase {
    const char* what;
    // Builds the control and returns the widget a screen reader meets.
    std::function<QWidget*(Window&)> build;
    const char* name;
    const char* value;
};

const NameCase kCases[] = {
    {"a list with its label",
     [](Window& w) {
         auto* l = new QLabel(QStringLiteral("&Kind:"));
         w.add(l, false);
         QComboBox* c = list(w, false);
         zamo::ui::nameFor(l, c);
         return static_cast<QWidget*>(c);
     },
     "Kind:", "Alpha"},
    {"a list named by a text",
     [](Window& w) {
         QComboBox* c = list(w, false);
         zamo::ui::nameAs(c, QStringLiteral("Unit"));
         return static_cast<QWidget*>(c);
     },
     "Unit", "Alpha"},
    {"a list alone in a frame", [](Window& w) { return static_cast<QWidget*>(list(w, true)); }, "Frame", "Alpha"},
    {"a stepper with its label",
     [](Window& w) {
         auto* l = new QLabel(QStringLiteral("Days:"));
         w.add(l, false);
         auto* s = new zamo::ocxInputDevice(nullptr, "txtDays");
         w.add(s, false);
         s->setText(QStringLiteral("7"));
         zamo::ui::nameFor(l, s);
         return s->focusProxy();
     },
     "Days:", "7"},
    {"a stepper of the list kind named by a text",
     [](Window& w) {
         auto* s = new zamo::ocxInputDevice(nullptr, "txtPeriod");
         w.add(s, false);
         s->setDeviceType(1);
         s->AddItem(QStringLiteral("Daily"), 1);
         s->AddItem(QStringLiteral("Weekly"), 7);
         s->setSelectionIndex(1);
         zamo::ui::nameAs(s, QStringLiteral("Period"));
         return s->focusProxy();
     },
     "Period", "Weekly"},
    {"a field whose label lies in another frame",
     [](Window& w) {
         auto* l = new QLabel(QStringLiteral("&Name:"));
         w.add(l, false);
         auto* e = new QLineEdit(QStringLiteral("North"));
         w.add(e, true);
         zamo::ui::nameFor(l, e);
         return static_cast<QWidget*>(e);
     },
     "Name:", "North"},
    {"a list repeated in each frame",
     [](Window& w) {
         QComboBox* c = list(w, true);
         zamo::ui::nameInGroup(c, QStringLiteral("Type of &sensor:"), QStringLiteral("Sensor 2"));
         return static_cast<QWidget*>(c);
     },
     "Type of sensor (Sensor 2)", "Alpha"},
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.what;
}

class AccessibleNames : public ::testing::TestWithParam<NameCase> {
protected:
    static void SetUpTestSuite() { zamo::ui::installAccessibleNames(); }
};

TEST_P(AccessibleNames, theControlSaysItsNameAndItsValueApart)
{
    Window w;
    QWidget* control = GetParam().build(w);
    ASSERT_NE(control, nullptr);
    w.top.show();
    QApplication::processEvents();
    EXPECT_EQ(nameOf(control).toStdString(), GetParam().name);
    EXPECT_EQ(valueOf(control).toStdString(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Kit, AccessibleNames, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return std::to_string(info.index); });

// The entries a screen reader finds under a control, with whether each is reported as showing.
int entriesReportedShowing(QAccessibleInterface* element, int depth = 0)
{
    if (!element || depth > 6) return 0;
    int showing = 0;
    for (int i = 0; i < element->childCount(); ++i) {
        QAccessibleInterface* child = element->child(i);
        if (!child) continue;
        if (!child->object() && !child->state().invisible) ++showing; // an entry (no widget of its own)
        showing += entriesReportedShowing(child, depth + 1);
    }
    return showing;
}

// A closed drop-down list's entries are nowhere on the screen: a screen reader finds none of them
// under the list (the platform's tree reported them all as showing, at the screen's corner). Open, the
// list and its entries are there.
TEST(AccessibleLists, aClosedList_reportsNoEntryAsShowing_anOpenOneItsEntries)
{
    zamo::ui::installAccessibleNames();
    Window w;
    QComboBox* c = list(w, false);
    w.top.show();
    QApplication::processEvents();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(entriesReportedShowing(a), 0);
    c->showPopup();
    QApplication::processEvents();
    EXPECT_GE(entriesReportedShowing(a), 2);
    c->hidePopup();
    QApplication::processEvents();
    EXPECT_EQ(entriesReportedShowing(a), 0);
}

// A list on a page of a stack that is not the one showing, or in a frame that is hidden, is nowhere on
// the screen: a screen reader finds none of its rows from the window down (the platform's tree reported
// them as showing, where the list would stand). Shown, the list's rows are there.
TEST(AccessibleLists, aListOnAHiddenPageOrInAHiddenFrame_reportsNoRowAsShowing_shownItsRows)
{
    zamo::ui::installAccessibleNames();
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    auto* stack = new QStackedWidget(&top);
    auto* frame = new QFrame(&top);
    layout->addWidget(stack);
    layout->addWidget(frame);
    const auto listIn = [](QWidget* parent) {
        auto* l = new QListWidget(parent);
        l->addItems({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        (new QVBoxLayout(parent))->addWidget(l);
        return l;
    };
    auto* first = new QWidget;
    auto* second = new QWidget;
    listIn(first);
    listIn(second);
    listIn(frame);
    stack->addWidget(first);
    stack->addWidget(second);
    top.show();
    QApplication::processEvents();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&top);
    ASSERT_NE(window, nullptr);
    // The first page's list and the frame's: two rows each.
    EXPECT_EQ(entriesReportedShowing(window), 4);
    frame->hide();
    stack->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(entriesReportedShowing(window), 2);
    stack->hide();
    QApplication::processEvents();
    EXPECT_EQ(entriesReportedShowing(window), 0);
}

} // namespace
