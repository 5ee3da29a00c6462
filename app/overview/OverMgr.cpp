#include "OverMgr.h"

#include "zamcore/cNote.h"
#include "zamcore/cSystem.h"

namespace zamo::overview {

OverMgr::OverMgr(Seams seams) : m_seams(std::move(seams))
{
    m_state.date = zam::DateTime::today();
}

QString OverMgr::open(int mode, qint32 id, bool alarmsOnly)
{
    BusyFlag busy(m_busy);
    zam::cSystem& system = *m_seams.system();
    m_tree.build(system);
    m_tree.setAll(false);
    if (alarmsOnly) {
        m_state.kinds = {false, true, false, false};
        m_state.view = eReportView;
    } else {
        m_state.kinds = {};
        m_state.view = eMonthView;
    }
    return m_tree.openingKey(system, mode, id);
}

bool OverMgr::switchView(int view)
{
    m_state.view = view;
    m_tree.setAll(false);
    return !m_busy;
}

bool OverMgr::userCheck(const QString& key, bool checked)
{
    if (!m_tree.userCheck(key, checked)) return false;
    return m_state.view != eMonthView;
}

bool OverMgr::monthChange(zam::DateTime newDate)
{
    if (m_busy) return false;
    m_state.date = newDate;
    return true;
}

WalkRequest OverMgr::walkRequest(bool notes) const
{
    WalkRequest r;
    r.kinds = m_state.kinds;
    r.month = Month::of(m_state.date);
    r.databasePath = m_seams.databasePath ? m_seams.databasePath() : QString();
    r.withNotes = notes;
    return r;
}

void OverMgr::refreshMonth(MonthMarker& marker)
{
    BusyFlag busy(m_busy);
    zam::cSystem& system = *m_seams.system();
    MonthSink sink(marker);
    walkOverview(system, m_tree, walkRequest(false), sink);
    if (m_state.kinds.notes && system.Notes() && m_tree.isChecked(CheckTreeModel::systemKey(system.SystemID())))
        markNotes(*system.Notes(), Month::of(m_state.date), marker);
}

std::vector<ReportRow> OverMgr::refreshReport()
{
    zam::cSystem& system = *m_seams.system();
    ReportRowBuilder rows(system, *m_seams.texts, Month::of(m_state.date));
    walkOverview(system, m_tree, walkRequest(true), rows);
    return rows.rows();
}

int OverMgr::predict(const PredictionRun& run, zam::DateTime today)
{
    return predictMonth(run, m_tree, today, m_state.date);
}

OverMgr::NoteAction OverMgr::dayNoteAction(zam::DateTime day)
{
    m_state.date = day;
    if (!m_state.kinds.notes) return NoteAction::None;
    zam::cSystem& system = *m_seams.system();
    return system.Notes() && system.Notes()->NoteByDate(day) ? NoteAction::Edit : NoteAction::Add;
}

} // namespace zamo::overview
