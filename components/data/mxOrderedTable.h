#pragma once

#include "components/data/mxSubTable.h"

#include <functional>

// The lines of one owner record in the order the user chose: each line carries a "Sequence
// Number", 1,000,000 apart; a line put between two others takes the midpoint of their numbers,
// and only when no number is free between them are all the owner's lines renumbered. The index
// is expected to order the lines by "Owner Transaction Number", then "Sequence Number".
// Without a "Sequence Number" field the line operations only post a pending edit. Each line
// operation is one transaction that chooses its numbers from the lines as stored, under the
// storage's write lock, so two programs working on one order's lines never mix their numbers.
class moxOrderedTable : public moxSubTable {
    Q_OBJECT

public:
    static constexpr int LineSpacing = 1'000'000;
    static constexpr int RenumberHeadroom = 10'000'000; // beyond the last line, when numbers are high
    static constexpr int PostsPerNumber = 5;
    static constexpr int SequenceShifts = 4;

    explicit moxOrderedTable(QObject* owner = nullptr);
    moxOrderedTable(vdb::Database& database, const QString& tableName, QObject* owner = nullptr);

    // Sets a new line's own fields ahead of its post; its number and owner are the table's.
    using LineFill = std::function<void(vdb::Table& line)>;

    // Add and post a new line just before or after the current one; it is then the current row.
    // With fill, the line is filled before that one post.
    void InsertBefore(const LineFill& fill = {});
    void InsertAfter(const LineFill& fill = {});
    // Stores the pending insert, a line filled in but never posted, just before or after the line
    // that was current when it was inserted, in that one post; the controls go on showing it. On
    // failure the insert is pending again as it was, and the error is raised.
    void PostInsertedLine(bool before);
    // Copies every line of the source's range, in order, after this table's last line.
    void AppendLinesFrom(moxOrderedTable& source);
    // Numbers the lines of the range 1,000,000 apart, keeping their order, ending at
    // (lines + 1) x 1,000,000 (or 10,000,000 past the last line when that is not above it).
    void Renumber();
    // Posts the line; after five failed posts at a number moves it by step (-1 or +1), at most
    // four times; then cancels the line and raises the last error.
    void PostWithRetry(int step);
    // The same, never moving the line onto or past the neighbour's number (the line before it for
    // step -1, after it for +1; NoNeighbour when there is none after it).
    void PostWithRetry(int step, qint64 neighbour);
    static constexpr qint64 NoNeighbour = -1;
    // Same-named fields of the current rows, blobs byte for byte; a field that fails is skipped.
    static void CopyFieldsTo(const vdb::Table& source, vdb::Table& dest);

private:
    vdb::Field* SequenceField() const;
    int NeighbourNumber(int distance);
    void AddLine(qint64 number, int step, qint64 neighbour, const LineFill& fill);
    void PostPending();
    template <typename Operation>
    void InOneTransaction(Operation operation);
};
