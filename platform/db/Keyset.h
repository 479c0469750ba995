#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace vdb {

// The row ids of a cursor's rows in index order, kept in blocks of a few thousand: a row moved,
// added or taken out shifts the ids of its block, not the rest of the keyset, so a post costs the
// same at a million rows as at ten thousand. Each block marks the ids it holds in a filter of
// bits, so that a row looked for by its id, where no values tell its place, is looked for in the
// few blocks that may hold it.
class Keyset final {
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    qint64 operator[](std::size_t position) const;

    void clear();
    void push_back(qint64 rowId); // at the end, as a reading of the keyset gives them
    void insert(std::size_t position, qint64 rowId);
    void erase(std::size_t position);
    // The row at from goes to place to of the keyset without it, the rows between closing up.
    void move(std::size_t from, std::size_t to);
    // The place of the row, -1 when it is not here; a walk through every block.
    int find(qint64 rowId) const { return find(rowId, 0, m_size); }
    // The same among the places [from, to) alone: the blocks before are passed over.
    int find(qint64 rowId, std::size_t from, std::size_t to) const;
    // Takes the rows out, wherever they stand, in one pass; returns the new place of the row at
    // place tracked, -1 when it went or tracked was -1.
    int erase(std::vector<qint64> rowIds, int tracked);

    // Every row id in order.
    template <typename Visit>
    void forEach(Visit visit) const
    {
        for (const Block& block : m_blocks)
            for (const qint64 rowId : block.ids)
                visit(rowId);
    }

private:
    static constexpr std::size_t Filled = 2048; // a block as a reading fills it
    static constexpr std::size_t Largest = 4096;

    struct Block {
        Block();
        explicit Block(std::vector<qint64> held);

        // Two bits an id; an id taken out stays marked until the marks are made again, when as
        // many have gone as the block holds (a mark too many costs a look, a missing one a row).
        void Mark(qint64 rowId);
        bool MayHold(qint64 rowId) const;
        void TakenOut(std::size_t count);
        void Remark();

        std::vector<qint64> ids;
        std::vector<quint64> marks;
        std::size_t stale = 0; // ids taken out and still marked
    };

    std::size_t BlockOf(std::size_t position) const; // the block holding that place
    void Shift(std::size_t afterBlock, std::ptrdiff_t by);

    std::vector<Block> m_blocks;
    std::vector<std::size_t> m_starts; // the place of each block's first row
    std::size_t m_size = 0;
    mutable std::size_t m_lastBlock = 0; // moves mostly stay in one block
};

} // namespace vdb
