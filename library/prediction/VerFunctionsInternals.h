#pragma once

#include "zamcore/cVerFunctions.h"

namespace zam {

// What the library's tests may set on an engine that the program never does.
class VerFunctionsInternals {
public:
    // The size at which the engine's event trace stops (normally cVerFunctions::kAnalysisLimit):
    // a test shows the cut on a few lines instead of a gigabyte.
    static void setAnalysisLimit(cVerFunctions& engine, qint64 bytes) { engine.m_analysisLimit = bytes; }
    // How many controllers the last Verify predicted a second time, in turn, because one before
    // them drew other IDs than its look-ahead said (see cVerFunctions::PredictControllers).
    static size_t predictedAgain(const cVerFunctions& engine) { return engine.m_predictedAgain; }
};

} // namespace zam
