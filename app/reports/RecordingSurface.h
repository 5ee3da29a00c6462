#pragma once

#include "PrinterSurface.h"

#include <QRectF>
#include <QSize>
#include <vector>

namespace zamo {

// A printer surface for tests: every character is 120 twips wide and every line a set height, and
// everything drawn is recorded with its page and position, so a printout's lines, positions and
// page breaks can be checked exactly.
class RecordingSurface : public PrinterSurface {
public:
    static constexpr double kCharWidth = 120.0;

    enum class Kind { Text, Line, Box, FilledBox, Image, Picture, PageEnd, DocEnd, Abort };
    struct Item {
        Kind kind = Kind::Text;
        int page = 1;
        double x = 0.0;
        double y = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        QString text;
        bool bold = false;
        bool underline = false;
        double fontSize = 0.0;
        QColor colour;
        QSize pictureSize;
    };

    RecordingSurface(double pageWidth = 15120.0, double pageHeight = 11520.0, double lineHeight = 240.0);

    double ScaleWidth() const override { return m_width; }
    double ScaleHeight() const override { return m_height; }
    double TextWidth(const QString& text) const override { return kCharWidth * text.size(); }
    double TextHeight(const QString& = QString()) const override { return m_lineHeight; }

    const std::vector<Item>& items() const { return m_items; }
    // The texts only, in order.
    std::vector<Item> texts() const;
    // The texts of one page.
    std::vector<Item> textsOnPage(int page) const;
    int pageEnds() const;

protected:
    void drawText(double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour) override;
    void drawImage(const QImage& image, const QRectF& target) override;
    void drawPicture(const QPicture& picture, const QRectF& target) override;
    void pageBreak() override;
    void documentEnd() override;
    void documentAbort() override;

private:
    Item item(Kind kind) const;
    // An image or picture drawn into the target rectangle, with its own size.
    void placePicture(Kind kind, const QRectF& target, QSize size);

    double m_width;
    double m_height;
    double m_lineHeight;
    std::vector<Item> m_items;
};

} // namespace zamo
