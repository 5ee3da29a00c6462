#include "core/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zamo {

int threadNiceness()
{
#ifdef __linux__
    // On this system a thread has a niceness of its own: the process's call, given its thread's id.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return errno == 0 ? niceness : 0;
#else
    return 0;
#endif
}

void runBelowTheScreen()
{
#ifdef __linux__
    // Long work runs on every processor there is; at the screen thread's priority it leaves the
    // screen's thread, and the helpers the window system's drawing hands pieces of a picture to,
    // waiting for a processor while the window should paint.
    constexpr int kLowest = 19;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(threadNiceness() + kLongWorkNiceness, kLowest));
#endif
}

} // namespace zamo
