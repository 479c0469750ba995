#pragma once

#include "platform/db/Field.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "tests/core/velCascadeTestFixture.h"
#include "tests/core/velNamedLocksTestSupport.h"
#include "tests/support/RowSnapshot.h"
#include "tests/support/TestStorage.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <type_traits>

namespace vtest {

struct Times {
    double start, clientIn, clientOut, end;
};

// The void-reason dialog answered from the test; nothing is the user cancelling it.
class ScriptedVoidReasons final : public vrooms::VoidReasonProvider {
public:
    std::optional<vrooms::VoidReason> answer = vrooms::VoidReason{4, QStringLiteral("client cancelled")};
    int asked = 0;
    std::optional<vrooms::VoidReason> AskVoidReason() override
    {
        ++asked;
        return answer;
    }
};

inline double At(int hour, int minute = 0)
{
    return vbase::EncodeTime(hour, minute);
}

// A site with rooms, bookings and their vectors, built in code, on the storage of the parameter
// (the storage, or the storage and a case of a table of cases); the engine's named locks wait the
// scripted way.
template <typename Param = Storage>
class RoomBookTestOn : public NamedLocksTest, public ::testing::WithParamInterface<Param> {
protected:
    const vbase::TDateTime m_date = vbase::EncodeDate(2024, 6, 12);

    void SetUp() override
    {
        if (WithProgramCopy())
            m_copy = StartProgramCopy(SiteLocation());
        NamedLocksTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_support = std::make_unique<TRoomBookSupportTables>(Module());
        if (m_copy) {
            ASSERT_EQ(m_copy->Ask("open ALICE"), "ok");
        }
    }

    Storage SiteStorage() const override
    {
        if constexpr (std::is_same_v<Param, Storage>)
            return this->GetParam();
        else
            return std::get<0>(this->GetParam());
    }
    const auto& Case() const { return std::get<1>(this->GetParam()); }
    void TearDown() override
    {
        if (m_copy) {
            EXPECT_EQ(m_copy->Ask("close"), "ok");
            EXPECT_EQ(m_copy->Wait(), 0);
            m_copy.reset();
        }
        m_support.reset();
        NamedLocksTest::TearDown();
    }

    // A second copy of the program on the site (m_copy, see StartProgramCopy), open as ALICE.
    virtual bool WithProgramCopy() const { return false; }

    void Store(const QString& tableFileName, const RowValues& values) { StoreRow(Db(), tableFileName, values); }

    void StoreRoom(const QString& room, const QStringList& booksOut = {}, const RowValues& more = {})
    {
        RowValues values{{QStringLiteral("Transaction Number"), ++m_rooms},
                         {QStringLiteral("Room Short Name"), room},
                         {QStringLiteral("Include In Room Book"), true}};
        values += more;
        Store(QStringLiteral("RoomList.DB"), values);
        for (const QString& other : booksOut)
            Store(QStringLiteral("RoomAlsoBooksList.db"),
                  {{QStringLiteral("Owner Room Short Name"), room}, {QStringLiteral("Books Out Room"), other}});
    }

public:
    // The fields of a booking of the room on the date.
    static RowValues BookingValues(int number, const QString& room, const Times& t, int customer, vbase::TDateTime date)
    {
        using vbase::Variant;
        return {{QStringLiteral("Booking Number"), number},
                {QStringLiteral("Room Short Name"), room},
                {QStringLiteral("Function Date"), Variant::FromDateTime(date)},
                {QStringLiteral("Time Start"), Variant::FromDateTime(t.start)},
                {QStringLiteral("Time Client In"), Variant::FromDateTime(t.clientIn)},
                {QStringLiteral("Time Client Out"), Variant::FromDateTime(t.clientOut)},
                {QStringLiteral("Time End"), Variant::FromDateTime(t.end)},
                {QStringLiteral("Booking Type"), 1},
                {QStringLiteral("Confirmed"), true},
                {QStringLiteral("Customer Number"), customer}};
    }

protected:
    // Stored past every rule, without marks.
    void StoreBooking(int number, const QString& room, const Times& t, int customer = 100)
    {
        RowValues values{{QStringLiteral("Transaction Number"), 1000 + number}};
        values += BookingValues(number, room, t, customer, m_date);
        Store(QStringLiteral("RoomBook.DB"), values);
    }

