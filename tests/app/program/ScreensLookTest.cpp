// The program's screens, tabs and windows in each of its five languages, walked as a user meets them
// (the table of LanguageWalk.h) over a small network, one window per language: at the main window's
// first size, at the smallest it allows and at a full screen, every caption, cell and drawn text fits
// its box and no control is cut or laid over another; no window is larger than the screen, a dialog
// shows its title whole and a field has room for its value; the toolbar of every screen shows its captions and keeps
// each button within reach. The tests run on the test screen (1920 x 1080) and again on a 1024 x 768 one
// (ZAMO_TEST_SCREEN). With ZAMO_SCREENSHOTS set to a folder, every place walked is saved there as a picture.
#include "LanguageWalk.h"

#include "CaptionsFit.h"

#include "mainwindow/ToolbarMgr.h"
#include "programming/device/HardwareContent.h"
#include "ui/DialogParts.h"
#include "ui/MultiEntry.h"
#include "ui/ScreenFit.h"
#include "ui/WrappedRows.h"

#include <QAbstractAxis>
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using zamtest::LanguageWindow;

QString sizeName(const QSize& s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// The texts a chart shows: its title, legend, axis labels and axis titles.
QList<QGraphicsTextItem*> chartTexts(QChart& chart)
{
    QList<QGraphicsTextItem*> out;
    for (QGraphicsItem* item : chart.scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (text && text->isVisible() && chart.isAncestorOf(text) && !text->toPlainText().isEmpty()) out << text;
    }
    return out;
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each axis title of the chart that is not shown whole inside the chart, or that lies over another of
// its texts (the axis's own labels above all).
QStringList axisTitleFaults(QChart& chart)
{
    QStringList faults;
    const QList<QGraphicsTextItem*> texts = chartTexts(chart);
    const QRectF area = chart.sceneBoundingRect();
    for (QAbstractAxis* axis : chart.axes()) {
        if (axis->titleText().isEmpty() || !axis->isTitleVisible()) continue;
        QTextDocument document;
        document.setHtml(axis->titleText());
        const QString whole = document.toPlainText();
        QGraphicsTextItem* title = nullptr;
        for (QGraphicsTextItem* text : texts)
            if (text->toPlainText() == whole) title = text;
        if (!title) {
            QStringList cut;
            for (QGraphicsTextItem* text : texts)
                if (text->toPlainText().endsWith(QLatin1String("..."))) cut << text->toPlainText();
            faults << QStringLiteral("axis title \"%1\" not shown whole (cut texts: %2)").arg(whole, cut.join(u'/'));
            continue;
        }
        const QRectF at = title->sceneBoundingRect();
        if (!area.contains(at))
            faults
                << QStringLiteral("axis title \"%1\" %2 outside the chart %3").arg(whole, rectText(at), rectText(area));
        for (QGraphicsTextItem* text : texts) {
            if (text == title) continue;
            const QRectF other = text->sceneBoundingRect();
            if (at.intersects(other))
                faults << QStringLiteral("axis title \"%1\" %2 over \"%3\" %4")
                              .arg(whole, rectText(at), text->toPlainText(), rectText(other));
        }
    }
    return faults;
}

// The window's faults against its screen: larger than the screen's work area (with the frame the
// window system adds), or a dialog narrower than its title needs in the title bar.
QStringList screenFaults(QWidget& window)
{
    QStringList faults;
    const QScreen* screen = window.screen();
    if (!screen) return {QStringLiteral("on no screen")};
    const QSize area = screen->availableGeometry().size();
    const QSize outer = window.size().grownBy(zamo::ui::windowFrame(&window));
    if (outer.width() > area.width() || outer.height() > area.height())
        faults << QStringLiteral("window %1 with its frame %2 on a screen of %3")
                      .arg(window.objectName(), sizeName(outer), sizeName(area));
    if (zamo::ui::titledDialog(&window)) {
        const int need =
            std::min(zamo::ui::titleBarWidth(&window, window.windowTitle()), zamo::ui::screenRoom(&window).width());
        if (window.width() < need)
            faults << QStringLiteral("title \"%1\" needs %2 px, the window is %3")
                          .arg(window.windowTitle())
                          .arg(need)
                          .arg(window.width());
    }
    return faults;
}

// The options a line of text draws its frame with (a protected hook of QLineEdit).
struct LineOptions : QLineEdit {
    static QStyleOptionFrame of(const QLineEdit& line)
    {
        QStyleOptionFrame option;
        (line.*(&LineOptions::initStyleOption))(&option);
        return option;
    }
};

// Each field (a line of text, the value box of a spin box or date) narrower than its value: the text
// it shows, or for a number box the longest value it takes, does not fit between its frame's margins,
// so that it scrolls.
QStringList fieldsNarrowerThanValues(QWidget& window)
{
    QStringList out;
    for (QLineEdit* line : window.findChildren<QLineEdit*>()) {
        if (!line->isVisibleTo(&window) || line->width() == 0 || line->echoMode() != QLineEdit::Normal) continue;
        const auto* number = qobject_cast<const zamo::MultiEntry*>(line);
        const QString value = number ? number->longestText() : line->text();
        if (value.isEmpty()) continue;
        const QStyleOptionFrame option = LineOptions::of(*line);
        const QMargins text = line->textMargins();
        // QLineEdit keeps two pixels beside its text inside the contents.
        const int room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).width() -
                         text.left() - text.right() - 4;
        const int need = line->fontMetrics().horizontalAdvance(value);
        if (need > room) {
            const QWidget* owner = line->parentWidget();
            const QString name = line->objectName().isEmpty() && owner ? owner->objectName() : line->objectName();
            out << QStringLiteral("field %1 \"%2\" (%3 px in %4)").arg(name, value).arg(need).arg(room);
        }
    }
    return out;
}

// Each box of text of a few lines that shows part of one more line under its whole ones (a box of
// one and a half lines reads as cut); a box of many lines may end on a part line as any scrolled text.
QStringList boxesShowingPartLines(QWidget& window)
{
    QStringList out;
    for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) {
        if (!box->isVisibleTo(&window) || box->height() == 0) continue;
        const double line = QFontMetricsF(box->font()).height();
        const double room = box->viewport()->height() - box->document()->documentMargin();
        const double lines = room / line;
        const double part = lines - std::floor(lines);
        if (lines < 4 && (lines < 1 || part > 0.4))
            out << QStringLiteral("box %1 shows %2 lines").arg(box->objectName()).arg(lines, 0, 'f', 2);
    }
    return out;
}

