#include "QtPrinterSurface.h"

#include <QPaintEngine>

#include "PrintTarget.h"

#include "zamplatform/ZamError.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <mutex>

namespace zamo {

namespace {

constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;

// The device refused to print: a printer that cannot, or a PDF file that cannot be written.
[[noreturn]] void raisePrinterError(const QString& device, bool file, const QString& what)
{
    raisePrintFailure(file ? PrintFailure::Cause::File : PrintFailure::Cause::Printer, device,
                      QStringLiteral("Printer error: %1").arg(what));
}

} // namespace

QString printoutFontFamily()
{
    static std::once_flag loaded;
    static QString family = QStringLiteral("DejaVu Sans");
    std::call_once(loaded, [] {
        const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(folder + QLatin1String(file));
            if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                family = QFontDatabase::applicationFontFamilies(id).constFirst();
        }
    });
    return family;
}

QPicture widgetPicture(QWidget& widget)
{
    QPicture picture;
    QPainter painter(&picture);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    // The picture's bounds are the window's, even where its edges are blank.
    picture.setBoundingRect(QRect(QPoint(0, 0), widget.size()));
    return picture;
}

QtPrinterSurface::QtPrinterSurface(QPrinter& printer, bool removeFileOnAbort)
    : PrinterSurface(printoutFontFamily()), m_device(&printer), m_printer(&printer),
      m_fileName(printer.outputFileName()), m_resolution(printer.resolution()), m_removeFileOnAbort(removeFileOnAbort)
{}

QtPrinterSurface::QtPrinterSurface(QPdfWriter& writer, const QString& fileName)
    : PrinterSurface(printoutFontFamily()), m_device(&writer), m_printer(nullptr), m_fileName(fileName),
      m_resolution(writer.resolution()), m_removeFileOnAbort(false)
{}

QtPrinterSurface::QtPrinterSurface(QPainter& painter, const QPageLayout& layout, int resolution)
    : PrinterSurface(printoutFontFamily()), m_device(nullptr), m_printer(nullptr), m_onto(&painter), m_layout(layout),
      m_resolution(resolution), m_removeFileOnAbort(false)
{}

int QtPrinterSurface::deviceDpiX() const
{
    return m_device ? m_device->logicalDpiX() : m_onto->device()->logicalDpiX();
}

int QtPrinterSurface::deviceDpiY() const
{
    return m_device ? m_device->logicalDpiY() : m_onto->device()->logicalDpiY();
}

QString QtPrinterSurface::deviceName() const
{
    return !m_fileName.isEmpty() || !m_printer ? m_fileName : m_printer->printerName();
}

bool QtPrinterSurface::writesFile() const
{
    return !m_printer || m_printer->outputFormat() == QPrinter::PdfFormat;
}

QtPrinterSurface::~QtPrinterSurface()
{
    if (m_onto) {
        drawPendingText();
        return;
    }
    if (!m_painter.isActive()) return;
    // A surface ended without finish() (a preview's page) still shows everything it was given.
    drawPendingText();
    m_painter.end();
}

QFont QtPrinterSurface::currentFont() const
{
    // The font is sized in twips, the painter's own unit, so its metrics are twips as well.
    QFont font(FontName());
    font.setPixelSize(std::max(1, int(std::lround(FontSize() * kTwipsPerPoint))));
    font.setBold(FontBold());
    font.setUnderline(FontUnderline());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

QPainter& QtPrinterSurface::painter()
{
    QPainter& p = textPainter();
    drawPendingText();
    return p;
}

void QtPrinterSurface::drawPendingText()
{
    if (m_pending.glyphs.isEmpty()) return;
    QPainter& painter = m_onto ? *m_onto : m_painter;
    QGlyphRun run;
    run.setRawFont(m_pending.font);
    run.setGlyphIndexes(m_pending.glyphs);
    run.setPositions(m_pending.positions);
    m_pending.glyphs.clear();
    m_pending.positions.clear();
    if (painter.pen().color() != Qt::black || painter.pen().style() != Qt::SolidLine) painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(0.0, 0.0), run);
}

