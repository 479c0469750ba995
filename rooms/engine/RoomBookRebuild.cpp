/*
 * Empties the room book's minute vectors, marks them afresh from the bookings on file, and then
 * finds or makes a booking for quotes and orders that have none. RebuildRoomBook takes the
 * exclusive lock, counts users and asks before Rebuild::Run goes through the phases in their fixed
 * order. The phases share the m_bookings cursor, so the row one method locates is the row the next
 * one reads or changes. Marking and header booking write through Batches, while removals commit
 * one booking at a time. A stop or a refused question raises RebuildCancelled, which passes out to
 * the caller.
 */
#include "rooms/engine/RoomBookRebuild.h"

#include "components/data/mxSeqNo.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/Feedback.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookEngine.h"

#include <QHash>
#include <QScopeGuard>
#include <optional>
#include <vector>

using namespace vrooms;

namespace {

const QString FunctionDate = QStringLiteral("Function Date");
constexpr int ConflictReason = 1;
constexpr int StepsPerProgress = 10;

// With the limit 0 used here, midnight (0) counts as a filled time; null and negative values count
// as missing.
bool IsEmptyOrBelow(const vdb::Field& field, double limit)
{
    return field.IsNull() || field.AsFloat() < limit;
}

// Both end dates are inside the range, and a null date is outside it.
bool InRebuildRange(const vdb::Field& date)
{
    return !date.IsNull() && date.AsDateTime() >= vbase::EncodeDate(1950, 1, 1) &&
           date.AsDateTime() <= vbase::EncodeDate(2050, 1, 1);
}

// Keeps the system-wide semaphore for the length of a run and gives it back in the destructor, so
// early returns and errors release it too. A refused semaphore does not raise here: the caller has
// to ask Held().
class ExclusiveSystem final {
public:
    ExclusiveSystem()
        : m_held(RequireMainDatabase().Locks().AcquireSemaphore(nullptr, QString::fromLatin1(ExclusiveSystemKey),
                                                                QString::fromLatin1(ExclusiveSystemKey)))
    {
    }
    ~ExclusiveSystem()
    {
        // A semaphore that was refused belongs to someone else and must not be released here.
        if (m_held)
            RequireMainDatabase().Locks().ReleaseSemaphore(QString::fromLatin1(ExclusiveSystemKey));
    }
    ExclusiveSystem(const ExclusiveSystem&) = delete;
    ExclusiveSystem& operator=(const ExclusiveSystem&) = delete;
    bool Held() const { return m_held; }

private:
    bool m_held;
};

// The status text goes wherever long operations write theirs, and is cleared however the run ends.
class Status final {
public:
    explicit Status(RebuildProgress& progress) : m_progress(progress) {}
    ~Status() { ShowStatusMessage(QString()); }
    // Zero steps go with a phase that reports no progress steps, such as emptying the vectors.
    void Phase(const QString& text, int steps)
    {
        ShowStatusMessage(text);
        m_progress.Phase(text, steps);
    }

private:
    RebuildProgress& m_progress;
};

// The rebuild runs alone (the exclusive lock, no other user), so its writes go in large
// transactions: a sync per batch of steps, not one per stretch of minutes marked. Each step is a
// savepoint that a failure takes back whole; what the steps before a stop, a question or a
// failure did is committed first, as when each step committed by itself.
class Batches final {
public:
    // With 1200 steps and no earlier commit, the writes are committed after step 500, after step
    // 1000 and when Run ends.
    static constexpr int StepsPerBatch = 500;

    explicit Batches(vdb::Database& db) : m_db(db) {}

    // Commits on both ways out: after work returns, and before an error or a cancellation travels
    // on.
    template <typename Work>
    void Run(Work work)
    {
        try {
            work();
        } catch (...) {
            try {
                Commit();
            } catch (const vdb::DatabaseError&) {
                // The storage failed again: the first failure is the one to show.
            }
            // Passes on the error that work raised, not one from the commit above.
            throw;
        }
        Commit();
    }

