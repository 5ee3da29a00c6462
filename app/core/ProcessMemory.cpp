#include "core/ProcessMemory.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zamo {

namespace {
// A heap's free top past this goes back while a scope lets data go: a madvise call a megabyte.
constexpr std::size_t kTopKeptWhileFreeing = std::size_t(1) << 20;

std::mutex g_mutex;
std::size_t g_topKept = 0; // the start-up setting; 0 where none was made
int g_freeing = 0;         // scopes alive

void setTrimThreshold([[maybe_unused]] std::size_t bytes)
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes));
#endif
}
} // namespace

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void setHeapTopKept(std::size_t bytes)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_topKept = bytes;
    setTrimThreshold(g_freeing > 0 ? kTopKeptWhileFreeing : bytes);
}

GiveBackWhileFreeing::GiveBackWhileFreeing()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_freeing++ == 0 && g_topKept > kTopKeptWhileFreeing) setTrimThreshold(kTopKeptWhileFreeing);
}

GiveBackWhileFreeing::~GiveBackWhileFreeing()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (--g_freeing == 0 && g_topKept > kTopKeptWhileFreeing) setTrimThreshold(g_topKept);
}

} // namespace zamo
