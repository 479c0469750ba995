/*
 * Keeps one guest list's tables, hosts, guests and stored counters in step in the database. Nearly
 * all writing goes through Change, which checks the user's right, takes the list's named lock,
 * opens a transaction, runs the work and recounts before committing; StartList, which has no list
 * yet, does its own locking. SeatInside, SetGuestCountInside, AddGuestRow, ReleaseGuests and
 * RecountRows take no lock and rely on running within Change. Table 0 with seat 0 means a guest
 * has no seat. Violations recomputes the same rules from the rows and reports differences without
 * writing.
 */
#include "clients/engine/GuestSeating.h"

#include "components/data/mxTable.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <map>
#include <set>

namespace vclients {

namespace {

using Params = std::vector<std::pair<QString, qint64>>;

const QString TransactionNumber = QStringLiteral("Transaction Number");

// Params carries whole numbers only; texts and dates are set on the query directly by the methods
// that need them.
void Bind(vdb::Query& query, const Params& params)
{
    for (const auto& [name, value] : params)
        query.SetParam(name, vbase::Variant(value));
}

void Exec(vdb::Database& db, const QString& sql, const Params& params)
{
    vdb::Query query(db);
    query.SetSql(sql);
    Bind(query, params);
    query.ExecSql();
}

// The first column of every row.
std::vector<qint64> Column(vdb::Database& db, const QString& sql, const Params& params)
{
    vdb::Query query(db);
    query.SetSql(sql);
    Bind(query, params);
    query.Open();
    std::vector<qint64> values;
    // The column is fetched by the name the query reports, so an unnamed expression such as
    // COUNT(*) or MAX(...) works as well as a plain column.
    const QString first = query.FieldNames().value(0);
    for (; !query.Eof(); query.Next())
        values.push_back(query.Value(first).AsInteger());
    return values;
}

// No row gives 0, so a caller cannot tell a missing row from a stored 0. Those that must know
// check the row separately, as ReadHost does.
qint64 Scalar(vdb::Database& db, const QString& sql, const Params& params)
{
    const std::vector<qint64> values = Column(db, sql, params);
    return values.empty() ? 0 : values.front();
}

// Two columns as a map: key -> value.
std::map<qint64, qint64> Pairs(vdb::Database& db, const QString& sql, const Params& params)
{
    vdb::Query query(db);
    query.SetSql(sql);
    Bind(query, params);
    query.Open();
    // If a key comes twice, the value of the later row replaces the earlier one.
    std::map<qint64, qint64> pairs;
    const QStringList names = query.FieldNames();
    for (; !query.Eof(); query.Next())
        pairs[query.Value(names[0]).AsInteger()] = query.Value(names[1]).AsInteger();
    return pairs;
}

// Releases a semaphore at the end of the scope but does not acquire it: construct it only after
// AcquireSemaphore has succeeded. It cannot be copied, since a copy would release the same key a
// second time.
class ListLock final {
public:
    ListLock(vcore::NamedLocks& locks, QString key) : m_locks(locks), m_key(std::move(key)) {}
    ~ListLock() { m_locks.ReleaseSemaphore(m_key); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    vcore::NamedLocks& m_locks;
    QString m_key;
};

// Holds whatever keys LockHeaderNumber adds to the list and releases them together at the end of
// the scope. It is created before locking, so keys are released even if a later step throws.
class OrderLockList final {
public:
    explicit OrderLockList(vcore::NamedLocks& locks) : m_locks(locks) {}
    ~OrderLockList() { m_locks.ReleaseSemaphores(keys); }
    OrderLockList(const OrderLockList&) = delete;
    OrderLockList& operator=(const OrderLockList&) = delete;
    QStringList keys;

private:
    vcore::NamedLocks& m_locks;
};

// Indexed by right level. Entry 0 is only a filler, as levels 1 to 3 are the ones asked for.
const char* const LevelWork[] = {"", "view guest lists", "change guest lists", "delete from guest lists"};

// Throws when the right is missing, so code after a call may take it as granted. The level also
// indexes LevelWork and must stay within 1 to 3.
void RequireRight(int level)
{
    if (!UserHasRight(QString::fromLatin1(GuestListsRight), quint8(level)))
        throw velmoraException(QStringLiteral("You may not %1: that needs \"Guest Lists\" level %2.")
                                   .arg(QLatin1String(LevelWork[level]))
                                   .arg(level));
}

// A row posted through the central table's rules (defaults, Transaction Number).
class NewRow final {
public:
    NewRow(TMainDatabase& module, moxTable& central) : m_table(module.db(), central.TableName())
    {
        // The link to the central table is made before the row is begun, so its defaults are in
        // place when Insert runs.
        m_table.SetMonitor(&central);
        m_table.Open();
        m_table.Insert();
    }
    NewRow& Set(const char* field, const vbase::Variant& value)
    {
        m_table.FieldByName(QString::fromLatin1(field)).SetAsVariant(value);
        return *this;
    }
    // The number is read after posting, because the central rules supply it. A table without that
    // column gives 0.
    int Post()
    {
        m_table.Post();
        const vdb::Field* number = m_table.FindField(TransactionNumber);
        return number ? int(number->AsInteger()) : 0;
    }

private:
    moxTable m_table;
};

// The defaults describe a missing order: found is false and the expected guests are 0, which
// RecountRows uses as the maximum as it stands.
struct OrderFacts {
    bool found = false;
    int transactionNumber = 0;
    vbase::TDateTime functionDate = 0;
    QString functionName;
    int expectedGuests = 0;
};

// Zero or a negative number means the list has no order, and the database is not asked.
OrderFacts FindOrder(vdb::Database& db, int orderNumber)
{
    OrderFacts facts;
    if (orderNumber <= 0)
        return facts;
    vdb::Query query(db);
    query.SetSql(QStringLiteral("SELECT \"Transaction Number\", \"Function Date\", \"Function Name\", "
                                "\"Expected Guest Total\" FROM OrderHeaders WHERE \"Order Number\" = :Order"));
    query.SetParam(QStringLiteral("Order"), orderNumber);
    query.Open();
    if (query.Eof())
        return facts;
    facts.found = true;
    facts.transactionNumber = int(query.Value(TransactionNumber).AsInteger());
    facts.functionDate = query.Value(QStringLiteral("Function Date")).AsFloat();
    facts.functionName = query.Value(QStringLiteral("Function Name")).AsString();
    facts.expectedGuests = int(query.Value(QStringLiteral("Expected Guest Total")).AsInteger());
    return facts;
}

// Another list than except that names the order.
bool OrderHasOtherList(vdb::Database& db, int orderNumber, int except)
{
    // StartList passes 0 for except, as its list does not exist yet; ChooseOrder passes its own
    // list, so choosing the same order again is allowed.
    return Scalar(db,
                  QStringLiteral("SELECT COUNT(*) FROM GuestLists WHERE \"Order Number\" = :Order "
                                 "AND \"Transaction Number\" <> :List"),
                  {{QStringLiteral("Order"), orderNumber}, {QStringLiteral("List"), except}}) > 0;
}

// Starting lists and choosing their orders: one at a time on the site, so two users never give
// one order two lists.
const QString OrderChoiceLock = QStringLiteral("GUEST LIST ORDERS");

} // namespace

// Works on whole days: a function at 45000.75 with 10 days gives 45000 - 10 = 44990. If the days
// reach back to day 0 or beyond, the result is the day after the function, so no date at or below
// zero comes out. No function date and 0 days give 0 + 1 = 1.
vbase::TDateTime CutOffDate(vbase::TDateTime functionDate, int days)
{
    const double day = std::floor(functionDate);
    return days >= day ? day + 1 : day - days;
}

// A negative count becomes 0 tables. Capacity is the seats of all other tables plus the head
// table: head 8, seats 10 and count 5 give 10 * 5 + 8 = 58.
QuickTableFigures QuickTablesForCount(int head, int seats, int count)
{
    const int tables = std::max(count, 0);
    return {.head = head, .seats = seats, .count = tables, .capacity = std::max(seats, 0) * tables + head};
}

// Rounds up, so everyone fits. With head 8, seats 10 and 95 guests, 87 remain: 87 / 10 = 8, the
// remainder 7 adds one, and 9 tables hold 98. If the head table already holds them all, as with 5
// guests, the rest is -3, which divides to 0 with no positive remainder, so there are no other
// tables.
QuickTableFigures QuickTablesForGuests(int head, int seats, int expectedGuests)
{
    // Prevents a division by zero; without usable seats there are no other tables.
    if (seats < 1)
        return QuickTablesForCount(head, seats, 0);
    const int rest = expectedGuests - head;
    return QuickTablesForCount(head, seats, rest / seats + (rest % seats > 0 ? 1 : 0));
}

// Rounds down, the opposite of QuickTablesForGuests: a wanted capacity of 95 with head 8 and seats
// 10 gives 87 / 10 = 8 tables, and the figures come back with capacity 88. A negative result is
// raised to 0 by QuickTablesForCount.
QuickTableFigures QuickTablesForCapacity(int head, int seats, int capacity)
{
    if (seats < 1)
        return QuickTablesForCount(head, seats, 0);
    return QuickTablesForCount(head, seats, (capacity - head) / seats);
}

GuestSeating::GuestSeating(TMainDatabase& module, int list) : m_module(module), m_list(list)
{
}

// The list number is part of the key, so users working on different lists do not wait for each
// other.
QString GuestSeating::LockKey(int list)
{
    return QStringLiteral("GUEST LIST ") + QString::number(list);
}

// The frame around a change of this list. The parameter what begins the message shown when the
// lock is not obtained, so it should read well before "was not done". Work reports a failure by
// throwing, which skips the recount and the commit.
void GuestSeating::Change(int level, const QString& what, const std::function<void()>& work)
{
    // Checked before the lock, so a user without the right neither waits nor makes others wait.
    RequireRight(level);
    vcore::NamedLocks& locks = m_module.Locks();
    const QString key = LockKey(m_list);
    if (!locks.AcquireSemaphore(nullptr, key, QStringLiteral("Waiting for another user to change this guest list.")))
        throw velmoraException(QStringLiteral("%1 was not done: another user is changing this guest list.").arg(what));
    // Declared before the transaction and so destroyed after it: the next user gets the lock only
    // when this transaction has ended.
    const ListLock held(locks, key);
    vdb::Transaction transaction(m_module.db());
    work();
    // An optional hook that runs inside the transaction, after the work and before the counters
    // are rebuilt, so whatever it writes is counted too.
    if (BeforeRecount)
        BeforeRecount();
    // Recounting before the commit makes the changed rows and their counters take effect together.
    RecountRows();
    transaction.Commit();
}

// Returns the new list's number, or 0 without writing when the order is unknown or already has a
// list. A missing right or a lock that was not obtained throws instead.
int GuestSeating::StartList(TMainDatabase& module, int orderNumber)
{
    RequireRight(2);
    vcore::NamedLocks& locks = module.Locks();
    if (!locks.AcquireSemaphore(nullptr, OrderChoiceLock,
                                QStringLiteral("Waiting for another user to start a guest list.")))
        throw velmoraException(QStringLiteral("The guest list was not started: another user is starting one."));
    // Taken before the order is examined and kept past the commit. Otherwise two users could both
    // find the order free and each start a list for it.
    const ListLock held(locks, OrderChoiceLock);
    vdb::Database& db = module.db();
    const OrderFacts order = FindOrder(db, orderNumber);
    if (!order.found || OrderHasOtherList(db, orderNumber, 0))
        return 0;
    vdb::Transaction transaction(db);
    // The program-wide setting is copied into the list. From then on ChooseOrder and SetCutOffDays
    // work from the list's own number of days.
    const int days = VelmoraGlobals::Instance().GuestListCutOff;
    // A list without tables takes its maximum from the order, the same rule RecountRows applies,
    // so the new row needs no recount in this respect.
    const int list = NewRow(module, module.GuestLists)
                         .Set("Order Number", orderNumber)
                         .Set("Function Date", vbase::Variant(double(order.functionDate)))
                         .Set("Function Name", order.functionName)
                         .Set("Cancellation Cut Off Days", days)
                         .Set("Cancellation Cut Off Date", vbase::Variant(double(CutOffDate(order.functionDate, days))))
                         .Set("Guests Maximum", order.expectedGuests)
                         .Post();
    transaction.Commit();
    // Done after the commit, so the central table can read the new row.
    module.GuestLists.Refresh();
    return list;
}

// Returns false, with nothing changed, when the order is unknown or belongs to another list. The
// name and date are copied from the order, and the cut-off date is worked out again from the new
// function date.
bool GuestSeating::ChooseOrder(int orderNumber)
{
    vcore::NamedLocks& locks = m_module.Locks();
    RequireRight(2);
    if (!locks.AcquireSemaphore(nullptr, OrderChoiceLock,
                                QStringLiteral("Waiting for another user to start a guest list.")))
        throw velmoraException(QStringLiteral("The order was not chosen: another user is choosing one."));
    // The order choice lock is the outer one and Change takes the list's lock inside it. Code that
    // needs both must keep this order, or two users could wait for each other.
    const ListLock held(locks, OrderChoiceLock);
    vdb::Database& db = m_module.db();
    const OrderFacts order = FindOrder(db, orderNumber);
    if (!order.found || OrderHasOtherList(db, orderNumber, m_list))
        return false;
    Change(2, QStringLiteral("Choosing the order"), [&] {
        // Read inside Change, so a concurrent change of the days cannot slip in between reading
        // and updating.
        const int days = int(Scalar(db,
                                    QStringLiteral("SELECT \"Cancellation Cut Off Days\" FROM GuestLists "
                                                   "WHERE \"Transaction Number\" = :List"),
                                    {{QStringLiteral("List"), m_list}}));
        vdb::Query query(db);
        query.SetSql(QStringLiteral("UPDATE GuestLists SET \"Order Number\" = :Order, \"Function Date\" = :Date, "
                                    "\"Function Name\" = :Name, \"Cancellation Cut Off Date\" = :CutOff "
                                    "WHERE \"Transaction Number\" = :List"));
        query.SetParam(QStringLiteral("Order"), orderNumber);
        query.SetParam(QStringLiteral("Date"), vbase::Variant(double(order.functionDate)));
        query.SetParam(QStringLiteral("Name"), order.functionName);
        query.SetParam(QStringLiteral("CutOff"), vbase::Variant(double(CutOffDate(order.functionDate, days))));
        query.SetParam(QStringLiteral("List"), m_list);
        query.ExecSql();
    });
    return true;
}

// The days and the date derived from them are stored together, so they cannot drift apart. A
// function on day 45000 with 14 days is stored with cut-off day 44986.
void GuestSeating::SetCutOffDays(int days)
{
    Change(2, QStringLiteral("Changing the cut-off days"), [&] {
        vdb::Database& db = m_module.db();
        vdb::Query read(db);
        read.SetSql(QStringLiteral("SELECT \"Function Date\" FROM GuestLists WHERE \"Transaction Number\" = :List"));
        read.SetParam(QStringLiteral("List"), m_list);
        read.Open();
        // If the list has vanished, the date is 0 and the update below finds no row; RecountRows
        // then throws, so nothing is committed.
        const double date = read.Eof() ? 0 : read.Value(QStringLiteral("Function Date")).AsFloat();
        vdb::Query query(db);
        query.SetSql(QStringLiteral("UPDATE GuestLists SET \"Cancellation Cut Off Days\" = :Days, "
                                    "\"Cancellation Cut Off Date\" = :CutOff WHERE \"Transaction Number\" = :List"));
        query.SetParam(QStringLiteral("Days"), days);
        query.SetParam(QStringLiteral("CutOff"), vbase::Variant(double(CutOffDate(date, days))));
        query.SetParam(QStringLiteral("List"), m_list);
        query.ExecSql();
    });
}

// Tables.

int GuestSeating::AddTable()
{
    int number = 0;
    Change(2, QStringLiteral("Adding a table"), [&] {
        vdb::Database& db = m_module.db();
        const Params list{{QStringLiteral("List"), m_list}};
        // Numbering continues from the highest number, so gaps left by removed tables are not
        // filled: after tables 1, 2 and 4 comes table 5.
        const int last = int(
            Scalar(db,
                   QStringLiteral(
                       "SELECT MAX(\"Table Number\") FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
                   list));
        // These values hold for the first table of a list. A later one copies the seats of the
        // highest-numbered table, so a run of equal tables needs its size entered once.
        int seats = VelmoraGlobals::Instance().GuestListSeatsPerTable;
        QString description = QStringLiteral("Head Table");
        if (last > 0) {
            seats = int(Scalar(
                db,
                QStringLiteral(
                    "SELECT \"Total Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
                {{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), last}}));
            description = QStringLiteral("Table #") + QString::number(last + 1);
        }
        number = last + 1;
        NewRow(m_module, m_module.Tables)
            .Set("Owner Transaction Number", m_list)
            .Set("Table Number", number)
            .Set("Description", description)
            .Set("Total Seats", seats)
            .Set("Assigned Seats", 0)
            .Post();
    });
    // Set inside the work, so it is the number of a table that has been committed; a failure
    // leaves by exception.
    return number;
}

// Other tables keep their numbers, so guests seated there are not affected. Needs level 3, as it
// deletes.
void GuestSeating::RemoveTable(int table)
{
    Change(3, QStringLiteral("Removing table ") + QString::number(table), [&] {
        const Params at{{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}};
        // Guests are unseated before the table goes; otherwise they would point to a table the
        // list does not have, which Violations reports.
        ReleaseGuests(QStringLiteral("\"Table Number\" = :Table"), at);
        Exec(
            m_module.db(),
            QStringLiteral(
                "DELETE FROM GuestListTables WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
            at);
    });
}

// Seat numbers are not shifted. With guests on seats 1, 2 and 9, a change to 8 seats unseats only
// the guest on seat 9, since 3 guests fit; a change to 2 seats unseats all three, leaving the user
// to decide who sits there.
void GuestSeating::ResizeTable(int table, int seats)
{
    // Refused before the lock is taken. A size of 0 is allowed and unseats everyone at the table.
    if (seats < 0)
        throw velmoraException(QStringLiteral("A table cannot have fewer than 0 seats."));
    Change(2, QStringLiteral("Changing the seats of table ") + QString::number(table), [&] {
        vdb::Database& db = m_module.db();
        const Params at{{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}};
        // Counted inside Change, so no guest can be seated by another user of this list between
        // the count and the update.
        const qint64 seated = Scalar(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
            at);
        if (seated > seats) {
            ReleaseGuests(QStringLiteral("\"Table Number\" = :Table"), at);
        } else {
            // Fewer seats than guests would leave some on seats the table no longer has.
            ReleaseGuests(
                QStringLiteral("\"Table Number\" = :Table AND \"Seat Number\" > :Seats"),
                {{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}, {QStringLiteral("Seats"), seats}});
        }
        Exec(
            db,
            QStringLiteral(
                "UPDATE GuestListTables SET \"Total Seats\" = :Seats WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
            {{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}, {QStringLiteral("Seats"), seats}});
    });
}

// Seats.

SeatCheck GuestSeating::Check(int guest, int table, int seat)
{
    // Decides without writing, and the order of tests matters: first the table, then the seat
    // against its size, and only then who holds it. Seat 0 or less asks whether the table has room
    // at all.
    vdb::Database& db = m_module.db();
    const Params at{{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}};
    vdb::Query tables(db);
    tables.SetSql(QStringLiteral(
        "SELECT \"Total Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"));
    Bind(tables, at);
    tables.Open();
    // Table 0 means unseated, so it can never be a target even if a row carried that number.
    if (table < 1 || tables.Eof())
        return SeatCheck::NoTable;
    const int total = int(tables.Value(QStringLiteral("Total Seats")).AsInteger());
    if (seat > total)
        return SeatCheck::AboveTotal;
    // Maps each occupied seat to the guest holding it.
    const std::map<qint64, qint64> taken = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Seat Number\", \"Transaction Number\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
        at);
    if (seat < 1) {
        // A seat the guest holds already counts as room. With 3 seats, 1 and 2 held by others and
        // 3 by this guest, the answer is Free; with 3 held by someone else it is TableFull.
        for (int free = 1; free <= total; ++free) {
            const auto holder = taken.find(free);
            if (holder == taken.end() || holder->second == guest)
                return SeatCheck::Free;
        }
        return SeatCheck::TableFull;
    }
    const auto holder = taken.find(seat);
    if (holder == taken.end())
        return SeatCheck::Free;
    // Telling the guest's own seat from someone else's lets a repeated request for the same seat
    // be answered without calling it taken.
    return holder->second == guest ? SeatCheck::OwnSeat : SeatCheck::Taken;
}

SeatCheck GuestSeating::CheckSeat(int guest, int table, int seat)
{
    // No lock is held, so the answer can be outdated by the time the user acts on it. Seat checks
    // again inside Change before writing.
    RequireRight(1);
    return Check(guest, table, seat);
}

// Seats one guest within a running Change. A refused seat is returned as a result with nothing
// written, while a host's wrong status throws and ends the whole change. Seat 0 or less takes the
// first seat that Check allows.
SeatCheck GuestSeating::SeatInside(int guest, int table, int seat)
{
    vdb::Database& db = m_module.db();
    // The guest row repeats its host's status, so the host need not be read. ChangeHostStatus has
    // to keep both equal for this test to hold.
    const qint64 status = Scalar(
        db,
        QStringLiteral(
            "SELECT \"Status\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Guest"),
        {{QStringLiteral("List"), m_list}, {QStringLiteral("Guest"), guest}});
    if (status != qint64(HostStatus::Attending))
        throw velmoraException(QStringLiteral("Only guests of attending hosts are given seats."));
    if (seat < 1) {
        // Tries seats upward and ends at the latest one past the table's size. With 2 seats held
        // by others, 1 and 2 give Taken, 3 gives AboveTotal, and the caller gets TableFull. Other
        // refusals, such as NoTable, are passed on unchanged.
        for (seat = 1;; ++seat) {
            const SeatCheck check = Check(guest, table, seat);
            if (SeatAllowed(check))
                break;
            if (check != SeatCheck::Taken)
                return check == SeatCheck::AboveTotal ? SeatCheck::TableFull : check;
        }
    }
    // Needed for a seat the caller named; for one found by the loop it confirms the same answer
    // and gives the value to return.
    const SeatCheck check = Check(guest, table, seat);
    if (!SeatAllowed(check))
        return check;
    Exec(db,
         QStringLiteral("UPDATE GuestListGuests SET \"Table Number\" = :Table, \"Seat Number\" = :Seat "
                        "WHERE \"Transaction Number\" = :Guest"),
         {{QStringLiteral("Table"), table}, {QStringLiteral("Seat"), seat}, {QStringLiteral("Guest"), guest}});
    return check;
}

// A refusal does not throw, so Change still recounts and commits, and the caller must look at the
// result to learn whether the guest was seated.
SeatCheck GuestSeating::Seat(int guest, int table, int seat)
{
    SeatCheck check = SeatCheck::NoTable;
    Change(2, QStringLiteral("Seating the guest"), [&] { check = SeatInside(guest, table, seat); });
    return check;
}

void GuestSeating::Unseat(int guest)
{
    Change(2, QStringLiteral("Unseating the guest"), [&] {
        // A guest without a seat is not touched, as ReleaseGuests skips rows at table 0. The guest
        // stays on the list and in the party size.
        ReleaseGuests(QStringLiteral("\"Transaction Number\" = :Guest"),
                      {{QStringLiteral("List"), m_list}, {QStringLiteral("Guest"), guest}});
    });
}

// Seats the given guest first, then the host's other guests at the same table while there is room.
// The result speaks for the first guest only. With 3 free seats and 5 unseated guests, the given
// one and two others sit down, and two stay unseated.
SeatCheck GuestSeating::SeatParty(int guest, int table)
{
    SeatCheck check = SeatCheck::NoTable;
    Change(2, QStringLiteral("Seating the party"), [&] {
        check = SeatInside(guest, table, 0);
        // If the chosen guest gets no seat, the rest of the party is left alone.
        if (!SeatAllowed(check))
            return;
        vdb::Database& db = m_module.db();
        const int host = int(
            Scalar(db,
                   QStringLiteral(
                       "SELECT \"Host Transaction Number\" FROM GuestListGuests WHERE \"Transaction Number\" = :Guest"),
                   {{QStringLiteral("Guest"), guest}}));
        // Only guests without a seat are taken, so those already placed at another table stay
        // there. The order by names, with the number as a tie-breaker, decides who gets the last
        // seats.
        const std::vector<qint64> unseated = Column(
            db,
            QStringLiteral(
                "SELECT \"Transaction Number\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Host Transaction Number\" = :Host AND \"Table Number\" <= 0 "
                "ORDER BY \"Host Name\", \"Guest Name\", \"Transaction Number\""),
            {{QStringLiteral("List"), m_list}, {QStringLiteral("Host"), host}});
        for (const qint64 member : unseated) {
            // All members ask for the same table, so the first refusal ends the search instead of
            // repeating it for everyone left.
            if (!SeatAllowed(SeatInside(int(member), table, 0)))
                break;
        }
    });
    return check;
}

void GuestSeating::DeleteGuest(int guest)
{
    Change(3, QStringLiteral("Deleting the guest"), [&] {
        vdb::Database& db = m_module.db();
        const Params id{{QStringLiteral("List"), m_list}, {QStringLiteral("Guest"), guest}};
        // Read before the deletion, which removes the only row that links the guest to the host.
        const qint64 host = Scalar(
            db,
            QStringLiteral(
                "SELECT \"Host Transaction Number\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Guest"),
            id);
        Exec(
            db,
            QStringLiteral(
                "DELETE FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Guest"),
            id);
        // The party size follows the deletion, and the condition keeps it from falling below 0.
        Exec(db,
             QStringLiteral("UPDATE GuestListHosts SET \"Party Size\" = \"Party Size\" - 1 "
                            "WHERE \"Transaction Number\" = :Host AND \"Party Size\" > 0"),
             {{QStringLiteral("Host"), host}});
    });
}

// Unseats the list's guests the condition picks (":List" is the list).
void GuestSeating::ReleaseGuests(const QString& where, const Params& params)
{
    // The condition becomes part of the SQL text, so callers pass fixed text and put values into
    // params, which must include "List". Table and seat are set to 0 together because that pair is
    // what marks a guest as unseated.
    Exec(
        m_module.db(),
        QStringLiteral(
            "UPDATE GuestListGuests SET \"Table Number\" = 0, \"Seat Number\" = 0 WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" <> 0 AND ") +
            where,
        params);
}

// Hosts.

QString GuestSeating::ClientName(int customer, bool preferContact)
{
    // Gives an empty name for a customer not on file. With preferContact the primary contact is
    // used unless it is blank, and then the company name; without it, the company name comes back
    // even if a contact exists.
    vdb::Query query(m_module.db());
    query.SetSql(QStringLiteral(
        "SELECT \"Company Name\", \"Primary Contact\" FROM ClientList WHERE \"Customer Number\" = :Customer"));
    query.SetParam(QStringLiteral("Customer"), customer);
    query.Open();
    if (query.Eof())
        return {};
    const QString contact = query.Value(QStringLiteral("Primary Contact")).AsString();
    if (preferContact && !contact.trimmed().isEmpty())
        return contact;
    return query.Value(QStringLiteral("Company Name")).AsString();
}

namespace {

struct HostRow {
    bool found = false;
    int status = 0;
    int customer = 0;
    QString name;
    int partySize = 0;
};

// Reads the host only if it belongs to the given list and throws if it does not. Some callers
// ignore the result and call it just for that test, since their updates would otherwise quietly
// match no row.
HostRow ReadHost(vdb::Database& db, int list, int host)
{
    vdb::Query query(db);
    query.SetSql(QStringLiteral("SELECT \"Status\", \"Customer Number\", \"Host Name\", \"Party Size\" FROM "
                                "GuestListHosts WHERE \"Owner Transaction Number\" = :List AND "
                                "\"Transaction Number\" = :Host"));
    query.SetParam(QStringLiteral("List"), list);
    query.SetParam(QStringLiteral("Host"), host);
    query.Open();
    HostRow row;
    if (query.Eof())
        throw velmoraException(QStringLiteral("The host is no longer on this guest list."));
    row.found = true;
    row.status = int(query.Value(QStringLiteral("Status")).AsInteger());
    row.customer = int(query.Value(QStringLiteral("Customer Number")).AsInteger());
    row.name = query.Value(QStringLiteral("Host Name")).AsString();
    row.partySize = int(query.Value(QStringLiteral("Party Size")).AsInteger());
    return row;
}

// SetClient recognises such rows by the words "Guest of" at their start, so the wording must be
// changed in both places or not at all.
QString GuestOf(const QString& hostName)
{
    return QStringLiteral("Guest of ") + ReverseBackslashParts(hostName);
}

} // namespace

// The new guest takes over the host's name and status and starts unseated. The host's party size
// is not touched, so each caller has to update it.
int GuestSeating::AddGuestRow(int host, const QString& name)
{
    const HostRow row = ReadHost(m_module.db(), m_list, host);
    return NewRow(m_module, m_module.Guests)
        .Set("Owner Transaction Number", m_list)
        .Set("Host Transaction Number", host)
        .Set("Host Name", row.name)
        .Set("Guest Name", name)
        .Set("Table Number", 0)
        .Set("Seat Number", 0)
        .Set("Status", row.status)
        .Post();
}

int GuestSeating::AddHost(HostStatus status, int customer, int guestCount)
{
    // Tested before Change, so a missing client costs no lock.
    if (customer <= 0)
        throw velmoraException(QStringLiteral("A host needs a client: choose the host's client first."));
    int host = 0;
    Change(2, QStringLiteral("Adding the host"), [&] {
        // The host row comes first because the guest rows need its number.
        host = NewRow(m_module, m_module.Hosts)
                   .Set("Owner Transaction Number", m_list)
                   .Set("Status", int(status))
                   .Set("Customer Number", customer)
                   .Set("Host Name", ClientName(customer, false))
                   .Set("Wait List Priority", status == HostStatus::WaitListed ? 99 : 0)
                   .Post();
        // Creates the guest rows and writes the party size in the same transaction, so the host is
        // not committed without them. A negative count becomes 0, which gives a host with no
        // guests.
        SetGuestCountInside(host, std::max(guestCount, 0));
    });
    return host;
}

// Moves the host and all its guests to the new status together. Each move unseats the guests, even
// one back to attending, so they have to be seated again.
void GuestSeating::ChangeHostStatus(int host, HostStatus status)
{
    Change(2, QStringLiteral("Moving the host"), [&] {
        vdb::Database& db = m_module.db();
        // Called for its check alone: it throws if the host has left this list.
        ReadHost(db, m_list, host);
        const Params id{
            {QStringLiteral("List"), m_list}, {QStringLiteral("Host"), host}, {QStringLiteral("Status"), int(status)}};
        Exec(
            db,
            QStringLiteral(
                "UPDATE GuestListGuests SET \"Status\" = :Status, \"Table Number\" = 0, "
                "\"Seat Number\" = 0 WHERE \"Owner Transaction Number\" = :List AND \"Host Transaction Number\" = :Host"),
            id);
        // The priority is set again on each move: 99 on entering the wait list and 0 elsewhere, so
        // an earlier priority does not survive a move.
        Exec(db,
             QStringLiteral("UPDATE GuestListHosts SET \"Status\" = :Status, \"Wait List Priority\" = :Priority "
                            "WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Host"),
             {{QStringLiteral("List"), m_list},
              {QStringLiteral("Host"), host},
              {QStringLiteral("Status"), int(status)},
              {QStringLiteral("Priority"), status == HostStatus::WaitListed ? 99 : 0}});
    });
}

// Before the cut-off day the host counts as cancelled; on that day or later, as a no-show. With
// cut-off day 44990, a call at 44989.9 is cut to 44989 and cancels, and one at 44990.1 gives a
// no-show. The user's right is checked in ChangeHostStatus.
HostStatus GuestSeating::VoidHost(int host, vbase::TDateTime today)
{
    vdb::Query query(m_module.db());
    query.SetSql(
        QStringLiteral("SELECT \"Cancellation Cut Off Date\" FROM GuestLists WHERE \"Transaction Number\" = :List"));
    query.SetParam(QStringLiteral("List"), m_list);
    query.Open();
    const vbase::Variant cutOff =
        query.Eof() ? vbase::Variant() : query.Value(QStringLiteral("Cancellation Cut Off Date"));
    // Without a stored date the fallback is CutOffDate(0, 0), which is day 1, so any present-day
    // date lands on the no-show side.
    const double cutOffDay = cutOff.IsNullOrEmpty() ? CutOffDate(0, 0) : std::floor(cutOff.AsFloat());
    const HostStatus status = std::floor(today) >= cutOffDay ? HostStatus::NoShow : HostStatus::Cancelled;
    ChangeHostStatus(host, status);
    return status;
}

void GuestSeating::RemoveWaitListed(int host)
{
    Change(3, QStringLiteral("Removing the host from the wait list"), [&] {
        vdb::Database& db = m_module.db();
        // Tested again under the lock, because another user may have moved the host off the wait
        // list since it was shown.
        if (ReadHost(db, m_list, host).status != int(HostStatus::WaitListed))
            throw velmoraException(QStringLiteral("The host is no longer on the wait list."));
        const Params id{{QStringLiteral("List"), m_list}, {QStringLiteral("Host"), host}};
        // Guests go before their host, and both in one transaction, so no guest is left without a
        // host.
        Exec(
            db,
            QStringLiteral(
                "DELETE FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Host Transaction Number\" = :Host"),
            id);
        Exec(
            db,
            QStringLiteral(
                "DELETE FROM GuestListHosts WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Host"),
            id);
    });
}

// Brings the guest rows to the wanted count and stores it as the party size. It runs within
// Change. For an attending host with 5 rows and a count of 3, the two rows with the highest
// numbers are deleted.
void GuestSeating::SetGuestCountInside(int host, int count)
{
    vdb::Database& db = m_module.db();
    const HostRow row = ReadHost(db, m_list, host);
    const Params id{{QStringLiteral("List"), m_list}, {QStringLiteral("Host"), host}};
    std::vector<qint64> rows = Column(
        db,
        QStringLiteral(
            "SELECT \"Transaction Number\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Host Transaction Number\" = :Host "
            "ORDER BY \"Transaction Number\""),
        id);
    // Surplus rows are deleted only for attending hosts. The list is ordered by number, so taking
    // from the back removes the highest numbers first.
    if (int(rows.size()) > count && row.status == int(HostStatus::Attending)) {
        for (; int(rows.size()) > count; rows.pop_back())
            Exec(db, QStringLiteral("DELETE FROM GuestListGuests WHERE \"Transaction Number\" = :Guest"),
                 {{QStringLiteral("Guest"), rows.back()}});
    }
    // The first guest of an empty party is the client in person, named after the contact or,
    // without one, the company. A new host with a count of 3 thus gets this row and two "Guest of"
    // rows. A count of 0 adds none.
    if (int(rows.size()) < count && rows.empty() && row.customer > 0)
        rows.push_back(AddGuestRow(host, ReverseBackslashParts(ClientName(row.customer, true))));
    while (int(rows.size()) < count)
        rows.push_back(AddGuestRow(host, GuestOf(row.name)));
    Exec(
        db,
        QStringLiteral(
            "UPDATE GuestListHosts SET \"Party Size\" = :Count WHERE \"Owner Transaction Number\" = :List AND \"Transaction Number\" = :Host"),
        {{QStringLiteral("List"), m_list}, {QStringLiteral("Host"), host}, {QStringLiteral("Count"), count}});
}

void GuestSeating::SetGuestCount(int host, int count)
{
    // A negative count is ignored without an error, before any right is checked or lock taken.
    if (count < 0)
        return;
    Change(2, QStringLiteral("Changing the guest count"), [&] { SetGuestCountInside(host, count); });
}

int GuestSeating::AddGuestOf(int host)
{
    int guest = 0;
    Change(2, QStringLiteral("Adding a guest"), [&] {
        const HostRow row = ReadHost(m_module.db(), m_list, host);
        // Cancelled and no-show hosts get no new guests. The status is read under the lock, so it
        // is the current one.
        if (row.status != int(HostStatus::Attending) && row.status != int(HostStatus::WaitListed))
            throw velmoraException(QStringLiteral("Guests are added only to attending and wait-listed hosts."));
        guest = AddGuestRow(host, GuestOf(row.name));
        // Uses the size read earlier in the same Change, so two users adding guests at once cannot
        // both count from the same figure.
        Exec(m_module.db(),
             QStringLiteral("UPDATE GuestListHosts SET \"Party Size\" = :Size WHERE \"Transaction Number\" = :Host"),
             {{QStringLiteral("Host"), host}, {QStringLiteral("Size"), row.partySize + 1}});
    });
    return guest;
}

// Gives the host another client and renames the guest rows that were named automatically, while
// names typed by hand stay. Seats, statuses and existing rows are kept.
void GuestSeating::SetClient(int host, int customer)
{
    if (customer <= 0)
        throw velmoraException(QStringLiteral("A host needs a client: choose the host's client first."));
    Change(2, QStringLiteral("Changing the host's client"), [&] {
        vdb::Database& db = m_module.db();
        const HostRow row = ReadHost(db, m_list, host);
        const QString company = ClientName(customer, false);
        // The rows named after the old client, as they were made: its contact or its company.
        QStringList oldNames{ReverseBackslashParts(row.name)};
        // The old names have to be collected before the renaming starts, and from the customer
        // number read before the host row is updated.
        if (row.customer > 0)
            oldNames << ReverseBackslashParts(ClientName(row.customer, true));
        const QString ownName = ReverseBackslashParts(ClientName(customer, true));
        vdb::Query client(db);
        client.SetSql(QStringLiteral("UPDATE GuestListHosts SET \"Customer Number\" = :Customer, \"Host Name\" = :Name "
                                     "WHERE \"Transaction Number\" = :Host"));
        client.SetParam(QStringLiteral("Customer"), customer);
        client.SetParam(QStringLiteral("Name"), company);
        client.SetParam(QStringLiteral("Host"), host);
        client.ExecSql();
        moxTable guests(db, m_module.Guests.TableName());
        guests.SetMonitor(&m_module.Guests);
        // The range below is given as list and host number, so it needs this index. The loop
        // changes names only, which leaves each posted row within the range.
        guests.SetIndexName(QStringLiteral("by Host Number"));
        guests.Open();
        guests.SetRange({m_list, host}, {m_list, host});
        if (guests.IsEmpty()) {
            // A host without guest rows gets at least one. This comes after the host's update,
            // because SetGuestCountInside reads the host again and so uses the new client's names.
            SetGuestCountInside(host, std::max(row.partySize, 1));
            return;
        }
        for (guests.First(); !guests.Eof(); guests.Next()) {
            vdb::Field& guestName = guests.FieldByName(QStringLiteral("Guest Name"));
            const QString name = guestName.AsString();
            guests.Edit();
            // A row bearing the old contact or company takes the new client's own name; one
            // starting with "Guest of" takes the new company; any other name is kept. Case is
            // ignored in both tests. The host name beneath is replaced in every row.
            if (oldNames.contains(name, Qt::CaseInsensitive))
                guestName.SetAsString(ownName);
            else if (name.startsWith(QStringLiteral("Guest of"), Qt::CaseInsensitive))
                guestName.SetAsString(GuestOf(company));
            guests.FieldByName(QStringLiteral("Host Name")).SetAsString(company);
            guests.Post();
        }
    });
}

// Asks for the right to make orders in addition to the guest list right, which WriteHostOrder
// checks through Change.
void GuestSeating::SetHostOrder(int host, int order)
{
    if (!UserHasRight(QStringLiteral("Contracts"), 2))
        throw velmoraException(QStringLiteral("You may not make orders: that needs \"Contracts\" level 2."));
    WriteHostOrder(host, order);
}

// Separate from SetHostOrder so that VoidHostOrder, which checks other rights, can clear the link.
// An order of 0 means the host has none.
void GuestSeating::WriteHostOrder(int host, int order)
{
    Change(2, QStringLiteral("Giving the host its order"), [&] {
        ReadHost(m_module.db(), m_list, host);
        Exec(m_module.db(),
             QStringLiteral("UPDATE GuestListHosts SET \"Order Number\" = :Order WHERE \"Transaction Number\" = :Host"),
             {{QStringLiteral("Order"), order}, {QStringLiteral("Host"), host}});
    });
}

// Returns true once the host has no order, also when it had none to begin with, and false when the
// voiding was not carried out. Missing rights and deposits throw, and in those cases the host
// keeps its order.
bool GuestSeating::VoidHostOrder(int host, vrooms::VoidReasonProvider& reasons)
{
    RequireRight(2);
    // The column is called "Order Number" but holds the order's Transaction Number, as the Locate
    // below uses it. The number shown to the user is read from the order itself.
    const int order = int(Scalar(m_module.db(),
                                 QStringLiteral("SELECT \"Order Number\" FROM GuestListHosts WHERE "
                                                "\"Transaction Number\" = :Host"),
                                 {{QStringLiteral("Host"), host}}));
    if (order <= 0)
        return true;
    moxTable orders(m_module.db(), m_module.Orders.TableName());
    orders.SetMonitor(&m_module.Orders);
    orders.Open();
    // An order that cannot be found needs no voiding, so only the host's link to it is cleared.
    if (orders.Locate(TransactionNumber, order)) {
        const QString number = orders.FieldByName(QStringLiteral("Order Number")).AsString();
        if (!UserHasRight(QStringLiteral("Contracts"), 3))
            throw velmoraException(QStringLiteral("The host keeps its client: voiding its order #%1 needs "
                                                  "\"Contracts\" level 3.")
                                       .arg(number));
        // Tested before voiding begins, so an order that holds deposits is left entirely
        // unchanged.
        if (!orders.FieldByName(QStringLiteral("Amount Deposit Total")).AsCurrency().IsZero())
            throw velmoraException(
                QStringLiteral("The host keeps its client: its order #%1 holds deposits and is not voided.")
                    .arg(number));
        if (!VoidHeaderWithBooking(orders, reasons, vrooms::Allowed::Yes))
            return false;
    }
    // Reached only after the voiding succeeded or the order was not found, so a live order does
    // not lose its host.
    WriteHostOrder(host, 0);
    return true;
}

// The quick list.

void GuestSeating::GenerateTables(const QuickTables& plan)
{
    // Both checks come before any lock or deletion, so a plan that is refused leaves the existing
    // tables in place. The seats must be at least 1 even if the plan asks for a head table alone.
    if (plan.seats < 1)
        throw velmoraException(QStringLiteral("\"Seats Per Table (Other)\" must be at least 1: no tables were made."));
    if (plan.head < 0 || plan.count < 0)
        throw velmoraException(QStringLiteral("Seats and table counts cannot be negative: no tables were made."));
    vdb::Database& db = m_module.db();
    const OrderFacts order = FindOrder(
        db,
        int(Scalar(db, QStringLiteral("SELECT \"Order Number\" FROM GuestLists WHERE \"Transaction Number\" = :List"),
                   {{QStringLiteral("List"), m_list}})));
    // Created outside Change, so the order stays locked until the new tables and the order's head
    // table figure have been committed.
    OrderLockList orderLocks(m_module.Locks());
    // The order is written only when there is a head table, so without one, or without an order,
    // it is not locked.
    if (plan.head > 0 && order.found && !LockHeaderNumber(order.transactionNumber, orderLocks.keys))
        throw velmoraException(QStringLiteral("No tables were made: another user is changing the order."));
    Change(2, QStringLiteral("Making the tables"), [&] {
        const Params list{{QStringLiteral("List"), m_list}};
        int next = 1;
        if (plan.removeExisting) {
            // With all tables gone every seated guest is released, and numbering starts again at
            // 1.
            Exec(db, QStringLiteral("DELETE FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"), list);
            ReleaseGuests(QStringLiteral("\"Table Number\" > 0"), list);
        } else {
            // Kept tables keep their numbers, and new ones follow the highest. With tables 1 to 3,
            // a head table and two others become 4, 5 and 6.
            next =
                1 +
                int(Scalar(
                    db,
                    QStringLiteral(
                        "SELECT MAX(\"Table Number\") FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
                    list));
        }
        // Shares one running number between the head table and the others. It is raised after the
        // row is posted, so a description built from next in the call matches the table's number.
        const auto addTable = [&](const QString& description, int seats) {
            NewRow(m_module, m_module.Tables)
                .Set("Owner Transaction Number", m_list)
                .Set("Table Number", next)
                .Set("Description", description)
                .Set("Total Seats", seats)
                .Set("Assigned Seats", 0)
                .Post();
            ++next;
        };
        // A head size of 0 means no head table, and the order's figure then stays as it was.
        if (plan.head > 0) {
            addTable(QStringLiteral("Head Table"), plan.head);
            if (order.found) {
                // Refused with "Record locked by <user>." while the order is open in an editor.
                Exec(db,
                     QStringLiteral("UPDATE OrderHeaders SET \"Expected Guest HeadTbl\" = :Head "
                                    "WHERE \"Transaction Number\" = :Order"),
                     {{QStringLiteral("Head"), plan.head}, {QStringLiteral("Order"), order.transactionNumber}});
            }
        }
        for (int table = 0; table < plan.count; ++table)
            addTable(QStringLiteral("Table ") + QString::number(next), plan.seats);
    });
}

// Counting.

void GuestSeating::Recount()
{
    // The work is empty because Change itself recounts after it; this only repairs counters that
    // no longer match the rows.
    Change(2, QStringLiteral("Counting the guest list"), [] {});
}

// Rebuilds the assigned seats of each table and the list's eight totals from the rows, writing
// only values that differ. It runs at the end of each Change, so it sees the uncommitted work.
void GuestSeating::RecountRows()
{
    vdb::Database& db = m_module.db();
    const Params list{{QStringLiteral("List"), m_list}};
    const std::map<qint64, qint64> assigned = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Table Number\", \"Assigned Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
        list);
    // Selects the same rows as the query above within one transaction, so each table in assigned
    // has an entry here and seats.at cannot fail.
    const std::map<qint64, qint64> seats = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Table Number\", \"Total Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
        list);
    const std::map<qint64, qint64> seated = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Table Number\", COUNT(*) FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" > 0 GROUP BY \"Table Number\""),
        list);
    qint64 totalSeats = 0;
    qint64 totalAssigned = 0;
    for (const auto& [table, stored] : assigned) {
        const auto found = seated.find(table);
        // A table nobody sits at has no row in the grouped count and so counts 0. If table 2
        // stores 4 and five guests sit there, it is updated to 5.
        const qint64 count = found == seated.end() ? 0 : found->second;
        totalSeats += seats.at(table);
        totalAssigned += count;
        if (count != stored)
            Exec(
                db,
                QStringLiteral(
                    "UPDATE GuestListTables SET \"Assigned Seats\" = :Count WHERE \"Owner Transaction Number\" = :List AND \"Table Number\" = :Table"),
                {{QStringLiteral("List"), m_list}, {QStringLiteral("Table"), table}, {QStringLiteral("Count"), count}});
    }
    // Guests by their host's status; a guest with no status is attending, as the Guests tab shows it.
    const std::map<qint64, qint64> byStatus =
        Pairs(db,
              QStringLiteral("SELECT h.\"Status\", COUNT(*) FROM GuestListGuests g, GuestListHosts h WHERE "
                             "g.\"Owner Transaction Number\" = :List AND h.\"Transaction Number\" = "
                             "g.\"Host Transaction Number\" GROUP BY h.\"Status\""),
              list);
    const auto statusCount = [&byStatus](HostStatus status) {
        const auto found = byStatus.find(qint64(status));
        return found == byStatus.end() ? 0 : found->second;
    };
    const qint64 order = Scalar(
        db, QStringLiteral("SELECT \"Order Number\" FROM GuestLists WHERE \"Transaction Number\" = :List"), list);
    // Without tables the maximum is the order's expected guests, or 0 without an order. As soon as
    // one table exists, the seats decide.
    const qint64 maximum = assigned.empty() ? FindOrder(db, int(order)).expectedGuests : totalSeats;
    const std::vector<std::pair<const char*, qint64>> counters{
        {"Guests Total", statusCount(HostStatus::Attending)},
        {"Guests Wait Listed", statusCount(HostStatus::WaitListed)},
        {"Guests Cancelled", statusCount(HostStatus::Cancelled)},
        {"Guests No Shows", statusCount(HostStatus::NoShow)},
        {"Guests Maximum", maximum},
        {"Total Tables", qint64(assigned.size())},
        {"Total Seats", totalSeats},
        {"Total Seats Assigned", totalAssigned}};
    vdb::Query read(db);
    QStringList names;
    // The quoted names are used both to read the old values and to build the update, so they keep
    // the order of counters.
    for (const auto& [name, value] : counters)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(name));
    read.SetSql(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM GuestLists WHERE \"Transaction Number\" = :List"));
    Bind(read, list);
    read.Open();
    // Ends the change by exception if the list was deleted meanwhile, so no rows are committed for
    // a list that is gone.
    if (read.Eof())
        throw velmoraException(QStringLiteral("The guest list is no longer on file."));
    QStringList changed;
    Params values = list;
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const QString name = QString::fromLatin1(counters[i].first);
        const vbase::Variant stored = read.Value(name);
        // A null counter is always written, even when the new value is 0, so blank counters are
        // filled in.
        if (!stored.IsNull() && stored.AsInteger() == counters[i].second)
            continue;
        // The parameter is named after the position in counters. If only "Guests Total" and "Total
        // Seats" differ, the update sets them from :C0 and :C6.
        const QString param = QStringLiteral("C") + QString::number(i);
        changed << names[int(i)] + QStringLiteral(" = :") + param;
        values.emplace_back(param, counters[i].second);
    }
    // The read is finished before the same row is updated.
    read.Close();
    // An update without assignments would not be valid SQL, and an unchanged list needs no write.
    if (!changed.isEmpty())
        Exec(db,
             QStringLiteral("UPDATE GuestLists SET ") + changed.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE \"Transaction Number\" = :List"),
             values);
}

