#pragma once

#include <QColor>
#include <QString>

class QImage;
class QPicture;
class QRectF;

namespace zam {
class WorkProgress;
}

namespace zamo {

// The drawing surface of every printout: a printer page measured in twips (1440 to the inch), with
// the printer's current font, a print position and the page and document commands. Printouts draw
// only through it, so the same printout goes to a printer, a PDF file, a preview or, in tests, a
// recording.
//
// Printing a text puts it at the print position and ends the line: the position returns to the left
// edge and moves down one line of the current font. When a line would not fit above the page's foot
// the surface starts a new page first, as a printer advances its paper.
class PrinterSurface {
public:
    struct TextStyle {
        QString fontName;
        double fontSize = 10.0; // points
        bool bold = false;
        bool underline = false;
        bool transparent = true; // text drawn without a background
    };

    virtual ~PrinterSurface() = default;

    // The printable page, in twips; the scale's top-left corner is (0, 0).
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    double ScaleTop() const { return 0.0; }
    double ScaleLeft() const { return 0.0; }

    // Current font.
    QString FontName() const { return m_style.fontName; }
    double FontSize() const { return m_style.fontSize; }
    void setFontSize(double points);
    bool FontBold() const { return m_style.bold; }
    void setFontBold(bool on) { m_style.bold = on; }
    bool FontUnderline() const { return m_style.underline; }
    void setFontUnderline(bool on) { m_style.underline = on; }
    bool FontTransparent() const { return m_style.transparent; }
    void setFontTransparent(bool on) { m_style.transparent = on; }
    const TextStyle& style() const { return m_style; }
    void setStyle(const TextStyle& style) { m_style = style; }

    // Width and height of a text in the current font, in twips. The height is one line.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text = QString()) const = 0;
    // The same in another font of this device (a dry run of a layout measures with them).
    double textWidthIn(const TextStyle& style, const QString& text) const;
    double textHeightIn(const TextStyle& style, const QString& text) const;

    // Print position, in twips.
    double CurrentX() const { return m_x; }
    void setCurrentX(double x) { m_x = x; }
    double CurrentY() const { return m_y; }
    void setCurrentY(double y) { m_y = y; }

    // Prints a text at the print position and ends the line; an empty text just ends the line.
    void Print(const QString& text = QString());
    // Prints a number as the printer writes one: a blank where a plus sign would stand (a minus sign
    // otherwise), then at most seven significant digits; ends the line.
    void PrintNumber(double value);
    // The text PrintNumber prints.
    static QString numberText(double value);

    // Lines and rectangles between two corners, in twips; a filled box is painted in the colour.
    void Line(double x1, double y1, double x2, double y2);
    void Box(double x1, double y1, double x2, double y2);
    void FillBox(double x1, double y1, double x2, double y2, const QColor& colour = Qt::black);
    // A picture, or a recorded drawing such as a laid-out window or scene, scaled into a rectangle.
    void PaintPicture(const QImage& image, const QRectF& target);
    void PaintPicture(const QPicture& picture, const QRectF& target);

    // Ends the page; the next output goes on a new page at the top-left corner.
    void NewPage();
    // Ends the document. Output after it continues the same output on a new page.
    void EndDoc();
    // Abandons the document: nothing of it reaches the printer (a partial file is removed).
    void KillDoc();

    // The page being drawn, from 1.
    int Page() const { return m_page; }

    // The stages of a printout's progress: the pages laid out (every printout), the watering
    // predicted for it (a printout that predicts, as the Overview's does), the pages counted
    // before the first is printed (a printout whose pages say how many there are), and the watering
    // kept for the printing pass read back (the Overview's, waterings of the day by waterings).
    enum ProgressStage { kPagesStage = 0, kPredictingStage = 1, kCountingStage = 2, kReadingStage = 3 };
    // Where the pages laid out are counted (while the progress stands at kPagesStage or
    // kCountingStage) and where a stop asked for ends the printout at its next page (errCancelled);
    // none when nobody watches.
    void setProgress(zam::WorkProgress* progress) { m_progress = progress; }
    zam::WorkProgress* progress() const { return m_progress; }
    // The pages laid out so far, the one being drawn not counted.
    int pagesLaidOut() const { return m_pagesLaidOut; }
    bool hasOutput() const { return m_hasOutput; }
    bool docEnded() const { return m_docEnded; }

protected:
    explicit PrinterSurface(QString fontName) { m_style.fontName = std::move(fontName); }

    // Primitives of the device. Coordinates are twips from the page's top-left corner.
    virtual void drawText(double x, double y, const QString& text) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour) = 0;
    virtual void drawImage(const QImage& image, const QRectF& target) = 0;
    virtual void drawPicture(const QPicture& picture, const QRectF& target) = 0;
    virtual void pageBreak() = 0;
    virtual void documentEnd() = 0;
    virtual void documentAbort() = 0;

private:
    // Called before any output: continues a document ended earlier on a new page.
    void beginOutput();
    // A page is done: counted, and the printout stops here when asked to.
    void pageLaidOut();

    // The style the measuring functions see; a dry run swaps it in for a moment.
    mutable TextStyle m_style;
    double m_x = 0.0;
    double m_y = 0.0;
    int m_page = 1;
    bool m_hasOutput = false;
    bool m_docEnded = false;
    zam::WorkProgress* m_progress = nullptr;
    int m_pagesLaidOut = 0;
};

} // namespace zamo
