#pragma once

#include "ConfigReportRows.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zamo {

class MessageBoxes;

namespace configreport {
// An entry of the site or controller selector: its text and the ID of its object.
struct SelectorEntry {
    QString text;
    qint32 id = 0;
    bool operator==(const SelectorEntry&) const = default;
};
} // namespace configreport

// What the presenter asks of the window's widgets. It shows the whole state after each of the
// user's choices and after a refresh; the rows stay the presenter's, and the list reads them as it
// draws.
class ConfigReportView {
public:
    virtual ~ConfigReportView() = default;
    // The site or controller selector: its label, its entries, the chosen one (-1 none), and whether
    // the label and the selector show at all.
    virtual void showSelector(const QString& label, const std::vector<configreport::SelectorEntry>& entries, int chosen,
                              bool visible) = 0;
    // The report in that many columns, with its selected row (-1 none).
    virtual void showReport(const configreport::ReportRows& rows, int columns, int selectedRow) = 0;
};

// The configuration report window without its widgets: the chosen kind, the selector of sites or
// controllers, the rows and the selected row, rebuilt on a kind change or a selector choice and
// shown on the view. The window forwards the user's choices.
class ConfigReportPresenter {
public:
    struct Seams {
        const TextProvider* texts = nullptr;
        MessageBoxes* boxes = nullptr;
    };
    using SelectorEntry = configreport::SelectorEntry;
    // What Print prints: the kind's text and the ID of the system, site or controller.
    struct PrintRequest {
        QString kindText;
        qint32 id = 0;
    };

    ConfigReportPresenter(const zam::cSystem& system, Seams seams, ConfigReportView& view);

    // The kind selector's entries: System, Site, Controller.
    QStringList kindTexts() const;

    // A kind chosen (by its selector text): the columns and the report of that kind. Site and
    // Controller refill the selector and choose its first entry; every kind then selects the first
    // row. A failure shows its description in a plain box; the rows built so far stay.
    void DisplayData(const QString& kindText);
    // A selector entry chosen: that site's or controller's rows, none selected. Chosen on a selector
    // the model has changed under, the same site or controller is shown from the refilled selector.
    void chooseEntry(int index);

    // The System report knows its length when it is chosen: its own rows are made then, each site's
    // section is counted then and made when the list first reads one of its rows.

    // Whether the model changed since the report was built: what is shown may name a device that is
    // gone.
    bool modelChanged() const;
    // The report of the same kind built again from the model as it is: the same site or controller
    // when it is still there (else the selector's first entry with its first row selected, as a kind
    // change chooses it). Nothing when the model did not change.
    void refresh();

    configreport::ReportKind kind() const { return m_kind; }
    const QString& kindText() const { return m_kindText; }
    int columns() const { return m_columns; }
    const configreport::ReportRows& rows() const { return m_rows; }
    int selectedRow() const { return m_selectedRow; }
    const std::vector<SelectorEntry>& entries() const { return m_entries; }
    int chosenEntry() const { return m_chosenEntry; }
    bool selectorVisible() const { return m_selectorVisible; }
    // The selector's label: text 134 for sites, 135 for controllers.
    const QString& selectorLabel() const { return m_selectorLabel; }

    // What Print would print now; none for an unknown kind, or a Site or Controller report whose
    // selector has nothing chosen.
    std::optional<PrintRequest> printRequest() const;

private:
    // The steps of the commands above, which show the result once they are done.
    void buildKind(const QString& kindText);
    void pickEntry(int index);
    void rebuild();
    void present();
    void DisplayReport();
    void FillSiteSelector();
    void FillControllerSelector();
    void showEntry(int index);
    void clearRows();
    // The model as the report was built from it.
    void noteModel();
    const TextProvider& texts() const { return *m_seams.texts; }

    const zam::cSystem& m_system;
    Seams m_seams;
    ConfigReportView& m_view;
    configreport::ReportKind m_kind = configreport::ReportKind::None;
    QString m_kindText;
    int m_columns = 0;
    configreport::ReportRows m_rows;
    int m_selectedRow = -1;
    std::vector<SelectorEntry> m_entries;
    int m_chosenEntry = -1;
    bool m_selectorVisible = false;
    QString m_selectorLabel;
    quint64 m_builtAtChange = 0;
};

// Where the window's resize puts its controls for an outer size in twips, step by step: the list's
// width, Print's left, Exit's left, the list's height, Exit's top, Print's top. A step whose value
// would be negative ends the resize; it and the later steps are left out.
struct ConfigReportLayout {
    std::optional<int> listWidth, printLeft, exitLeft, listHeight, exitTop, printTop;
    bool operator==(const ConfigReportLayout&) const = default;
};
ConfigReportLayout resizeLayout(int outerWidth, int outerHeight);

} // namespace zamo