    // A booking table of a form, as the booking editor has one.
    moxTable& Bookings()
    {
        if (!m_bookings)
            m_bookings = FormTable(Module().Bookings);
        m_bookings->Refresh();
        return *m_bookings;
    }

    // A new booking placed through the engine and posted as its callers do; its number.
    int Add(const QString& room, const Times& t, int customer = 100, QString* message = nullptr, int dayOffset = 0)
    {
        moxTable& bookings = Bookings();
        bookings.Insert();
        AssignFields(bookings, BookingValues(0, room, t, customer, m_date + dayOffset));
        QString text;
        if (!AddRoomBooking(bookings, text)) {
            bookings.Cancel();
            if (message)
                *message = text;
            return 0;
        }
        bookings.Post();
        return bookings.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    }

    // Positions the form's booking table on the booking and puts it into edit.
    moxTable& EditBooking(int number)
    {
        moxTable& bookings = Bookings();
        EXPECT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), number));
        bookings.Edit();
        return bookings;
    }

    void SetCustomer(int number, int customer)
    {
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), number));
        bookings.Edit();
        bookings.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customer);
        bookings.Post();
    }

    void Remark(int number)
    {
        vdb::Table bookings(Db(), QStringLiteral("RoomBook.DB"));
        bookings.Open();
        ASSERT_TRUE(bookings.Locate(QStringLiteral("Booking Number"), number));
        RemarkBooking(bookings);
    }

    // The minute of the room's vector on the day dayOffset from the function date; 0 without one.
    std::int32_t Minute(const QString& room, int dayOffset, const char* vector, int minute)
    {
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        if (!vectors.Locate(QStringLiteral("Date;Room Short Name"),
                            {vbase::Variant::FromDateTime(m_date + dayOffset), room}))
            return 0;
        const QByteArray bytes = vectors.FieldByName(QString::fromLatin1(vector)).AsBytes();
        return bytes.size() >= 4 * (minute + 1) ? qFromLittleEndian<qint32>(bytes.constData() + 4 * minute) : 0;
    }

    // Minutes of the room's vectors that hold anything, by day offset and minute.
    int MarkedMinutes(const QString& room)
    {
        vdb::Table vectors(Db(), QStringLiteral("RoomBookVectors.DB"));
        vectors.Open();
        int marked = 0;
        for (vectors.First(); !vectors.Eof(); vectors.Next()) {
            if (vectors.FieldByName(QStringLiteral("Room Short Name")).AsString() != room)
                continue;
            for (const char* name : {"Booking Numbers", "Customer Numbers", "Booking Types", "Confirmed"}) {
                const QByteArray bytes = vectors.FieldByName(QString::fromLatin1(name)).AsBytes();
                for (int m = 0; m + 4 <= bytes.size(); m += 4)
                    marked += qFromLittleEndian<qint32>(bytes.constData() + m) != 0 ? 1 : 0;
            }
        }
        return marked;
    }

    // Every row of the tables the engine writes and of the more files given, a line each, field by
    // field, blobs as hex.
    std::string Snapshot(std::initializer_list<const char*> moreFiles = {})
    {
        QStringList rows;
        QStringList files{"RoomBookVectors.DB",
                          "RoomBook.DB",
                          "RoomBookRegister.DB",
                          "OrderHeaders.DB",
                          "QuoteHeaders.DB",
                          "OrderHeadersRegister.DB",
                          "QuoteHeadersRegister.DB",
                          "DetailLines.DB",
                          "Counters.DB",
                          "Locks.db"};
        for (const char* file : moreFiles)
            files << QString::fromLatin1(file);
        for (const QString& file : files) {
            vdb::Table table(Db(), file);
            table.Open();
            for (table.First(); !table.Eof(); table.Next()) {
                // Drawn by the callers' new records themselves, not by the engine.
                if (table.FindField(QStringLiteral("Name")) &&
                    table.FieldByName(QStringLiteral("Name")).AsString() == QLatin1String("Transaction Number"))
                    continue;
                rows << RowSnapshot(table, file);
            }
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }

    std::unique_ptr<ForkedProcess> m_copy;
    std::unique_ptr<TRoomBookSupportTables> m_support;
    int m_rooms = 0;
    moxTable* m_bookings = nullptr;
};

using RoomBookTest = RoomBookTestOn<>;

} // namespace vtest