QPainter& QtPrinterSurface::textPainter()
{
    if (m_onto) {
        m_began = true;
        m_textsAsText = true;
        return *m_onto;
    }
    if (!m_painter.isActive()) {
        if (!m_painter.begin(m_device)) raisePrinterError(deviceName(), writesFile(), deviceName());
        m_began = true;
        // A preview's pages are pictures, which keep a text drawn as glyphs as the outlines of its
        // glyphs: a maximal network's Home printout took nine seconds to preview so, and takes well
        // under one with its texts kept as texts, the pages drawn the same.
        m_textsAsText = m_painter.paintEngine() && m_painter.paintEngine()->type() == QPaintEngine::Picture;
        // A device's page can settle only once painting begins (a printer's margins).
        m_page.reset();
        const double scale = m_resolution / kTwipsPerInch;
        m_painter.scale(scale, scale);
        m_painter.setRenderHint(QPainter::Antialiasing, true);
    }
    return m_painter;
}

QSizeF QtPrinterSurface::page() const
{
    // Asked for at every line printed; the device's page stays the same for the whole printout.
    if (!m_page)
        m_page = (m_device ? m_device->pageLayout() : m_layout).paintRect(QPageLayout::Point).size() * kTwipsPerPoint;
    return *m_page;
}

double QtPrinterSurface::ScaleWidth() const
{
    return page().width();
}

double QtPrinterSurface::ScaleHeight() const
{
    return page().height();
}

namespace {

bool sameFont(const PrinterSurface::TextStyle& a, const PrinterSurface::TextStyle& b)
{
    // Asked at every text measured: the names are most often one text shared, compared last.
    return a.fontSize == b.fontSize && a.bold == b.bold && a.underline == b.underline &&
           (a.fontName.constData() == b.fontName.constData() || a.fontName == b.fontName);
}

// The widths kept of one font: enough for the texts a printout repeats, not all it ever prints.
constexpr qsizetype kWidthsKept = 1 << 16;

} // namespace

QtPrinterSurface::Metrics& QtPrinterSurface::metrics() const
{
    if (m_font < m_fonts.size() && sameFont(m_fonts[m_font].style, style())) return m_fonts[m_font];
    for (m_font = 0; m_font < m_fonts.size(); ++m_font)
        if (sameFont(m_fonts[m_font].style, style())) return m_fonts[m_font];
    Metrics made;
    made.style = style();
    made.font = currentFont();
    made.metrics = QFontMetricsF(made.font);
    made.lineSpacing = made.metrics.lineSpacing();
    made.ascent = made.metrics.ascent();
    m_fonts.push_back(std::move(made));
    m_font = m_fonts.size() - 1;
    return m_fonts.back();
}

double QtPrinterSurface::TextWidth(const QString& text) const
{
    Metrics& m = metrics();
    const auto kept = m.widths.constFind(text);
    if (kept != m.widths.constEnd()) return *kept;
    const double width = m.metrics.horizontalAdvance(text);
    if (m.widths.size() >= kWidthsKept) m.widths.clear();
    m.widths.insert(text, width);
    return width;
}

double QtPrinterSurface::TextHeight(const QString&) const
{
    return metrics().lineSpacing;
}

const QList<QGlyphRun>& QtPrinterSurface::glyphsOf(Metrics& m, const QString& text) const
{
    const auto kept = m.glyphs.constFind(text);
    if (kept != m.glyphs.constEnd()) return *kept;
    // Shaped as the painter shapes a text it draws: one line, no wrapping, the fallback fonts of
    // characters the font lacks in runs of their own; the runs' origin is the line's top-left.
    QTextLayout layout(text, m.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text.size()));
    // The baseline where the painter puts a text's: the font's ascent under the top.
    line.setPosition(QPointF(0.0, m.ascent - line.ascent()));
    layout.endLayout();
    if (m.glyphs.size() >= kWidthsKept) m.glyphs.clear();
    return *m.glyphs.insert(text, layout.glyphRuns());
}

