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
    // The fewest held events for which a run is split among threads: a test splits a small network.
    static void setParallelMinimum(cVerFunctions& engine, qint64 events) { engine.m_parallelMinimum = events; }
    // How many trace lines a thread writes at a time when the run is split: a test makes pieces
    // of a few lines, so that a small trace is written in many.
    static void setTraceLinesPerPiece(cVerFunctions& engine, qint64 lines) { engine.m_traceLinesPerPiece = lines; }
    // The size of the pieces a replay on one thread hands its trace to the writer in (normally a
    // mebibyte of text), and from how many pieces waiting for the writer on the run's thread makes
    // the pieces' text itself: a test makes pieces of a line or two, their text made by either.
    static void setTracePieceBytes(cVerFunctions& engine, qint64 bytes) { engine.m_tracePieceBytes = bytes; }
    static void setTraceLinesBacklog(cVerFunctions& engine, size_t pieces) { engine.m_traceLinesBacklog = pieces; }
    // The most bytes of replay arrays for which a split run's trace is written while the list is
    // made: 0 has a small run's trace written beside its replay, as a large run's is.
    static void setTraceAsideMostBytes(cVerFunctions& engine, size_t bytes) { engine.m_traceAsideMostBytes = bytes; }
    // How many groups of sites the last verification was replayed in (1 when on the calling thread).
    static size_t lastGroupCount(const cVerFunctions& engine) { return engine.m_lastGroupCount; }
};

} // namespace zam
