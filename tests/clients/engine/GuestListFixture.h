/*
 * Stores two orders and three clients on a new site and lets tests run the seating service and
 * read its tables. NewList starts a list and keeps its service in m_seating; ListField, Table and
 * ExpectSound use that pointer, so NewList has to come first. The readers open a fresh cursor each
 * time and so report what is stored, not what the service remembers. Everything turns the rows
 * into text for comparison, while ExpectSound asks the service which of its rules are broken.
 */
#pragma once

#include "clients/engine/GuestSeating.h"
#include "core/engine/velUserRights.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/clients/ClientsFixture.h"
#include "tests/support/RowSnapshot.h"

#include <QStringList>

#include <memory>

namespace vtest {

// A site with order 1207 (the Spring Gala on 1 June 2024, 130 guests expected), order 1300 with
// no guests expected, and three clients: 300 stored as Smith\John\Mr, 301 Jones with the contact
// Jones\Mary, 302 Brown.
class GuestListTest : public ClientsTest {
protected:
    static constexpr int Order = 1207;
    static constexpr int OtherOrder = 1300;
    // The transaction number of the row of order 1207, a different key from the order number. The
    // second order takes the next one, 5002.
    static constexpr int OrderRow = 5001;

    void SetUp() override
    {
        ClientsTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's function. Without this test
        // the rows below would be stored through a module that was never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The logged-in user lives outside the fixture, and tests change it to try out rights.
        m_savedUser = LoggedInUser();
        StoreRow(QStringLiteral("OrderHeaders.DB"), {{"Transaction Number", OrderRow},
                                                     {"Order Number", Order},
                                                     {"Function Date", FunctionDate()},
                                                     {"Function Name", "Spring Gala"},
                                                     {"Expected Guest Total", 130}});
        // This function is on 8 June 2024, a week after the other.
        StoreRow(QStringLiteral("OrderHeaders.DB"), {{"Transaction Number", OrderRow + 1},
                                                     {"Order Number", OtherOrder},
                                                     {"Function Date", FunctionDate() + 7},
                                                     {"Function Name", "Board Lunch"}});
        // The parts of the name are divided by backslashes, surname first; the guest made from it
        // is expected to be called Mr John Smith.
        StoreRow(QStringLiteral("ClientList.DB"), {{"Customer Number", 300}, {"Company Name", "Smith\\John\\Mr"}});
        StoreRow(QStringLiteral("ClientList.DB"),
                 {{"Customer Number", 301}, {"Company Name", "Jones"}, {"Primary Contact", "Jones\\Mary"}});
        StoreRow(QStringLiteral("ClientList.DB"), {{"Customer Number", 302}, {"Company Name", "Brown"}});
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        ClientsTest::TearDown();
    }

    // 18 days after the fixed today of 14 May, so a cut-off a few days earlier is still ahead.
    static vbase::TDateTime FunctionDate() { return vbase::EncodeDate(2024, 6, 1); }

    // A list for order 1207 with its seating service.
    vclients::GuestSeating& NewList()
    {
        // StartList answers 0 when it makes no list. The check is an EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        const int list = vclients::GuestSeating::StartList(Module(), Order);
        EXPECT_GT(list, 0);
        // A second call destroys the earlier service, and a reference to it from before is no
        // longer valid.
        m_seating = std::make_unique<vclients::GuestSeating>(Module(), list);
        return *m_seating;
    }
    vclients::GuestSeating& Seating() { return *m_seating; }

    // A counter of the list's row.
    qint64 ListField(const char* field)
    {
        // Reads the list held in m_seating, even when a test has built another service for a
        // second list. A date field comes back as its day number.
        vdb::Table lists(Db(), QStringLiteral("GuestLists.DB"));
        lists.Open();
        EXPECT_TRUE(lists.Locate(QStringLiteral("Transaction Number"), m_seating->List()));
        return lists.FieldByName(QString::fromLatin1(field)).AsInteger();
    }

    // A field of the row whose field key holds value.
    vbase::Variant Field(const QString& fileName, const QString& keys, const std::vector<vbase::Variant>& values,
                         const char* field)
    {
        vdb::Table rows(Db(), fileName);
        rows.Open();
        // Several keys are separated by semicolons, with the values in the same order. No match
        // gives a null value, which is how tests see that a row is gone.
        if (!rows.Locate(keys, values))
            return {};
        return rows.FieldByName(QString::fromLatin1(field)).AsVariant();
    }
    vbase::Variant Guest(int guest, const char* field)
    {
        return Field(QStringLiteral("GuestListGuests.DB"), QStringLiteral("Transaction Number"), {guest}, field);
    }
    vbase::Variant Host(int host, const char* field)
    {
        return Field(QStringLiteral("GuestListHosts.DB"), QStringLiteral("Transaction Number"), {host}, field);
    }
    // Table numbers start again in each list, so the list's number is part of the lookup.
    vbase::Variant Table(int table, const char* field)
    {
        return Field(QStringLiteral("GuestListTables.db"), QStringLiteral("Owner Transaction Number;Table Number"),
                     {m_seating->List(), table}, field);
    }

    // The host's guests, first made first, and their names.
    std::vector<int> GuestsOf(int host)
    {
        vdb::Table rows(Db(), QStringLiteral("GuestListGuests.DB"));
        rows.Open();
        std::vector<int> guests;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (rows.FieldByName(QStringLiteral("Host Transaction Number")).AsInteger() == host)
                guests.push_back(int(rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger()));
        }
        // The tests rely on this order when they take the first element as the guest made first;
        // the order of the file itself is not relied on.
        std::sort(guests.begin(), guests.end());
        return guests;
    }
    QStringList NamesOf(int host)
    {
        QStringList names;
        for (const int guest : GuestsOf(host))
            names << Guest(guest, "Guest Name").AsString();
        return names;
    }

    // Every row of the guest-list tables, for a before-and-after comparison.
    QStringList Everything()
    {
        // The order table is included because making tables also writes to the order. Changes in
        // other tables, such as the clients, do not show here.
        QStringList rows;
        for (const char* file :
             {"GuestLists.DB", "GuestListHosts.DB", "GuestListGuests.DB", "GuestListTables.db", "OrderHeaders.DB"}) {
            vdb::Table table(Db(), QString::fromLatin1(file));
            table.Open();
            for (table.First(); !table.Eof(); table.Next())
                rows << RowSnapshot(table, QString::fromLatin1(file));
        }
        return rows;
    }

    void ExpectSound()
    {
        const QStringList faults = m_seating->Violations();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }

    TLoggedInUser m_savedUser;
    std::unique_ptr<vclients::GuestSeating> m_seating;
};

} // namespace vtest
