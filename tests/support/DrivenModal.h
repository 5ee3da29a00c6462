#pragma once

// A modal seam for a window given it alone: every dialog goes to the test's function, which shows,
// drives and closes it, and its answer is the dialog's result (no function: every dialog answers 0,
// as though it had been closed at once).

#include "ui/Modal.h"

#include <QDialog>
#include <functional>

namespace zamtest {

struct DrivenModal final : zamo::ui::ModalRunner {
    std::function<int(QDialog&)> drive;
    int run(QDialog& dialog) override { return drive ? drive(dialog) : 0; }
};

} // namespace zamtest
