#pragma once

// The list window: every tabular list the program pops up over the main window (alarms, watering
// events, non-water windows, hydraulic conflicts) and the communication report. A kind is set up by
// its initialising member, rows are added by its writing member, and the dialog manager shows the
// window modally. The report's rows live in the run's CommReport, written by code without widgets.

#include "DialogLogic.h"

#include "core/ReleaseAside.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeView;

namespace zamo {

class CommReport;
class ListRowsModel;
class LongWork;
class TextProvider;

// What the list window uses beyond its controls, each outliving it: its words, the communication
// report whose rows it shows and whose failure mark its OK clears, and the runner of long work a long
// list's sort runs under.
struct DisplayListPorts {
    const TextProvider& texts;
    CommReport& report;
    LongWork& longWork;
};

class frmDisplayList : public QDialog {
    Q_OBJECT
public:
    frmDisplayList(const DisplayListPorts& ports, QWidget* owner);

    void InitializeAlarmBox();
    void WriteAlarmInfo(const QString& site, const QString& controller, const QString& date, const QString& time,
                        const QString& duration, const QString& response, const QString& description);
    void InitializeEventBox();
    void WriteEventInfo(const QString& site, const QString& controller, const QString& station, const QString& date,
                        const QString& time, const QString& duration, const QString& program, const QString& flow);
    // Many event lines at once, each of eight cells in WriteEventInfo's order.
    void WriteEventLines(std::vector<QStringList> lines);
    void InitializeWaterWindowBox();
    void WriteWaterWindowInfo(const QString& type, const QString& start, const QString& end, const QString& repeats,
                              const QString& notes);
    void InitializeHydraulicConflictBox(bool dateFlag = false);
    void WriteHydraulicConflictInfo(const QString& date, const QString& start, const QString& end,
                                    const QString& overflow, const QString& devices);
    void InitializeCommReportBox();
    // A row of the communication report ("Ok" or "Fail"; another status raises and writes nothing).
    void WriteCommReportInfo(const QString& device, const QString& deviceType, const QString& message,
                             const QString& status);
    bool CommError() const;
    void setCommError(bool v);
    bool RunFailed() const;
    void setRunFailed(bool v);

    // What the window lists, as plain data for the print service: caption, headers and cells.
    DisplayListSnapshot snapshot() const;
    // The rows as shown (icon key and cells), in the list's present order.
    std::vector<ListRow> shownRows() const;
    const DisplayListModel& model() const { return m_model; }
    // Sorts by a column (0-based) as a header click does.
    void sortByColumn(int column);
    // Whether the Preview button shows (only where the list's printout can be previewed).
    void setPreviewOffered(bool offered);
    QPushButton* cmdPreview() const { return m_cmdPreview; }

signals:
    // The Print button: the owner prints the list (the window stays open).
    void printAsked();
    // The Preview button: the owner shows the list's printout in a preview.
    void previewAsked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The list never holds the focus (OK does): the keys that move through a list scroll it from the
    // window and its buttons.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void initialize(ListKind kind);
    // OK: the rows emptied, the failure mark cleared, the window hidden.
    void acknowledge();
    void refill();
    // Shows the rows given, in their order.
    void showRows(std::vector<ListRow> rows);
    void rowsWritten();
    std::vector<ListRow> unsortedRows() const;
    void layOut();
    CommReport& report() const { return m_ports.report; }

    DisplayListPorts m_ports;
    DisplayListModel m_model;
    bool m_previewOffered = false;
    int m_sortColumn = -1;
    bool m_activating = false;
    // Lets go of the rows of a list closed.
    ReleaseAside m_release;
    QLabel* m_lblDescription;
    QTreeView* m_lvwInformation;
    ListRowsModel* m_rows;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdPrint;
    QPushButton* m_cmdPreview;

    bool scrollByKey(const QKeyEvent& key);
};

} // namespace zamo
