// Every place of the walk's table (LanguageWalk.h) in each language, read as the user reads it: no
// word of the English table shows in another language unless that language writes it the same (its
// list below), a name of the network, a model, product or unit; and no title or caption shows a run
// of blanks (two texts glued with a blank too many).
#include "LanguageWalk.h"

#include "CaptionsFit.h"

#include "core/ResourceTexts.h"
#include "ui/Guard.h"
#include "zamplatform/ZamError.h"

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
#include <QSet>
#include <QTabBar>
#include <QToolBar>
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

void addViewTexts(const QAbstractItemView& view, const QString& path, Texts& out)
{
    zamtest::detail::forEachShownCell(view, [&](const QModelIndex& i) {
        out.insert(QStringLiteral("%1/cell%2:%3").arg(path).arg(i.row()).arg(i.column()),
                   i.data(Qt::DisplayRole).toString());
    });
    const QHeaderView* header = zamtest::detail::columnHeader(view);
    if (!header || header->isHidden()) return;
    for (int c = 0; c < view.model()->columnCount(); ++c)
        if (!header->isSectionHidden(c))
            out.insert(QStringLiteral("%1/header%2").arg(path).arg(c),
                       view.model()->headerData(c, Qt::Horizontal).toString());
}

void addMenuTexts(QMainWindow& main, Texts& out)
{
    for (QAction* title : main.menuBar()->actions()) {
        if (!title->menu() || !title->isVisible()) continue;
        out.insert(QStringLiteral("menu/") + title->menu()->objectName(), title->text());
        for (QAction* a : title->menu()->actions())
            if (!a->isSeparator() && a->isVisible()) out.insert(QStringLiteral("menu/") + a->objectName(), a->text());
    }
}

// Every text of the window a user reads: its title, labels, buttons, frames, tabs, lists, grids and
// their headings, the texts drawn by the widgets themselves, the toolbar's captions and tooltips and
// the menus.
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
        if (zamtest::detail::readView(v, w)) addViewTexts(*v, pathOf(v, w), out);
    for (QWidget* c : w.findChildren<QWidget*>())
        if (const auto* painted = dynamic_cast<const zamo::ui::PaintedTexts*>(c); painted && shown(c)) {
            int n = 0;
            for (const zamo::ui::PaintedText& t : painted->paintedTexts())
                out.insert(pathOf(c, w) + QStringLiteral("#drawn%1").arg(n++), t.text);
        }
    for (QToolBar* bar : w.findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && a->isVisible()) {
                out.insert(QStringLiteral("toolbar/") + a->objectName(), a->text());
                out.insert(QStringLiteral("toolbar/") + a->objectName() + QStringLiteral("#tip"), a->toolTip());
            }
    if (auto* main = qobject_cast<QMainWindow*>(&w)) addMenuTexts(*main, out);
    return out;
}

// The words of the English table that a language writes the same in its own texts.
QStringList sharedWithEnglish(int language)
{
    switch (language) {
    case 1: // French
        return {"code",        "communication", "communications", "configuration", "date",    "description", "format",
                "information", "interface",     "interfaces",     "long",          "message", "minutes",     "min",
                "modem",       "non",           "normal",         "note",          "notes",   "option",      "options",
                "page",        "port",          "service",        "site",          "sites",   "station",     "stations",
                "test",        "total",         "type",           "version",       "ok",      "cycle",       "global",
                "maximum",     "max",           "simulation",     "change",        "sec",     "irrigation",  "gallons",
                "int"};
    case 2: // Italian
        return {"computer", "data", "database", "file", "hardware", "home", "in", "no", "non", "note", "per",
                "password", "software", "come", "all", "ok", "min", "max", "sec", "modem", "com", "int",
                // "SI", the site interface in an English box's words, is Italian's "si".
                "si"};
    case 3: // German
        return {"administrator", "alarm", "computer", "format",  "hardware", "information", "interface",
                "interfaces",    "modem", "name",     "normal",  "option",   "sensor",      "sensors",
                "software",      "start", "status",   "station", "system",   "test",        "text",
                "version",       "in",    "an",       "was",     "ok",       "min",         "max",
                "simulation",    "am",    "sync",     "int"};
    case 4: // Spanish
        return {"cable", "central", "control", "error", "global", "hardware", "individual", "interfaces", "manual",
                "no",    "normal",  "sensor",  "total", "use",    "min",      "software",   "int"};
    default: return {};
    }
}

