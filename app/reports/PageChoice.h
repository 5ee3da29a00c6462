#pragma once

#include <vector>

namespace zamo {

// The pages of a printout that go to paper, as Print Setup chose them: a range of pages, the order
// they come out in, and how many copies.
struct PageChoice {
    int fromPage = 0; // the first page printed, from 1; 0: the printout's first
    int toPage = 0;   // the last page printed; 0: the printout's last
    int copies = 1;
    bool collate = true;    // copies come as whole sets (1 2 3, 1 2 3); else each page n times (1 1 2 2 3 3)
    bool lastFirst = false; // the pages come out last first

    // Every page once, first to last: what a printout prints unless told otherwise.
    bool wholePrintout() const;
    // Whether a page (from 1) is one the choice prints.
    bool includes(int page) const;
    // The pages that go to paper, from 1, in the order printed, for a printout of pageCount pages. A
    // range beyond the printout's pages prints none of them.
    std::vector<int> sequence(int pageCount) const;

    bool operator==(const PageChoice&) const = default;
};

} // namespace zamo
