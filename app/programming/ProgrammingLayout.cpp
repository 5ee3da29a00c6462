// The Programming screen's layout: the tree, the splitter, the tab strip and the panel under it
// placed as the frame's size and the splitter say, and the events of the frame, the tree and the
// splitter that lead there.
#include "ProgrammingScreen.h"
#include "ProgrammingScreenCommon.h"

#include "device/HardwarePanel.h"
#include "scheduling/NonWaterPanel.h"
#include "scheduling/SchedulePanel.h"

#include "ui/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>

namespace zamo {

using namespace programming;

namespace {

// The splitter's colour while it is dragged.
const QString kDragging = QStringLiteral("background: #808080;");

} // namespace

void ProgrammingScreen::showPanel(int panel)
{
    m_nonWaterPanel->setVisible(panel == ProgramPresenter::kNonWaterPanel);
    m_hardwarePanel->setVisible(panel == ProgramPresenter::kHardwarePanel);
    m_summary->setVisible(panel == ProgramPresenter::kSchedulingPanel);
    for (QFrame* f : {static_cast<QFrame*>(m_nonWaterPanel), static_cast<QFrame*>(m_hardwarePanel),
                      static_cast<QFrame*>(m_summary.data())})
        if (f->isVisible()) f->raise();
}

QString ProgrammingScreen::helpTopic() const
{
    // F1 opens the page of the tab in front.
    if (!m_tabs || m_tabs->currentIndex() < 0) return {};
    return programTabHelpTopic(m_tabs->tabData(m_tabs->currentIndex()).toString());
}

void ProgrammingScreen::resizeScreen()
{
    if (m_frame) relayout();
}

void ProgrammingScreen::relayout()
{
    if (!m_frame) return;
    const int width = ui::twipsOf(m_frame, m_frame->width());
    const int height = ui::twipsOf(m_frame, m_frame->height());
    const int tabHeight = m_tabs->sizeHint().height();
    // The tree is as wide as its widest name until the user moves the splitter, and keeps the width
    // the user gave it after; the strip takes what a larger window adds. A pass over the page while it
    // is hidden (a picture taken of the window lays out its hidden pages at whatever size they have)
    // places it for that pass only.
    const int splitterLeft = m_treeWidth >= 0 ? ProgramLayout::splitterKeepingTree(m_treeWidth, width, m_widestNode)
                                              : ProgramLayout::initialSplitterLeft(width, m_widestNode);
    if (m_frame->isVisible()) m_splitterLeft = splitterLeft;
    const ProgramGeometry g = ProgramLayout::layout(width, height, splitterLeft, ui::twipsOf(m_frame, tabHeight));
    const auto px = [this](const QRect& twips) {
        return ui::pxRect(m_frame, twips.x(), twips.y(), twips.width(), twips.height());
    };
    m_tree->setGeometry(px(g.tree));
    m_splitter->setGeometry(px(g.splitter));
    const QRect strip = px(g.tabStrip);
    m_tabs->setGeometry(strip.x(), strip.y(), strip.width(), tabHeight);
    fitTabCaptions();
    m_stripBody->setGeometry(strip.x(), strip.y() + tabHeight - 1, strip.width(),
                             std::max(0, strip.height() - tabHeight));
    for (QFrame* panel : {static_cast<QFrame*>(m_nonWaterPanel), static_cast<QFrame*>(m_hardwarePanel),
                          static_cast<QFrame*>(m_summary.data())})
        panel->setGeometry(px(g.panel));
}

// The first tab names the device ("(01) PROGRAMMATEUR 02 - Scheduling"): when the strip is too
// narrow for every caption, that caption is cut at its end (its whole text is its tooltip) so that
// the other tabs keep theirs; the scroll buttons remain for a strip too narrow even then.
void ProgrammingScreen::fitTabCaptions()
{
    if (m_tabs->count() == 0 || m_firstTabCaption.isEmpty()) return;
    const QString& whole = m_firstTabCaption;
    if (m_tabs->tabText(0) != whole) m_tabs->setTabText(0, whole);
    int needed = 0;
    for (int i = 0; i < m_tabs->count(); ++i) needed += m_tabs->tabRect(i).width();
    const int excess = needed - m_tabs->width();
    if (excess <= 0) return;
    const QFontMetrics metrics = m_tabs->fontMetrics();
    const int room = std::max(0, metrics.horizontalAdvance(whole) - excess);
    m_tabs->setTabText(0, metrics.elidedText(whole, Qt::ElideRight, room));
}

bool ProgrammingScreen::splitterMouse(QEvent* event)
{
    // Every event of the splitter passes here: only a mouse event is read as one.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        m_splitter->setStyleSheet(kDragging);
        m_splitterDragging = true;
        return true;
    case QEvent::MouseMove: {
        if (!m_splitterDragging) return false;
        // Only the splitter moves while it is dragged; the rest follows at the release.
        const int width = ui::twipsOf(m_frame, m_frame->width());
        m_splitterLeft = ProgramLayout::movedSplitter(
            m_splitterLeft, ui::twipsOf(m_frame, mouse->position().toPoint().x()), width, m_widestNode);
        m_splitter->move(ui::px(m_frame, m_splitterLeft), m_splitter->y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_splitterDragging) return false;
        m_splitter->setStyleSheet(QString());
        m_splitterDragging = false;
        m_treeWidth = m_splitterLeft - ProgramLayout::kTreeLeft;
        relayout();
        return true;
    default: return false;
    }
}

bool ProgrammingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_frame || !m_tree) return false;
    if (watched == m_frame && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        relayout();
        return false;
    }
    if (watched == m_splitter) return splitterMouse(event);
    if (watched == m_tree && event->type() == QEvent::FocusIn) {
        sensorQuestion();
        return false;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) return treeKey(static_cast<QKeyEvent*>(event));
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize) {
        fitNamesToTree();
        return false;
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            treeMouse(mouse);
            return true;
        }
        // This press's own selection change is its node click; a click on the node already
        // selected is one too (itemClicked).
        m_pressedChange = nullptr;
    }
    return false;
}

} // namespace zamo
