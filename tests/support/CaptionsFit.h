#pragma once

// Laying a window out offscreen and listing the captions its controls cut: labels, buttons, group
// box titles, tabs, column headers, the entries of drop-down lists, the cells of lists, trees and
// grids, and the texts a widget draws itself. With ZAMO_SCREENSHOTS set to a folder, each window
// looked at is also saved there as a picture. Under a font set of the tests (ZAMO_FONT_SET, see
// tests/CMakeLists.txt) a test first checks that the set is the one in use.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/PaintedText.h"

#include <algorithm>
#include <functional>

namespace zamtest {

// A caption as the user reads it: without the access-key marks ("&Save" reads "Save").
inline QString shownCaption(const QString& caption)
{
    QString out = caption;
    out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    out.remove(u'&');
    out.replace(u'\x01', u'&');
    return out;
}

// The room a text of several lines takes in a font.
inline QSize textSize(const QFontMetrics& fm, const QString& text)
{
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, text).size();
}

// Empty when the tests run on the machine's own fonts or under a font set that is in use; else why the
// set is not (its fonts are not installed), for the test to skip with. A set named "<fonts>-sans" binds
// its family as the desktop's sans-serif too: the program's own font then resolves to it as well.
inline QString fontSetMissing()
{
    static const QHash<QString, QString> arial{{QStringLiteral("dejavu"), QStringLiteral("DejaVu Sans")},
                                               {QStringLiteral("liberation"), QStringLiteral("Liberation Sans")},
                                               {QStringLiteral("urw"), QStringLiteral("Nimbus Sans")}};
    const auto fontsOf = [](const QString& set) {
        return set.endsWith(QStringLiteral("-sans")) ? set.chopped(5) : set;
    };
    // The set's name, or where only its file is given, the file's (tests/fonts/<set>.conf).
    QString set = qEnvironmentVariable("ZAMO_FONT_SET");
    if (const QString file = QFileInfo(qEnvironmentVariable("FONTCONFIG_FILE")).completeBaseName();
        set.isEmpty() && arial.contains(fontsOf(file)))
        set = file;
    if (set.isEmpty()) return {};
    const bool asSans = set.endsWith(QStringLiteral("-sans"));
    const QString wanted = arial.value(fontsOf(set));
    // A family two foundries give carries the foundry's name: "Nimbus Sans [UKWN]".
    const auto isWanted = [&wanted](const QString& got) {
        return !wanted.isEmpty() && (got == wanted || got.startsWith(wanted + QStringLiteral(" [")));
    };
    const QString got = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    const QString own = QFontInfo(QApplication::font()).family();
    if (isWanted(got) && (!asSans || isWanted(own))) return {};
    return QStringLiteral("font set \"%1\" not installed: Arial resolves to %2 and the program's font to %3, not %4 "
                          "(FONTCONFIG_FILE %5)")
        .arg(set, got, own, wanted, qEnvironmentVariable("FONTCONFIG_FILE"));
}

// At the start of a caption test: skips it, saying why, under a font set that is not installed.
#define ZAMO_SKIP_UNLESS_FONT_SET()                                                                                    \
    if (const QString why = zamtest::fontSetMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString()

namespace detail {

inline bool shown(const QWidget* control, const QWidget& window)
{
    return control->isVisibleTo(&window) && control->width() > 0;
}

// The indent QLabel sets a text in by on the side it is aligned to: its own, or for a framed label
// half an "x" less its margin.
inline int labelIndent(const QLabel& l, Qt::Orientation side)
{
    const Qt::Alignment towards =
        side == Qt::Horizontal ? Qt::AlignLeft | Qt::AlignRight : Qt::AlignTop | Qt::AlignBottom;
    if (!(l.alignment() & towards)) return 0;
    const int indent =
        l.indent() >= 0 || l.frameWidth() == 0 ? l.indent() : l.fontMetrics().horizontalAdvance(u'x') / 2 - l.margin();
    return std::max(0, indent);
}

// The widest piece of a text that a wrapped line can not break (a word, or the part of a compound up
// to its hyphen or slash), in a font.
inline QString widestWord(const QFontMetrics& fm, const QString& text)
{
    QString widest;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qsizetype from = 0, to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary())
        if (const QString piece = text.mid(from, to - from).trimmed();
            fm.horizontalAdvance(piece) > fm.horizontalAdvance(widest))
            widest = piece;
    return widest;
}

inline void labelsThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || !shown(l, w)) continue;
        const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const bool rich =
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        bool fits;
        QString detail;
        if (l->wordWrap()) {
            fits = l->heightForWidth(l->width()) <= l->height();
            // A word is never broken: one wider than the label runs out of it and is cut.
            if (const QString word = widestWord(l->fontMetrics(), rich ? QString() : l->text());
                !word.isEmpty() &&
                l->fontMetrics().horizontalAdvance(word) + labelIndent(*l, Qt::Horizontal) > room.width()) {
                fits = false;
                detail = QStringLiteral(" (the word \"%1\": %2 px in %3)")
                             .arg(word)
                             .arg(l->fontMetrics().horizontalAdvance(word))
                             .arg(room.width());
            }
        } else if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            fits = doc.idealWidth() <= room.width() + 1;
        } else {
            const QSize need = textSize(l->fontMetrics(), l->text()) +
                               QSize(labelIndent(*l, Qt::Horizontal), labelIndent(*l, Qt::Vertical));
            fits = need.width() <= room.width() && need.height() <= room.height() + 2;
            detail = QStringLiteral(" (%1x%2 in %3x%4 px)")
                         .arg(need.width())
                         .arg(need.height())
                         .arg(room.width())
                         .arg(room.height());
        }
        if (!fits)
            out << QStringLiteral("label ") + l->objectName() + QStringLiteral(" \"") + l->text() + u'"' + detail;
    }
}

