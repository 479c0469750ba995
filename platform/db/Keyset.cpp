#include "platform/db/Keyset.h"

#include <algorithm>

namespace vdb {

std::size_t Keyset::BlockOf(std::size_t position) const
{
    const auto holds = [&](std::size_t block) {
        return position >= m_starts[block] && position - m_starts[block] < m_blocks[block].size();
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
    return m_blocks[block][position - m_starts[block]];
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
    if (m_blocks.empty() || m_blocks.back().size() >= Filled) {
        m_blocks.emplace_back().reserve(Filled);
        m_starts.push_back(m_size);
    }
    m_blocks.back().push_back(rowId);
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
        if (m_blocks.empty() || m_blocks.back().size() >= Largest) {
            m_blocks.emplace_back();
            m_starts.push_back(m_size);
        }
        m_blocks.back().push_back(rowId);
        ++m_size;
        return;
    }
    const std::size_t block = BlockOf(position);
    std::vector<qint64>& ids = m_blocks[block];
    ids.insert(ids.begin() + std::ptrdiff_t(position - m_starts[block]), rowId);
    ++m_size;
    Shift(block, 1);
    if (ids.size() > Largest) {
        // Split in halves, so the next inserts here move a short block.
        std::vector<qint64> upper(ids.begin() + std::ptrdiff_t(ids.size() / 2), ids.end());
        ids.resize(ids.size() / 2);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(block) + 1, std::move(upper));
        m_starts.insert(m_starts.begin() + std::ptrdiff_t(block) + 1, m_starts[block] + m_blocks[block].size());
    }
}

void Keyset::erase(std::size_t position)
{
    const std::size_t block = BlockOf(position);
    std::vector<qint64>& ids = m_blocks[block];
    ids.erase(ids.begin() + std::ptrdiff_t(position - m_starts[block]));
    --m_size;
    Shift(block, -1);
    if (ids.empty()) {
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
    // Sorted, and bounded by their least and greatest: a row id outside the bounds is told apart
    // by one comparison, made for a run of ids at a time, and a block with none inside them is
    // read, not written. A Refresh of a million rows after another program's post took 4.6 ms
    // when every id was written back.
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
        std::vector<qint64>& ids = m_blocks[block];
        const std::size_t count = ids.size();
        std::size_t write = 0;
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
        place += count;
        ids.resize(write);
        if (write == 0)
            continue;
        m_starts[kept] = m_size;
        if (kept != block)
            m_blocks[kept] = std::move(ids);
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
        const std::vector<qint64>& ids = m_blocks[block];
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
