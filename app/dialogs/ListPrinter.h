#pragma once

#include "core/DisplayListSnapshot.h"

namespace zamo {

// How the list window's Print and Preview buttons print what the window lists: the print services
// implement it and hand one to the dialog set (DialogSet::setListPrinter).
class ListPrinter {
public:
    virtual ~ListPrinter() = default;
    // The list printed.
    virtual void printList(const DisplayListSnapshot& list) = 0;
    // The list's printout shown in a preview.
    virtual void previewList(const DisplayListSnapshot& list) = 0;
};

} // namespace zamo
