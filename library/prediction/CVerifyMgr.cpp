/*
 * Collects the IDs of objects with violations in six dictionaries, split by level (system, site,
 * controller) and by kind (flow or NWW). AddViolation picks a pair by level, then one of the two
 * by kind, and ClearViolationDics empties them all between uses. Both go through required, which
 * raises an error when a dictionary pointer is null.
 */
#include "zamcore/CVerifyMgr.h"

#include "zamplatform/ZamError.h"

namespace zam {

namespace {

// A variant compared as a number, as the marks' level and kind are: empty counts as 0, a text that
// is no number is a type mismatch.
double asNumber(const QVariant& v, const char* what)
{
    if (!v.isValid() || v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) raiseRuntime(errTypeMismatch, QStringLiteral("CVerifyMgr.AddViolation (%1)").arg(QLatin1String(what)));
    return d;
}

ViolationDictionary& required(const ViolationDictionaryPtr& d, const char* name)
{
    if (!d) raiseRuntime(errObjectNotSet, QStringLiteral("CVerifyMgr.%1").arg(QLatin1String(name)));
    return *d;
}

} // namespace

CVerifyMgr::CVerifyMgr()
    : m_flowByController(std::make_shared<ViolationDictionary>()),
      m_flowBySite(std::make_shared<ViolationDictionary>()), m_flowBySystem(std::make_shared<ViolationDictionary>()),
      m_nwwByController(std::make_shared<ViolationDictionary>()), m_nwwBySite(std::make_shared<ViolationDictionary>()),
      m_nwwBySystem(std::make_shared<ViolationDictionary>())
{}

CVerifyMgr::~CVerifyMgr() = default;

void CVerifyMgr::ClearViolationDics()
{
    // The dictionaries are emptied in place, not replaced, so whoever shares a pointer sees them
    // empty too.
    required(m_flowByController, "FlowViolationsByController").clear();
    required(m_flowBySite, "FlowViolationsBySite").clear();
    required(m_flowBySystem, "FlowViolationsBySystem").clear();
    required(m_nwwByController, "NWWViolationsByController").clear();
    required(m_nwwBySite, "NWWViolationsBySite").clear();
    required(m_nwwBySystem, "NWWViolationsBySystem").clear();
}

void CVerifyMgr::AddViolation(const QVariant& sysLevel, const QVariant& violType, qint32 objectID)
{
    const double level = asNumber(sysLevel, "sysLevel");
    ViolationDictionaryPtr* flow = nullptr;
    ViolationDictionaryPtr* nww = nullptr;
    if (level == 0) {
        flow = &m_flowBySystem;
        nww = &m_nwwBySystem;
    } else if (level == 1) {
        flow = &m_flowBySite;
        nww = &m_nwwBySite;
    } else if (level == 2) {
        flow = &m_flowByController;
        nww = &m_nwwByController;
    } else {
        // Other levels, such as 3 or 1.5, are ignored before the kind is looked at.
        return;
    }
    // An empty kind counts as 0 and so as flow; every other number is NWW.
    const bool isFlow = asNumber(violType, "violType") == 0;
    ViolationDictionary& d = required(isFlow ? *flow : *nww, "AddViolation");
    // An ID already present stays as it is, so repeated violations of one object count once.
    d.try_emplace(objectID, objectID);
}

} // namespace zam
