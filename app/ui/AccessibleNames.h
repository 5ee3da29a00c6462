#pragma once

// How a control gets the name a screen reader says for it, in the program's language.
//
//     ui::nameFor(m_lblMaxFlow, m_txtMaxFlow);         // the label names its field
//     ui::nameAs(m_tvwDevices, texts.text(1633));      // a control without a label of its own

#include <initializer_list>

class QAbstractButton;
class QLabel;
class QString;
class QWidget;

namespace zamo::ui {

// The label is the field's buddy: its mnemonic moves the focus to the field, and the field's
// accessible name is the label's text. A label laid out under another parent than its field (which
// the platform's lookup does not find) also gives its text as the field's name.
void nameFor(QLabel* label, QWidget* field);

// Fields of a window paired with their labels by control name: each label found inside `within`
// names the field of the same row found there.
struct LabelFor {
    const char* label;
    const char* field;
};
void nameFields(const QWidget& within, std::initializer_list<LabelFor> pairs);

// A control with no label of its own, or one of several that a single label stands over (a date and
// a time under one caption): named by a text of the program's language.
void nameAs(QWidget* field, const QString& name);

// A control whose caption or label other frames of its window repeat (each port's choices, each
// sensor's fields): named by its own caption with its frame's, as "Type of sensor (Sensor 2
// configuration)". Given again whenever the captions change.
void nameInGroup(QWidget* control, const QString& own, const QString& group);

// A checkable button of a group of which one is chosen at a time (the preview's Portrait and
// Landscape): a screen reader meets it as a radio button of the group, checked or not, not as a check
// box that could be cleared.
void nameAsChoice(QAbstractButton* button);

// Installs, once per run, the program's accessible interfaces of drop-down lists, of the numeric
// input control's parts and of stacks of pages: the platform's own says a list's chosen entry as its
// name on this desktop, so that every list would be read out as its value, and the input control's
// value box has no name; ours say the control's name (its own, its label's, or its frame's title) and
// give the chosen entry or the shown value as the value. A stack offers only the page that shows.
void installAccessibleNames();

} // namespace zamo::ui