inline void buttonsThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (!shown(b, w) || b->text().isEmpty()) continue;
        // Check boxes and option buttons give their indicator and its gap; push buttons their bevel.
        int room = b->width() - 8;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) room = b->width() - 24;
        const auto* tool = qobject_cast<QToolButton*>(b);
        const Qt::ToolButtonStyle look = tool ? tool->toolButtonStyle() : Qt::ToolButtonTextBesideIcon;
        if (look == Qt::ToolButtonIconOnly && !b->icon().isNull()) continue;
        if (look == Qt::ToolButtonTextUnderIcon)
            room = b->width() - 4;
        else if (!b->icon().isNull())
            room -= b->iconSize().width() + 4;
        const QSize need = textSize(b->fontMetrics(), shownCaption(b->text()));
        if (need.width() > room)
            out << QStringLiteral("button ") + b->objectName() + QStringLiteral(" \"") + b->text() + u'"';
    }
}

inline void groupTitlesThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QGroupBox* g : w.findChildren<QGroupBox*>()) {
        if (!shown(g, w) || g->title().isEmpty()) continue;
        int room = g->width() - 16;
        if (g->isCheckable()) room -= 20;
        if (g->fontMetrics().horizontalAdvance(shownCaption(g->title())) > room)
            out << QStringLiteral("frame ") + g->objectName() + QStringLiteral(" \"") + g->title() + u'"';
    }
}

inline void tabsThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QTabBar* bar : w.findChildren<QTabBar*>()) {
        if (!shown(bar, w)) continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QRect r = bar->tabRect(i);
            const bool inside = bar->rect().contains(r);
            const int need = bar->fontMetrics().horizontalAdvance(shownCaption(bar->tabText(i)));
            if (!inside || need > r.width() - 8) out << QStringLiteral("tab \"") + bar->tabText(i) + u'"';
        }
    }
}

inline void headersThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QHeaderView* h : w.findChildren<QHeaderView*>()) {
        if (!shown(h, w) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) == 0) continue;
            const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
            if (text.isEmpty()) continue;
            // The header's own padding on both sides.
            const int need = h->fontMetrics().horizontalAdvance(text) + 12;
            if (need > h->sectionSize(s))
                out << QStringLiteral("column \"") + text + QStringLiteral("\" of ") + h->parentWidget()->objectName();
        }
    }
}

// The options a view draws its items with (a protected hook of Qt's views).
struct ViewItemOptions : QAbstractItemView {
    static QStyleOptionViewItem of(const QAbstractItemView& view)
    {
        QStyleOptionViewItem option;
        (view.*(&ViewItemOptions::initViewItemOption))(&option);
        return option;
    }
};

// A list, tree or grid of the window as the user reads it: not a header, not a drop-down's own list.
inline bool readView(const QAbstractItemView* v, const QWidget& window)
{
    if (!shown(v, window) || v->inherits("QHeaderView") || !v->model()) return false;
    for (const QWidget* p = v->parentWidget(); p && p != &window; p = p->parentWidget())
        if (p->inherits("QComboBox") || p->inherits("QCalendarWidget")) return false;
    return true;
}