// What a place shows wrong: a caption wider than its control, a control cut or laid over another, a
// chart's axis cut; the place is saved as a picture when asked.
void lookAt(QWidget& window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    const QStringList cut = zamtest::textsThatDoNotFit(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
    const QStringList misplaced = zamtest::controlsOutOfPlace(window);
    EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(QStringLiteral(" | ")).toStdString();
    const QStringList screen = screenFaults(window);
    EXPECT_TRUE(screen.isEmpty()) << screen.join(QStringLiteral(" | ")).toStdString();
    const QStringList narrow = fieldsNarrowerThanValues(window);
    EXPECT_TRUE(narrow.isEmpty()) << narrow.join(QStringLiteral(" | ")).toStdString();
    // Headings side by side under one unit stand in one size (the Scheduling tab's cycle and soak).
    const auto* cycle = window.findChild<QLabel*>(QStringLiteral("lblSummaryCycleTime"));
    const auto* soak = window.findChild<QLabel*>(QStringLiteral("lblSummarySoakTime"));
    if (cycle && soak && cycle->isVisibleTo(&window)) {
        EXPECT_EQ(cycle->font().pointSizeF(), soak->font().pointSizeF())
            << cycle->text().toStdString() << " beside " << soak->text().toStdString();
    }
    // The Programming screen's tree shows its names whole without a scroll bar across it.
    if (const auto* tree = window.findChild<QTreeView*>(QStringLiteral("tvwProgramTree"));
        tree && tree->isVisibleTo(&window)) {
        EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0)
            << "the tree is " << tree->width() << " px wide, its names scroll by "
            << tree->horizontalScrollBar()->maximum() << " px";
    }
    const QStringList part = boxesShowingPartLines(window);
    EXPECT_TRUE(part.isEmpty()) << part.join(QStringLiteral(" | ")).toStdString();
    // A chart's axes show their labels whole (a month of dates stands upright, never as "..."),
    // and their titles whole, clear of the labels and of every other text of the chart.
    for (QChartView* view : window.findChildren<QChartView*>()) {
        if (!view->isVisibleTo(&window)) continue;
        for (QAbstractAxis* axis : view->chart()->axes()) {
            EXPECT_FALSE(axis->labelsTruncated()) << "an axis of a chart";
        }
        const QStringList titles = axisTitleFaults(*view->chart());
        EXPECT_TRUE(titles.isEmpty()) << titles.join(QStringLiteral(" | ")).toStdString();
    }
    zamtest::saveScreenshot(window, name);
}

