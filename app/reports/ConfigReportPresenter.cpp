/*
 * Turns the user's choices into a configuration report and hands the result to the view. A command
 * such as DisplayData, chooseEntry or refresh first runs private steps that change only the
 * members, then calls present(), which sends the selector and the report together. The selector
 * entries carry IDs, and showEntry() turns the chosen ID into rows. The model's change count,
 * recorded with each build, tells later calls whether the entries may be out of date.
 * resizeLayout() stands apart and uses none of this state.
 */
#include "ConfigReportPresenter.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <array>

namespace zamo {

using configreport::ReportKind;

namespace {
// The runtime's "Invalid property value": choosing the first entry of an empty selector.
constexpr int kInvalidPropertyValue = 380;
} // namespace

// The system and the view are held by reference and must outlive the presenter. seams.texts must
// be set, as texts() dereferences it unchecked; seams.boxes may be null.
ConfigReportPresenter::ConfigReportPresenter(const zam::cSystem& system, Seams seams, ConfigReportView& view)
    : m_system(system), m_seams(std::move(seams)), m_view(view)
{}

QStringList ConfigReportPresenter::kindTexts() const
{
    return {texts().text(textNo(178)), texts().text(textNo(180)), texts().text(textNo(181))};
}

void ConfigReportPresenter::noteModel()
{
    m_builtAtChange = m_system.changeCount();
}

bool ConfigReportPresenter::modelChanged() const
{
    return m_system.changeCount() != m_builtAtChange;
}

void ConfigReportPresenter::DisplayData(const QString& kindText)
{
    buildKind(kindText);
    present();
}

void ConfigReportPresenter::chooseEntry(int index)
{
    pickEntry(index);
    present();
}

void ConfigReportPresenter::refresh()
{
    if (!modelChanged()) return;
    rebuild();
    present();
}

void ConfigReportPresenter::clearRows()
{
    m_rows.clear();
}

void ConfigReportPresenter::present()
{
    m_view.showSelector(m_selectorLabel, m_entries, m_chosenEntry, m_selectorVisible);
    m_view.showReport(m_rows, m_columns, m_selectedRow);
}

void ConfigReportPresenter::buildKind(const QString& kindText)
{
    // Recorded before anything can raise, so after a failed build refresh() stays quiet until the
    // model changes again, rather than repeating the message.
    noteModel();
    clearRows();
    m_selectedRow = -1;
    m_kindText = kindText;
    m_kind = configreport::kindOfText(texts(), kindText);
    m_columns = configreport::columnCount(m_kind);
    try {
        DisplayReport();
    } catch (const zam::ZamError& error) {
        m_selectedRow = -1;
        // The error ends here, so DisplayData() still presents whatever was built. Without a
        // message box seam it is dropped silently.
        if (m_seams.boxes) ui::showError(*m_seams.boxes, ui::BoxShape::Description, QString(), error);
    }
}

void ConfigReportPresenter::DisplayReport()
{
    const zam::cSystem& system = m_system;
    switch (m_kind) {
    case ReportKind::System:
        m_selectorVisible = false;
        // The system's own rows raise; the sites' sections are counted now and made as the list reads them.
        configreport::appendSystemReportLater(m_rows, system, texts());
        break;
    case ReportKind::Site:
    case ReportKind::Controller:
        m_kind == ReportKind::Site ? FillSiteSelector() : FillControllerSelector();
        // Set ahead of the empty check, so a kind without entries still shows its label and an
        // empty selector after the error.
        m_selectorVisible = true;
        if (m_entries.empty())
            zam::raise(kInvalidPropertyValue, QStringLiteral("frmConfigReport.DisplayReport"),
                       QStringLiteral("Invalid property value"));
        showEntry(0);
        break;
    case ReportKind::None: break;
    }
    m_selectedRow = m_rows.empty() ? -1 : 0;
}

void ConfigReportPresenter::FillSiteSelector()
{
    m_entries.clear();
    // An old index means nothing in the refilled list. It stays -1 until showEntry() sets it, and
    // printRequest() then returns none for this kind.
    m_chosenEntry = -1;
    m_selectorLabel = texts().text(textNo(134));
    for (const auto& site : *m_system.Sites()) m_entries.push_back({site->SiteName(), site->sitEID()});
}

void ConfigReportPresenter::FillControllerSelector()
{
    m_entries.clear();
    m_chosenEntry = -1;
    m_selectorLabel = texts().text(textNo(135));
    const zam::cSystem& system = m_system;
    try {
        // With three controllers where the second one's site is missing, only the first is listed;
        // the third is not reached.
        for (const auto& controller : *system.Controllers()) {
            const auto site = system.Sites()->byID(controller->LocationID());
            m_entries.push_back(
                {site->SiteName() + QStringLiteral(" - ") + controller->ControllerName(), controller->ControllerID()});
        }
    } catch (const zam::ZamError&) {
        // A controller whose site is missing ends the selector there, without a message.
    }
}

void ConfigReportPresenter::pickEntry(int index)
{
    // An index out of range changes nothing, though chooseEntry() still presents the current state
    // again.
    if (index < 0 || index >= int(m_entries.size())) return;
    if (!modelChanged()) {
        showEntry(index);
        return;
    }
    // The selector shows a model that changed since: the same device from the selector as it is now.
    const qint32 id = m_entries[std::size_t(index)].id;
    // The refill replaces m_entries, so the ID had to be read first; the index may now belong to
    // another device.
    m_kind == ReportKind::Site ? FillSiteSelector() : FillControllerSelector();
    noteModel();
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const SelectorEntry& e) { return e.id == id; });
    if (it != m_entries.end()) {
        showEntry(int(it - m_entries.begin()));
    } else {
        clearRows();
        m_selectedRow = -1;
    }
}

