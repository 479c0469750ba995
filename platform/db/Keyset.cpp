#include "platform/db/Keyset.h"

#include <algorithm>
#include <utility>

namespace vdb {

namespace {

// An id looked for where it is not is marked falsely in one block of 70 that hold 2,048 ids, one
// of 20 that hold 4,096.
constexpr std::size_t MarkBits = 32768;
constexpr std::size_t MarkWords = MarkBits / 64;

// The two bits of an id: a multiplicative hash, as row ids come in runs.
std::pair<std::size_t, std::size_t> MarksOf(qint64 rowId)
{
    const quint64 hash = quint64(rowId) * 0x9E3779B97F4A7C15ull;
    return {std::size_t(hash >> 49), std::size_t(hash >> 34) & (MarkBits - 1)};
}

} // namespace

Keyset::Block::Block() : marks(MarkWords, 0) {}

Keyset::Block::Block(std::vector<qint64> held) : ids(std::move(held)), marks(MarkWords, 0)
{
    Remark();
}

void Keyset::Block::Mark(qint64 rowId)
{
    const auto [first, second] = MarksOf(rowId);
    marks[first / 64] |= quint64(1) << (first % 64);
    marks[second / 64] |= quint64(1) << (second % 64);
}

bool Keyset::Block::MayHold(qint64 rowId) const
{
    const auto [first, second] = MarksOf(rowId);
    return (marks[first / 64] >> (first % 64) & marks[second / 64] >> (second % 64) & 1) != 0;
}

void Keyset::Block::TakenOut(std::size_t count)
{
    stale += count;
    if (stale > ids.size())
        Remark();
}

void Keyset::Block::Remark()
{
    std::fill(marks.begin(), marks.end(), 0);
    for (const qint64 rowId : ids)
        Mark(rowId);
    stale = 0;
}

std::size_t Keyset::BlockOf(std::size_t position) const
{
    const auto holds = [&](std::size_t block) {
        return position >= m_starts[block] && position - m_starts[block] < m_blocks[block].ids.size();
    };
    if (m_lastBlock < m_blocks.size() && holds(m_lastBlock))
        return m_lastBlock;
    if (m_lastBlock + 1 < m_blocks.size() && holds(m_lastBlock + 1))
        return ++m_lastBlock;
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    m_lastBlock = std::size_t(after - m_starts.begin()) - 1;
    return m_lastBlock;
}

qint64 Keyset::operator[](std::size_t position) const
{
    const std::size_t block = BlockOf(position);
    return m_blocks[block].ids[position - m_starts[block]];
}

void Keyset::clear()
{
    m_blocks.clear();
    m_starts.clear();
    m_size = 0;
    m_lastBlock = 0;
}

void Keyset::push_back(qint64 rowId)
{
    if (m_blocks.empty() || m_blocks.back().ids.size() >= Filled) {
        m_blocks.emplace_back().ids.reserve(Filled);
        m_starts.push_back(m_size);
    }
    m_blocks.back().ids.push_back(rowId);
    m_blocks.back().Mark(rowId);
    ++m_size;
}

void Keyset::Shift(std::size_t afterBlock, std::ptrdiff_t by)
{
    for (std::size_t block = afterBlock + 1; block < m_starts.size(); ++block)
        m_starts[block] = std::size_t(std::ptrdiff_t(m_starts[block]) + by);
}

void Keyset::insert(std::size_t position, qint64 rowId)
{
    if (position == m_size) {
        // At the end: the last block takes it, or a new one when full.
        if (m_blocks.empty() || m_blocks.back().ids.size() >= Largest) {
            m_blocks.emplace_back();
            m_starts.push_back(m_size);
        }
        m_blocks.back().ids.push_back(rowId);
        m_blocks.back().Mark(rowId);
        ++m_size;
        return;
    }
    const std::size_t block = BlockOf(position);
    Block& held = m_blocks[block];
    held.ids.insert(held.ids.begin() + std::ptrdiff_t(position - m_starts[block]), rowId);
    held.Mark(rowId);
    ++m_size;
    Shift(block, 1);
    if (held.ids.size() > Largest) {
        // Split in halves, so the next inserts here move a short block.
        Block upper(std::vector<qint64>(held.ids.begin() + std::ptrdiff_t(held.ids.size() / 2), held.ids.end()));
        held.ids.resize(held.ids.size() / 2);
        held.Remark();
        const std::size_t upperStart = m_starts[block] + held.ids.size();
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(block) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(block) + 1, upperStart);
    }
}