// The toolbar's buttons that the user can not reach: neither whole on the bar, nor behind its
// extension button.
QStringList unreachableButtons(zamo::frmMain& window)
{
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("tlbMainFormToolbar"));
    QStringList out;
    if (!bar) return {QStringLiteral("no toolbar")};
    auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    const bool overflow = extension && extension->isVisibleTo(bar);
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        QWidget* button = bar->widgetForAction(a);
        const bool onBar = button && button->isVisibleTo(bar) && bar->rect().contains(button->geometry()) &&
                           window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size()));
        if (!onBar && !overflow) out << a->text();
    }
    return out;
}

} // namespace

// Each language's window at its first size, at the smallest the window allows and at a full screen:
// on every screen and tab of the walk's table every caption fits, and nothing is cut or laid over
// another control.
class ScreensLook : public ::testing::TestWithParam<int> {};

TEST_P(ScreensLook, captionsFitAndNothingIsCut_atEverySize)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    LanguageWindow w(GetParam());
    const QSize first = w.firstSize;
    // The window opens at its designed size, or taller or wider where a screen needs more.
    EXPECT_GE(first.width(), zamtest::defaultWindowSize(*w.window).width());
    EXPECT_GE(first.height(), zamtest::defaultWindowSize(*w.window).height());
    const QSize smallest = w.smallestSize();
    EXPECT_LE(smallest.width(), first.width());
    EXPECT_LE(smallest.height(), first.height());
    for (const auto& [sizeLabel, size] :
         {std::pair{QStringLiteral("default"), first}, std::pair{QStringLiteral("smallest"), smallest},
          std::pair{QStringLiteral("full"), zamo::ui::screenRoom(w.window)}}) {
        SCOPED_TRACE(sizeLabel.toStdString() + " " + sizeName(size).toStdString());
        w.resize(size);
        // Switching screens never changes the window's size: the user chose it.
        const QSize held = w.window->size();
        const QString label = sizeLabel; // a lambda takes a copy, not a structured binding
        for (const zamtest::Place& place : zamtest::places())
            if (place.screen)
                w.walk(place, [&](const QString& name, QWidget& window) {
                    EXPECT_EQ(sizeName(w.window->size()).toStdString(), sizeName(held).toStdString())
                        << "on " << name.toStdString();
                    lookAt(window, name + u'-' + w.code() + u'-' + label);
                });
    }
}

// The windows the commands open, in each language, each as its command opens it.
TEST_P(ScreensLook, windowsCaptionsFit)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    LanguageWindow w(GetParam());
    for (const zamtest::Place& place : zamtest::places())
        if (!place.screen)
            w.walk(place, [&](const QString& name, QWidget& window) { lookAt(window, name + u'-' + w.code()); });
}

// A network named at the length the Hardware tab allows: on a full screen the Programming screen's tree
// gives the name the room the tab strip leaves, beyond the tree's usual width, so that no scroll bar runs
// across it (1024 x 768 has the least room; at the window's first size there a name this long still
// scrolls by some pixels, as the strip keeps its panel's width).
TEST_P(ScreensLook, programmingTree_onAFullScreen_showsALongNameWithoutAScrollBarAcross)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    LanguageWindow w(GetParam());
    const QString name = QStringLiteral("Municipal parks, sports grounds and school gardens");
    ASSERT_EQ(name.size(), zamo::programming::textFieldRule(zamo::programming::TextField::SystemName).entryLimit);
    w.net.system->setSystemName(name);
    const QSize size = zamo::ui::screenRoom(w.window);
    w.resize(size);
    ASSERT_TRUE(w.showProgramTab(zamo::Level::System, w.net.system->SystemID(), QStringLiteral("H")));
    const auto* tree = w.window->findChild<QTreeView*>(QStringLiteral("tvwProgramTree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0)
        << "the tree is " << tree->width() << " px wide, its names scroll by " << tree->horizontalScrollBar()->maximum()
        << " px";
    lookAt(*w.window, QStringLiteral("program-longname-") + w.code() + u'-' + sizeName(size));
}

// The names of the Programming screen's tree that do not show whole where the tree stands: a row
// reaching past the tree's right edge (the names scroll), or a name the style cannot set in its row
// (wrapped at its words onto the lines the row has, within the row's width).
QStringList treeNamesNotWhole(const QTreeView& tree)
{
    QStringList cut;
    const QAbstractItemModel* model = tree.model();
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QStyleOptionViewItem option;
            option.initFrom(&tree);
            option.rect = tree.visualRect(index);
            option.text = index.data(Qt::DisplayRole).toString();
            option.icon = index.data(Qt::DecorationRole).value<QIcon>();
            option.decorationSize = tree.iconSize().isValid() ? tree.iconSize() : QSize(16, 16);
            option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
            if (tree.wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
            const QRect text = tree.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &tree);
            const QSize needed = zamo::ui::wrappedTextSize(option.text, option.font, text.width());
            if (option.rect.right() >= tree.viewport()->width() || needed.width() > text.width() ||
                needed.height() > text.height())
                cut << QStringLiteral("%1 (row %2 px, the name needs %3 within %4)")
                           .arg(option.text, rectText(option.rect), sizeName(needed), sizeName(text.size()));
            visit(index);
        }
    };
    visit(QModelIndex());
    return cut;
}

