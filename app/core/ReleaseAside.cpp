/*
 * Makes a shared releaser that has no thread running yet.
 */
#include "ReleaseAside.h"

#include "AppServices.h"

namespace zamo {

std::shared_ptr<ReleaseAside> newReleaseAside()
{
    return std::make_shared<ReleaseAside>();
}

} // namespace zamo