    template <typename Work>
    void Step(Work step)
    {
        // The outer transaction opens at the first step after a commit. It has to be open before
        // InOneTransaction, or the step would commit by itself.
        if (!m_open)
            m_open.emplace(m_db);
        // The answer is true even for a booking that was refused, so an exception is what takes a
        // step back; RebuildBooking cancels its own pending edit instead.
        InOneTransaction([&] {
            step();
            return true;
        });
        if (++m_steps == StepsPerBatch)
            Commit();
    }

    // Does nothing when no transaction is open, so it may be called at any point between steps.
    void Commit()
    {
        if (!m_open)
            return;
        m_steps = 0;
        // The transaction is dropped even if its commit raises, so that a later step opens a new
        // one.
        const auto closed = qScopeGuard([this] { m_open.reset(); });
        m_open->Commit();
    }

private:
    vdb::Database& m_db;
    std::optional<vdb::Transaction> m_open;
    int m_steps = 0;
};

class Rebuild final {
public:
    // Works on a cursor of its own, so the index chosen here and the moves during the run leave
    // the support table's Bookings cursor alone.
    explicit Rebuild(RebuildProgress& progress)
        : m_progress(progress), m_tables(RequireRoomBookSupportTables()), m_bookings(CloneTable(m_tables.Bookings))
    {
        m_bookings->SetIndexName(QStringLiteral("by Date and Time"));
    }

    void Run(Status& status)
    {
        status.Phase(QStringLiteral("Removing room book . . ."), 0);
        EmptyVectors();

        const std::vector<QString> rooms = RoomsInTableOrder();
        status.Phase(QStringLiteral("Validating rooms and bookings . . ."), int(rooms.size()));
        for (const QString& room : rooms) {
            if (!IsInRoomBook(room))
                RemoveBookingsOfRoom(room);
            Step();
        }

        // The keys are listed after the removals and before any marking, so edits posted on the
        // way cannot make the walk skip or repeat a booking.
        const std::vector<int> bookings = BookingsInDateOrder();
        // One progress step stands for ten bookings: 25 bookings announce 25 / 10 + 1 = 3 steps.
        status.Phase(QStringLiteral("System busy (re-building room book) . . ."),
                     int(bookings.size()) / StepsPerProgress + 1);
        vbase::TDateTime shown = 0;
        Batches batches(RequireMainDatabase().db());
        batches.Run([&] {
            for (std::size_t i = 0; i < bookings.size(); ++i) {
                if (!m_bookings->Locate(TransactionNumber, bookings[i]))
                    continue;
                const vdb::Field& date = m_bookings->FieldByName(FunctionDate);
                // The date is shown when it differs from the last one shown; dates out of range
                // are passed over.
                if (InRebuildRange(date) && date.AsDateTime() != shown)
                    m_progress.ShowDate(shown = date.AsDateTime());
                bool placed = false;
                batches.Step([&] { placed = RebuildBooking(); });
                if (!placed) {
                    // Closes the batch so that no transaction stays open while the user decides.
                    batches.Commit(); // before the question
                    ProposeRemoval(bookings[i]);
                }
                if ((i + 1) % StepsPerProgress == 0)
                    Step();
            }
        });
        // Runs once the batches are closed, so the removal of a booking commits by itself.
        RemoveRefused();

        // After the bookings on file are marked, so that a header joins a booking made before it.
        status.Phase(QStringLiteral("Booking orders and quotes . . ."), int(rooms.size()));
        const UnbookedByRoom quotes = UnbookedHeaders(m_tables.Quotes);
        const UnbookedByRoom orders = UnbookedHeaders(m_tables.Orders);
        batches.Run([&] {
            for (const QString& room : rooms) {
                if (IsInRoomBook(room)) {
                    // Quotes go before orders in a room, so an order can join the booking just
                    // made for a quote of the same client, which JoinBooking then confirms.
                    BookUnbookedHeaders(batches, m_tables.Quotes, quotes.value(room.toCaseFolded()), false);
                    BookUnbookedHeaders(batches, m_tables.Orders, orders.value(room.toCaseFolded()), true);
                }
                Step();
            }
        });
    }

private:
    // Raises instead of returning a flag; inside Batches::Run the steps already finished are
    // committed on the way out.
    void Step()
    {
        m_progress.Step();
        if (m_progress.StopRequested())
            throw RebuildCancelled();
    }

