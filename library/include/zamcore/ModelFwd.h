#pragma once

// The network model's classes by name only, for a header that passes them by reference or pointer
// and need not see their members.

namespace zam {
class cAlarm;
class cController;
class cEvent;
class cNote;
class cOffDate;
class cProgram;
class cRunTime;
class cSensor;
class cSite;
class cStartTime;
class cStation;
class cSystem;
class cWaterWindow;
} // namespace zam
