#pragma once

#include "zamcore/cVerFunctions.h"

namespace zam {

// What the library's tests may set on an engine that the program never does.
class VerFunctionsInternals {
public:
    // The size at which the engine's event trace stops (normally cVerFunctions::kAnalysisLimit):
    // a test shows the cut on a few lines instead of a gigabyte.
    static void setAnalysisLimit(cVerFunctions& engine, qint64 bytes) { engine.m_analysisLimit = bytes; }
};

} // namespace zam
