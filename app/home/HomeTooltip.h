#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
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
// ID), for the site or controller the key names; the model's current site and controller are left as
// they are. Nothing (no text) when the site or controller no longer exists. Failures are handled as the
// tooltip has always handled them: a box with "HomeMgr.HomeShowToolTip", the error number and text
// where a step of the system or site text fails; parts of a controller's text that cannot be built
// are left out.
std::optional<TipText> buildTipText(const zam::cSystem& system, const TextProvider& texts, MessageBoxes& boxes,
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

// What the tooltip asks of the window: its box and the timer that paces it, and where the item the
// text was built for is.
class HomeTipView {
public:
    virtual ~HomeTipView() = default;
    // The box's text, the box sized for that many lines; the box stays as shown or hidden as it was.
    virtual void showTipText(const QString& text, int lines) = 0;
    // The box shown with its top-left corner there, or hidden.
    virtual void showTipAt(QPoint topLeft) = 0;
    virtual void hideTip() = 0;
    virtual QSize tipSize() const = 0;
    // The timer whose tick comes back as HomeTip::tick.
    virtual void startTipTimer(int ms) = 0;
    virtual void stopTipTimer() = 0;
    // The item of the key: a list row by its key, for a tree key the tree's selected node; none when
    // it is not there.
    virtual std::optional<TipGeometry> tipGeometry(const QString& key) const = 0;
};

// The tooltip's states: idle (pending, timer off, box hidden), armed (pending, timer on at 1 s, box
// hidden) and shown (not pending, timer on at 15 s, box visible). The box and the timer are the
// window's; this class decides.
class HomeTip {
public:
    explicit HomeTip(HomeTipView& view) : m_view(view) {}

    // HomeShowToolTip after the text was built.
    void arm(const TipText& text, const QString& key);
    // HomeTipTimer: the timer's tick.
    void tick();
    // HomeHideToolTip.
    void hide();

    bool pending() const { return m_pending; }
    const QString& key() const { return m_key; }

private:
    HomeTipView& m_view;
    bool m_pending = true;
    QString m_key;
};

} // namespace home
} // namespace zamo