// Names in capitals at the length the Hardware tab allows, at each depth of the tree (system, site,
// controller): at the window's first size and on a full screen (1024 x 768 has the least room) every
// name shows whole and no scroll bar runs across the tree; the panel beside it keeps its captions and
// fields whole. The panel shows a sibling of the long-named controller: its own name field is as wide
// as the design's and scrolls a name this long, as a line of text does.
TEST_P(ScreensLook, programmingTree_capitalNamesAtTheLimit_showWholeAtFirstSizeAndOnAFullScreen)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    using zamo::programming::TextField;
    using zamo::programming::textFieldRule;
    LanguageWindow w(GetParam());
    const QString system = QStringLiteral("MUNICIPAL WATERWORKS OF WESTMORELAND AND MOWBRAY W");
    const QString site = QStringLiteral("WESTERN MEADOWS AND MEMORIAL WOODLAND WALKWAYS MWW");
    const QString controller = QStringLiteral("PROGRAMADOR DEL PARQUE NORTE, JUNTO AL LAGO GRANDE");
    ASSERT_EQ(system.size(), textFieldRule(TextField::SystemName).entryLimit);
    ASSERT_EQ(site.size(), textFieldRule(TextField::SiteName).entryLimit);
    ASSERT_EQ(controller.size(), textFieldRule(TextField::ControllerName).entryLimit);
    w.net.system->setSystemName(system);
    w.net.sit(10)->setSiteName(site);
    w.net.con(102)->setControllerName(controller);
    for (const QSize& size : {w.firstSize, zamo::ui::screenRoom(w.window)}) {
        SCOPED_TRACE(sizeName(size).toStdString());
        w.resize(size);
        ASSERT_TRUE(w.showProgramTab(zamo::Level::Controller, 103, QStringLiteral("H")));
        const auto* tree = w.window->findChild<QTreeView*>(QStringLiteral("tvwProgramTree"));
        ASSERT_NE(tree, nullptr);
        const QStringList cut = treeNamesNotWhole(*tree);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
        // The scroll bar, the panel's fields and captions: the checks of every place walked.
        lookAt(*w.window, QStringLiteral("program-capitals-") + w.code() + u'-' + sizeName(size));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensLook, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return zamo::languageCode(info.param).toStdString();
                         });

// The toolbar of every screen in each language with "Display toolbar text" ticked: at the window's
// first size every button shows its caption whole on the bar (no word shortened with a dot), the
// menu's words in its tooltip; at the
// smallest size the captions still show, and a button the bar has no room for is behind its
// extension button.
class ScreensToolbar : public ::testing::TestWithParam<int> {};

TEST_P(ScreensToolbar, captionsShowAndEveryButtonIsWithinReach)
{
    ZAMO_SKIP_UNLESS_FONT_SET();
    LanguageWindow w(GetParam());
    const QSize first = w.firstSize;
    const QSize smallest = w.smallestSize();
    auto* bar = w.window->findChild<QToolBar*>(QStringLiteral("tlbMainFormToolbar"));
    ASSERT_TRUE(bar);
    for (const QSize& size : {first, smallest}) {
        w.resize(size);
        for (const zamo::EnumScreenType screen :
             {zamo::eHomeScreen, zamo::eProgramScreen, zamo::eOverviewScreen, zamo::eAnalysisScreen}) {
            SCOPED_TRACE(sizeName(size).toStdString() + " screen " + std::to_string(screen));
            w.window->toolbar().setToolbarForScreen(screen);
            QApplication::processEvents();
            const QStringList lost = unreachableButtons(*w.window);
            EXPECT_TRUE(lost.isEmpty()) << lost.join(u'|').toStdString();
            EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << "the captions are dropped";
            if (size != first) continue;
            auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_FALSE(extension && extension->isVisibleTo(bar))
                << "the whole list shows at the first size: it needs " << bar->sizeHint().width() << " px of "
                << bar->width();
            QStringList cut;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
                const QString caption = zamtest::shownCaption(a->text());
                // The style sets the caption inside the button's frame.
                const int frame =
                    button ? button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) : 0;
                // Whole: not cut by its button, nor shortened with a dot ("Sync.").
                if (!button || caption.isEmpty() || caption.endsWith(u'.') ||
                    zamtest::textSize(button->fontMetrics(), caption).width() >
                        button->contentsRect().width() - 2 * frame)
                    cut << a->text();
                EXPECT_FALSE(a->toolTip().isEmpty()) << a->text().toStdString();
            }
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
        }
    }
}

