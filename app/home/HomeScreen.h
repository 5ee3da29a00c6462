#pragma once

#include "HomeMgr.h"
#include "HomePrintJob.h"

#include "mainwindow/ScreenBase.h"
#include "reports/PrintMgr.h"
#include "ui/FillScope.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zam {
class Clock;
}

namespace zamo {

class frmPrintHomeOptions;
class MessageBoxes;
class NetworkNotifier;
class PrintServices;
class TextProvider;

// What the Home screen uses of the run beside the main window's context, each outliving the screen:
// the program's texts and boxes, the notifier it follows, the clock its printout is dated by (none:
// the system's), the print services its printout registers with, and the modal seam and Print Setup
// of its print options dialog. The run's are made by homeScreenPortsOf (HomeWiring.h).
struct HomeScreenPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    NetworkNotifier& notifier;
    std::shared_ptr<zam::Clock> clock;
    std::shared_ptr<PrintServices> printing;
    std::shared_ptr<ui::ModalRunner> modal;
    std::shared_ptr<PrintSetupRunner> printSetup;
};

// The Home screen of the main window: the tree of the system and its sites (tvwHomeTree), the name
// of the chosen node (lblHomeLocationName) above the list of its sites or controllers
// (lvwHomeList), the splitter between them and the yellow tooltip box (txtTooltipInfo) with its
// timer (tmrHomeTipTimer). HomeMgr holds the rules; this class shows what it is given through the
// views and hands it the mouse, keyboard and timer events.
class HomeScreen : public QObject,
                   public ScreenBase<HomeState>,
                   public HomeView,
                   public home::HomeTipView,
                   private ScreenPrintout {
    Q_OBJECT
public:
    HomeScreen(MainContext& context, const HomeScreenPorts& ports);
    ~HomeScreen() override;

    QWidget* page() override;
    void registerOperations(Operations& ops) override;
    void initializeScreen() override;
    int wantedWidth() const override;

    // The screen's open routine (the command "Home").
    void GoToHome();
    // The Home print options dialog (made on first use).
    frmPrintHomeOptions& printOptions();

    HomeMgr& mgr() { return *m_mgr; }
    QTreeWidget* tree() const { return m_tree; }
    QTreeWidget* list() const { return m_list; }
    QLabel* locationLabel() const { return m_label; }
    QLabel* tipBox() const { return m_tip; }
    QTimer* tipTimer() const { return m_tipTimer; }
    QSplitter* splitter() const { return m_splitter; }
    // Where the pointer is, in global coordinates; tests pin it.
    void setCursorSource(std::function<QPoint()> source) { m_cursor = std::move(source); }
    // The list row and the tree node of a key (null when there is none).
    QTreeWidgetItem* listItem(const QString& key) const;
    QTreeWidgetItem* treeItem(const QString& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The state lives in the presenter.
    HomeState saveState() const override { return m_mgr->saveState(); }
    void restoreState(const HomeState& state) override { m_mgr->restoreState(state); }
    void buildScreen() override;
    void leaveScreen() override;

    // HomeView.
    void showTree(const home::HomeTree& tree) override;
    void showList(const home::HomeListContent& list, const QString& nodeKey, const home::HomeListSort& sort) override;
    void showListView(ListView mode) override;
    void showSelectedRow(const QString& key) override;
    // home::HomeTipView.
    void showTipText(const QString& text, int lines) override;
    void showTipAt(QPoint topLeft) override;
    void hideTip() override;
    QSize tipSize() const override;
    void startTipTimer(int ms) override;
    void stopTipTimer() override;
    std::optional<home::TipGeometry> tipGeometry(const QString& key) const override;

private:
    // ScreenPrintout: the Home print options, then the chosen printouts.
    bool askPrintOptions() override;
    void printScreen(PrinterSurface& surface) override;
    void buildPage();
    void buildTree();
    QWidget* buildListPane();
    void buildTip();
    void connectTreeAndList();
    void applyViewMode(ListView mode);
    // The Menu key and Shift+F10 (the current row's pop-up), Enter on a list row (its double click).
    bool keyPress(bool list, QKeyEvent* key);
    void listMouse(QEvent* event);
    void treeMouse(QEvent* event);
    void hover(bool list, const QPoint& pos);
    void followNetwork();
    void networkChanged(bool tree);

    HomeScreenPorts m_ports;
    std::unique_ptr<HomeMgr> m_mgr;
    // The print options dialog, made on its first use, is the window's; its ports are the screen's.
    QPointer<frmPrintHomeOptions> m_printOptions;
    // The printouts the options chose when they closed last.
    home::HomePrintChoice m_printChoice;
    QPointer<QFrame> m_frame;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_tip = nullptr;
    QTimer* m_tipTimer = nullptr;
    QSplitter* m_splitter = nullptr;
    std::function<QPoint()> m_cursor;
    ui::FillState m_fill;
    // The tree key whose content the list shows.
    QString m_listContent;
};

} // namespace zamo
