#pragma once

#include "zamplatform/DateTime.h"

#include <memory>

namespace zam {

// Where "now" comes from. The program uses the system clock; tests pin it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

class SystemClock : public Clock {
public:
    DateTime now() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime at) : m_at(at) {}
    DateTime now() const override { return m_at; }
    void set(DateTime at) { m_at = at; }
    void advanceSeconds(qint64 s) { m_at = m_at.addSeconds(s); }

private:
    DateTime m_at;
};

// The clock in use; setClock(nullptr) goes back to the system clock.
std::shared_ptr<Clock> clock();
void setClock(std::shared_ptr<Clock> c);

} // namespace zam
