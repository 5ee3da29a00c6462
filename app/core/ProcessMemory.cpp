#include "core/ProcessMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zamo {

void giveBackFreeMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace zamo
