#include "ui/Kit.h"
