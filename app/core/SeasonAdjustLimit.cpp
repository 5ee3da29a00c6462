#include "core/SeasonAdjustLimit.h"

#include "core/ControllerModels.h"
#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/TextProvider.h"

#include "zamcore/SeasonAdjust.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"

namespace zamo {

std::optional<RunPastImage> runPastImage(zam::cController& controller, int seasonAdjust)
{
    const zam::EnumControllerType model = controller.ControllerType();
    if (model == zam::eDaxController) return std::nullopt;
    const qint64 most = sentRunMinutesMost(model);
    for (const auto& s : *controller.Stations()) {
        for (const auto& p : *controller.Programs()) {
            for (const auto& rt : *p->RunTimes()) {
                if (rt->LocalID() != s->LocalID()) continue;
                const qint64 sent = zam::SentRunMinutes(rt->RunTime(), seasonAdjust);
                if (sent <= most) continue;
                return RunPastImage{deviceLabel(s->LocalID(), s->StationName()),
                                    QString(QLatin1Char(char('A' + p->LocalID() - 1))), sent};
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> SeasonAdjustLimit::refusal(int percent, const TextProvider& texts) const
{
    for (const auto& c : m_controllers) {
        const std::optional<RunPastImage> past = runPastImage(*c, percent);
        if (!past) continue;
        return texts.text(2100).arg(QString::number(percent), isolated(deviceLabel(c->LocalID(), c->ControllerName())),
                                    isolated(past->station), past->program, QString::number(past->minutes),
                                    QString::number(sentRunMinutesMost(c->ControllerType())));
    }
    return std::nullopt;
}

} // namespace zamo
