#include "components/data/mxOrderedTable.h"

#include "components/data/mxSeqNo.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "components/data/FieldNames.h"

#include <vector>

using vdb::DataSetState;

namespace {

const QString SequenceNumber = QStringLiteral("Sequence Number");
using vfields::OwnerTransactionNumber;
using vfields::TransactionNumber;

// Puts the source back on its remembered row, if it still has it, when the scope ends.
class ReturnToBookmark final {
public:
    explicit ReturnToBookmark(vdb::Table& table) : m_table(table), m_mark(table.GetBookmark()) {}
    ~ReturnToBookmark()
    {
        try {
            if (m_table.BookmarkValid(m_mark))
                m_table.GotoBookmark(m_mark);
        } catch (...) {
        }
    }
    ReturnToBookmark(const ReturnToBookmark&) = delete;
    ReturnToBookmark& operator=(const ReturnToBookmark&) = delete;

private:
    vdb::Table& m_table;
    vdb::Bookmark m_mark;
};

// The fields of the current record, in field order.
std::vector<vbase::Variant> RecordValues(const vdb::Table& table)
{
    std::vector<vbase::Variant> values;
    values.reserve(std::size_t(table.FieldCount()));
    for (int i = 0; i < table.FieldCount(); ++i)
        values.push_back(table.Fields(i).AsVariant());
    return values;
}

void PutRecordValues(const std::vector<vbase::Variant>& values, vdb::Table& table)
{
    for (int i = 0; i < table.FieldCount() && i < int(values.size()); ++i) {
        if (vdb::Field& field = table.Fields(i); !field.ReadOnly())
            field.SetAsVariant(values[std::size_t(i)]);
    }
}

} // namespace

moxOrderedTable::moxOrderedTable(QObject* owner) : moxSubTable(owner)
{
    SetDeleteWhenOwnerDeleted(true);
}

moxOrderedTable::moxOrderedTable(vdb::Database& database, const QString& tableName, QObject* owner)
    : moxSubTable(database, tableName, owner)
{
    SetDeleteWhenOwnerDeleted(true);
}

vdb::Field* moxOrderedTable::SequenceField() const
{
    return FindField(SequenceNumber);
}

void moxOrderedTable::PostPending()
{
    if (Editing())
        Post();
}

// The number of the line that many rows away, the cursor staying where it is; 0 without one.
int moxOrderedTable::NeighbourNumber(int distance)
{
    const int here = RecNo();
    const int there = here + distance;
    if (there < 1 || there > RecordCount())
        return 0;
    SetRecNo(there);
    const int number = SequenceField()->AsInteger();
    SetRecNo(here);
    return number;
}

void moxOrderedTable::AddLine(qint64 number, int step, qint64 neighbour, const LineFill& fill)
{
    const vbase::Variant ownerNumber = OpenLinkOwner().FieldByName(TransactionNumber).AsVariant();
    Insert();
    FieldByName(TransactionNumber).SetAsInteger(NextSequenceValue(*GetDatabase(), TransactionNumber));
    if (fill)
        fill(*this);
    SequenceField()->SetAsVariant(number);
    FieldByName(OwnerTransactionNumber).SetAsVariant(ownerNumber);
    // The registered controls see this post.
    EndUpdate();
    try {
        PostWithRetry(step, neighbour);
    } catch (...) {
        BeginUpdate();
        throw;
    }
    BeginUpdate();
}

// Runs one line operation as one transaction: the storage's write lock, taken when the outermost
// transaction begins, keeps every other program's line operations out until the commit, so the
// numbers are chosen from the lines as stored (read again here) and no other program's lines can
// come between them. On failure nothing of it is stored and the cursor shows the stored lines.
template <typename Operation>
void moxOrderedTable::InOneTransaction(Operation operation)
{
    vdb::Transaction transaction(*GetDatabase());
    try {
        Refresh();
        operation();
        transaction.Commit();
    } catch (...) {
        if (Editing())
            Cancel();
        transaction.Rollback();
        Refresh();
        throw;
    }
}

void moxOrderedTable::InsertBefore(const LineFill& fill)
{
    if (!Active())
        return;
    const vbase::BusyScope busy;
    PostPending();
    const moxUpdateScope suspended(*this);
    vdb::Field* sequence = SequenceField();
    if (!sequence)
        return;
    const bool onALine = RecNo() >= 1; // before the lines are read again, see InsertAfter
    InOneTransaction([&] {
        qint64 number = LineSpacing;
        qint64 previous = 0;
        if (!IsEmpty()) {
            if (!onALine) {
                First();
                if (sequence->AsInteger() < 2)
                    Renumber();
                number = sequence->AsInteger() / 2;
            } else {
                const qint64 current = sequence->AsInteger();
                previous = NeighbourNumber(-1);
                qint64 gap = current - previous;
                if (gap < 2) {
                    Renumber();
                    previous = NeighbourNumber(-1);
                    gap = LineSpacing;
                }
                number = previous + gap / 2;
            }
        }
        AddLine(number, -1, previous, fill);
    });
}

void moxOrderedTable::InsertAfter(const LineFill& fill)
{
    if (!Active())
        return;
    const vbase::BusyScope busy;
    PostPending();
    const moxUpdateScope suspended(*this);
    vdb::Field* sequence = SequenceField();
    if (!sequence)
        return;
    // Decided before the lines are read again: rows another program added to an empty view make
    // the first of them current, and the line would land inside that program's lines.
    const bool onALine = RecNo() >= 1;
    InOneTransaction([&] {
        qint64 number = LineSpacing;
        qint64 next = NoNeighbour;
        if (!IsEmpty()) {
            if (!onALine) {
                Last();
                number = sequence->AsInteger() + qint64(LineSpacing);
            } else if (RecNo() >= RecordCount()) {
                number = sequence->AsInteger() + qint64(LineSpacing);
            } else {
                const qint64 current = sequence->AsInteger();
                Next();
                next = sequence->AsInteger();
                qint64 gap = next - current;
                if (gap < 2) {
                    Renumber();
                    next = sequence->AsInteger();
                    gap = LineSpacing;
                }
                number = next - gap / 2;
            }
        }
        AddLine(number, +1, next, fill);
    });
}

