#pragma once

// The parts every dialog of the program is made of: its window flags, its buttons and their row.
//
//     MyDialog::MyDialog(const TextProvider& texts, QWidget* owner) : QDialog(owner, ui::fixedDialogFlags()) {
//         m_cmdOK = ui::dialogButton(this, "cmdOK");
//         m_cmdCancel = ui::dialogButton(this, "cmdCancel");
//         layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
//     }

#include <QStringList>
#include <QtGlobal>
#include <initializer_list>
#include <qnamespace.h>

class QAbstractButton;
class QComboBox;
class QFontMetrics;
class QHBoxLayout;
class QHeaderView;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QTreeView;
class QString;
class QPushButton;
class QWidget;

namespace zamo::ui {

// A dialog with a title bar and nothing else on it (no close box, no minimise or maximise): the
// windows that must be left through their own buttons.
Qt::WindowFlags titleOnlyFlags();
// A dialog of fixed size without minimise or maximise; with a close box when asked.
Qt::WindowFlags fixedDialogFlags(bool closeBox = false);

// A push button with its control name, at least the width of the design's standard button (1215
// twips).
QPushButton* dialogButton(QWidget* parent, const char* objectName, int minimumWidthTwips = 1215);

// The width a window needs for the window system to show its title whole: the title in the bold
// face title bars use, with room for a bar font a tenth wider than the program's, beside the bar's
// icon and its three buttons. A small fixed window widens to it where a language's title is longer
// than the window.
int titleBarWidth(const QWidget* window, const QString& title);

// A caption broken into lines at its blanks so that each line fits the width in the metrics' font:
// for a check box or an option button, whose caption never wraps by itself. A word longer than the
// width keeps a line of its own.
QString wrappedCaption(const QFontMetrics& metrics, const QString& caption, int width);
// The same for a check box or an option button inside its parent's room: the parent's width less the
// indicator and the margins given.
void wrapCaptionToParent(QAbstractButton* button, const QString& caption, int margins);

// The width a line of text needs to show a value whole between its frame's margins, in its font.
int lineWidthFor(const QLineEdit* field, const QString& value);
// A line of text that keeps room for the widest of its values in its font (the names the program
// gives, the widest number it takes): its minimum width, so that a layout never narrows it until the
// value scrolls.
void keepRoomFor(QLineEdit* field, const QStringList& values);
// A list that keeps room for the widest of its rows in its font beside its vertical scroll bar (a list
// of many rows shows one): its minimum width, and its maximum no narrower.
void keepRoomFor(QListWidget* list, const QStringList& rows);
// A box of text exactly as high as a number of whole lines in its font, between its frame and its
// document's margins: a box of a few lines that shows part of one more reads as cut, whatever the
// desktop's font.
void showWholeLines(QPlainTextEdit* box, int lines);

// Each group of option buttons inside the window (the auto-exclusive buttons of one parent) that has
// an option chosen is entered by Tab on that option, as the arrows then move within the group; the
// others take the focus by a click or an arrow. Called once the options are set.
void tabEntersChosen(QWidget* window);

// A drop-down list as wide as its longest entry needs (in a layout, its neighbours give way): called
// after the list is filled.
void fitListToEntries(QComboBox* list);

// A tree whose names are never cut to "...": its column takes the width of its longest name and the
// tree scrolls sideways where it is narrower.
void scrollRatherThanElide(QTreeView* tree);

// The width a column's heading needs: its text, the header's margins either side and the sort arrow.
int headingWidth(const QHeaderView* header, int section);
// Widens each shown column of a header that is narrower than its heading (with room for the sort
// arrow), so that no heading is cut in a longer language.
void widenSectionsToHeadings(QHeaderView* header);

enum class RowAlign { Centred, Right };
// A row of buttons, centred under the dialog's content or at its right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, RowAlign align = RowAlign::Centred);

} // namespace zamo::ui
