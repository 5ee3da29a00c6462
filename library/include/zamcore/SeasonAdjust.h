#pragma once

// Season adjust: a controller's percentage (100 = as entered) that scales each stored run time,
// which is kept in minutes at 100 %. Every use of the percentage on a run time goes through one of
// these functions, each named for what it serves.
//
// Why there is more than one rule: a Vosk or Kelvo controller is sent whole minutes, worked out as
// minutes × (percent ÷ 100) in double precision and rounded to the nearest minute, a half to the
// even neighbour (SentRunMinutes). That is what the controller runs, so the Scheduling tab and the
// programming sheets show exactly it, and an entry on the tab is turned back into stored minutes by
// its inverse (StoredRunMinutes). The prediction times runs to the second instead: it scales
// minutes × 60 by the factor percent ÷ 100 held in single precision (PredictionSeasonFactor,
// PredictedRunSeconds), as every prediction, verification result and stored history was worked
// out, so a predicted run can differ from 60 × the sent minutes by up to half a minute (15 min at
// 70 %: 630 s predicted, 10 min sent). The Dax has no season adjust: it is sent its stored minutes.
//
// The same product written percent × 0.01 × minutes lands on the other side of a half for 180 of
// the 153,600 pairs of 0 to 959 minutes and 0 to 159 % (15 min at 70 % gives 10.500000000000002,
// so 11 where the controller runs 10); the tests pin those pairs.

#include "zamplatform/Numeric.h"

#include <QtGlobal>

namespace zam {

// The whole minutes a Vosk or Kelvo controller is sent, and runs, for a stored run time at a season
// adjust. Shown on the Scheduling tab and printed on the programming sheets.
inline qint64 SentRunMinutes(qint64 storedMinutes, qint64 percent)
{
    return roundHalfEven(static_cast<double>(storedMinutes) * (static_cast<double>(percent) / 100.0));
}

// The stored run time for minutes entered as run (after the season adjust); a percentage of 0 or
// less keeps the entry as it is.
inline qint64 StoredRunMinutes(qint64 enteredMinutes, qint64 percent)
{
    if (percent <= 0) return enteredMinutes;
    return roundHalfEven(static_cast<double>(enteredMinutes) / (static_cast<double>(percent) / 100.0));
}

// The prediction's factor for a season adjust, in single precision.
inline float PredictionSeasonFactor(qint64 percent)
{
    return static_cast<float>(static_cast<double>(percent) / 100.0);
}

// The seconds the prediction counts for a stored run time with that factor, halves to even.
inline qint64 PredictedRunSeconds(qint64 storedMinutes, float factor)
{
    return roundHalfEven(static_cast<double>(storedMinutes) * 60.0 * static_cast<double>(factor));
}

} // namespace zam
