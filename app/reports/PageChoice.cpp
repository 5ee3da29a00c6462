/*
 * Turns the chosen range, order and copies into a list of page numbers, reading zero or negative
 * values as defaults.
 */
#include "PageChoice.h"

#include <algorithm>

namespace zamo {

bool PageChoice::wholePrintout() const
{
    // collate is not tested, since it changes nothing for a single copy.
    return fromPage <= 1 && toPage <= 0 && copies <= 1 && !lastFirst;
}

bool PageChoice::includes(int page) const
{
    return page >= std::max(fromPage, 1) && (toPage <= 0 || page <= toPage);
}

std::vector<int> PageChoice::sequence(int pageCount) const
{
    std::vector<int> set;
    // Pages 3 to 9 of a 5-page printout give 3 4 5.
    for (int page = std::max(fromPage, 1); page <= pageCount && includes(page); ++page) set.push_back(page);
    if (lastFirst) std::reverse(set.begin(), set.end());
    const int sets = std::max(copies, 1);
    std::vector<int> pages;
    pages.reserve(set.size() * size_t(sets));
    if (collate) {
        for (int copy = 0; copy < sets; ++copy) pages.insert(pages.end(), set.begin(), set.end());
    } else {
        // The set is already reversed here, so two copies of 1 2 last first give 2 2 1 1.
        for (const int page : set) pages.insert(pages.end(), size_t(sets), page);
    }
    return pages;
}

} // namespace zamo
