#pragma once

#include "platform/base/Variant.h"
#include "platform/db/Table.h"

#include <QString>
#include <vector>

namespace vrep {

// A named way through a table's records for a report. The report walks it; components read the
// current record's fields through it. The table's own position is put back after each run.
class DataPipeline final {
public:
    DataPipeline(QString name, vdb::Table& table);

    const QString& Name() const { return m_name; }
    vdb::Table& Table() const { return m_table; }

    // A band over this pipeline prints once even when there are no records.
    void SetPrintWithoutRecords(bool print) { m_printWithoutRecords = print; }
    bool PrintWithoutRecords() const { return m_printWithoutRecords; }

    // Only these records print, in this order (rows no longer there are skipped).
    void SetBookmarks(std::vector<vdb::Bookmark> bookmarks);
    void ClearBookmarks();
    bool HasBookmarks() const { return m_useBookmarks; }

    // A run: Open remembers where the table was and moves to the first record; Close goes back.
    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    void First();
    void Next();
    void Prior();
    bool Eof() const;

    bool HasRecords() const;
    int RecordNumber() const { return m_recordNumber; } // 1-based within the run, 0 before it
    int RecordCount() const;
    bool IsFirstRecord() const { return m_recordNumber == 1; }

    vdb::Field* FindField(const QString& name) const;
    vbase::Variant FieldValue(const QString& name) const; // null without the field or a record

    DataPipeline(const DataPipeline&) = delete;
    DataPipeline& operator=(const DataPipeline&) = delete;

private:
    void GotoListed();

    QString m_name;
    vdb::Table& m_table;
    bool m_printWithoutRecords = false;
    bool m_useBookmarks = false;
    std::vector<vdb::Bookmark> m_bookmarks;
    std::vector<vdb::Bookmark> m_listed; // the valid ones, for the run
    vdb::Bookmark m_returnTo;
    bool m_open = false;
    int m_recordNumber = 0;
    bool m_eof = true;
};

} // namespace vrep
