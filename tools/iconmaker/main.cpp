// Draws the main window's own pictures (toolbar, status panel, logo) and the program's icon (in the
// sizes of a desktop icon theme, hicolor/<n>x<n>/apps/zamo.png) into a folder as PNG files:
//
//   zamo_iconmaker <folder>
//
// The pictures are committed under resources/icons; run this again after changing a drawing.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>

namespace {

// The dark blue-grey shared by outlines, arrows and letters, so a change here shows in nearly
// every picture.
const QColor kInk(40, 52, 70);

// The rounded background of a 32x32 picture. Its edge runs from 1.5 to 30.5 and the 1.2 wide
// outline reaches 0.6 beyond that, so the stroke stays between 0.9 and 31.1, inside the image. The
// tile's pen and brush stay set afterwards, so callers choose their own after calling it.
void tile(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color.darker(140), 1.2));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
}

// Returns a pen with round ends and joins, which keep the corners of thick strokes from forming
// spikes. It takes effect when the caller passes it to setPen().
QPen ink(double width = 2.2)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws with whatever pen the caller has set: a shaft, then two strokes back from the tip, each
// 5.5 long and 0.6 radians (about 34 degrees) off the shaft.
void arrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // The direction of the shaft, from which the head is turned. For the "back" picture, (25,16)
    // to (7,16) gives pi, so the strokes run from the tip to about (11.5,12.9) and (11.5,19.1).
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    const double s = 5.5;
    p.drawLine(to, to - QPointF(s * std::cos(a - 0.6), s * std::sin(a - 0.6)));
    p.drawLine(to, to - QPointF(s * std::cos(a + 0.6), s * std::sin(a + 0.6)));
}

// Two mirrored curves from the top centre to the bottom centre and back. The control points lie on
// the sides of r but the curve stays inside them, reaching three quarters of the half width: a
// rectangle 14 wide gives a drop about 10.5 wide. It leaves its own pen and brush set.
void drop(QPainter& p, QRectF r, const QColor& fill)
{
    QPainterPath path;
    path.moveTo(r.center().x(), r.top());
    path.cubicTo(r.right(), r.top() + r.height() * 0.55, r.right(), r.bottom(), r.center().x(), r.bottom());
    path.cubicTo(r.left(), r.bottom(), r.left(), r.top() + r.height() * 0.55, r.center().x(), r.top());
    p.setBrush(fill);
    p.setPen(QPen(fill.darker(160), 1.4));
    p.drawPath(path);
}

// A page 20 wide and 17 high with a red band of 4 on top, which leaves 13 for the rows. The grid
// loops start at 1 because the frame already draws the outer edges, so 1 by 1 gives a plain page.
void calendar(QPainter& p, int rows, int cols)
{
    p.setPen(ink(1.6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 8, 20, 17));
    p.setBrush(QColor(200, 60, 60));
    p.drawRect(QRectF(6, 8, 20, 4));
    p.setPen(QPen(kInk, 1));
    // 13.0 and 20.0 keep the divisions in floating point: three rows put lines at about 16.3 and
    // 20.7, where whole numbers would make the rows uneven.
    for (int r = 1; r < rows; ++r) p.drawLine(QPointF(6, 12 + r * 13.0 / rows), QPointF(26, 12 + r * 13.0 / rows));
    for (int c = 1; c < cols; ++c) p.drawLine(QPointF(6 + c * 20.0 / cols, 12), QPointF(6 + c * 20.0 / cols, 25));
}

// Centres the text in the whole 32x32 picture, whatever has been drawn there. The size is in
// pixels, so the result does not depend on the resolution; where the font is not installed Qt
// substitutes another, and the committed pictures would then come out differently.
void letter(QPainter& p, const QString& text, int size = 15)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// Sixteen points 22.5 degrees apart, alternately at r and at 0.78 r, make eight teeth; the white
// hole has a radius of 0.32 r. With r = 11 that is 11, 8.58 and 3.52.
void gear(QPainter& p, QPointF c, double r)
{
    p.setPen(ink(1.4));
    p.setBrush(QColor(210, 214, 222));
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double rr = (i % 2) ? r * 0.78 : r;
        const QPointF pt = c + QPointF(rr * std::cos(a), rr * std::sin(a));
        // The first point has to be a moveTo(), as a new path otherwise starts from (0,0) and
        // would draw a line from the corner.
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r * 0.32, r * 0.32);
}

