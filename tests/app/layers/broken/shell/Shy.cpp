#include "core/Core.h"
#include "dialogs/Low.h"
