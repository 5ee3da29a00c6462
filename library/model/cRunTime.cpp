/*
 * Files run times under "RUN" keys made from RunTimeID, either by building a new record from
 * values or by taking an existing shared one.
 */
#include "zamcore/cRunTime.h"

namespace zam {

RunTimes::RunTimes()
    : IdKeyedCollection<cRunTime, 'R', 'U', 'N'>({QStringLiteral("RunTimes"), ItemMiss::ElementNotFound, false})
{}

RunTimes::Ptr RunTimes::Add(qint32 RunTimeID, qint32 LocalID, qint32 ProgramID, qint32 RunTime, qint32 ModifiedFlag,
                            QString* sKey)
{
    auto rt = std::make_shared<cRunTime>();
    rt->setRunTimeID(RunTimeID);
    rt->setLocalID(LocalID);
    rt->setProgramID(ProgramID);
    rt->setRunTime(RunTime);
    rt->setModifiedFlag(ModifiedFlag);
    const QString key = makeKey(QStringLiteral("RUN"), RunTimeID);
    if (sKey) *sKey = key;
    addWithKey(key, rt);
    return rt;
}

void RunTimes::AddByObject(const Ptr& rt)
{
    if (!rt) return;
    const QString key = makeKey(QStringLiteral("RUN"), rt->RunTimeID());
    // The first object filed under an ID stays; a second one with the same RunTimeID is ignored
    // without replacing it or raising an error.
    if (containsKey(key)) return;
    addWithKey(key, rt);
}

} // namespace zam
