#pragma once

// The controller's and its stations' panels as plain values: what the controller frame and the
// station frame show of the model, the stations' flow-unit codes and the unit conversion. No widgets.

#include "core/FlowSetting.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zam {
class cController;
class cStation;
} // namespace zam

namespace zamo {

class TextProvider;

namespace programming {

// Station names are at most this long.
constexpr int kStationNameLength = 25;

struct ControllerFill {
    bool admin = false; // model, later-Vosk box, flow and unit enabled
    QString name;
    // The names the program gives a controller in each language (its word and two digits; a network
    // made under one language keeps them under another): the name field keeps room for the widest of
    // them in its font.
    QStringList givenNames;
    QString description;
    QStringList models;  // "Dax", "Vosk", "Kelvo"
    int modelIndex = -1; // -1: no model (an empty site-interface place)
    double flow = 0;     // the flow entry's value: the stored flow as it was typed
    QString flowTag;     // the exact stored flow
    QStringList units;
    int unitIndex = -1;       // -1: no unit list (an unknown flow setting)
    bool voskVisible = false; // the later-production box, for a Vosk only
    bool voskChecked = false;
    bool operator==(const ControllerFill&) const = default;
};

// The controller frame's fill; a unit never chosen (0) or beyond the list is put to the list's first
// on the controller (no save mark).
ControllerFill controllerFill(zam::cController& controller, FlowSetting flowSetting, bool admin,
                              const TextProvider& texts);

struct StationListFill {
    QStringList rows; // "(07) Station07"
    // The rows of the names the program gives a station in each language ("(00) Estación 00"): the
    // list keeps room for the widest of them in its font, so that a new network's stations show whole
    // in every language.
    QStringList givenRows;
    bool nameEnabled = false;        // the station fields are an administrator's
    bool masterValveEnabled = false; // and the master valve only on a model that has one
    bool operator==(const StationListFill&) const = default;
};

StationListFill stationListFill(const zam::cController& controller, bool admin);

struct StationDetailsFill {
    QString countText;       // text 770, two blanks and the number of stations
    bool hasStation = false; // false: the other fields keep what they showed
    QString name;
    QString numberText; // text 771, a no-break space and the number in two digits
    double flow = 0;
    QStringList units;
    int unitIndex = -1;
    bool masterValve = false;
    bool operator==(const StationDetailsFill&) const = default;
};

// The station shown (null: none); its stored unit code is put right for the setting (no save mark).
StationDetailsFill stationDetailsFill(const zam::cController& controller, zam::cStation* station,
                                      FlowSetting flowSetting, const TextProvider& texts);

// A station's unit code and the list index it shows as, by flow-unit setting (0 gallons: 1 GPM, 2 GPH;
// 1 litres: 1; 2 cubic metres: 0).
struct StationUnit {
    int index = -1;
    qint32 code = 0;
};
StationUnit stationUnitOf(qint32 storedCode, FlowSetting flowSetting);
qint32 stationUnitCode(int index, FlowSetting flowSetting);

// A flow shown in the unit at index after a change between the per-minute (0) and per-hour unit:
// times 60 or divided by 60, ten decimals kept.
double flowInUnit(double flow, int index);

} // namespace programming
} // namespace zamo
