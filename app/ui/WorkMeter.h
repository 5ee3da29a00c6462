#pragma once

// The meter of the program's progress windows: a progress bar painted in flat fills of whole pixels
// on the screen's thread alone.
//
// The style's own bar is drawn with smoothed edges and shading, and, while its total is unknown,
// redrawn sixty times a second. Qt's drawing hands each such picture in pieces to its helper
// threads and the screen's thread waits for all of them; on a machine busy with other programs a
// helper waits for a processor, and the window with it, for as long as hundreds of milliseconds.
// This meter draws nothing that is handed out, and its busy block moves only when step() is called
// (the progress window calls it at each of its refreshes).

#include <QProgressBar>

namespace zamo::ui {

class WorkMeter : public QProgressBar {
    Q_OBJECT
public:
    explicit WorkMeter(QWidget* parent = nullptr);

    // While the total is not known (a range of 0 to 0), the busy block moves one step on, to one end
    // of the meter and back.
    void step();
    // Where the busy block is: its left edge, in pixels from the meter's inner left edge.
    int busyOffset() const;
    // The busy block's width, in pixels.
    int busyWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect inner() const;

    int m_step = 0;
};

} // namespace zamo::ui