void ConfigReportPresenter::rebuild()
{
    // These kinds have no selector entry to keep, so the whole build runs again, error message
    // included.
    if (m_kind != ReportKind::Site && m_kind != ReportKind::Controller) {
        buildKind(m_kindText);
        return;
    }
    const qint32 id = m_chosenEntry >= 0 ? m_entries[std::size_t(m_chosenEntry)].id : 0;
    // Kept apart from the ID because the 0 used when nothing is chosen could equal a real entry's
    // ID.
    const bool chosen = m_chosenEntry >= 0;
    m_kind == ReportKind::Site ? FillSiteSelector() : FillControllerSelector();
    noteModel();
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [id](const SelectorEntry& e) { return e.id == id; });
    if (chosen && it != m_entries.end()) {
        showEntry(int(it - m_entries.begin()));
        return;
    }
    // The device shown is gone (or none was): the selector's first entry, as a kind change chooses it,
    // or nothing at all when none is left.
    clearRows();
    m_selectedRow = -1;
    m_chosenEntry = -1;
    // No error is raised here, unlike a kind change that finds the selector empty.
    if (m_entries.empty()) return;
    showEntry(0);
    m_selectedRow = m_rows.empty() ? -1 : 0;
}

// The index must be valid for m_entries, as it is not checked here. No row is left selected;
// callers that want the first row set it afterwards.
void ConfigReportPresenter::showEntry(int index)
{
    m_chosenEntry = index;
    clearRows();
    m_selectedRow = -1;
    const qint32 id = m_entries[std::size_t(index)].id;
    if (m_kind == ReportKind::Controller)
        configreport::appendControllerSection(m_rows, m_system, texts(), id);
    else if (m_kind == ReportKind::Site)
        configreport::appendSiteSection(m_rows, m_system, texts(), id);
}

std::optional<ConfigReportPresenter::PrintRequest> ConfigReportPresenter::printRequest() const
{
    switch (m_kind) {
    // Uses the system's own ID, since m_chosenEntry may be left over from an earlier Site or
    // Controller report.
    case ReportKind::System: return PrintRequest{m_kindText, m_system.SystemID()};
    case ReportKind::Site:
    case ReportKind::Controller:
        if (m_chosenEntry < 0) return std::nullopt;
        return PrintRequest{m_kindText, m_entries[std::size_t(m_chosenEntry)].id};
    case ReportKind::None: break;
    }
    return std::nullopt;
}

ConfigReportLayout resizeLayout(int outerWidth, int outerHeight)
{
    ConfigReportLayout layout;
    const std::array<std::pair<std::optional<int>*, int>, 6> steps{{{&layout.listWidth, outerWidth - 375},
                                                                    {&layout.printLeft, outerWidth - 2910},
                                                                    {&layout.exitLeft, outerWidth - 1470},
                                                                    {&layout.listHeight, outerHeight - 1785},
                                                                    {&layout.exitTop, outerHeight - 900},
                                                                    {&layout.printTop, outerHeight - 900}}};
    // The order of the steps matters. For 6000 by 1000 the three horizontal values are 5625, 3090
    // and 4530, then the list height is -785 and the loop stops; both tops stay unset although
    // 1000 - 900 = 100 would fit. Zero is still accepted.
    for (const auto& [field, value] : steps) {
        if (value < 0) break;
        *field = value;
    }
    return layout;
}

} // namespace zamo
