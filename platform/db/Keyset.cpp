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

int Keyset::erase(std::vector<qint64> gone, int tracked)
{
    // Sorted, and bounded by their least and greatest: most row ids of the keyset are told apart
    // by two comparisons, where a hash lookup a row took most of a Refresh of a large table.
    std::sort(gone.begin(), gone.end());
    if (gone.empty())
        return tracked;
    const qint64 least = gone.front();
    const qint64 greatest = gone.back();
    const auto isGone = [&](qint64 rowId) {
        return rowId >= least && rowId <= greatest && std::binary_search(gone.begin(), gone.end(), rowId);
    };
    int newTracked = -1;
    std::size_t place = 0;
    m_size = 0;
    std::size_t kept = 0; // blocks kept
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        std::vector<qint64>& ids = m_blocks[block];
        std::size_t write = 0;
        for (const qint64 rowId : ids) {
            if (!isGone(rowId)) {
                if (int(place) == tracked)
                    newTracked = int(m_size + write);
                ids[write++] = rowId;
            }
            ++place;
        }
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
    return newTracked;
}

int Keyset::find(qint64 rowId) const
{
    for (std::size_t block = 0; block < m_blocks.size(); ++block) {
        const std::vector<qint64>& ids = m_blocks[block];
        const auto found = std::find(ids.begin(), ids.end(), rowId);
        if (found != ids.end())
            return int(m_starts[block] + std::size_t(found - ids.begin()));
    }
    return -1;
}

} // namespace vdb
