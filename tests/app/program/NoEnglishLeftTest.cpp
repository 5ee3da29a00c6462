// Every screen and dialog walked in English and in French over the same network: a text the French
// window shows where the English one shows the same words is English left in a French screen, unless
// it is a name of the network, a number, a unit, or a text the French table itself gives (a word both
// languages share, such as "Date" or "Type").
#include "LanguageWalk.h"

#include "CaptionsFit.h"

#include "core/ResourceTexts.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using zamtest::LanguageWindow;
using Texts = QMap<QString, QString>;

// The path of a control inside its window, by the names of its named ancestors.
QString pathOf(const QObject* o, const QWidget& window)
{
    QStringList names;
    for (; o && o != &window; o = o->parent())
        if (!o->objectName().isEmpty()) names.prepend(o->objectName());
    return names.join(u'/');
}

void addModelTexts(const QAbstractItemView* view, const QString& path, Texts& out)
{
    const QAbstractItemModel* m = view->model();
    if (!m) return;
    // The columns the view hides are not read.
    const QHeaderView* header = nullptr;
    if (const auto* table = qobject_cast<const QTableView*>(view)) header = table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(view)) header = tree->header();
    const auto shownColumn = [header](int c) { return !header || !header->isSectionHidden(c); };
    std::function<void(const QModelIndex&, const QString&)> rows = [&](const QModelIndex& parent, const QString& at) {
        for (int r = 0; r < std::min(m->rowCount(parent), 40); ++r)
            for (int c = 0; c < m->columnCount(parent); ++c) {
                if (!shownColumn(c)) continue;
                const QModelIndex i = m->index(r, c, parent);
                const QString text = i.data(Qt::DisplayRole).toString();
                if (!text.isEmpty()) out.insert(QStringLiteral("%1/cell%2:%3").arg(at).arg(r).arg(c), text);
                if (c == 0 && m->hasChildren(i)) rows(i, QStringLiteral("%1/%2").arg(at).arg(r));
            }
    };
    rows(QModelIndex(), path);
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString heading = m->headerData(c, Qt::Horizontal).toString();
        if (shownColumn(c) && !heading.isEmpty()) out.insert(QStringLiteral("%1/header%2").arg(path).arg(c), heading);
    }
}

// Every text of the window a user reads: its title, labels, buttons, frames, tabs, lists, grids and
// their headings, the toolbar's captions and the menus.
Texts visibleTexts(QWidget& w)
{
    Texts out;
    out.insert(QStringLiteral("title"), w.windowTitle());
    const auto shown = [&w](const QWidget* c) { return c->isVisibleTo(&w); };
    for (QLabel* l : w.findChildren<QLabel*>())
        if (shown(l) && l->pixmap().isNull()) out.insert(pathOf(l, w) + QStringLiteral("#label"), l->text());
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (shown(b)) out.insert(pathOf(b, w) + QStringLiteral("#button"), b->text());
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        if (shown(g)) out.insert(pathOf(g, w) + QStringLiteral("#frame"), g->title());
    for (QTabBar* t : w.findChildren<QTabBar*>())
        if (shown(t))
            for (int i = 0; i < t->count(); ++i)
                out.insert(pathOf(t, w) + QStringLiteral("#tab%1").arg(i), t->tabText(i));
    for (QComboBox* c : w.findChildren<QComboBox*>())
        if (shown(c))
            for (int i = 0; i < c->count(); ++i)
                out.insert(pathOf(c, w) + QStringLiteral("#entry%1").arg(i), c->itemText(i));
    for (QAbstractItemView* v : w.findChildren<QAbstractItemView*>())
        // A header is read with its view; a list's drop-down with its list.
        if (shown(v) && !v->inherits("QHeaderView") && !v->parentWidget()->inherits("QComboBox"))
            addModelTexts(v, pathOf(v, w), out);
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator()) out.insert(QStringLiteral("toolbar/") + a->objectName(), a->text());
    if (auto* main = qobject_cast<QMainWindow*>(&w))
        for (QAction* menu : main->menuBar()->actions()) {
            out.insert(QStringLiteral("menu/") + menu->menu()->objectName(), menu->text());
            for (QAction* a : menu->menu()->actions())
                if (!a->isSeparator() && a->isVisible())
                    out.insert(QStringLiteral("menu/") + a->objectName(), a->text());
        }
    return out;
}

