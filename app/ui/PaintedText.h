#pragma once

// A widget that draws its own texts (a tile, a calendar cell) says where it draws them, so that its
// paint event and a check of the window's captions read the same list: each text with the box it
// must fit in and the font it is drawn in.

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

namespace zamo::ui {

struct PaintedText {
    QString text;
    QRect box;
    QFont font;
};

class PaintedTexts {
public:
    virtual ~PaintedTexts() = default;
    // The texts the next paint draws, in the widget's own coordinates.
    virtual QList<PaintedText> paintedTexts() const = 0;

protected:
    PaintedTexts() = default;
    PaintedTexts(const PaintedTexts&) = default;
    PaintedTexts& operator=(const PaintedTexts&) = default;
};

} // namespace zamo::ui