// The headings over a view's columns: a tree's header, a table's top header, or the header of columns a
// view of our own keeps as its child (the Overview's report); null where it has none.
inline const QHeaderView* columnHeader(const QAbstractItemView& v)
{
    if (const auto* tree = qobject_cast<const QTreeView*>(&v)) return tree->header();
    if (const auto* table = qobject_cast<const QTableView*>(&v)) return table->horizontalHeader();
    for (const QHeaderView* h : v.findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
        if (h->orientation() == Qt::Horizontal) return h;
    return nullptr;
}

// Each row a view shows (a tree's children only under an open row), column by column, up to 60 rows a
// level: the index of every cell that holds a text.
inline void forEachShownCell(const QAbstractItemView& v, const std::function<void(const QModelIndex&)>& visit)
{
    const QAbstractItemModel* m = v.model();
    const auto* tree = qobject_cast<const QTreeView*>(&v);
    const QHeaderView* header = columnHeader(v);
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < std::min(m->rowCount(parent), 60); ++r) {
            if (tree && tree->isRowHidden(r, parent)) continue;
            if (const auto* table = qobject_cast<const QTableView*>(&v); table && table->isRowHidden(r)) continue;
            for (int c = 0; c < m->columnCount(parent); ++c) {
                if (header && header->isSectionHidden(c)) continue;
                const QModelIndex i = m->index(r, c, parent);
                if (!i.data(Qt::DisplayRole).toString().isEmpty()) visit(i);
            }
            const QModelIndex first = m->index(r, 0, parent);
            if (tree && m->hasChildren(first) && tree->isExpanded(first)) rows(first);
        }
    };
    rows(v.rootIndex());
}

// The columns a view shows.
inline int shownColumns(const QAbstractItemView& v)
{
    const QHeaderView* header = columnHeader(v);
    if (!header) return v.model()->columnCount(v.rootIndex());
    return header->count() - header->hiddenSectionCount();
}

// Each cell whole in its column; in a list or tree of one column (names, one a row), whole in the
// view's width too: a name the user has to scroll sideways to read is cut all the same.
inline void cellsThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QAbstractItemView* v : w.findChildren<QAbstractItemView*>()) {
        if (!readView(v, w)) continue;
        const bool oneColumn = shownColumns(*v) == 1;
        forEachShownCell(*v, [&](const QModelIndex& i) {
            QStyleOptionViewItem option = ViewItemOptions::of(*v);
            option.rect = v->visualRect(i);
            if (option.rect.isEmpty()) return;
            int room = option.rect.width();
            if (oneColumn) room = std::min(room, v->viewport()->width() - option.rect.left());
            // What the item's delegate needs to draw it whole: its text, icon, check box and margins.
            const QSize need = v->itemDelegateForIndex(i)->sizeHint(option, i);
            if (need.width() > room)
                out << QStringLiteral("cell \"%1\" of %2 (%3 of %4 px)")
                           .arg(i.data(Qt::DisplayRole).toString(), v->objectName())
                           .arg(room)
                           .arg(need.width());
            // A text wrapped onto more lines than its row shows is cut all the same.
            else if (option.features.testFlag(QStyleOptionViewItem::WrapText) && need.height() > option.rect.height())
                out << QStringLiteral("cell \"%1\" of %2 (%3 px high in a row of %4)")
                           .arg(i.data(Qt::DisplayRole).toString(), v->objectName())
                           .arg(need.height())
                           .arg(option.rect.height());
        });
    }
}

// A list of rows, one under the other, shows the rows it has room for whole: the last row in sight ends
// inside the viewport (its bottom edge may be the viewport's), not cut by the list's lower edge.
inline void listRowsCutAtTheBottom(QWidget& w, QStringList& out)
{
    for (QListView* v : w.findChildren<QListView*>()) {
        if (!readView(v, w) || v->viewMode() != QListView::ListMode || v->flow() != QListView::TopToBottom) continue;
        const QRect sight = v->viewport()->rect();
        const QAbstractItemModel* m = v->model();
        for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
            const QModelIndex i = m->index(r, v->modelColumn(), v->rootIndex());
            const QRect row = v->visualRect(i);
            if (v->isRowHidden(r) || row.isEmpty() || row.top() > sight.bottom() || row.bottom() <= sight.bottom())
                continue;
            if (row.top() < sight.top()) continue;
            out << QStringLiteral("row \"%1\" of %2 cut at its bottom (%3 of %4 px in sight)")
                       .arg(i.data(Qt::DisplayRole).toString(), v->objectName())
                       .arg(sight.bottom() + 1 - row.top())
                       .arg(row.height());
        }
    }
}

