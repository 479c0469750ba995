#include "platform/db/Keyset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<qint64> Contents(const vdb::Keyset& keyset)
{
    std::vector<qint64> ids;
    keyset.forEach([&](qint64 rowId) { ids.push_back(rowId); });
    return ids;
}

// Every place read by position, and the walk, give the same ids as a plain vector that went
// through the same changes.
void ExpectSame(const vdb::Keyset& keyset, const std::vector<qint64>& expected)
{
    ASSERT_EQ(keyset.size(), expected.size());
    EXPECT_EQ(Contents(keyset), expected);
    for (std::size_t i = 0; i < expected.size(); i += 97)
        EXPECT_EQ(keyset[i], expected[i]) << "at " << i;
    if (!expected.empty()) {
        EXPECT_EQ(keyset[expected.size() - 1], expected.back());
    }
}

// 10,000 row ids out of their order (each a step times its place, modulo a prime), in the keyset
// and the vector alike.
void FillShuffled(vdb::Keyset& keyset, std::vector<qint64>& expected, qint64 step, qint64 prime)
{
    for (qint64 id = 1; id <= 10000; ++id) {
        keyset.push_back(id * step % prime);
        expected.push_back(id * step % prime);
    }
}

// Inserts, erases and moves in one place (the blocks there split many times), at the ends and at
// random: the keyset stays what a vector would be.
TEST(KeysetBlocks, ChangesEverywhereKeepTheOrderOfAPlainVector)
{
    std::mt19937 random(7);
    vdb::Keyset keyset;
    std::vector<qint64> expected;
    qint64 next = 1;
    for (int i = 0; i < 10000; ++i, ++next) {
        keyset.push_back(next);
        expected.push_back(next);
    }
    ExpectSame(keyset, expected);

    for (int step = 0; step < 30000; ++step) {
        const std::size_t size = expected.size();
        const int kind = int(random() % 4);
        const std::size_t at = step % 3 == 0 ? 5000 % (size + 1) : random() % (size + 1);
        if (kind == 0 || size < 2) {
            keyset.insert(at, next);
            expected.insert(expected.begin() + std::ptrdiff_t(at), next);
            ++next;
        } else if (kind == 1) {
            const std::size_t place = std::min(at, size - 1);
            keyset.erase(place);
            expected.erase(expected.begin() + std::ptrdiff_t(place));
        } else {
            const std::size_t from = random() % size;
            const std::size_t to = random() % size; // a place of the keyset without the row
            keyset.move(from, to);
            const qint64 moved = expected[from];
            expected.erase(expected.begin() + std::ptrdiff_t(from));
            expected.insert(expected.begin() + std::ptrdiff_t(to), moved);
        }
        if (step % 5000 == 0)
            ExpectSame(keyset, expected);
    }
    ExpectSame(keyset, expected);
    // Every row is found where it stands, through the marks of blocks that split, shrank and were
    // marked again; rows gone and never there are not.
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(keyset.find(expected[i]), int(i));
    std::vector<qint64> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    for (qint64 rowId = 1; rowId <= next; ++rowId) {
        if (!std::binary_search(sorted.begin(), sorted.end(), rowId)) {
            ASSERT_EQ(keyset.find(rowId), -1) << rowId;
        }
    }
    // Among a span of places, across several blocks: found there, and only there.
    const std::size_t middle = expected.size() / 2;
    EXPECT_EQ(keyset.find(expected[middle], middle - 5000, middle + 1), int(middle));
    EXPECT_EQ(keyset.find(expected[middle], middle, middle + 1), int(middle));
    EXPECT_EQ(keyset.find(expected[middle], middle + 1, expected.size() + 10), -1);
    EXPECT_EQ(keyset.find(expected[middle], 0, middle), -1);
    EXPECT_EQ(keyset.find(expected.back(), expected.size() - 1, expected.size()), int(expected.size() - 1));
}

// Rows taken out wherever they stand, a whole block of them among them: the rest keep their order,
// and the row followed keeps its place among them, or is gone.
TEST(KeysetBlocks, RowsTakenOutInOnePassLeaveTheRestInOrder)
{
    vdb::Keyset keyset;
    std::vector<qint64> expected;
    FillShuffled(keyset, expected, 3, 10007);
    std::vector<qint64> gone{expected[0], expected[5000], expected.back()};
    for (std::size_t i = 2048; i < 4096; ++i)
        gone.push_back(expected[i]); // the second block, whole
    const std::vector<std::pair<int, int>> tracked{{7000, 7000 - 1 - 2048 - 1}, {5000, -1}, {-1, -1}, {1, 0}};
    for (const auto& [before, after] : tracked) {
        vdb::Keyset copy = keyset;
        EXPECT_EQ(copy.erase(gone, before), after) << before;
        std::vector<qint64> left;
        for (const qint64 rowId : expected)
            if (std::find(gone.begin(), gone.end(), rowId) == gone.end())
                left.push_back(rowId);
        ExpectSame(copy, left);
        copy.insert(copy.size() / 2, 99999);
        EXPECT_EQ(copy[left.size() / 2], 99999);
    }
    EXPECT_EQ(keyset.erase({}, 3), 3);
}

// One row taken out, as a Refresh after another program's post takes it: only its block changes,
// and the row followed keeps its place, one nearer the front when it stood behind it.
TEST(KeysetBlocks, OneRowTakenOutLeavesTheOtherBlocksAsTheyWere)
{
    vdb::Keyset keyset;
    std::vector<qint64> expected;
    FillShuffled(keyset, expected, 7, 10009);
    const std::size_t at = 3003; // inside a run of ids compared together, not at its start
    const std::vector<std::pair<int, int>> tracked{{7000, 6999}, {int(at), -1}, {10, 10}, {int(at) + 1, int(at)}};
    for (const auto& [before, after] : tracked) {
        vdb::Keyset copy = keyset;
        EXPECT_EQ(copy.erase({expected[at], 20000}, before), after) << before; // 20000 is no row of it
        std::vector<qint64> left = expected;
        left.erase(left.begin() + std::ptrdiff_t(at));
        ExpectSame(copy, left);
    }
}

// Emptied block by block, from the front and the back, and filled again from the end.
TEST(KeysetBlocks, EmptiedAndFilledAgainAtTheEnd)
{
    vdb::Keyset keyset;
    std::vector<qint64> expected;
    for (qint64 id = 1; id <= 9000; ++id) {
        keyset.insert(keyset.size(), id);
        expected.push_back(id);
    }
    ExpectSame(keyset, expected);
    while (!expected.empty()) {
        const bool front = expected.size() % 2 == 0;
        keyset.erase(front ? 0 : keyset.size() - 1);
        expected.erase(front ? expected.begin() : expected.end() - 1);
    }
    EXPECT_TRUE(keyset.empty());
    EXPECT_EQ(keyset.find(1), -1);
    keyset.insert(0, 42);
    keyset.push_back(43);
    ExpectSame(keyset, {42, 43});
    keyset.clear();
    EXPECT_TRUE(keyset.empty());
}

} // namespace
