#pragma once

#include "core/MessageBoxes.h"

namespace zambench {

// Message boxes for benchmarks of windows: every box is answered OK at once, without showing.
class NoBoxes : public zamo::MessageBoxes {
public:
    int msgBox(const QString&, Buttons, Icon, const QString&) override { return Ok; }
    int showDialog(const QString&, const QString&, int, int, int, int) override { return Ok; }
};

} // namespace zambench