// Checks the stored data against the rules kept above and returns one text for each breach; an
// empty result means none was found. It takes no lock and changes nothing, so changes made by
// others while it reads can show up as breaches.
QStringList GuestSeating::Violations()
{
    vdb::Database& db = m_module.db();
    QStringList faults;
    const auto fault = [&faults](const QString& text) { faults << text; };
    const Params list{{QStringLiteral("List"), m_list}};
    vdb::Query listRow(db);
    listRow.SetSql(QStringLiteral("SELECT * FROM GuestLists WHERE \"Transaction Number\" = :List"));
    Bind(listRow, list);
    listRow.Open();
    // Without the list row there is nothing to compare with, so this is the only breach reported.
    if (listRow.Eof())
        return {QStringLiteral("the list is not on file")};
    const auto stored = [&listRow](const char* name) { return listRow.Value(QString::fromLatin1(name)).AsInteger(); };
    const int order = int(stored("Order Number"));
    if (order > 0 && OrderHasOtherList(db, order, m_list))
        fault(QStringLiteral("another list names order %1").arg(order));

    // Each guest is looked up here by its host number, so a guest whose host is on another list
    // counts as having no host.
    std::map<qint64, qint64> hostStatus = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Transaction Number\", \"Status\" FROM GuestListHosts WHERE \"Owner Transaction Number\" = :List"),
        list);
    const std::map<qint64, qint64> seats = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Table Number\", \"Total Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
        list);
    const std::map<qint64, qint64> assigned = Pairs(
        db,
        QStringLiteral(
            "SELECT \"Table Number\", \"Assigned Seats\" FROM GuestListTables WHERE \"Owner Transaction Number\" = :List"),
        list);
    vdb::Query guests(db);
    guests.SetSql(
        QStringLiteral("SELECT \"Transaction Number\", \"Host Transaction Number\", \"Table Number\", "
                       "\"Seat Number\", \"Status\" FROM GuestListGuests WHERE \"Owner Transaction Number\" = :List"));
    Bind(guests, list);
    guests.Open();
    // Holds the pairs of table and seat met so far. A pair that cannot be inserted again is a seat
    // with two guests.
    std::set<std::pair<qint64, qint64>> taken;
    std::map<qint64, qint64> seatedAt;
    std::map<qint64, qint64> byStatus;
    for (; !guests.Eof(); guests.Next()) {
        const qint64 id = guests.Value(TransactionNumber).AsInteger();
        const qint64 host = guests.Value(QStringLiteral("Host Transaction Number")).AsInteger();
        const qint64 table = guests.Value(QStringLiteral("Table Number")).AsInteger();
        const qint64 seat = guests.Value(QStringLiteral("Seat Number")).AsInteger();
        const qint64 status = guests.Value(QStringLiteral("Status")).AsInteger();
        const auto owner = hostStatus.find(host);
        if (owner == hostStatus.end()) {
            fault(QStringLiteral("guest %1 has no host on the list").arg(id));
            // Leaves out the remaining tests and the counts, as both depend on the host's status.
            continue;
        }
        // Counts by the host's status and not the guest's own, as RecountRows does, so both reach
        // the same totals even when the two differ.
        ++byStatus[owner->second];
        if (status != owner->second)
            fault(QStringLiteral("guest %1 has status %2, its host %3").arg(id).arg(status).arg(owner->second));
        // Only 0 for both means unseated. A guest with table 2 and seat 0 goes on and is reported
        // for having seat 0 of table 2.
        if (table == 0 && seat == 0)
            continue;
        ++seatedAt[table];
        if (owner->second != int(HostStatus::Attending))
            fault(QStringLiteral("guest %1 is seated though its host is not attending").arg(id));
        if (!seats.contains(table))
            fault(QStringLiteral("guest %1 sits at table %2, which the list has not").arg(id).arg(table));
        else if (seat < 1 || seat > seats.at(table))
            fault(QStringLiteral("guest %1 has seat %2 of table %3").arg(id).arg(seat).arg(table));
        if (!taken.insert({table, seat}).second)
            fault(QStringLiteral("two guests share seat %1 of table %2").arg(seat).arg(table));
    }
    qint64 totalSeats = 0;
    qint64 totalAssigned = 0;
    for (const auto& [table, count] : assigned) {
        totalSeats += seats.at(table);
        // A table without guests has no entry yet; the access creates one with 0, which is the
        // count wanted.
        totalAssigned += seatedAt[table];
        if (count != seatedAt[table])
            fault(QStringLiteral("table %1 counts %2 assigned seats for %3 guests")
                      .arg(table)
                      .arg(count)
                      .arg(seatedAt[table]));
    }
    // Compares a stored counter with the figure from the rows and names both in the text, so a
    // difference can be traced.
    const auto expect = [&](const char* name, qint64 value) {
        if (stored(name) != value)
            fault(QStringLiteral("%1 is %2, the rows give %3").arg(QLatin1String(name)).arg(stored(name)).arg(value));
    };
    expect("Total Tables", qint64(seats.size()));
    expect("Total Seats", totalSeats);
    expect("Total Seats Assigned", totalAssigned);
    // The figures 0 to 3 are the status numbers of attending, wait-listed, cancelled and no-show
    // hosts. A status without any guests gives 0.
    expect("Guests Total", byStatus[0]);
    expect("Guests Wait Listed", byStatus[1]);
    expect("Guests Cancelled", byStatus[2]);
    expect("Guests No Shows", byStatus[3]);
    // Follows the rule in RecountRows: the order's expected guests while there are no tables, the
    // sum of seats otherwise. The two must be changed together.
    expect("Guests Maximum", seats.empty() ? FindOrder(db, order).expectedGuests : totalSeats);
    return faults;
}

} // namespace vclients
