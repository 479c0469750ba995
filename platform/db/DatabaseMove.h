#pragma once

#include "platform/db/DatabaseLocation.h"

#include <QString>
#include <functional>

namespace vdb {

// How far a move has come: the table being copied and its rows copied so far.
struct MoveProgress {
    QString table;       // its file name
    int tableNumber = 0; // 1-based, of tableCount
    int tableCount = 0;
    qint64 rowsCopied = 0;
    qint64 rowsInTable = 0;
};

struct MoveSummary {
    int tables = 0;
    qint64 rows = 0;
};

// Copies the database at from into the empty database at to, on the same backend or the other:
// every table with its definition and indexes, every row with its row id (the counters are rows
// of their tables), blobs byte for byte. No program may write to the source meanwhile (the copy
// holds its write lock). The whole copy is one transaction on the target, committed only after
// each table's row count and contents were read back and found equal, so a failure leaves the
// target as empty as it was. progress is called after every batch of rows; an exception from it
// stops the move the same way. Raises DatabaseError when the target holds any table, or when the
// copy fails or differs.
MoveSummary MoveDatabase(const DatabaseLocation& from, const DatabaseLocation& to,
                         const std::function<void(const MoveProgress&)>& progress = {});

} // namespace vdb
