#pragma once

// The parts every dialog of the program is made of: its window flags, its buttons and their row.
//
//     MyDialog::MyDialog(AppServices& s, QWidget* owner) : QDialog(owner, ui::fixedDialogFlags()) {
//         m_cmdOK = ui::dialogButton(this, "cmdOK");
//         m_cmdCancel = ui::dialogButton(this, "cmdCancel");
//         layout->addLayout(ui::buttonRow({m_cmdOK, m_cmdCancel}));
//     }

#include <QtGlobal>
#include <qnamespace.h>
#include <initializer_list>

class QHBoxLayout;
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

enum class RowAlign { Centred, Right };
// A row of buttons, centred under the dialog's content or at its right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons, RowAlign align = RowAlign::Centred);

} // namespace zamo::ui
