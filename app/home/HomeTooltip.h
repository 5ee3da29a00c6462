#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace zam {
class cSystem;
}

namespace zamo {

class MessageBoxes;
class TextProvider;

namespace home {

// The text of the Home tooltip for an item, and its height in lines of the box (the box keeps a
// fixed height per kind, whatever the number of lines of the text).
struct TipText {
    QString text;
    int lines = 0;
    // False when building stopped half-way (the text ends with a marker line): the text goes into the
    // box but the box is not armed.
    bool complete = true;
};

// Builds the tooltip text for a Home key ("TS1", "TL"/"LL" and a site's ID, "LC" and a controller's
// ID). Building a site's or controller's text makes it the model's current site or controller.
// Nothing (no text) when the site or controller no longer exists. Failures are handled as the
// tooltip has always handled them: a box with "HomeMgr.HomeShowToolTip", the error number and text
// where a step of the system or site text fails; parts of a controller's text that cannot be built
// are left out.
std::optional<TipText> buildTipText(zam::cSystem& system, const TextProvider& texts, MessageBoxes& boxes,
                                    const QString& key);

// Where the tick finds the item the tip was built for, in pixels.
struct TipGeometry {
    // The item's rectangle in its control's client coordinates (right = left + width, bottom = top +
    // height) and the pointer in the same coordinates.
    int left = 0, top = 0, right = 0, bottom = 0;
    QPoint pointer;
    // The control's top-left corner in the Home frame's coordinates, and the main window's size.
    QPoint controlOrigin;
    QSize window;
};

// The box's top-left corner for an anchor point (the item's lower right corner in frame
// coordinates): left of the anchor when the box would pass the window's right edge, above it when
// it would pass the bottom edge.
QPoint placeTip(QPoint anchor, QSize box, QSize window);

// The tooltip's states: idle (pending, timer off, box hidden), armed (pending, timer on at 1 s, box
// hidden) and shown (not pending, timer on at 15 s, box visible). The box and the timer are the
// window's; this class decides.
class HomeTip {
public:
    struct View {
        std::function<void(const QString& text, int lines)> setText;
        std::function<void(bool visible)> setVisible;
        std::function<void(QPoint topLeft)> move;
        std::function<QSize()> boxSize;
        std::function<void(int ms)> startTimer;
        std::function<void()> stopTimer;
        // The item of the key: a list row by its key, for a tree key the tree's selected node; none
        // when it is not there.
        std::function<std::optional<TipGeometry>(const QString& key)> geometry;
    };

    explicit HomeTip(View view) : m_view(std::move(view)) {}

    // HomeShowToolTip after the text was built.
    void arm(const TipText& text, const QString& key);
    // HomeTipTimer: the timer's tick.
    void tick();
    // HomeHideToolTip.
    void hide();

    bool pending() const { return m_pending; }
    const QString& key() const { return m_key; }

private:
    View m_view;
    bool m_pending = true;
    QString m_key;
};

} // namespace home
} // namespace zamo
