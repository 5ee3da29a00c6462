/*
 * Builds the version from three numbers fixed at compile time.
 */
#include "ProgramVersion.h"

namespace zamo {

ProgramVersion programVersion()
{
    return {ZAMO_VERSION_MAJOR, ZAMO_VERSION_MINOR, ZAMO_VERSION_PATCH};
}

} // namespace zamo
