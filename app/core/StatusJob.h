#pragma once

namespace zamo {

// The jobs the status window runs, by their job numbers: the launcher of each shows the window with
// its caption and message, and the window's first showing runs the job's body.
enum class StatusJob {
    PrintHome = 0,
    PrintProgram = 1,
    PrintOverview = 2,
    PrintAnalysis = 3,
    Verification = 4,
    Analysis = 5,
    Overview = 6,
    MarkForFullSync = 7,
    PrintList = 8,
};

} // namespace zamo
