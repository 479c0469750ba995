#pragma once

#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <vector>

namespace vtest {

// The order, record numbers and bookmarks of the watched cursor equal those of fresh, a cursor
// opened just now with the same index, range and filter; the watched cursor stays on its record,
// at that record's place in fresh.
inline void ExpectSameAsFresh(vdb::Table& watched, vdb::Table& fresh, const QString& idField)
{
    ASSERT_EQ(watched.RecordCount(), fresh.RecordCount());
    if (watched.RecordCount() == 0)
        return;
    const vdb::Bookmark here = watched.GetBookmark();
    const int recNo = watched.RecNo();
    if (fresh.BookmarkValid(here)) {
        fresh.GotoBookmark(here);
        EXPECT_EQ(recNo, fresh.RecNo());
    }
    std::vector<qint64> watchedIds, freshIds;
    std::vector<vdb::Bookmark> watchedMarks, freshMarks;
    for (int recNumber = 1; recNumber <= fresh.RecordCount(); ++recNumber) {
        watched.SetRecNo(recNumber);
        watchedIds.push_back(watched.FieldByName(idField).AsInteger());
        watchedMarks.push_back(watched.GetBookmark());
    }
    for (fresh.First(); !fresh.Eof(); fresh.Next()) {
        freshIds.push_back(fresh.FieldByName(idField).AsInteger());
        freshMarks.push_back(fresh.GetBookmark());
    }
    EXPECT_EQ(watchedIds, freshIds);
    EXPECT_TRUE(watchedMarks == freshMarks);
    if (watched.BookmarkValid(here))
        watched.GotoBookmark(here);
}

} // namespace vtest
