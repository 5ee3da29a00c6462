#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IVerify.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/cController.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace zam {

// Every controller of every site, filed under "CON" & ControllerID; a controller names its site
// through LocationID. Beside the common members it builds new controllers with their default
// programming, selects a controller's program or station by number, and counts per site.
class Controllers : public IdKeyedCollection<cController, 'C', 'O', 'N'>, public IXMLPersist, public IVerify {
public:
    // The local-machine root of the settings, as the program passes it to GetRegistryValue.
    static constexpr qint32 kHKeyLocalMachine = static_cast<qint32>(0x80000002u);
    static inline const QString kSettingsPath = QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo\\Settings");

    Controllers();

    // The first, empty controller of a new site: no programs and no stations.
    Ptr AddEmptySiteInterface(qint32 ID, qint32 LocationID, qint32 LocalID, EnumControllerType& cType);
    // Gives the existing controller under key its default programs (start times "OFF", no run
    // times). The ID arguments are the first free IDs; the caller's values are not advanced.
    void ActivateController(const QString& key, qint16 NumberOfPrograms, qint16 NumberOfStartTimes,
                            const QVariant& NumberOfStations, const QVariant& nextProgID,
                            const QVariant& nextStartTimeID);
    // A complete default controller: numOfPrograms programs of numStartTimes "OFF" start times, and
    // numStations stations with a zero run time in every program. The four ID arguments are the
    // first free IDs and come back as the next free ones.
    Ptr AddDefault(qint32 ID, qint32 LocationID, qint32 LocalID, EnumControllerType eType,
                   const QVariant& numOfPrograms, qint16 numStations, qint16 numStartTimes, qint32& nextProgID,
                   qint32& nextStationID, qint32& nextRunTimeID, qint32& nextStartTimeID);
    // Files the very object given (not a copy), after giving it any child collection it lacks.
    Ptr AddByObject(Ptr CTRL);

    // Make the program (station) with that local number current in the controller under contKey
    // ("CURR": the current controller). False when there is no such controller or item; never raises.
    bool ProgramByLocalID(qint32 progLocalID, const QString& contKey = QStringLiteral("CURR"));
    bool StationByLocalID(qint32 statLocalID, const QString& contKey = QStringLiteral("CURR"));

    // Number of controllers on the site whose sitEID is CurrentSiteID.
    qint16 CountBySite(qint32 CurrentSiteID) const;
    // True when a controller is filed under sKey; never raises.
    bool Exists(const QString& sKey) const { return containsKey(sKey); }
    // Predicted events held by all programs of all controllers.
    qint32 TotalEventCount() const;

    // The merged violation lists of the controllers, in collection order.
    QString Violations() override;
    bool IVerify_FlowViolation() { return FlowViolation(); }
    bool IVerify_WindowViolation() { return WindowViolation(); }
    QString IVerify_Violations() { return Violations(); }

    // A value of the program's settings: only values of the "Settings" key under the local-machine
    // root can be read; any other root, key or a missing value gives "".
    QString GetRegistryValue(qint32 hKey, const QString& sKeyName, const QString& sValueName) const;

    // The words new controllers and stations are named with, by the "Language" setting.
    QString DefaultControllerWord() const;
    QString DefaultStationWord() const;
    // The controller word of every language: a network made under one language keeps its names under
    // another ("PROGRAMMATEUR 02" read in German).
    static QStringList DefaultControllerWords();
    // The station word of every language, for the same reason ("Estación 03" read in French).
    static QStringList DefaultStationWords();
    // A new station's name, wherever it is made: the station word and the number in two digits
    // ("Station 07").
    QString DefaultStationName(qint64 number) const;
    // A number as at least two digits: 7 gives "07", 12 "12", 100 "100", -3 "-3".
    static QString TwoDigits(qint64 n);

private:
    static QString stationName(const QString& word, qint64 number);
    Ptr newController(qint32 ID, qint32 LocationID, qint32 LocalID, EnumControllerType type) const;
    void addDefaultPrograms(cController& controller, qint32 programs, qint32 startTimes, qint32& nextProgID,
                            qint32& nextStartTimeID, DateTime firstDate) const;
    QString languageSetting() const;

    QString m_violations;
};

} // namespace zam
