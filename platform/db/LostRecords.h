#pragma once

#include <QString>
#include <vector>

namespace vdb {

class Database;

// A record whose lock a reconnect could not take back, as the user knows it: its table and the
// values of its primary key ("Customer Number 12"; "row 7" when the table has no key or the row
// is gone), and who locked it meanwhile.
struct LostRecord {
    QString tableName;
    QString key;
    QString userName;
};

// The records the database's reconnects since the last call lost to other programs, each told
// once. A cursor that was working on one is refused its post (RecordLocked) until it lets the
// record go.
std::vector<LostRecord> TakeLostRecords(Database& db);

} // namespace vdb
