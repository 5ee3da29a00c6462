/*
 * Searches an open network for the first text above the length limit and words the refusal. The
 * walk goes from the system's own texts to the sites, then to each controller followed by its
 * stations, and stops at the first hit, so later texts are not measured. A collection that is null
 * is skipped and counts as within the limit.
 */
#include "TextLimits.h"

#include "Labels.h"
#include "TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <initializer_list>

namespace zamo {

namespace {

// Characters of an over-long text the refusal shows, so that the user can tell which text it is.
constexpr qsizetype kShownStart = 30;

std::optional<OverlongText> overlong(std::initializer_list<const QString*> texts)
{
    // The limit itself passes: 255 characters are accepted, 256 are reported. The result holds a
    // copy of the first 30 characters, with the full length beside it, so it does not depend on
    // the network afterwards.
    for (const QString* t : texts)
        if (t->size() > kLongestNetworkText) return OverlongText{t->left(kShownStart), t->size()};
    return std::nullopt;
}

} // namespace

std::optional<OverlongText> firstOverlongText(const zam::cSystem& network)
{
    const zam::cSystem& n = network;
    if (auto o = overlong({&n.SystemName(), &n.SpecialistName(), &n.SpecialistAddress(), &n.SpecialistEmail(),
                           &n.SpecialistAccount(), &n.SpecialistPhone(), &n.SpecialistFax()}))
        return o;
    if (const auto sites = network.Sites()) {
        for (const auto& site : *sites)
            if (auto o = overlong({&site->SiteName(), &site->Description(), &site->PhoneNumber()})) return o;
    }
    if (const auto controllers = network.Controllers()) {
        for (const auto& c : *controllers) {
            if (auto o = overlong({&c->ControllerName(), &c->Desciption()})) return o;
            if (const auto stations = c->Stations()) {
                for (const auto& st : *stations)
                    if (auto o = overlong({&st->StationName()})) return o;
            }
        }
    }
    return std::nullopt;
}

QString overlongTextWords(const OverlongText& text, const TextProvider& texts)
{
    const QString words =
        textOr(&texts, 1628,
               QStringLiteral("A text of the network (%1\u2026) is %2 characters long, far more than any "
                              "field takes (at most %3). A file holding it is not opened."));
    // All three values are filled in by one arg call, so a "%2" in the network's own text is shown
    // literally and not replaced by the length.
    return words.arg(isolated(text.start), QString::number(text.length), QString::number(kLongestNetworkText));
}

} // namespace zamo
