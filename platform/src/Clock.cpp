/*
 * Keeps one process-wide clock in a function-local static built on first use; setting null puts a
 * fresh system clock back, so callers get a usable one.
 */
#include "zamplatform/Clock.h"

namespace zam {

namespace {
std::shared_ptr<Clock>& current()
{
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
} // namespace

DateTime SystemClock::now() const
{
    return DateTime::fromQDateTime(QDateTime::currentDateTime());
}

std::shared_ptr<Clock> clock()
{
    return current();
}

void setClock(std::shared_ptr<Clock> c)
{
    current() = c ? std::move(c) : std::make_shared<SystemClock>();
}

} // namespace zam