void Keyset::erase(std::size_t position)
{
    const std::size_t block = BlockOf(position);
    Block& held = m_blocks[block];
    held.ids.erase(held.ids.begin() + std::ptrdiff_t(position - m_starts[block]));
    held.TakenOut(1);
    --m_size;
    Shift(block, -1);
    if (held.ids.empty()) {
        m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(block));
        m_starts.erase(m_starts.begin() + std::ptrdiff_t(block));
        m_lastBlock = 0;
    }
}

void Keyset::move(std::size_t from, std::size_t to)
{
    const qint64 rowId = (*this)[from];
    erase(from);
    insert(to, rowId);
}

namespace {

constexpr std::size_t IdsAtOnce = 16; // row ids a pass looks at together

// Whether one of the count ids lies within [least, least + span]; a full run is compared without
// a branch, so the compiler compares several ids at a time.
bool AnyWithin(const qint64* ids, std::size_t count, quint64 least, quint64 span)
{
    quint64 hits = 0;
    if (count == IdsAtOnce) {
        for (std::size_t k = 0; k < IdsAtOnce; ++k)
            hits |= quint64(quint64(ids[k]) - least <= span);
    } else {
        for (std::size_t k = 0; k < count; ++k)
            hits |= quint64(quint64(ids[k]) - least <= span);
    }
    return hits != 0;
}

} // namespace

int Keyset::erase(std::vector<qint64> gone, int tracked)
{
    // A block whose marks have none of the rows is passed over. In the others the rows are told
    // apart from the rest by their bounds, the least and greatest of them, compared for a run of
    // ids at a time; a block with none of them is read, not written. A Refresh of a million rows
    // after another program's post took 4.6 ms when every id was written back, and 0.4 ms when
    // every block was read.
    std::sort(gone.begin(), gone.end());
    if (gone.empty())
        return tracked;
    const quint64 least = quint64(gone.front());
    const quint64 span = quint64(gone.back()) - least;
    const auto within = [&](qint64 rowId) { return quint64(rowId) - least <= span; };
    std::size_t place = 0;      // of the block's first row, before the pass
    std::size_t goneBefore = 0; // rows taken out ahead of the tracked one
    bool trackedGone = false;
    m_size = 0;
    std::size_t kept = 0; // blocks kept
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        Block& held = m_blocks[block];
        std::vector<qint64>& ids = held.ids;
        const std::size_t count = ids.size();
        std::size_t write = count;
        if (std::any_of(gone.begin(), gone.end(), [&](qint64 rowId) { return held.MayHold(rowId); })) {
            write = 0;
            for (std::size_t i = 0; i < count;) {
                const std::size_t end = std::min(count, i + IdsAtOnce);
                if (!AnyWithin(ids.data() + i, end - i, least, span)) {
                    if (write != i)
                        std::copy(ids.begin() + std::ptrdiff_t(i), ids.begin() + std::ptrdiff_t(end),
                                  ids.begin() + std::ptrdiff_t(write));
                    write += end - i;
                    i = end;
                    continue;
                }
                for (; i < end; ++i) {
                    const qint64 rowId = ids[i];
                    if (within(rowId) && std::binary_search(gone.begin(), gone.end(), rowId)) {
                        const std::ptrdiff_t at = std::ptrdiff_t(place + i);
                        if (at < tracked)
                            ++goneBefore;
                        else if (at == tracked)
                            trackedGone = true;
                        continue;
                    }
                    ids[write++] = rowId;
                }
            }
            ids.resize(write);
            held.TakenOut(count - write);
        }
        place += count;
        if (write == 0)
            continue;
        m_starts[kept] = m_size;
        if (kept != block)
            m_blocks[kept] = std::move(held);
        m_size += write;
        ++kept;
    }
    m_blocks.resize(kept);
    m_starts.resize(kept);
    m_lastBlock = 0;
    return tracked < 0 || trackedGone ? -1 : tracked - int(goneBefore);
}

int Keyset::find(qint64 rowId, std::size_t from, std::size_t to) const
{
    to = std::min(to, m_size);
    if (from >= to)
        return -1;
    for (std::size_t block = BlockOf(from); block < m_blocks.size() && m_starts[block] < to; ++block) {
        if (!m_blocks[block].MayHold(rowId))
            continue;
        const std::vector<qint64>& ids = m_blocks[block].ids;
        const std::size_t start = m_starts[block];
        const std::size_t last = std::min(to - start, ids.size());
        for (std::size_t i = std::max(from, start) - start; i < last;) {
            const std::size_t end = std::min(last, i + IdsAtOnce);
            if (AnyWithin(ids.data() + i, end - i, quint64(rowId), 0)) {
                const auto found = std::find(ids.begin() + std::ptrdiff_t(i), ids.begin() + std::ptrdiff_t(end), rowId);
                return int(start + std::size_t(found - ids.begin()));
            }
            i = end;
        }
    }
    return -1;
}

} // namespace vdb