// The toolbars are measured while the window is made, before it shows, so that its first showing
// widens it without building each bar again: the width found then is the width the shown window's
// bars need, screen by screen, in every language.
TEST_P(ScreensToolbar, measuredBeforeTheWindowShows_asWideAsTheShownBarsNeed)
{
    LanguageWindow w(GetParam());
    const std::optional<int> measured = w.window->measuredToolbarWidth();
    ASSERT_TRUE(measured.has_value());
    auto* bar = w.window->findChild<QToolBar*>(QStringLiteral("tlbMainFormToolbar"));
    ASSERT_TRUE(bar);
    int widest = 0;
    for (const zamo::EnumScreenType screen :
         {zamo::eHomeScreen, zamo::eProgramScreen, zamo::eOverviewScreen, zamo::eAnalysisScreen}) {
        w.window->toolbar().setToolbarForScreen(screen);
        QApplication::processEvents();
        widest = std::max(widest, bar->sizeHint().width());
    }
    EXPECT_EQ(*measured, widest);
    EXPECT_GE(w.firstSize.width(), std::min(widest, zamo::ui::screenRoom(w.window).width()));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensToolbar, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return zamo::languageCode(info.param).toStdString();
                         });

namespace {

// How far a window with the frame the window system adds lies from the middle of an area.
QPoint offCentre(QWidget& window, const QRect& area)
{
    const QRect outer = window.geometry().marginsAdded(zamo::ui::windowFrame(&window));
    return outer.center() - area.center();
}

// A window's faults of frame and place: one of fixed size that offers to be minimised, maximised or
// resized (window managers read a fixed size from one least and largest size); the main window or
// a window without an owner that opens away from the middle of its screen.
QStringList frameFaults(QWidget& window)
{
    QStringList faults;
    const Qt::WindowFlags flags = window.windowFlags();
    const bool madeFixed = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint);
    const bool oneSize = window.minimumSize() == window.maximumSize();
    if (madeFixed && !flags.testFlag(Qt::WindowMaximizeButtonHint) && !oneSize)
        faults << QStringLiteral("%1 is made of one size but may be resized from %2 to %3")
                      .arg(window.objectName(), sizeName(window.minimumSize()), sizeName(window.maximumSize()));
    if ((madeFixed || oneSize) &&
        (flags.testFlag(Qt::WindowMinimizeButtonHint) || (oneSize && flags.testFlag(Qt::WindowMaximizeButtonHint))))
        faults << QStringLiteral("%1 of fixed size offers to minimise or maximise").arg(window.objectName());
    if (!qobject_cast<QDialog*>(&window) && !window.parentWidget()) {
        const QPoint off = offCentre(window, window.screen()->availableGeometry());
        if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
            faults << QStringLiteral("%1 opens %2,%3 px from the middle of its screen")
                          .arg(window.objectName())
                          .arg(off.x())
                          .arg(off.y());
    }
    return faults;
}

} // namespace

// The main window and every window the walk opens, on the test screen: a window of fixed size offers
// neither minimising nor maximising, and a window without an owner opens in the middle of its screen
// (a dialog over its owner is placed there by Qt).
TEST(WindowFrames, fixedWindowsOfferNoMinimiseOrMaximise_windowsWithoutOwnerOpenCentred)
{
    LanguageWindow w(0);
    const QStringList main = frameFaults(*w.window);
    EXPECT_TRUE(main.isEmpty()) << main.join(QStringLiteral(" | ")).toStdString();
    int windows = 0;
    for (const zamtest::Place& place : zamtest::places())
        if (!place.screen)
            w.walk(place, [&](const QString& name, QWidget& window) {
                const QStringList faults = frameFaults(window);
                EXPECT_TRUE(faults.isEmpty())
                    << name.toStdString() << ": " << faults.join(QStringLiteral(" | ")).toStdString();
                ++windows;
            });
    EXPECT_GE(windows, 25);
}
