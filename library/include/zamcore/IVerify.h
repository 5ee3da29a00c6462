#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <QVariant>

namespace zam {

// The verification interface: how the verification run treats every entity it can verify (sites,
// controllers, their collections and the root object) alike. The published class of the same name
// does nothing: its methods return an empty variant, its getters False, 0, "" or the zero date, and
// its setters ignore the value. Entities override what they carry.
class IVerify {
public:
    virtual ~IVerify() = default;

    virtual QVariant ClearViolationData() { return {}; }
    virtual QVariant Verify(qint32 lParam)
    {
        Q_UNUSED(lParam);
        return {};
    }
    virtual QVariant AddViolation(const QString& EntityType, qint32 entityID, const QString& ViolationLevel,
                                  QString& ViolationType, DateTime ViolationStart, DateTime ViolationEnd)
    {
        Q_UNUSED(EntityType);
        Q_UNUSED(entityID);
        Q_UNUSED(ViolationLevel);
        Q_UNUSED(ViolationType);
        Q_UNUSED(ViolationStart);
        Q_UNUSED(ViolationEnd);
        return {};
    }
    virtual bool Exclude() const { return false; }
    virtual void setExclude(bool) {}
    virtual QString Violations() { return {}; }
    virtual void setViolations(const QString&) {}
    virtual bool FlowViolation() const { return false; }
    virtual bool WindowViolation() const { return false; }
    virtual void setFlowViolation(bool) {}
    virtual void setWindowViolation(bool) {}
    virtual qint32 SimFlow() const { return 0; }
    virtual void setSimFlow(qint32) {}
    virtual DateTime FlowViolationStart() const { return {}; }
    virtual void setFlowViolationStart(DateTime) {}
    virtual DateTime FlowViolationEnd() const { return {}; }
    virtual void setFlowViolationEnd(DateTime) {}
    virtual DateTime WindowViolationStart() const { return {}; }
    virtual void setWindowViolationStart(DateTime) {}
    virtual DateTime WindowViolationEnd() const { return {}; }
    virtual void setWindowViolationEnd(DateTime) {}
    virtual qint32 WaterFlow() const { return 0; }
    virtual bool IsRunning() const { return false; }
    virtual void setIsRunning(bool) {}
};

} // namespace zam
