/*
 * Builds sites and files them in a keyed collection, where a site's key is made from the tag and
 * its sitEID. Both ways of adding create the object, fill it completely and only then file it.
 * Looking a site up by its LocalID means walking the collection, since that number is no part of
 * the key. Sorting by LocalID therefore empties the store and files the same objects again in the
 * new order, after checks that can still stop it without any change.
 */
#include "zamcore/cSite.h"

#include "zamcore/NonWaterWindow.h"
#include "zamplatform/Random.h"
#include "zamplatform/ZamError.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace zam {

namespace {
const QString kTag = QStringLiteral("SIT");
// Site numbers are 16-bit positive numbers on the site interface.
constexpr qint32 kMaxSiteNumber = 32767;
} // namespace

Sites::Sites() : IdKeyedCollection<cSite, 'S', 'I', 'T'>({QStringLiteral("Sites"), ItemMiss::ElementNotFound, true})
{}

qint32 Sites::NewRadioID()
{
    const DateTime now = DateTime::now();
    // The date and time fold into one number of seconds. A weekday value of 2 on day 10 at
    // 01:00:05 gives (2 * 7 + 10) * 24 + 1 = 577 hours, and so 577 * 3600 + 5 = 2077205.
    const std::uint32_t seed = static_cast<std::uint32_t>(
        (((now.weekday() * 7 + now.day()) * 24 + now.hour()) * 60 + now.minute()) * 60 + now.second());
    randomSource()->reseed(seed);
    // Starts on a rejected value so that the loop draws at least once. A draw of 0.25 becomes
    // -16000 and is kept; a draw of 0.5 becomes 0 and is drawn again.
    qint32 value = -1;
    // 0 and -1 are not valid radio identities.
    while (value == -1 || value == 0) value = static_cast<qint32>(std::floor(rnd() * 64000.0 - 32000.0));
    return value;
}

Sites::Ptr Sites::AddDefault(qint32 SystemID, qint32 LocalID, qint32 NewID, const QString& sName, EnumCommType CommType)
{
    auto site = std::make_shared<cSite>();
    // Read once, so that the damaged date and the damaged time below are two halves of the same
    // moment, even around midnight.
    const DateTime now = DateTime::now();
    site->setSiteName(sName);
    site->setSystemID(SystemID);
    site->setsitEID(NewID);
    site->setLocalID(LocalID);
    site->setDescription(QString());
    site->setRFID(NewRadioID());
    site->setWaterFlow(0);
    site->setWaterFlowUnits(0);
    site->setCommType(CommType);
    site->setPhoneNumber(QString());
    site->setRepairFlag(false);
    site->setDamagedDate(now.datePart());
    site->setDamagedTime(now.timePart());
    site->setStartFlag(true);
    // Each new site gets an empty collection of its own, so windows added to one site do not show
    // up in another.
    site->setNonWaterBlocks(std::make_shared<NonWaterWindows>());
    addWithKey(makeKey(kTag, NewID), site);
    return site;
}

void Sites::SortByLocalID()
{
    // Check the numbering before anything moves: a number out of range or used twice cannot be
    // ordered, and the store is left exactly as it was.
    QSet<qint32> numbers;
    QSet<QString> keys;
    std::vector<Ptr> sorted;
    for (const auto& site : *this) {
        // Numbers 1 and 32767 pass; 0, 32768 and a number already seen raise an error.
        const qint32 n = site->LocalID();
        if (n < 1 || n > kMaxSiteNumber || numbers.contains(n))
            raiseRuntime(errOverflow, QStringLiteral("Sites.SortByLocalID"));
        numbers.insert(n);
        // Each site is filed again under its current sitEID; two sites with the same one cannot be.
        const QString key = makeKey(kTag, site->sitEID()).toCaseFolded();
        if (keys.contains(key)) raiseRuntime(errDuplicateKey, QStringLiteral("Sites.SortByLocalID"));
        keys.insert(key);
        sorted.push_back(site);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Ptr& a, const Ptr& b) { return a->LocalID() < b->LocalID(); });
    // The pointers in sorted keep the sites alive while the store is empty.
    clear();
    for (const auto& site : sorted) addWithKey(makeKey(kTag, site->sitEID()), site);
}

Sites::Ptr Sites::Add(qint32 sitEID, qint32 LocationID, qint32 LocalID, qint32 SystemID, const QString& SiteName,
                      qint32 RFID, const QString& Description, qint32 WaterFlow, qint32 WaterFlowUnits, qint32 CommType,
                      const QString& PhoneNumber, bool RepairFlag, DateTime DamagedDate, DateTime DamagedTime,
                      bool StartFlag, std::shared_ptr<NonWaterWindows> NonWWs, QString* sKey)
{
    Q_UNUSED(LocationID);
    auto site = std::make_shared<cSite>();
    site->setsitEID(sitEID);
    site->setLocalID(LocalID);
    site->setSystemID(SystemID);
    site->setSiteName(SiteName);
    site->setRFID(RFID);
    site->setDescription(Description);
    site->setWaterFlow(WaterFlow);
    site->setWaterFlowUnits(WaterFlowUnits);
    site->setCommType(CommType);
    site->setPhoneNumber(PhoneNumber);
    site->setRepairFlag(RepairFlag);
    site->setDamagedDate(DamagedDate);
    site->setDamagedTime(DamagedTime);
    site->setStartFlag(StartFlag);
    site->setNonWaterBlocks(std::move(NonWWs));
    const QString key = makeKey(kTag, sitEID);
    // Handed out before the site is filed; a caller that does not need the key passes null.
    if (sKey) *sKey = key;
    addWithKey(key, site);
    return site;
}

bool Sites::SiteByLocalID(qint32 LocalID)
{
    // The first match in the collection's order becomes the current site. Without a match the
    // current key stays as it was.
    for (const auto& site : *this) {
        if (site->LocalID() == LocalID) {
            setCurrentKey(makeKey(kTag, site->sitEID()));
            return true;
        }
    }
    return false;
}

bool Sites::Exists(const QString& sKey) const
{
    return containsKey(sKey);
}

QString Sites::Violations()
{
    m_violations = mergedViolations(*this);
    return m_violations;
}

} // namespace zam
