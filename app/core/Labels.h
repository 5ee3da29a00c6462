#pragma once

// Texts set inside a line by the typography of the program's language.

#include <QString>

namespace zamo {

class TextProvider;

// A label before its value, by the one rule of the language (text 1760), on screen as on paper:
// French sets a blank before the colon ("Départ réel :"), the others none ("Actual Start:"). A label
// that has its colon (or blanks after it) already gets it the same way.
QString colonLabel(const TextProvider& texts, const QString& label);
// A label and its value after one blank: "Débit total : 280,0 Gal".
QString labelled(const TextProvider& texts, const QString& label, const QString& value);
// A percentage by the one rule of the language (text 2254): "45%" in English and Italian, "45 %" with
// a no-break space in French, German and Spanish.
QString percentText(const TextProvider& texts, const QString& number);
// Text of the user's own (a name, a path) set inside a sentence of the program, isolated from it
// between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE (U+2068, U+2069): a right-to-left letter
// or mark in a name then orders only the name, never the words around it.
QString isolated(const QString& userText);
// A text of the table, or English's where the table has no such text (a box shown before the start-up
// has read the texts, or a test's small table).
QString textOr(const TextProvider* texts, int number, const QString& english);

namespace GlobalValues {
// A weekday's name (0 Sunday to 6 Saturday, as GetWeekdayName) inside a line of text: French, Italian
// and Spanish write it in lower case there ("(lundi)"), English and German as it heads a column.
QString WeekdayInLine(int languageSetting, int index);
} // namespace GlobalValues

} // namespace zamo
