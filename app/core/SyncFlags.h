#pragma once

namespace zamo { struct SyncFlags { bool CancelCommFlag = false; bool SyncInProgress = false; }; }
