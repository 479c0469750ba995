/*
 * Walks a table cursor for one report run, either straight through the table or through a list of
 * bookmarks. Open saves the position and settles which bookmarks are still valid, First, Next and
 * Prior move cursor and record number together, and Close restores the position. Fields are read
 * from wherever the shared table cursor stands, so moving the table during a run changes what
 * components see.
 */
#include "platform/report/DataPipeline.h"

namespace vrep {

DataPipeline::DataPipeline(QString name, vdb::Table& table) : m_name(std::move(name)), m_table(table)
{
}

void DataPipeline::SetBookmarks(std::vector<vdb::Bookmark> bookmarks)
{
    m_bookmarks = std::move(bookmarks);
    m_useBookmarks = true;
}

void DataPipeline::ClearBookmarks()
{
    m_bookmarks.clear();
    m_useBookmarks = false;
}

void DataPipeline::Open()
{
    // Closing first keeps DisableControls and EnableControls paired and puts the table back before
    // its position is saved again.
    if (m_open)
        Close();
    m_open = true;
    m_table.DisableControls();
    m_returnTo = m_table.Active() && !m_table.IsEmpty() ? m_table.GetBookmark() : vdb::Bookmark();
    m_listed.clear();
    if (m_useBookmarks && m_table.Active())
        for (const vdb::Bookmark& bookmark : m_bookmarks)
            if (m_table.BookmarkValid(bookmark))
                m_listed.push_back(bookmark);
    First();
}

void DataPipeline::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_table.Active() && !m_returnTo.IsNull() && m_table.BookmarkValid(m_returnTo))
        m_table.GotoBookmark(m_returnTo);
    m_table.EnableControls();
    m_recordNumber = 0;
    m_eof = true;
}

void DataPipeline::GotoListed()
{
    // Record numbers are 1-based: with three listed rows, 3 reads index 2, while 4 is past the end
    // and leaves the cursor alone.
    m_eof = m_recordNumber < 1 || m_recordNumber > static_cast<int>(m_listed.size());
    if (!m_eof)
        m_table.GotoBookmark(m_listed[static_cast<size_t>(m_recordNumber - 1)]);
}

void DataPipeline::First()
{
    m_recordNumber = 1;
    if (m_useBookmarks) {
        GotoListed();
    } else if (m_table.Active()) {
        m_table.First();
        m_eof = m_table.Eof();
    }
    if (m_eof)
        m_recordNumber = 0;
}

void DataPipeline::Next()
{
    if (m_eof)
        return;
    ++m_recordNumber;
    if (m_useBookmarks) {
        GotoListed();
    } else {
        m_table.Next();
        m_eof = m_table.Eof();
    }
}

void DataPipeline::Prior()
{
    if (m_recordNumber <= 1)
        return;
    --m_recordNumber;
    if (m_useBookmarks) {
        GotoListed();
    } else {
        // Past the end the number is already one too high: after three records it is 4, so
        // stepping back gives 3 and needs Last, not Prior.
        if (m_eof)
            m_table.Last();
        else
            m_table.Prior();
        m_eof = false;
    }
}

bool DataPipeline::Eof() const
{
    return m_eof;
}

bool DataPipeline::HasRecords() const
{
    if (m_useBookmarks)
        return m_open ? !m_listed.empty() : !m_bookmarks.empty();
    return m_table.Active() && !m_table.IsEmpty();
}

int DataPipeline::RecordCount() const
{
    if (m_useBookmarks)
        return static_cast<int>(m_open ? m_listed.size() : m_bookmarks.size());
    return m_table.Active() ? m_table.RecordCount() : 0;
}

vdb::Field* DataPipeline::FindField(const QString& name) const
{
    return m_table.Active() ? m_table.FindField(name) : nullptr;
}

vbase::Variant DataPipeline::FieldValue(const QString& name) const
{
    const vdb::Field* field = FindField(name);
    if (!field || !HasRecords())
        return {};
    return field->AsVariant();
}

} // namespace vrep