inline void paintedTextsThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const auto* painted = dynamic_cast<const zamo::ui::PaintedTexts*>(c);
        if (!painted || !shown(c, w)) continue;
        for (const zamo::ui::PaintedText& t : painted->paintedTexts()) {
            if (t.text.isEmpty()) continue;
            const QSize need = textSize(QFontMetrics(t.font), t.text);
            if (need.width() > t.box.width() || need.height() > t.box.height() + 2)
                out << QStringLiteral("drawn text \"%1\" of %2 (%3x%4 in %5x%6 px)")
                           .arg(t.text, c->objectName())
                           .arg(need.width())
                           .arg(need.height())
                           .arg(t.box.width())
                           .arg(t.box.height());
        }
    }
}

inline void listEntriesThatDoNotFit(QWidget& w, QStringList& out)
{
    for (QComboBox* c : w.findChildren<QComboBox*>()) {
        if (!shown(c, w) || c->isEditable()) continue;
        QStyleOptionComboBox option;
        option.initFrom(c);
        const int room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c).width();
        for (int i = 0; i < c->count(); ++i) {
            const int need = c->fontMetrics().horizontalAdvance(c->itemText(i));
            if (need > room)
                out << QStringLiteral("list entry ") + c->objectName() + QStringLiteral(" \"") + c->itemText(i) + u'"';
        }
    }
}

// Each text field whose text with its cursor is wider than the line it draws in, so that it shows the
// text scrolled, its head out of sight (QLineEdit keeps the cursor, at the end once a text is set, in
// sight). The line as QLineEdit paints it: the style's contents rect less the field's text margins and
// its own 2 px a side.
inline void fieldTextsThatDoNotFit(QWidget& w, QStringList& out)
{
    constexpr int kFieldMargin = 2;
    for (QLineEdit* f : w.findChildren<QLineEdit*>()) {
        if (!shown(f, w) || f->text().isEmpty() || f->echoMode() != QLineEdit::Normal) continue;
        QStyleOptionFrame option;
        option.initFrom(f);
        option.lineWidth = f->hasFrame() ? f->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, f) : 0;
        const QRect contents = f->style()->subElementRect(QStyle::SE_LineEditContents, &option, f);
        const QMargins margins = f->textMargins();
        const int room = contents.width() - margins.left() - margins.right() - 2 * kFieldMargin;
        const int need = f->fontMetrics().horizontalAdvance(f->text()) + 1;
        if (need > room)
            out << QStringLiteral("field %1 \"%2\" (%3 px in %4)").arg(f->objectName(), f->text()).arg(need).arg(room);
    }
}

// A line of a caption that holds a number and no word ("2)", "01"): the number broke away from the
// word it belongs to ("Version 2", "Station number: 01").
inline bool numberAlone(const QString& line)
{
    const QString t = line.trimmed();
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }) &&
           std::none_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); });
}

