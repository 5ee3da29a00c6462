#include "Low.h"
#include "verification/HighRules.h"