    // The file is emptied through a separate table object, so the shared BookVector cursor has to
    // read again afterwards. From here on the book holds just what the run has marked.
    void EmptyVectors()
    {
        vdb::Table vectors(RequireMainDatabase().db(), m_tables.BookVector.TableName());
        vectors.EmptyTable();
        m_tables.BookVector.Refresh();
    }

    std::vector<QString> RoomsInTableOrder()
    {
        vdb::Table rooms(RequireMainDatabase().db(), m_tables.Rooms.TableName());
        rooms.Open();
        std::vector<QString> names;
        for (rooms.First(); !rooms.Eof(); rooms.Next())
            names.push_back(rooms.FieldByName(RoomShortName).AsString());
        return names;
    }

    // Moves the shared Rooms cursor to the room, since the flag is read from that row; a room not
    // on file answers false before the read.
    bool IsInRoomBook(const QString& room)
    {
        return LocateRoom(m_tables, room) &&
               m_tables.Rooms.FieldByName(QStringLiteral("Include In Room Book")).AsBoolean();
    }

    // Reads the file again first, so the loop that deletes bookings does not find a row it has
    // already removed. On success the cursor stands on the booking to work on.
    bool LocateBookingOfRoom(const QString& room)
    {
        m_bookings->Refresh();
        return m_bookings->Locate(RoomShortName, room, {.caseInsensitive = true});
    }

    // The headers keep living without a booking; the booking leaves a voided register row.
    void RemoveBookingsOfRoom(const QString& room)
    {
        if (!LocateBookingOfRoom(room))
            return;
        // Asked once per room, not per booking; a refusal ends the whole rebuild.
        if (!vbase::Confirm(QStringLiteral("Room ") + room +
                            QStringLiteral(" is not in room book, but bookings exist. ") +
                            QStringLiteral("Remove them and continue?")))
            throw RebuildCancelled();
        const VoidReason reason{ConflictReason, QStringLiteral("ReBuild Room Book removed the booking: room ") + room +
                                                    QStringLiteral(" is not in the room book.")};
        do {
            const int number = m_bookings->FieldByName(BookingNumber).AsInteger();
            InOneTransaction([&] {
                // Headers without a booking may carry 0, so searching for 0 here would match them,
                // and writing 0 back would let the search go on without end.
                if (number > 0) {
                    // Clearing the number takes the header out of the next search, so the loop
                    // ends once no header carries it. A booking with one quote and one order
                    // clears one row in each table.
                    for (moxTable* headers : {&m_tables.Quotes, &m_tables.Orders})
                        for (headers->Refresh(); headers->Locate(BookingNumber, number); headers->Refresh()) {
                            headers->Edit();
                            headers->FieldByName(BookingNumber).SetAsInteger(0);
                            headers->Post();
                        }
                }
                // The register is marked while the booking row can still be read, then the row
                // goes.
                MarkBookingRegisterVoided(*m_bookings, reason);
                m_bookings->Delete();
                return true;
            });
        } while (LocateBookingOfRoom(room));
    }

    // Collects "Transaction Number" rather than "Booking Number", because a booking may still lack
    // the latter until RebuildBooking gives it one. The order comes from the index set in the
    // constructor.
    std::vector<int> BookingsInDateOrder()
    {
        m_bookings->Refresh();
        std::vector<int> numbers;
        for (m_bookings->First(); !m_bookings->Eof(); m_bookings->Next())
            numbers.push_back(m_bookings->FieldByName(TransactionNumber).AsInteger());
        return numbers;
    }

