#pragma once

#include "platform/base/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TMainDatabase;

namespace vrooms {
class VoidReasonProvider;
}

// The seating rules of one guest list: its tables, its hosts (parties) and their guests with the
// table and seat each one holds. Every change is one transaction under the list's named lock, the
// checks inside it, and ends by counting every counter again from the rows it governs, so two
// users on one list never share a seat and a counter never drifts from its rows. A change that
// fails leaves every row as it was. The windows call these; none of them writes a counter itself.
namespace vclients {

inline constexpr char GuestListsRight[] = "Guest Lists";

enum class HostStatus { Attending = 0, WaitListed = 1, Cancelled = 2, NoShow = 3 };

// What the seat check found for a guest, a table and a seat.
enum class SeatCheck {
    Free,       // nobody sits there
    OwnSeat,    // the guest sits there already
    Taken,      // another guest of the list sits there
    NoTable,    // the list has no such table
    AboveTotal, // the table has fewer seats
    TableFull,  // no seat of the table is free (only when the seat is left to the search)
};

inline bool SeatAllowed(SeatCheck check)
{
    return check == SeatCheck::Free || check == SeatCheck::OwnSeat;
}

// The cut-off date: days before the function date; with no date (the days reach it) the day
// after it, so a list without a date is cut off at day 1.
vbase::TDateTime CutOffDate(vbase::TDateTime functionDate, int days);

// The quick list's figures: a head table and count tables of seats each, capacity seats in all.
// Seats per table below 1 derive no tables (the quick list refuses them); the count never goes
// below 0.
struct QuickTableFigures {
    int head = 0;
    int seats = 0;
    int count = 0;
    int capacity = 0;
};
// Enough tables for every expected guest (a remainder takes one more table).
QuickTableFigures QuickTablesForGuests(int head, int seats, int expectedGuests);
// As many whole tables as a capacity typed holds.
QuickTableFigures QuickTablesForCapacity(int head, int seats, int capacity);
// The capacity of head and count tables of seats each.
QuickTableFigures QuickTablesForCount(int head, int seats, int count);

class GuestSeating final {
public:
    // "Expected Guest Total", "<<not named>>" and so on when the list names no valid order.
    static constexpr char NotNamed[] = "<<not named>>";

    GuestSeating(TMainDatabase& module, int list);
    int List() const { return m_list; }
    // The named lock of the list's seating.
    static QString LockKey(int list);

    // A new list for the order (0: none chosen yet), with the cut-off days of the site setting;
    // its Transaction Number. An order another list names already gives a list with no order
    // (ChooseOrder then says why).
    static int StartList(TMainDatabase& module, int orderNumber);
    // The list takes the order: true when it is a live order no other list names. Otherwise the
    // list is left without one ("<<not named>>", no date, maximum 0).
    bool ChooseOrder(int orderNumber);
    void SetCutOffDays(int days);

    // Tables. AddTable gives the new table's number.
    int AddTable();
    void RemoveTable(int table);
    void ResizeTable(int table, int seats);

    // Guests of the list, by Transaction Number. seat 0 leaves the seat to the search.
    SeatCheck CheckSeat(int guest, int table, int seat);
    // Seats the guest (unseating it first); nothing changes unless the check allows it.
    SeatCheck Seat(int guest, int table, int seat);
    void Unseat(int guest);
    // Seats the guest at the table on its first free seat, then every unseated member of its
    // party there while seats remain. The check of the guest's own seat.
    SeatCheck SeatParty(int guest, int table);
    void DeleteGuest(int guest);

    // Hosts. A new host of the status with the client (0: none yet) and that many guests.
    int AddHost(HostStatus status, int customer, int guestCount);
    void ChangeHostStatus(int host, HostStatus status);
    // An attending host voided: a no show from the cut-off date on, else cancelled.
    HostStatus VoidHost(int host, vbase::TDateTime today);
    // A wait-listed host and its guests go.
    void RemoveWaitListed(int host);
    // The host brings count guests: rows added up to it; rows beyond it go only while the host
    // is attending. Party Size follows.
    void SetGuestCount(int host, int count);
    // One more "Guest of" member; its Transaction Number.
    int AddGuestOf(int host);
    // The host's client: the host's name and every guest row named after the old client follow.
    void SetClient(int host, int customer);

    // The host's own order, for host charges: its Transaction Number, made by the order editor
    // ("Contracts" level 2).
    void SetHostOrder(int host, int order);
    // Before the host's client is cleared: its own order is voided with a reason ("Contracts"
    // level 3) and the host no longer names it. False when the user gave no reason; raises, naming
    // why, when the right is missing or the order holds deposits. True at once without an order.
    bool VoidHostOrder(int host, vrooms::VoidReasonProvider& reasons);

    // The quick list: the head table and count tables of seats each, after the list's tables or
    // in their place. Seats per table below 1 is refused.
    struct QuickTables {
        int head = 0;
        int seats = 0;
        int count = 0;
        bool removeExisting = false;
    };
    void GenerateTables(const QuickTables& plan);

    // Every counter of the list counted again from its rows (each change does this itself).
    void Recount();
    // What is wrong with the list's rows and counters: empty when every rule holds.
    QStringList Violations();

    // Runs between a change's writes and its counting, inside its transaction (tests make it
    // fail there to see the change undone).
    std::function<void()> BeforeRecount;

private:
    void Change(int level, const QString& what, const std::function<void()>& work);
    void RecountRows();
    void ReleaseGuests(const QString& where, const std::vector<std::pair<QString, qint64>>& params);
    SeatCheck Check(int guest, int table, int seat);
    SeatCheck SeatInside(int guest, int table, int seat);
    void SetGuestCountInside(int host, int count);
    void WriteHostOrder(int host, int order);
    int AddGuestRow(int host, const QString& name);
    QString ClientName(int customer, bool preferContact);

    TMainDatabase& m_module;
    int m_list;
};

} // namespace vclients
