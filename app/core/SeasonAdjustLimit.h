#pragma once

// What a season adjust may be for the controllers it goes to: no stored run time may then be sent
// longer than the controller's memory image holds (sentRunMinutesMost). The Scheduling tab's
// percentage box and the season-adjust command's window both refuse by this one rule.

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class cController;
}

namespace zamo {

class TextProvider;

// The first run time of the controller (station by station, programs in order) that at the season
// adjust would be longer than the controller's memory image holds: its station label, program letter
// and the minutes it would be sent. None when every run fits, and for a Dax (it has no season adjust:
// it is sent its stored minutes).
struct RunPastImage {
    QString station;
    QString program;
    qint64 minutes = 0;
};
std::optional<RunPastImage> runPastImage(zam::cController& controller, int seasonAdjust);

// The season-adjust command's percentage for the controllers it goes to: the refusal of the first
// controller whose image cannot hold one of its run times at that percentage, naming the controller,
// the station, the program and the limit; none when every controller holds them all. Without
// controllers every percentage is taken.
class SeasonAdjustLimit {
public:
    SeasonAdjustLimit() = default;
    // Reads each controller's run times once, for its longest (the network does not change while
    // the command's window asks for the percentage).
    explicit SeasonAdjustLimit(std::vector<std::shared_ptr<zam::cController>> controllers);

    std::optional<QString> refusal(int percent, const TextProvider& texts) const;

private:
    std::vector<std::shared_ptr<zam::cController>> m_controllers;
    std::vector<qint64> m_longest; // each controller's longest stored run of its stations, -1 for none
};

} // namespace zamo