// What may read the same in French: the network's names, numbers and signs, units, and the texts of
// the French table (as the translator wrote them).
class SameInFrench {
public:
    explicit SameInFrench(const zamtest::ProgramNetwork& net)
    {
        m_known << net.system->SystemName();
        for (const auto& s : *net.system->Sites()) m_known << s->SiteName();
        for (const auto& w : *net.system->NonWaterBlocks()) m_known << w->Note();
        for (const auto& c : *net.system->Controllers()) {
            m_known << c->ControllerName();
            for (const auto& st : *c->Stations()) m_known << st->StationName();
        }
        // The names of the models, the sensors and the languages; the units and the region's AM and PM,
        // written the same in every language.
        m_known << QStringLiteral("Vosk") << QStringLiteral("Kelvo") << QStringLiteral("Dax") << QStringLiteral("Zamo")
                << QStringLiteral("Rain-Tesk") << QStringLiteral("Zavi-Tesk") << QStringLiteral("Freeze-Tesk")
                << QStringLiteral("Wind-Tesk") << QStringLiteral("Ventra") << QStringLiteral("English")
                << QStringLiteral("Français") << QStringLiteral("Italiano") << QStringLiteral("Deutsch")
                << QStringLiteral("Español") << QStringLiteral("Zone") << QStringLiteral("GPM") << QStringLiteral("GPH")
                << QStringLiteral("LPM") << QStringLiteral("Gal") << QStringLiteral("l/min") << QStringLiteral("(US)")
                << QStringLiteral("AM") << QStringLiteral("PM") << QStringLiteral("PDF") << QStringLiteral("CSV");
        const auto french = zamo::createTextProvider(1);
        const auto english = zamo::createTextProvider(0);
        for (int n = 1; n < 2000; ++n)
            if (french->has(n) && english->has(n) && french->text(n) == english->text(n))
                m_known << zamtest::shownCaption(french->text(n)).trimmed();
        m_known.removeAll(QString());
        // Longest first, so that a longer text is taken out before a shorter one inside it.
        std::sort(m_known.begin(), m_known.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    bool allowed(const QString& text) const
    {
        QString rest = zamtest::shownCaption(text);
        for (const QString& k : m_known) rest.replace(k, QStringLiteral(" "), Qt::CaseSensitive);
        // A lone letter is a program's or a day's; anything longer is a word.
        static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
        return !word.match(rest).hasMatch();
    }

private:
    QStringList m_known;
};

using PlaceTexts = QMap<QString, Texts>;

PlaceTexts walk(LanguageWindow& w)
{
    PlaceTexts all;
    const auto take = [&all](const QString& place, QWidget& window) { all.insert(place, visibleTexts(window)); };
    w.walkScreens(take);
    w.walkDialogs(take);
    return all;
}

} // namespace

TEST(NoEnglishLeft, everyScreenAndDialogInFrench)
{
    PlaceTexts english;
    {
        LanguageWindow w(0);
        english = walk(w);
    }
    LanguageWindow w(1);
    const PlaceTexts french = walk(w);
    const SameInFrench same(w.net);
    ASSERT_FALSE(french.isEmpty());
    for (auto place = french.cbegin(); place != french.cend(); ++place) {
        SCOPED_TRACE(place.key().toStdString());
        EXPECT_TRUE(english.contains(place.key())) << "walked in French only";
        const Texts& en = english.value(place.key());
        QStringList left;
        for (auto t = place.value().cbegin(); t != place.value().cend(); ++t)
            if (en.value(t.key()) == t.value() && !same.allowed(t.value()))
                left << t.key() + QStringLiteral(" \"") + t.value() + u'"';
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral("\n")).toStdString();
    }
}