    // A booking dated out of range keeps its number, so that the list names the booking it had.
    bool RebuildBooking()
    {
        // The caller has already placed this cursor on the booking; false means it was not marked
        // and its row is as before.
        moxTable& b = *m_bookings;
        if (!InRebuildRange(b.FieldByName(FunctionDate)))
            return false;
        // Edit state is entered at the first change, so a booking that needs no repair is not
        // posted again.
        const auto edit = [&] {
            if (!b.Editing())
                b.Edit();
        };
        const vdb::Field& number = b.FieldByName(BookingNumber);
        if (number.IsNull() || number.AsInteger() < 1) {
            edit();
            b.FieldByName(BookingNumber)
                .SetAsInteger(NextSequenceValue(RequireMainDatabase().db(), QStringLiteral("Room Booking Number")));
        }
        bool ok = true;
        // A missing start is taken from the client's arrival, which leaves no setup time: arrival
        // at 17:00 gives a start of 17:00 and 0 setup minutes. With both missing the booking is
        // refused.
        if (IsEmptyOrBelow(b.FieldByName(QStringLiteral("Time Start")), 0)) {
            ok = !IsEmptyOrBelow(b.FieldByName(QStringLiteral("Time Client In")), 0);
            if (ok) {
                edit();
                b.FieldByName(QStringLiteral("Time Start"))
                    .SetAsVariant(b.FieldByName(QStringLiteral("Time Client In")).AsVariant());
                b.FieldByName(QStringLiteral("Time Setup")).SetAsInteger(0);
            }
        }
        // The same repair for the end, from the client's departure, skipped if the start could not
        // be settled.
        if (ok && IsEmptyOrBelow(b.FieldByName(QStringLiteral("Time End")), 0)) {
            ok = !IsEmptyOrBelow(b.FieldByName(QStringLiteral("Time Client Out")), 0);
            if (ok) {
                edit();
                b.FieldByName(QStringLiteral("Time End"))
                    .SetAsVariant(b.FieldByName(QStringLiteral("Time Client Out")).AsVariant());
                b.FieldByName(QStringLiteral("Time Tear Down")).SetAsInteger(0);
            }
        }
        // Tested on the repaired times while they are still unposted. Marks and post belong to the
        // caller's one step, so an error in either takes back both.
        if (ok && CanPlaceBooking(b)) {
            MarkBooking(b);
            if (b.Editing())
                b.Post();
            return true;
        }
        // Drops a number or times filled in above, so a refused booking stays on file as it was.
        if (b.Editing())
            b.Cancel();
        return false;
    }

    // Notes a refused booking for RemoveRefused; nothing is deleted yet. The cursor must still
    // stand on that booking, as the question names its number. "All" answers for the later ones
    // too, while "No" and "Cancel" both end the rebuild, and bookings agreed to earlier then stay
    // on file because RemoveRefused is not reached.
    void ProposeRemoval(int transaction)
    {
        if (!m_removeAll) {
            const vbase::Answer answer =
                vbase::Ask(QStringLiteral("Booking #") + m_bookings->FieldByName(BookingNumber).AsString() +
                               QStringLiteral(" may cause a conflict. Remove the booking and any associated ") +
                               QStringLiteral("quotes and contracts?"),
                           vbase::NoticeKind::Confirmation, vbase::Choices::YesNoCancelAll);
            if (answer == vbase::Answer::All)
                m_removeAll = true;
            else if (answer != vbase::Answer::Yes)
                throw RebuildCancelled();
        }
        m_refused.push_back(transaction);
    }