// The lines a label of wrapped plain text shows at its width, as QLabel lays them.
inline QStringList wrappedLines(const QLabel& l)
{
    const int room = l.contentsRect().width() - 2 * l.margin() - labelIndent(l, Qt::Horizontal);
    QTextLayout layout(l.text(), l.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        lines << l.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// Each label, check box or option button of several lines whose number stands on a line of its own.
inline void numbersAloneOnALine(QWidget& w, QStringList& out)
{
    const auto check = [&out](const QString& kind, const QWidget* c, const QStringList& lines) {
        for (int i = 1; i < lines.size(); ++i)
            if (numberAlone(lines[i]))
                out << QStringLiteral("%1 %2 \"%3\" has \"%4\" alone on a line")
                           .arg(kind, c->objectName(), lines.join(u'|'), lines[i].trimmed());
    };
    for (QLabel* l : w.findChildren<QLabel*>()) {
        if (l->text().isEmpty() || !l->pixmap().isNull() || !shown(l, w)) continue;
        const bool rich =
            l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) continue;
        check(QStringLiteral("label"), l, l->wordWrap() ? wrappedLines(*l) : l->text().split(u'\n'));
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (shown(b, w)) check(QStringLiteral("button"), b, shownCaption(b->text()).split(u'\n'));
}

} // namespace detail

// Every shown caption of the window whose text is wider (or taller) than its control, or whose number
// stands alone on a line.
inline QStringList textsThatDoNotFit(QWidget& w)
{
    QStringList out;
    detail::labelsThatDoNotFit(w, out);
    detail::buttonsThatDoNotFit(w, out);
    detail::groupTitlesThatDoNotFit(w, out);
    detail::tabsThatDoNotFit(w, out);
    detail::headersThatDoNotFit(w, out);
    detail::listEntriesThatDoNotFit(w, out);
    detail::fieldTextsThatDoNotFit(w, out);
    detail::cellsThatDoNotFit(w, out);
    detail::listRowsCutAtTheBottom(w, out);
    detail::paintedTextsThatDoNotFit(w, out);
    detail::numbersAloneOnALine(w, out);
    return out;
}

namespace detail {

// The program's own controls (named, not Qt's inner parts), shown, outside scrolled areas and bars.
inline bool placedControl(const QWidget* c, const QWidget& window)
{
    if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")) || !shown(c, window))
        return false;
    for (const QWidget* p = c->parentWidget(); p && p != &window; p = p->parentWidget()) {
        if (p->objectName() == QLatin1String("qt_scrollarea_viewport")) return false;
        if (p->inherits("QToolBar") || p->inherits("QStatusBar") || p->inherits("QComboBox") ||
            p->inherits("QAbstractSpinBox") || p->inherits("QCalendarWidget") || p->inherits("QMenu"))
            return false;
    }
    return true;
}

// A control that carries something to read or to use, rather than a frame or an empty background.
inline bool leafControl(const QWidget* c)
{
    if (const auto* l = qobject_cast<const QLabel*>(c)) return !l->text().isEmpty() || !l->pixmap().isNull();
    if (dynamic_cast<const zamo::ui::PaintedTexts*>(c)) return true;
    return c->inherits("QAbstractButton") || c->inherits("QLineEdit") || c->inherits("QComboBox") ||
           c->inherits("QAbstractSpinBox") || c->inherits("QAbstractItemView") || c->inherits("QTabBar");
}

} // namespace detail

// The window's controls that its layout cuts or lays over each other: a control that reaches out of
// its parent (or of the window), two controls of one parent that overlap, a splitter's side narrower
// than its minimum.
inline QStringList controlsOutOfPlace(QWidget& w)
{
    QStringList out;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!detail::placedControl(c, w)) continue;
        QWidget* parent = c->parentWidget();
        if (parent && !parent->rect().contains(c->geometry()))
            out << QStringLiteral("%1 cut by %2").arg(c->objectName(), parent->objectName());
    }
    for (QWidget* parent : w.findChildren<QWidget*>()) {
        QList<QWidget*> leaves;
        for (QObject* o : parent->children())
            if (auto* c = qobject_cast<QWidget*>(o);
                c && !c->isWindow() && detail::placedControl(c, w) && detail::leafControl(c))
                leaves << c;
        for (int i = 0; i < leaves.size(); ++i)
            for (int j = i + 1; j < leaves.size(); ++j)
                // A shared border line is no overlap.
                if (const QRect both = leaves[i]->geometry() & leaves[j]->geometry();
                    both.width() > 2 && both.height() > 2)
                    out << QStringLiteral("%1 over %2").arg(leaves[i]->objectName(), leaves[j]->objectName());
    }
    for (QSplitter* s : w.findChildren<QSplitter*>()) {
        if (!detail::shown(s, w)) continue;
        for (int i = 0; i < s->count(); ++i) {
            const QWidget* side = s->widget(i);
            if (side->isVisibleTo(&w) && side->width() < side->minimumWidth())
                out << QStringLiteral("%1 narrower than its minimum").arg(side->objectName());
        }
    }
    return out;
}

// Saves a picture of the window in $ZAMO_SCREENSHOTS when that is set.
inline void saveScreenshot(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZAMO_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Shows the window, checks its captions and saves its picture when asked.
inline void lookAtCaptions(QWidget& w, const QString& name)
{
    w.show();
    QApplication::processEvents();
    const QStringList cut = textsThatDoNotFit(w);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join(u'|').toStdString();
    saveScreenshot(w, name);
    w.hide();
}

} // namespace zamtest
