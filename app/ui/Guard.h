#pragma once

// The one guard of the program: every slot, timer tick, pop-up item or command that calls the library
// or the model runs its body through guarded(). Qt does not carry exceptions through its event loop,
// so a raised zam::ZamError is caught here and shown in a plain box of the shape the procedure's
// design gives it; the caller then goes on with its failure value. What escapes a body that is not
// guarded is left to the last-resort handler (ui/ZamApplication.h).
//
//     ui::guarded(boxes, ui::BoxShape::SourceNumber, QStringLiteral("HomeMgr.RefreshTreeData"), [&] {
//         m_tree = buildHomeTree(system(), m_SelectedKey);
//     });
//
// No widgets here: presenters of a screen's rules target use it too.

#include "core/MessageBoxes.h"

#include <QString>
#include <functional>
#include <optional>

namespace zam {
class ZamError;
}

namespace zamo {
class TextProvider;
namespace ui {

// The shapes in which a procedure reports an error it caught.
enum class BoxShape {
    // "Error <n> (<description>) in procedure <source>"; source names the procedure and its module or
    // form: "quentaSync_Timer of Form frmMain", "CheckDatabase of Module GlobalValues".
    ErrorInProcedure,
    // "<source> <n> <description>": the module and procedure ("ScreenMgr.InitializeSB").
    SourceNumber,
    // "<source> - <description>": the procedure, a comma and the module ("ClickToolbar, ToolbarMgr").
    SourceDash,
    // "Error in <source>: <description>".
    ErrorIn,
    // "<description> received in <source>": the report or step that caught it ("DisplaySiteReport").
    ReceivedIn,
    // "<description>": the error's own words, nothing added.
    Description,
    // "Error '<description>' has occured in <source>. Some information may not show properly.": a
    // step whose failure leaves part of a picture unshown.
    OccurredIn,
    // "A <source> violation '<description> [<n>] occured. <source> aborted.": a run that stops
    // ("Verification").
    RunAborted,
};

// The text of a box of that shape for an error caught in source, its description in the language of
// the texts (ErrorTexts; as raised without texts).
QString errorText(BoxShape shape, const QString& source, const zam::ZamError& error,
                  const TextProvider* texts = nullptr);

// The box an error is shown in: an OK button, and by default no icon and the program's title
// (MessageBoxes::programTitle).
struct BoxLook {
    MessageBoxes::Icon icon = MessageBoxes::NoIcon;
    QString title; // empty: the program's title
};

// Shows the error in a box of that shape and look.
void showError(MessageBoxes& boxes, BoxShape shape, const QString& source, const zam::ZamError& error,
               const BoxLook& look = {});

// Runs fn; a raised ZamError is shown (showError) and gives false. Any other std::exception (memory,
// a container's bounds) is shown the same way as error 5 with its text. True when fn ran to its end.
bool guarded(MessageBoxes& boxes, BoxShape shape, const QString& source, const std::function<void()>& fn);

// The same for a body that gives a value: none when it raised.
template <typename T>
std::optional<T> guardedValue(MessageBoxes& boxes, BoxShape shape, const QString& source, const std::function<T()>& fn)
{
    std::optional<T> result;
    guarded(boxes, shape, source, [&] { result = fn(); });
    return result;
}

} // namespace ui
} // namespace zamo
