#pragma once

#include "zamplatform/ZamError.h"

#include <QString>
#include <functional>

namespace zamtest {

// Runs f and answers the number of the ZamError it raised (0 when it raised none); the source and
// description are handed back when asked for.
inline int errorOf(const std::function<void()>& f, QString* source = nullptr, QString* description = nullptr)
{
    try {
        f();
    } catch (const zam::ZamError& e) {
        if (source) *source = e.source();
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

} // namespace zamtest
