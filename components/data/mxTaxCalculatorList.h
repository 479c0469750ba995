#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A list of owned records keyed by a signed 32-bit member (KeyMember), in the order they came.
template <typename Record, auto KeyMember>
class moxList final {
public:
    // Searches from the last record down.
    Record* Find(std::int32_t key) const
    {
        const int at = IndexOf(key);
        return at < 0 ? nullptr : m_items[std::size_t(at)].get();
    }

    // Replaces the record of key in its place, or removes it when record is null; a new key is
    // appended.
    void SetItem(std::int32_t key, std::unique_ptr<Record> record)
    {
        const int at = IndexOf(key);
        if (at >= 0) {
            if (record)
                m_items[std::size_t(at)] = std::move(record);
            else
                m_items.erase(m_items.begin() + at);
        } else if (record) {
            m_items.push_back(std::move(record));
        }
    }

    // Calls callback(index, record) for every record, first to last (or last to first), until it
    // returns false.
    template <typename Callback>
    void ForEach(bool backwards, Callback&& callback)
    {
        const int count = Count();
        for (int step = 0; step < count; ++step) {
            const int index = backwards ? count - 1 - step : step;
            if (!callback(index, *m_items[std::size_t(index)]))
                return;
        }
    }

    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }

private:
    int IndexOf(std::int32_t key) const
    {
        for (int i = Count() - 1; i >= 0; --i)
            if ((*m_items[std::size_t(i)]).*KeyMember == key)
                return i;
        return -1;
    }

    std::vector<std::unique_ptr<Record>> m_items;
};