void QtPrinterSurface::drawText(double x, double y, const QString& text)
{
    if (m_measureOnly) return;
    Metrics& m = metrics();
    if (!FontTransparent() || m.style.underline || m_textsAsText) {
        // A text on a white ground covers what was drawn before it; an underline is the font's to
        // draw, which a text drawn as glyphs leaves out; a preview's picture keeps a text whole.
        QPainter& p = painter();
        if (!FontTransparent()) p.fillRect(QRectF(x, y, TextWidth(text), m.lineSpacing), Qt::white);
        if (p.pen().color() != Qt::black || p.pen().style() != Qt::SolidLine) p.setPen(Qt::black);
        if (p.font() != m.font) p.setFont(m.font);
        p.drawText(QPointF(x, y + m.ascent), text);
        return;
    }
    // The texts of a line and the lines after it go to the device together, as far as they share a
    // font and nothing else is drawn between them: a printer draws them the same, and a PDF file
    // writes one text object where it would write one for each field of each line.
    textPainter();
    for (const QGlyphRun& run : glyphsOf(m, text)) {
        if (!(run.rawFont() == m_pending.font)) {
            drawPendingText();
            m_pending.font = run.rawFont();
        }
        m_pending.glyphs += run.glyphIndexes();
        for (const QPointF& at : run.positions()) m_pending.positions.push_back(at + QPointF(x, y));
    }
}

void QtPrinterSurface::drawLine(double x1, double y1, double x2, double y2)
{
    if (m_measureOnly) return;
    QPainter& p = painter();
    p.setPen(QPen(Qt::black, kTwipsPerPoint * 0.75));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtPrinterSurface::drawBox(double x1, double y1, double x2, double y2, bool filled, const QColor& colour)
{
    if (m_measureOnly) return;
    QPainter& p = painter();
    const QRectF rect(QPointF(x1, y1), QPointF(x2, y2));
    if (filled) {
        p.fillRect(rect, colour);
    } else {
        p.setPen(QPen(Qt::black, kTwipsPerPoint * 0.75));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect);
    }
}

void QtPrinterSurface::drawImage(const QImage& image, const QRectF& target)
{
    if (m_measureOnly) return;
    painter().drawImage(target, image);
}

void QtPrinterSurface::drawPicture(const QPicture& picture, const QRectF& target)
{
    if (m_measureOnly) return;
    const QRect bounds = picture.boundingRect();
    if (bounds.isEmpty()) return;
    QPainter& p = painter();
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / bounds.width(), target.height() / bounds.height());
    p.translate(-bounds.topLeft());
    // Playing a picture scales it from the screen's resolution to the device's; the target
    // rectangle already sets its size.
    p.scale(double(picture.logicalDpiX()) / deviceDpiX(), double(picture.logicalDpiY()) / deviceDpiY());
    p.drawPicture(0, 0, picture);
    p.restore();
}

void QtPrinterSurface::pageBreak()
{
    if (m_measureOnly || m_onto) return;
    painter();
    if (!m_device->newPage()) raisePrinterError(deviceName(), writesFile(), QStringLiteral("new page"));
}

void QtPrinterSurface::finish()
{
    if (m_onto) return;
    if (m_painter.isActive()) drawPendingText();
    if (m_painter.isActive() && !m_painter.end()) raisePrinterError(deviceName(), writesFile(), deviceName());
    if (m_printer && m_printer->printerState() == QPrinter::Error)
        raisePrinterError(m_printer->printerName(), false, m_printer->printerName());
}

void QtPrinterSurface::documentAbort()
{
    m_pending = {};
    if (m_onto || !m_painter.isActive()) return;
    // A preview's pages are dropped with its window; aborting its picture engine would leave the
    // painter's end on freed pages.
    if (m_printer && m_removeFileOnAbort) m_printer->abort();
    m_painter.end();
    // No half document is kept: the PDF file this surface began is removed.
    if (m_printer && m_removeFileOnAbort && m_printer->outputFormat() == QPrinter::PdfFormat &&
        !m_printer->outputFileName().isEmpty())
        QFile::remove(m_printer->outputFileName());
}

} // namespace zamo