// The line takes its number among the lines as they are stored now. Until that post succeeds it
// is the caller's alone: nothing of it is stored, and a failure gives it back as it was typed.
void moxOrderedTable::PostInsertedLine(bool before)
{
    if (State() != DataSetState::Insert) {
        PostPending();
        return;
    }
    const std::vector<vbase::Variant> values = RecordValues(*this);
    vdb::Bookmark beside;
    {
        // Back on the line it goes before or after; the controls keep showing the new line.
        const moxUpdateScope quiet(*this);
        Cancel();
        beside = GetBookmark();
    }
    const auto fill = [&values](vdb::Table& line) { PutRecordValues(values, line); };
    try {
        if (before)
            InsertBefore(fill);
        else
            InsertAfter(fill);
    } catch (...) {
        {
            const moxUpdateScope quiet(*this);
            if (!beside.IsNull() && BookmarkValid(beside))
                GotoBookmark(beside);
            Insert();
            PutRecordValues(values, *this);
        }
        RefreshControls();
        throw;
    }
}

void moxOrderedTable::Renumber()
{
    const vbase::BusyScope busy;
    vdb::Field* sequence = SequenceField();
    if (!sequence)
        return;
    const int remembered = RecNo();
    {
        const moxUpdateScope suspended(*this);
        vdb::Transaction transaction(*GetDatabase());
        // Planned from the lines as stored, under the write lock (see InOneTransaction).
        Refresh();
        struct Line {
            vdb::Bookmark mark;
            qint64 from;
            qint64 to;
        };
        std::vector<Line> lines;
        for (First(); !Eof(); Next())
            lines.push_back({GetBookmark(), sequence->AsInteger(), 0});
        if (lines.empty()) {
            transaction.Commit();
            return;
        }
        const qint64 count = qint64(lines.size());
        qint64 top = (count + 1) * LineSpacing;
        if (lines.back().from >= top)
            top = lines.back().from + RenumberHeadroom;
        for (qint64 i = 0; i < count; ++i)
            lines[std::size_t(i)].to = top - (count - 1 - i) * LineSpacing;

        const auto renumber = [&](const Line& line) {
            GotoBookmark(line.mark);
            Edit();
            sequence->SetAsVariant(line.to);
            PostWithRetry(-1);
        };
        // Lines moving up go first, from the last, then lines moving down, from the first: no line
        // takes a number another line still holds, so the order holds at every step.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->to > line->from)
                renumber(*line);
        }
        for (const Line& line : lines) {
            if (line.to < line.from)
                renumber(line);
        }
        transaction.Commit();
    }
    if (remembered >= 1)
        SetRecNo(remembered);
}

void moxOrderedTable::PostWithRetry(int step)
{
    PostWithRetry(step, NoNeighbour);
}

void moxOrderedTable::PostWithRetry(int step, qint64 neighbour)
{
    int retries = 0;
    int shifts = 0;
    for (;;) {
        try {
            Post();
            return;
        } catch (const std::exception&) {
            if (retries < PostsPerNumber - 1) {
                ++retries;
                continue;
            }
            vdb::Field& sequence = FieldByName(SequenceNumber);
            const qint64 shifted = sequence.AsInteger() + step;
            // A shift onto or past the neighbour would put the line out of its place.
            const bool passes = step < 0 ? shifted <= neighbour : neighbour != NoNeighbour && shifted >= neighbour;
            if (shifts == SequenceShifts || passes) {
                Cancel();
                throw;
            }
            ++shifts;
            retries = 0;
            sequence.SetAsVariant(shifted);
        }
    }
}

void moxOrderedTable::AppendLinesFrom(moxOrderedTable& source)
{
    if (!Active() || !source.Active() || source.IsEmpty())
        return;
    const vbase::BusyScope busy;
    PostPending();
    source.PostPending();
    const moxUpdateScope suspended(*this);
    const moxUpdateScope sourceSuspended(source);
    const ReturnToBookmark sourcePosition(source);
    vdb::Field* sequence = SequenceField();
    if (!sequence)
        return;
    InOneTransaction([&] {
        qint64 offset = LineSpacing;
        if (!IsEmpty()) {
            Last();
            offset = sequence->AsInteger() + qint64(LineSpacing);
        }
        const vbase::Variant ownerNumber = OpenLinkOwner().FieldByName(TransactionNumber).AsVariant();
        for (source.First(); !source.Eof(); source.Next()) {
            Append();
            CopyFieldsTo(source, *this);
            sequence->SetAsVariant(offset);
            FieldByName(TransactionNumber).SetAsInteger(NextSequenceValue(*GetDatabase(), TransactionNumber));
            FieldByName(OwnerTransactionNumber).SetAsVariant(ownerNumber);
            PostWithRetry(+1);
            offset += LineSpacing;
        }
    });
}

void moxOrderedTable::CopyFieldsTo(const vdb::Table& source, vdb::Table& dest)
{
    for (int i = 0; i < dest.FieldCount(); ++i) {
        vdb::Field& to = dest.Fields(i);
        try {
            const vdb::Field& from = source.FieldByName(to.FieldName());
            if (to.IsBlob())
                to.CopyBlobFrom(from);
            else
                to.SetAsVariant(from.AsVariant());
        } catch (const std::exception&) {
        }
    }
}

#include "moc_mxOrderedTable.cpp"
