/*
 * Works out the order in which a document's stored pages are printed.
 */
#include "platform/report/PageModel.h"

namespace vrep {

std::vector<int> Document::PrintOrder() const
{
    std::vector<int> order;
    order.reserve(pages.size());
    // If the counts do not fit the stored pages, their order is kept, since computed indexes could
    // miss pages.
    if (setup.collation || copies <= 1 || pageCount <= 0 ||
        pages.size() != static_cast<size_t>(pageCount) * static_cast<size_t>(copies)) {
        for (size_t i = 0; i < pages.size(); ++i)
            order.push_back(static_cast<int>(i));
        return order;
    }
    // Two copies of three pages give 0, 3, 1, 4, 2, 5.
    for (int page = 0; page < pageCount; ++page)
        for (int copy = 0; copy < copies; ++copy)
            order.push_back(copy * pageCount + page);
    return order;
}

} // namespace vrep