// Paints one 32x32 picture, chosen by key without regard to case. A key that matches no branch
// paints nothing, so the image stays as the caller filled it. Within a branch later shapes cover
// earlier ones, and tile() comes first because it would hide the rest.
void draw(QPainter& p, const QString& key)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QString k = key.toLower();
    if (k == QLatin1String("home")) {
        tile(p, QColor(214, 232, 250));
        p.setPen(ink());
        p.setBrush(QColor(240, 200, 120));
        // The eaves at x = 5 and 27 stand 3 units out from the walls at 8 and 24.
        p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(27, 16), QPointF(24, 16), QPointF(24, 26), QPointF(8, 26),
                                 QPointF(8, 16), QPointF(5, 16)}));
        p.setBrush(QColor(150, 90, 50));
        p.drawRect(QRectF(14, 19, 4, 7));
    } else if (k == QLatin1String("back")) {
        tile(p, QColor(214, 232, 250));
        p.setPen(ink(3));
        arrow(p, QPointF(25, 16), QPointF(7, 16));
    } else if (k == QLatin1String("print")) {
        tile(p, QColor(230, 230, 230));
        p.setPen(ink(1.6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 5, 12, 8));
        p.setBrush(QColor(120, 130, 145));
        // The body starts at 12 and covers the last unit of the upper sheet, which so seems to go
        // into it. The lower sheet is painted after the body to lie in front of it.
        p.drawRoundedRect(QRectF(5, 12, 22, 10), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 19, 12, 8));
    } else if (k == QLatin1String("synchronize")) {
        tile(p, QColor(210, 240, 215));
        p.setPen(ink(2.4));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // two arcs cover 30 to 180 and 210 to 360 degrees, which leaves gaps of 30 degrees for the
        // arrow heads.
        p.drawArc(QRectF(7, 7, 18, 18), 30 * 16, 150 * 16);
        p.drawArc(QRectF(7, 7, 18, 18), 210 * 16, 150 * 16);
        // The shafts are only about 2 long, shorter than the strokes of the head, so each of these
        // calls shows as little more than an arrow head.
        arrow(p, QPointF(9.5, 20), QPointF(8.2, 21.5));
        arrow(p, QPointF(22.5, 12), QPointF(23.8, 10.5));
    } else if (k == QLatin1String("save")) {
        tile(p, QColor(214, 232, 250));
        p.setPen(ink(1.6));
        p.setBrush(QColor(60, 90, 150));
        p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 7, 12, 7));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(11, 18, 10, 7));
    } else if (k == QLatin1String("program") || k == QLatin1String("wizard")) {
        tile(p, k == QLatin1String("program") ? QColor(255, 236, 200) : QColor(235, 220, 250));
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(250, 200, 60));
        QPolygonF pencil({QPointF(8, 24), QPointF(10, 19), QPointF(22, 7), QPointF(25, 10), QPointF(13, 22)});
        p.drawPolygon(pencil);
        // Comes after the pencil because letter() changes the pen, and because the star has to lie
        // on top.
        if (k == QLatin1String("wizard")) letter(p, QStringLiteral("*"), 14);
    } else if (k == QLatin1String("overview") || k == QLatin1String("month")) {
        // Both keys give the same picture: three rows by four columns.
        tile(p, QColor(255, 250, 220));
        calendar(p, 3, 4);
    } else if (k == QLatin1String("week")) {
        tile(p, QColor(255, 250, 220));
        // One row of seven columns: six upright lines about 2.86 apart.
        calendar(p, 1, 7);
    } else if (k == QLatin1String("day")) {
        tile(p, QColor(255, 250, 220));
        calendar(p, 1, 1);
        letter(p, QStringLiteral("1"), 11);
    } else if (k == QLatin1String("hour")) {
        tile(p, QColor(255, 250, 220));
        p.setPen(ink(1.8));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.drawLine(QPointF(16, 16), QPointF(16, 9));
        p.drawLine(QPointF(16, 16), QPointF(21, 18));
    } else if (k == QLatin1String("analysis")) {
        tile(p, QColor(230, 240, 255));
        p.setPen(QPen(kInk, 1.2));
        const QColor bars[] = {QColor(70, 130, 200), QColor(90, 170, 90), QColor(220, 150, 50)};
        const double heights[] = {9, 16, 12};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(bars[i]);
            // y grows downwards, so the height is taken from the base at 25 to make the bars stand
            // on one line. The second bar, 16 high, starts at x 13.5 and runs from y 9 to 25.
            p.drawRect(QRectF(7 + i * 6.5, 25 - heights[i], 5, heights[i]));
        }
        p.drawLine(QPointF(5, 25.5), QPointF(27, 25.5));
    } else if (k == QLatin1String("add")) {
        tile(p, QColor(210, 240, 215));
        p.setPen(QPen(QColor(30, 130, 50), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
    } else if (k == QLatin1String("delete") || k == QLatin1String("exit")) {
        // The same red cross serves both keys.
        tile(p, QColor(252, 222, 222));
        p.setPen(QPen(QColor(190, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
    } else if (k == QLatin1String("verify")) {
        tile(p, QColor(210, 240, 215));
        p.setPen(QPen(QColor(30, 130, 50), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A polyline is not filled, so the brush left by tile() does not show inside the tick.
        p.drawPolyline(QPolygonF({QPointF(8, 17), QPointF(14, 23), QPointF(24, 9)}));
    } else if (k == QLatin1String("report") || k == QLatin1String("list")) {
        tile(p, QColor(240, 240, 240));
        p.setPen(ink(1.4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 5, 16, 22));
        // The lines lie at y 9.5 to 23.9, within the sheet's 5 to 27.
        for (int i = 0; i < 5; ++i) p.drawLine(QPointF(11, 9.5 + i * 3.6), QPointF(21, 9.5 + i * 3.6));
    } else if (k == QLatin1String("icons")) {
        tile(p, QColor(240, 240, 240));
        p.setPen(ink(1.2));
        p.setBrush(QColor(120, 160, 210));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) p.drawRect(QRectF(7 + c * 10, 7 + r * 10, 8, 8));
    } else if (k == QLatin1String("watering")) {
        tile(p, QColor(214, 232, 250));
        drop(p, QRectF(9, 5, 14, 21), QColor(60, 140, 220));
    } else if (k == QLatin1String("nonww")) {
        tile(p, QColor(214, 232, 250));
        drop(p, QRectF(9, 5, 14, 21), QColor(60, 140, 220));
        // Set after drop(), which leaves its own outline pen behind. The rest matches the
        // "watering" picture.
        p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 25), QPointF(25, 7));
    } else if (k == QLatin1String("alarms")) {
        tile(p, QColor(255, 240, 200));
        p.setPen(QPen(QColor(150, 90, 0), 1.6));
        p.setBrush(QColor(250, 190, 40));
        p.drawPolygon(QPolygonF({QPointF(16, 5), QPointF(27, 25), QPointF(5, 25)}));
        letter(p, QStringLiteral("!"), 13);
    } else if (k == QLatin1String("notes")) {
        tile(p, QColor(255, 250, 200));
        p.setPen(ink(1.4));
        p.setBrush(QColor(255, 240, 140));
        p.drawPolygon(QPolygonF({QPointF(7, 6), QPointF(25, 6), QPointF(25, 20), QPointF(19, 26), QPointF(7, 26)}));
        // The lines at y 11, 15 and 19 stay above the cut corner, which begins at y 20.
        for (int i = 0; i < 3; ++i) p.drawLine(QPointF(10, 11 + i * 4), QPointF(22, 11 + i * 4));
    } else if (k == QLatin1String("export")) {
        tile(p, QColor(230, 240, 255));
        p.setPen(ink(1.6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 10, 13, 16));
        // The thicker pen is for the arrow alone, which starts inside the sheet and leaves it
        // across its right edge at x 19.
        p.setPen(ink(2.6));
        arrow(p, QPointF(13, 18), QPointF(26, 7));
    } else if (k == QLatin1String("login")) {
        tile(p, QColor(235, 225, 250));
        p.setPen(ink(1.6));
        p.setBrush(QColor(250, 200, 60));
        p.drawEllipse(QPointF(11, 16), 5, 5);
        p.drawLine(QPointF(16, 16), QPointF(27, 16));
        p.drawLine(QPointF(23, 16), QPointF(23, 20));
        p.drawLine(QPointF(26, 16), QPointF(26, 19));
    } else if (k == QLatin1String("settings")) {
        tile(p, QColor(230, 232, 236));
        gear(p, QPointF(16, 16), 11);
    } else if (k == QLatin1String("help")) {
        tile(p, QColor(214, 232, 250));
        letter(p, QStringLiteral("?"), 20);
    } else if (k == QLatin1String("about")) {
        tile(p, QColor(214, 232, 250));
        letter(p, QStringLiteral("i"), 20);
    } else if (k == QLatin1String("controllers")) {
        tile(p, QColor(225, 235, 225));
        p.setPen(ink(1.4));
        p.setBrush(QColor(90, 110, 90));
        p.drawRoundedRect(QRectF(8, 6, 16, 20), 2, 2);
        p.setBrush(QColor(150, 230, 150));
        p.drawRect(QRectF(11, 9, 10, 5));
    } else if (k == QLatin1String("sensors")) {
        tile(p, QColor(225, 235, 225));
        p.setPen(ink(1.8));
        p.setBrush(Qt::NoBrush);
        // Each square is centred on (16,20), so the arcs are concentric with radii 4, 8 and 12.
        // They span 45 to 135 degrees, the quarter that faces up.
        for (int i = 1; i <= 3; ++i) p.drawArc(QRectF(16 - i * 4, 20 - i * 4, i * 8, i * 8), 45 * 16, 90 * 16);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 21), 2, 2);
    } else if (k == QLatin1String("off")) {
        tile(p, QColor(252, 222, 222));
        p.setPen(QPen(QColor(190, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Starting at 120 degrees and turning through 300, the arc ends at 60 and leaves a gap of
        // 60 degrees at the top, where the upright stroke goes in.
        p.drawArc(QRectF(8, 8, 16, 16), 120 * 16, 300 * 16);
        p.drawLine(QPointF(16, 6), QPointF(16, 15));
    } else if (k == QLatin1String("repairs")) {
        tile(p, QColor(255, 236, 200));
        p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 23), QPointF(20, 12));
        p.setPen(ink(1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(22, 10), 4.5, 4.5);
    }
}

// The program's icon on a 64-unit square: a drop of water over a strip of grass on a sky-blue tile.
void programIcon(QPainter& p, int size)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Everything below is given in units of the 64 square. At size 16 the factor is 0.25, so the
    // outline of 2 becomes half a pixel.
    p.scale(size / 64.0, size / 64.0);
    const QRectF tileRect(2, 2, 60, 60);
    QLinearGradient sky(0, 2, 0, 62);
    sky.setColorAt(0, QColor(196, 226, 252));
    sky.setColorAt(1, QColor(120, 180, 235));
    p.setPen(QPen(QColor(40, 90, 150), 2));
    p.setBrush(sky);
    p.drawRoundedRect(tileRect, 12, 12);
    // The grass, clipped to the tile's rounded corners.
    QPainterPath tile;
    // The inset of 1 is half the outline's width, so the grass stops at the inner edge of the
    // outline instead of painting over it.
    tile.addRoundedRect(tileRect.adjusted(1, 1, -1, -1), 11, 11);
    // Paired with restore() below: without it the clip would also apply to the drop and the light.
    p.save();
    p.setClipPath(tile);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 160, 70));
    p.drawRect(QRectF(0, 46, 64, 18));
    p.restore();
    // Reaches down to 52, past the top of the grass at 46, so it has to be painted after the
    // grass.
    drop(p, QRectF(17, 6, 30, 46), QColor(30, 110, 200));
    // A light on the drop.
    p.setPen(QPen(QColor(255, 255, 255, 200), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // From 190 to 250 degrees, which puts the partly transparent white stroke on the lower left of
    // the drop.
    p.drawArc(QRectF(23, 26, 16, 20), 190 * 16, 60 * 16);
}

// The format follows from the file's extension. The folder has to exist already, since QImage does
// not create it. A failure is reported here and returned, so that main() can go on with the other
// pictures.
bool save(const QImage& image, const QString& file)
{
    if (image.save(file)) return true;
    QTextStream(stderr) << "zamo_iconmaker: cannot write " << file << '\n';
    return false;
}

} // namespace

// Exit status: 0 when every picture was written, 1 when at least one was not, 2 for wrong
// arguments. Existing files are overwritten.
int main(int argc, char** argv)
{
    // Has to be set before the application object is made, because that is when Qt loads its
    // platform plugin. With "offscreen" the tool runs without a display, for instance in a build;
    // the application object is still needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zamo_iconmaker <folder>\n";
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath() also makes the root folder and its parents where needed. If it fails, the save()
    // calls below report it.
    root.mkpath(QStringLiteral("toolbar"));
    root.mkpath(QStringLiteral("status"));
    // Each key needs a branch in draw(); one without it would be saved as an empty transparent
    // picture with no error. The file name is the key in lower case, so "NonWW" becomes
    // toolbar/nonww.png.
    const char* keys[] = {"About",   "Add",      "Alarms", "Analysis", "Back",    "Controllers", "Day",
                          "Delete",  "Exit",     "Export", "Help",     "Home",    "Hour",        "Icons",
                          "List",    "Login",    "Month",  "Notes",    "Off",     "Overview",    "Print",
                          "Program", "Repairs",  "Report", "Save",     "Sensors", "Settings",    "Synchronize",
                          "Verify",  "Watering", "Week",   "Wizard",   "NonWW"};
    bool ok = true;
    for (const char* key : keys) {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it has to be cleared before painting.
        image.fill(Qt::transparent);
        QPainter p(&image);
        draw(p, QString::fromLatin1(key));
        // Painting has to be finished before the image is saved.
        p.end();
        // save() is called whatever ok holds, so one failure does not stop the rest.
        ok &= save(image, root.filePath(QStringLiteral("toolbar/%1.png").arg(QString::fromLatin1(key).toLower())));
    }
    // Status panel 1: a verification running (a magnifier) and violations found (a red mark).
    for (int which = 0; which < 2; ++which) {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        if (which == 0) {
            p.setPen(QPen(kInk, 1.6));
            p.setBrush(QColor(200, 225, 250));
            p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
            p.setPen(QPen(kInk, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(10, 10), QPointF(14, 14));
        } else {
            p.setPen(QPen(QColor(140, 20, 20), 1));
            p.setBrush(QColor(215, 40, 40));
            p.drawEllipse(QPointF(8, 8), 7, 7);
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 4), QPointF(8, 9));
            // The round cap turns the point into a dot as wide as the pen, 2.2.
            p.drawPoint(QPointF(8, 12));
        }
        p.end();
        ok &= save(image, root.filePath(which == 0 ? QStringLiteral("status/verification.png")
                                                   : QStringLiteral("status/verificationviolations.png")));
    }
    {
        QImage image(130, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drop(p, QRectF(2, 1, 10, 14), QColor(60, 140, 220));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(30, 80, 140));
        // The text area starts at 16, clear of the drop's rectangle ending at 12, and fills the
        // remaining 114 of the 130 pixels.
        p.drawText(QRectF(16, 0, 114, 16), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Zamo"));
        p.end();
        ok &= save(image, root.filePath(QStringLiteral("status/logo.png")));
    }
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        // arg() replaces both %1 marks, so 48 gives hicolor/48x48/apps.
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        root.mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Each size is drawn afresh from the shapes rather than scaled from another image, which
        // keeps the edges sharp.
        programIcon(p, size);
        p.end();
        ok &= save(image, root.filePath(folder + QStringLiteral("/zamo.png")));
    }
    return ok ? 0 : 1;
}