    // Never marked, so nothing is taken out of the vectors.
    void RemoveRefused()
    {
        const VoidReason reason{ConflictReason, QStringLiteral("ReBuild Room Book removed with consent of user due to "
                                                               "potential booking conflict.")};
        for (int transaction : m_refused) {
            m_bookings->Refresh();
            if (!m_bookings->Locate(TransactionNumber, transaction))
                continue;
            const int number = m_bookings->FieldByName(BookingNumber).AsInteger();
            // Register, orders, quotes and booking change together or not at all, one transaction
            // for a booking.
            InOneTransaction([&] {
                MarkBookingRegisterVoided(*m_bookings, reason);
                // A number below 1 names no booking, so there are no headers to void through it.
                if (number > 0) {
                    VoidOrdersOfBooking(number, reason);
                    VoidQuotesOfBooking(number, reason);
                }
                m_bookings->Delete();
                return true;
            });
        }
    }

    // The "Transaction Number"s of the headers without a booking, by room (letter case ignored), in
    // index order. One pass serves every room: booking a header never books or frees another.
    using UnbookedByRoom = QHash<QString, std::vector<int>>;
    static UnbookedByRoom UnbookedHeaders(moxTable& headers)
    {
        headers.Refresh();
        UnbookedByRoom unbooked;
        // Scans with a second cursor, so the shared table keeps its own index and position.
        const std::unique_ptr<moxTable> scan = CloneTable(headers);
        scan->SetIndexName(QStringLiteral("by Room Short Name"));
        for (scan->First(); !scan->Eof(); scan->Next()) {
            const vdb::Field& number = scan->FieldByName(BookingNumber);
            // Null, 0 and negative numbers all mean no booking. The room is case-folded here and
            // again at the lookup in Run, which makes the two spellings meet.
            if (number.IsNull() || number.AsInteger() <= 0)
                unbooked[scan->FieldByName(RoomShortName).AsString().toCaseFolded()].push_back(
                    scan->FieldByName(TransactionNumber).AsInteger());
        }
        return unbooked;
    }

    // Finds the header again by its key before each step, because booking one posts to the same
    // table. The filled-in times, the booking and its marks form one step, so a conflict takes
    // back that header's changes alone.
    void BookUnbookedHeaders(Batches& batches, moxTable& headers, const std::vector<int>& unbooked, bool isOrder)
    {
        for (int transaction : unbooked) {
            headers.Refresh();
            if (headers.Locate(TransactionNumber, transaction))
                batches.Step([&] {
                    BookUnbookedHeader(headers, isOrder);
                    return true;
                });
        }
    }

    // Completes the header's times, then acts on the search for a booking of the same client in
    // the window: above 0 the header joins that booking, 0 tries to make a new one, and a negative
    // result is a conflict at once.
    void BookUnbookedHeader(moxTable& h, bool isOrder)
    {
        const auto field = [&](const char* name) -> vdb::Field& { return h.FieldByName(QString::fromLatin1(name)); };
        const auto edit = [&] {
            if (!h.Editing())
                h.Edit();
        };
        // Unlike in a booking, a time of 0 counts as missing here. A header with no times at all
        // ends up running from 00:01 to 23:59.
        if (field("Start Time").IsNull() || field("Start Time").AsFloat() == 0) {
            edit();
            field("Start Time").SetAsDateTime(vbase::EncodeTime(0, 1));
        }
        if (field("End Time").IsNull() || field("End Time").AsFloat() == 0) {
            edit();
            field("End Time").SetAsDateTime(vbase::EncodeTime(23, 59));
        }
        // Has to follow the start and end defaults, since it copies them; with equal times no
        // setup minutes remain.
        if (field("Client In At").IsNull()) {
            edit();
            field("Client In At").SetAsVariant(field("Start Time").AsVariant());
            field("Setup Minutes").SetAsInteger(0);
        }
        if (field("Client Out At").IsNull()) {
            edit();
            field("Client Out At").SetAsVariant(field("End Time").AsVariant());
            field("Tear Down Minutes").SetAsInteger(0);
        }
        if (h.Editing())
            h.Post();

        const QString room = h.FieldByName(RoomShortName).AsString();
        const vbase::TDateTime date = field("Function Date").AsDateTime();
        const double start = field("Start Time").AsFloat(), end = field("End Time").AsFloat();
        const double clientIn = field("Client In At").AsFloat(), clientOut = field("Client Out At").AsFloat();
        const int found = FindClientBookingInWindow(room, h.FieldByName(CustomerNumber).AsInteger(), date, start, end,
                                                    clientIn, clientOut);
        if (found > 0) {
            JoinBooking(h, found, isOrder);
            return;
        }
        if (found == 0 && BookingFromHeader(h, isOrder))
            return;
        // Reached also when a new booking could not be placed. The error ends the whole rebuild,
        // not just this header.
        throw velmoraException(HeaderName(h, isOrder) + QStringLiteral(" has a conflict with booking #") +
                               QString::number(HolderOfWindow(room, date, start, clientIn, clientOut, end)) +
                               QStringLiteral(". Cannot continue."));
    }

