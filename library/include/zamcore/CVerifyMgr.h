#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER < 2
#error "The model layer does not use the verification engine"
#endif

#include "zamcore/OpaqueRef.h"
#include "zamcore/PackedText.h"

#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <utility>

namespace zam {

// A set of database IDs as the manager keeps them: each ID maps to itself, entered at most once.
using ViolationDictionary = std::map<qint32, qint32>;
using ViolationDictionaryPtr = std::shared_ptr<ViolationDictionary>;

// The verification state the program shares between its screens: when to verify automatically and
// whether to remind the user first, the last run's violation text and count, and six sets of the
// system, sites and controllers that had a flow or non-water-window violation. The library only
// fills the sets (from the violation checks); everything else is kept for the program.
class CVerifyMgr {
public:
    CVerifyMgr();
    ~CVerifyMgr();
    CVerifyMgr(const CVerifyMgr&) = delete;
    CVerifyMgr& operator=(const CVerifyMgr&) = delete;

    // Empties the six sets (flow by controller, site, system, then the non-water ones).
    void ClearViolationDics();

    // The last run's list as its text. Kept packed: a whole network's is hundreds of megabytes, read
    // again only when the results window shows again, and packed it takes a few dozen.
    QString LastVerificationXML() const { return m_lastList.unpack(); }
    void setLastVerificationXML(const QString& v) { m_lastList = PackedText::pack(v); }
    // The same as it is kept, to be shared (packed on the run's thread, read by the results window).
    const PackedText& lastVerificationList() const { return m_lastList; }
    void setLastVerificationList(PackedText list) { m_lastList = std::move(list); }
    bool RunningAuto() const { return m_runningAuto; }
    void setRunningAuto(bool v) { m_runningAuto = v; }
    qint32 TotalViolations() const { return m_totalViolations; }
    void setTotalViolations(qint32 v) { m_totalViolations = v; }
    bool HasViolations() const { return m_hasViolations; }
    void setHasViolations(bool v) { m_hasViolations = v; }
    qint16 VerMode() const { return m_verMode; }
    void setVerMode(qint16 v) { m_verMode = v; }
    // The program's reminder window, kept for it, never looked into and not owned (null once the
    // window is gone).
    QObject* ReminderForm() const { return m_reminderForm.data(); }
    void setReminderForm(QObject* form) { m_reminderForm = form; }
    bool DisplayWarning() const { return m_displayWarning; }
    void setDisplayWarning(bool v) { m_displayWarning = v; }
    bool NeedToRunVer() const { return m_needToRunVer; }
    void setNeedToRunVer(bool v) { m_needToRunVer = v; }
    bool ShownDialog() const { return m_shownDialog; }
    void setShownDialog(bool v) { m_shownDialog = v; }

    // Marks an entity: sysLevel 0 system, 1 site, 2 controller (any other level: nothing); violType
    // 0 flow, anything else non-water window. Both compare as numbers (a text that is no number
    // raises error 13). An ID already marked stays marked once.
    void AddViolation(const QVariant& sysLevel, const QVariant& violType, qint32 objectID);

    // The sets themselves: a caller's Exists and RemoveAll work on the manager's own set. A setter
    // replaces the set; a missing set makes a later mark or clearing raise error 91.
    ViolationDictionaryPtr NWWViolationsByController() const { return m_nwwByController; }
    ViolationDictionaryPtr NWWViolationsBySite() const { return m_nwwBySite; }
    ViolationDictionaryPtr NWWViolationsBySystem() const { return m_nwwBySystem; }
    void setNWWViolationsByController(ViolationDictionaryPtr d) { m_nwwByController = std::move(d); }
    void setNWWViolationsBySite(ViolationDictionaryPtr d) { m_nwwBySite = std::move(d); }
    void setNWWViolationsBySystem(ViolationDictionaryPtr d) { m_nwwBySystem = std::move(d); }
    ViolationDictionaryPtr FlowViolationsByController() const { return m_flowByController; }
    ViolationDictionaryPtr FlowViolationsBySite() const { return m_flowBySite; }
    ViolationDictionaryPtr FlowViolationsBySystem() const { return m_flowBySystem; }
    void setFlowViolationsByController(ViolationDictionaryPtr d) { m_flowByController = std::move(d); }
    void setFlowViolationsBySite(ViolationDictionaryPtr d) { m_flowBySite = std::move(d); }
    void setFlowViolationsBySystem(ViolationDictionaryPtr d) { m_flowBySystem = std::move(d); }

    const QString& CurrentControllerKey() const { return m_currentControllerKey; }
    void setCurrentControllerKey(const QString& v) { m_currentControllerKey = v; }
    bool ControllerLostFocus() const { return m_controllerLostFocus; }
    void setControllerLostFocus(bool v) { m_controllerLostFocus = v; }
    bool RunVerify() const { return m_runVerify; }
    void setRunVerify(bool v) { m_runVerify = v; }
    const QString& LastControllerKey() const { return m_lastControllerKey; }
    void setLastControllerKey(const QString& v) { m_lastControllerKey = v; }
    const QString& LastObjectType() const { return m_lastObjectType; }
    void setLastObjectType(const QString& v) { m_lastObjectType = v; }
    const QString& CurrentObjectType() const { return m_currentObjectType; }
    void setCurrentObjectType(const QString& v) { m_currentObjectType = v; }
    QVariant VerStatus() const { return m_verStatus; }
    void setVerStatus(const QVariant& v) { m_verStatus = v; }
    bool Abort() const { return m_abort; }
    void setAbort(bool v) { m_abort = v; }
    bool RunForSynch() const { return m_runForSynch; }
    void setRunForSynch(bool v) { m_runForSynch = v; }

private:
    PackedText m_lastList;
    bool m_runningAuto = false;
    qint32 m_totalViolations = 0;
    bool m_hasViolations = false;
    qint16 m_verMode = 0;
    OpaqueRef m_reminderForm;
    bool m_displayWarning = true;
    bool m_needToRunVer = false;
    bool m_shownDialog = false;
    QString m_currentControllerKey;
    bool m_controllerLostFocus = false;
    bool m_runVerify = false;
    QString m_lastControllerKey;
    QString m_lastObjectType;
    QString m_currentObjectType;
    QVariant m_verStatus;
    bool m_abort = false;
    bool m_runForSynch = false;
    ViolationDictionaryPtr m_flowByController;
    ViolationDictionaryPtr m_flowBySite;
    ViolationDictionaryPtr m_flowBySystem;
    ViolationDictionaryPtr m_nwwByController;
    ViolationDictionaryPtr m_nwwBySite;
    ViolationDictionaryPtr m_nwwBySystem;
};

} // namespace zam
