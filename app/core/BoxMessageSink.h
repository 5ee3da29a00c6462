#pragma once

#include "zamplatform/MessageSink.h"

namespace zamo {

struct AppServices;

// Shows every message of the library to the user as a standard box of its kind. The title the
// library gives replaces the box's own title when there is one.
class BoxMessageSink : public zam::MessageSink {
public:
    explicit BoxMessageSink(AppServices& services) : m_services(services) {}
    void show(Kind kind, const QString& text, const QString& title) override;

private:
    AppServices& m_services;
};

} // namespace zamo