    static QString HeaderName(const moxTable& h, bool isOrder)
    {
        return isOrder ? QStringLiteral("Order #") + h.FieldByName(QStringLiteral("Order Number")).AsString()
                       : QStringLiteral("Quote #") + h.FieldByName(QStringLiteral("Quote Number")).AsString();
    }

    // An order turns the booking it joins into a confirmed one, while a quote leaves it as it is.
    // Marking again is needed just when that flag changes, so an already confirmed booking returns
    // early.
    void JoinBooking(moxTable& h, int number, bool isOrder)
    {
        h.Edit();
        h.FieldByName(BookingNumber).SetAsInteger(number);
        h.Post();
        m_bookings->Refresh();
        if (!isOrder || !m_bookings->Locate(BookingNumber, number) ||
            m_bookings->FieldByName(QStringLiteral("Confirmed")).AsBoolean())
            return;
        m_bookings->Edit();
        m_bookings->FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(true);
        m_bookings->Post();
        RemarkBooking(*m_bookings);
    }

    // Marked at once, so that the next header of the client in the window joins it.
    bool BookingFromHeader(moxTable& h, bool isOrder)
    {
        moxTable& b = *m_bookings;
        b.Insert();
        // The header's values are copied first, so the assignments below have the last word on the
        // fields they set.
        CopyHeaderToBooking(h, b);
        b.FieldByName(BookingNumber)
            .SetAsInteger(NextSequenceValue(RequireMainDatabase().db(), QStringLiteral("Room Booking Number")));
        b.FieldByName(QStringLiteral("Booking Type")).SetAsInteger(1);
        b.FieldByName(QStringLiteral("Confirmed")).SetAsBoolean(isOrder);
        b.FieldByName(QStringLiteral("Reference"))
            .SetAsString(h.FieldByName(QStringLiteral("Function Name")).AsString());
        b.FieldByName(QStringLiteral("Comment")).SetAsString(QString());
        // A subtotal of 5,000 less discounts of 500 and 250 gives 4,250 net, or 85 per guest for
        // 50 guests.
        const vbase::Currency net = h.FieldByName(QStringLiteral("Amount Sub Total")).AsCurrency() -
                                    h.FieldByName(QStringLiteral("Amount % Discounts")).AsCurrency() -
                                    h.FieldByName(QStringLiteral("Amount Flat Discount")).AsCurrency();
        const int guests = h.FieldByName(QStringLiteral("Expected Guest Total")).AsInteger();
        // Keeps the division away from 0 guests; without a net amount or guests both expected
        // revenue fields are 0.
        const bool withRevenue = net != vbase::Currency() && guests != 0;
        b.FieldByName(QStringLiteral("Exp Revenue Per Guest"))
            .SetAsCurrency(withRevenue ? net / guests : vbase::Currency());
        b.FieldByName(QStringLiteral("Exp Revenue Total")).SetAsCurrency(withRevenue ? net : vbase::Currency());
        b.FieldByName(QStringLiteral("Act Revenue Per Guest")).SetAsCurrency(vbase::Currency());
        b.FieldByName(QStringLiteral("Act Revenue Total")).SetAsCurrency(vbase::Currency());
        // Checked while the row is inserted but not posted, so cancelling leaves no booking
        // behind.
        if (!CanPlaceBooking(b)) {
            b.Cancel();
            return false;
        }
        b.Post();
        MarkBooking(b);
        // The header gets its number last, once the booking is posted and marked.
        h.Edit();
        h.FieldByName(BookingNumber).SetAsInteger(b.FieldByName(BookingNumber).AsInteger());
        h.Post();
        return true;
    }

