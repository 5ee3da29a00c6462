#pragma once

#include "zamcore/VerifiableEntity.h"
#include "zamcore/cEvent.h"
#include "zamplatform/DateTime.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <memory>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo::verification {

// The rules of the verification set-up dialog, without widgets: the sites with their controllers as
// ticked nodes whose ticks are the verification exclusion flags (ticked = included), the number of
// days stepping round 1 to 31, the start of the period, and the clearing of the previous results.
class VerifySetupModel {
public:
    struct Node {
        QString key;  // "SIT" + sitEID or "CON" + ControllerID
        QString text; // SiteName or ControllerName
        bool ticked = true;
        int parent = -1; // index of the site node, -1 for a site
        qint32 id = 0;   // the site's sitEID or the controller's ControllerID
    };

    static constexpr int kMaxDays = 31;

    // Lists every site and, under its site, every controller of a model, all ticked, and writes each
    // listed item's exclusion flag from its tick: a fresh dialog includes everything it shows, whatever
    // an earlier prediction left in the flags. Controllers of model 0 are not listed and keep their flags.
    void build(zam::cSystem& system);

    const std::vector<Node>& nodes() const { return m_nodes; }
    int indexOf(const QString& key) const;
    bool isTicked(const QString& key) const;

    // The user's tick of a node: a site carries it to its controllers; ticking a controller of an
    // unticked site ticks (includes) the site as well, so the controller really takes part, and
    // leaves the site's other controllers as they are. Writes the flags of every node whose tick
    // changed; returns the keys of those nodes (nothing for an unknown key).
    std::vector<QString> userTick(const QString& key, bool ticked);

    // The number of days: starts at 1; Up after 31 gives 1, Down before 1 gives 31.
    int days() const { return m_days; }
    void up();
    void down();

    // The start of the verified period: the chosen day at the chosen time of day.
    static zam::DateTime startOf(const QDate& day, const QTime& time);

    // Wipes the previous run's results: the predicted events of every program of every controller
    // (model 0 too, left-out ones too) and the violation data of every controller and site. The
    // exclusion flags are left as they are.
    static void clearResults(zam::cSystem& system);
    // What a run made its results from and nothing reads once they are made, taken out of the
    // network with its room: the programs' predicted events (a whole network's day is millions of
    // them, in large blocks) and the violation data of every controller and site. The results window
    // reads its rows and its list, the Overview and the day's history predict their own days, and
    // the next run clears both before it starts anyway. The network is left as clearResults leaves
    // it; what was taken goes where the holder goes (a whole network's takes a while to free).
    struct TakenResults {
        std::vector<std::unique_ptr<zam::Events>> events;
        std::vector<zam::VerifiableEntity::ViolationData> violations;
    };
    static TakenResults takeResults(zam::cSystem& system);
    // Includes every site and every controller of a model in the next run.
    static void includeAll(zam::cSystem& system);

private:
    void setTick(int index, bool ticked, std::vector<QString>& changed);

    zam::cSystem* m_system = nullptr;
    std::vector<Node> m_nodes;
    int m_days = 1;
};

} // namespace zamo::verification
