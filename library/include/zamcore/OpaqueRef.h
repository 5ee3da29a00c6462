#pragma once

#include <memory>

namespace zam {

// A program object the library only keeps for the program (a site's link object, the verification
// reminder window): held and handed back, never looked into.
using OpaqueRef = std::shared_ptr<void>;

} // namespace zam