    // The first booking marked in the window of the room itself, for the conflict message.
    int HolderOfWindow(const QString& room, vbase::TDateTime date, double start, double clientIn, double clientOut,
                       double end)
    {
        // For a window from 18:00 to 22:00 on one day the visit below gets minutes 1080 to 1319;
        // the end minute is not part of it.
        const BookingTimes t = BookingTimes::Of(date, start, clientIn, clientOut, end);
        moxTable& vectors = m_tables.BookVector;
        vectors.Refresh();
        int holder = 0;
        MinuteVector numbers;
        t.ForEachDay([&](vbase::TDateTime day, int from, int to) {
            // This search does not ignore letter case, hence the room's spelling from the file. A
            // day without a row holds nothing, and the walk goes on.
            if (!vectors.Locate(QStringLiteral("Date;Room Short Name"),
                                {vbase::Variant::FromDateTime(day), CanonicalRoom(m_tables, room)}))
                return true;
            ReadMinuteVector(vectors, QStringLiteral("Booking Numbers"), numbers);
            for (int m = from; m <= to && holder == 0; ++m)
                holder = numbers[m] > 0 ? numbers[m] : 0;
            // False stops the walk at the first day with a holder; if no day has one, the result
            // is 0.
            return holder == 0;
        });
        return holder;
    }

    RebuildProgress& m_progress;
    // Declared before m_bookings, whose initializer clones a table from it.
    TRoomBookSupportTables& m_tables;
    std::unique_ptr<moxTable> m_bookings;
    // The "Transaction Number"s of bookings the user agreed to remove.
    std::vector<int> m_refused;
    bool m_removeAll = false;
};

} // namespace

namespace vrooms {

RebuildCancelled::RebuildCancelled() : std::runtime_error(RebuildCancelledText)
{
}

// Returns an outcome for a refusal before the work starts; once Run is under way, a stop or a
// conflict leaves as an exception.
RebuildOutcome RebuildRoomBook(RebuildProgress& progress)
{
    // Declared first and so destroyed last: the lock is held until the rebuild's cursors and the
    // status text are done with.
    const ExclusiveSystem exclusive;
    if (!exclusive.Held())
        return RebuildOutcome::LockRefused;
    TMainDatabase& module = RequireMainDatabase();
    const int users = CountDatabaseUsers(module.db());
    if (users >= 2) {
        vbase::Ask(QStringLiteral("More than one user is working in the software (") + QString::number(users) +
                       QStringLiteral("). This function can only ") +
                       QStringLiteral("be run if you are the only user."),
                   vbase::NoticeKind::Information, vbase::Choices::Ok);
        return RebuildOutcome::OtherUsers;
    }
    if (!vbase::Confirm(QStringLiteral("Are you sure that you wish to proceed?")))
        return RebuildOutcome::NotConfirmed;
    // Created after the checks, so a run that never starts does not touch the status text.
    Status status(progress);
    Rebuild(progress).Run(status);
    // Clears the phase before the closing notice, which waits for the user.
    status.Phase(QString(), 0);
    vbase::Ask(QStringLiteral("Re-build complete."), vbase::NoticeKind::Information, vbase::Choices::Ok);
    return RebuildOutcome::Done;
}

} // namespace vrooms
