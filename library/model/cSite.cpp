/*
 * Answers questions about a site by scanning a controller collection that the caller passes in.
 * Membership is decided afresh on each call: a controller belongs to the site when its LocationID
 * equals m_sitEID.
 */
#include "zamcore/cSite.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"

namespace zam {

namespace {
// Each value is a separate bit, so StatusValue can combine them with OR.
enum StatusFlag : qint32 { HasSensorFlag = 1, ControllerOffFlag = 2, RepairFlagSet = 4, UnreadAlarmFlag = 8 };

// Walks the controllers of the site (those whose LocationID is its sitEID) in collection order
// until f returns true.
template <class F>
bool anyControllerOfSite(const Controllers& cons, qint32 sitEID, F f)
{
    for (const auto& c : cons)
        if (c->LocationID() == sitEID && f(*c)) return true;
    return false;
}
} // namespace

cSite::cSite() = default;
cSite::~cSite() = default;

QString cSite::ViolationEntityName() const
{
    return entityNameText(m_LocalID, m_SiteName);
}

bool cSite::HasSensor(const Controllers& ptrCons) const
{
    return anyControllerOfSite(ptrCons, m_sitEID, [](const cController& c) { return c.ReturnNumberSensors() > 0; });
}

bool cSite::HasControllersOff(const Controllers& ptrCons) const
{
    return anyControllerOfSite(ptrCons, m_sitEID, [](const cController& c) { return c.IsOff(); });
}

// Bits accumulate over all the site's controllers: one that has a sensor and another that is off
// give 1 | 2 = 3. A site with no controllers gives 0.
qint32 cSite::StatusValue(const Controllers& ptrCons) const
{
    qint32 status = 0;
    for (const auto& c : ptrCons) {
        if (c->LocationID() != m_sitEID) continue;
        if (c->ReturnNumberSensors() != 0) status |= HasSensorFlag;
        if (c->IsOff()) status |= ControllerOffFlag;
        if (c->RepairFlag()) status |= RepairFlagSet;
        if (c->NumberAlarmsNotRead() > 0) status |= UnreadAlarmFlag;
    }
    return status;
}

bool cSite::HasGlobalSensor(const Controllers& ptrControllers, QString& foundKey) const
{
    bool found = false;
    for (const auto& c : ptrControllers) {
        if (c->LocationID() != m_sitEID) continue;
        for (qint16 i = 1; i <= cController::kSensorSlots; ++i) {
            if (c->SensorResponse(i) == eGlobalResp) {
                foundKey = QStringLiteral("CON") + QString::number(c->ControllerID());
                found = true;
                // Leaves only the slot loop; later controllers are still checked, so foundKey ends
                // up naming the last match. With no match it is not written.
                break;
            }
        }
    }
    return found;
}

} // namespace zam
