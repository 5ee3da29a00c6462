#pragma once

#include "PrinterSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QRawFont>
#include <QSizeF>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPdfWriter;
class QPicture;
class QPrinter;
class QWidget;

namespace zamo {

// The bundled printout font: DejaVu Sans, loaded once from the system's font files so that every
// printout has the same metrics wherever it runs.
QString printoutFontFamily();

// A laid-out window, with its visible controls, recorded as a drawing that PaintPicture scales onto
// a page (the printed sheets print such windows).
QPicture widgetPicture(QWidget& widget);

// A printer surface on a Qt printer (a real printer or a preview page) or a PDF writer: draws in
// twips through a painter scaled to the device's resolution. The painter starts with the first
// output, so a printout that draws nothing sends nothing. finish() sends the document; a failure
// before it should call KillDoc(), which aborts the printer and removes a partial PDF file.
class QtPrinterSurface : public PrinterSurface {
public:
    // removeFileOnAbort: the printer writes a PDF file of this printout, which an abort removes (a
    // preview's printer also names a file, which its painting never touches).
    explicit QtPrinterSurface(QPrinter& printer, bool removeFileOnAbort = true);
    // A PDF writer on a device of its caller's, which decides what becomes of what was written;
    // fileName names it in a failure.
    QtPrinterSurface(QPdfWriter& writer, const QString& fileName);
    // A page drawn onto a painter of the caller's (a preview window's page): the painter's
    // coordinates are the printable area of the page in twips, begun and ended by the caller. The
    // page and the resolution are those of the printer the printout was laid out on; the texts are
    // drawn as texts, as a printer's preview pictures keep them. Nothing is sent: no page breaks.
    QtPrinterSurface(QPainter& painter, const QPageLayout& layout, int resolution);
    ~QtPrinterSurface() override;

    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text = QString()) const override;

    // A surface that measures on the printer's page but draws nothing: a printout's dry run.
    void setMeasureOnly(bool on) { m_measureOnly = on; }

    // Ends painting, which completes the printer job or the file. Raises a printer error when the
    // printer reports one.
    void finish();
    // Whether anything was drawn: a printout that drew nothing made no document.
    bool began() const { return m_began; }

protected:
    void drawText(double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour) override;
    void drawImage(const QImage& image, const QRectF& target) override;
    void drawPicture(const QPicture& picture, const QRectF& target) override;
    void pageBreak() override;
    void documentEnd() override {}
    void documentAbort() override;

private:
    // The painter, begun on the device: for drawing other than text, after the texts waiting.
    QPainter& painter();
    // The painter, begun on the device, the texts waiting left waiting.
    QPainter& textPainter();
    void drawPendingText();
    QFont currentFont() const;
    // The printable page, in twips.
    QSizeF page() const;
    // The current font and its metrics, made again only when the style changed: a printout measures
    // and draws each of its texts in a few fonts.
    struct Metrics {
        TextStyle style;
        QFont font;
        QFontMetricsF metrics{QFont()};
        double lineSpacing = 0.0; // the metrics', asked for at every line printed
        double ascent = 0.0;
        // The widths of the texts measured in this font: a printout's texts repeat (names, times).
        QHash<QString, double> widths;
        // The glyphs of the texts drawn in this font, shaped once: a long printout draws the same
        // names and times on thousands of pages.
        QHash<QString, QList<QGlyphRun>> glyphs;
    };
    const QList<QGlyphRun>& glyphsOf(Metrics& m, const QString& text) const;
    Metrics& metrics() const;
    // The printer's name, or the file written.
    QString deviceName() const;
    // Whether the device is a file (a PDF writer, or a printer printing to a file).
    bool writesFile() const;

    // The logical resolution of the device painted on, which a picture played on it is scaled to.
    int deviceDpiX() const;
    int deviceDpiY() const;

    QPagedPaintDevice* m_device; // null for a caller's painter
    QPrinter* m_printer;         // null for a PDF writer or a caller's painter
    QPainter* m_onto = nullptr;  // a caller's painter, when given
    QPageLayout m_layout;        // the page of a caller's painter
    QString m_fileName;
    int m_resolution;
    QPainter m_painter;
    bool m_removeFileOnAbort;
    bool m_measureOnly = false;
    bool m_began = false;
    bool m_textsAsText = false; // texts drawn as texts, not glyphs: a preview's pictures
    mutable std::optional<QSizeF> m_page;
    // The glyphs drawn in one font and not yet sent to the device, placed on the page.
    struct PendingText {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    PendingText m_pending;
    // The fonts used so far (a printout uses a few: plain, bold, underlined).
    mutable std::vector<Metrics> m_fonts;
    mutable size_t m_font = 0;
};

} // namespace zamo