// Reads a language's texts for the words of the English table it should not show.
class EnglishWords {
public:
    EnglishWords(int language, const zamtest::ProgramNetwork& net)
    {
        const auto english = zamo::createTextProvider(0);
        for (int n = 1; n < 10000; ++n)
            if (english->has(n))
                for (const QString& word : wordsOf(zamtest::shownCaption(english->text(n)))) m_english << word;
        for (const QString& word : sharedWithEnglish(language)) m_english.remove(word);
        // The network's own names, and the names of the models, sensors, units and languages, written
        // the same in every language.
        m_names << net.system->SystemName();
        for (const auto& s : *net.system->Sites()) m_names << s->SiteName();
        for (const auto& w : *net.system->NonWaterBlocks()) m_names << w->Note();
        for (const auto& c : *net.system->Controllers()) {
            m_names << c->ControllerName();
            for (const auto& st : *c->Stations()) m_names << st->StationName();
        }
        m_names << QStringLiteral("Mowing") << QStringLiteral("Brevik") << QStringLiteral("Zamo")
                << QStringLiteral("Vosk") << QStringLiteral("Kelvo") << QStringLiteral("Dax") << QStringLiteral("Murn")
                << QStringLiteral("Rain-Tesk") << QStringLiteral("Zavi-Tesk") << QStringLiteral("Freeze-Tesk")
                << QStringLiteral("Wind-Tesk") << QStringLiteral("Flow-Tesk") << QStringLiteral("Ventra")
                << QStringLiteral("English") << QStringLiteral("Zone") << QStringLiteral("GPM") << QStringLiteral("GPH")
                << QStringLiteral("LPM") << QStringLiteral("Gal") << QStringLiteral("(US)") << QStringLiteral("AM")
                << QStringLiteral("PM") << QStringLiteral("PDF") << QStringLiteral("CSV") << QStringLiteral("Com")
                << QStringLiteral("ID") << QStringLiteral("PC") << QStringLiteral("Fax") << QStringLiteral("Web")
                << QStringLiteral("Zam");
        // The fields of a time as its editor takes it: "(HH:MM)", "(MM:SS)".
        m_names << QStringLiteral("HH:MM") << QStringLiteral("MM:SS");
        m_names.removeAll(QString());
        // Longest first, so that a longer name is taken out before a shorter one inside it.
        std::sort(m_names.begin(), m_names.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
    }

    // The English words a text shows.
    QStringList in(const QString& text) const
    {
        QString rest = zamtest::shownCaption(text);
        for (const QString& name : m_names) rest.replace(name, QStringLiteral(" "), Qt::CaseInsensitive);
        QStringList found;
        for (const QString& word : wordsOf(rest))
            if (m_english.contains(word)) found << word;
        return found;
    }

private:
    // The words of a text in lower case; a lone letter (a program's or a day's) is no word.
    static QStringList wordsOf(const QString& text)
    {
        static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
        QStringList out;
        for (auto m = word.globalMatch(text); m.hasNext();) out << m.next().captured().toLower();
        return out;
    }

    QSet<QString> m_english;
    QStringList m_names;
};

// A title or the caption of a button, frame, tab, menu or toolbar button, where a text is one phrase
// (a label may set a value apart from its caption with blanks).
bool isCaption(const QString& key)
{
    return key == QLatin1String("title") || key.endsWith(QLatin1String("#button")) ||
           key.endsWith(QLatin1String("#frame")) || key.contains(QLatin1String("#tab")) ||
           key.startsWith(QLatin1String("menu/")) || key.startsWith(QLatin1String("toolbar/"));
}

// The error boxes' shapes around a library error, as failing commands show them: "Error in", a
// report's "received in", the Analysis's "has occurred", a procedure's and a verification's. Read
// here for their words only: a box's text names the procedure in the code's own words.
const zamtest::Place& errorBoxes()
{
    static const zamtest::Place place = zamtest::walk::window("error-boxes", [](LanguageWindow& w) {
        namespace ui = zamo::ui;
        zamo::AppServices& s = w.core.services;
        zamo::QtMessageBoxes boxes(std::make_shared<zamo::ui::ServicesModal>(s), s.texts);
        const zam::ZamError error(-3323, QStringLiteral("Sites"), QStringLiteral("No current record for sites."));
        for (const ui::BoxShape shape : {ui::BoxShape::ErrorIn, ui::BoxShape::ReceivedIn, ui::BoxShape::OccurredIn,
                                         ui::BoxShape::ErrorInProcedure})
            ui::showError(boxes, shape, QStringLiteral("SyncControllerOnOff"), error);
        ui::showError(boxes, ui::BoxShape::RunAborted, QStringLiteral("Verification"), error,
                      {zamo::MessageBoxes::Critical, s.T(2258)});
    });
    return place;
}

} // namespace

class NoEnglishLeft : public ::testing::TestWithParam<int> {};

TEST_P(NoEnglishLeft, everyPlaceReadsInItsLanguage_withSingleBlanks)
{
    LanguageWindow w(GetParam());
    const EnglishWords english(w.language(), w.net);
    static const QRegularExpression blanks(QStringLiteral("\\S  +\\S"));
    int places = 0;
    std::vector<zamtest::Place> table = zamtest::places();
    table.push_back(errorBoxes());
    for (const zamtest::Place& place : table)
        w.walk(place, [&](const QString& name, QWidget& window) {
            SCOPED_TRACE(name.toStdString());
            ++places;
            const Texts texts = visibleTexts(window);
            QStringList left;
            QStringList glued;
            for (auto t = texts.cbegin(); t != texts.cend(); ++t) {
                if (w.language() != 0)
                    if (const QStringList words = english.in(t.value()); !words.isEmpty())
                        left << t.key() + QStringLiteral(" \"") + t.value() + QStringLiteral("\" (") +
                                    words.join(u',') + u')';
                if (isCaption(t.key()) && blanks.match(t.value()).hasMatch())
                    glued << t.key() + QStringLiteral(" \"") + t.value() + u'"';
            }
            EXPECT_TRUE(left.isEmpty()) << "English left: " << left.join(QStringLiteral("\n")).toStdString();
            EXPECT_TRUE(glued.isEmpty()) << "blanks: " << glued.join(QStringLiteral("\n")).toStdString();
        });
    EXPECT_GE(places, int(table.size()));
}

INSTANTIATE_TEST_SUITE_P(Languages, NoEnglishLeft, ::testing::Values(0, 1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return zamo::languageCode(info.param).toStdString();
                         });
