#pragma once

#include "components/data/mxTable.h"
#include "core/engine/NamedLocks.h"
#include "orders/windows/velVoidReasonForm.h"
#include "platform/base/DateTime.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "tests/core/velNamedLocksTestSupport.h"
#include "tests/orders/windows/OrderEditorFixture.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <memory>
#include <string>

namespace vtest {

// The editor kinds once more, for the same cases on PostgreSQL.
inline const vorders::OrderEditorKind& ContractKindOnServer()
{
    static const vorders::OrderEditorKind kind = vorders::ContractKind();
    return kind;
}
inline const vorders::OrderEditorKind& QuoteKindOnServer()
{
    static const vorders::OrderEditorKind kind = vorders::QuoteKind();
    return kind;
}

inline auto EditorKindsOnBothStorages()
{
    return ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind(), &ContractKindOnServer(),
                             &QuoteKindOnServer());
}

struct EditorKindName {
    std::string operator()(const ::testing::TestParamInfo<const vorders::OrderEditorKind*>& info) const
    {
        const bool server = info.param == &ContractKindOnServer() || info.param == &QuoteKindOnServer();
        return std::string(info.param->isOrder ? "Contract" : "Quote") + (server ? "_Postgres" : "_Sqlite");
    }
};

// The order editors with the room-book engine, a lock wait that never waits and the run's
// void-reason dialog; a function in the Hall on 12 June 2024 from 18:00 to 23:00 with an hour of
// setup and half an hour of tear-down.
class OrderSavingTest : public OrderEditorTest {
protected:
    const vbase::TDateTime m_date = vbase::EncodeDate(2024, 6, 12);

    Storage SiteStorage() const override
    {
        return GetParam() == &ContractKindOnServer() || GetParam() == &QuoteKindOnServer() ? Storage::Postgres
                                                                                           : Storage::Sqlite;
    }

    void SetUp() override
    {
        OrderEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_support = std::make_unique<TRoomBookSupportTables>(Module());
        Wait(0);
        m_voidReason = std::make_unique<TVoidReasonForm>();
        // The totals panel calculates on show and before every post: one definition without taxes.
        InsertRow(
            "TaxDefinitions.DB",
            {{"Effective Date", vbase::EncodeDate(2020, 1, 1)}, {"Tax 1 Enabled", false}, {"Tax 2 Enabled", false}});
        Module().TaxDefs.SetIndexName(QStringLiteral("by Reverse Effective Date"));
        Module().TaxDefs.Refresh();
    }

    void TearDown() override
    {
        m_stored.reset();
        m_editor.reset();
        m_voidReason.reset();
        m_support.reset();
        OrderEditorTest::TearDown();
    }

    // The next lock waits go this way: stop after that many pauses, or never (-1).
    ScriptedLockWait& Wait(int stopAfterPauses)
    {
        auto wait = std::make_unique<ScriptedLockWait>(m_wait, stopAfterPauses);
        ScriptedLockWait& result = *wait;
        Module().Locks().SetLockWaiter(std::move(wait));
        return result;
    }

    // A stored header of the kind in the room, for the client, with the function's times.
    int AddFunction(int number, const char* room = "Hall", int customer = 1, double start = At(17),
                    double end = At(23, 30), int booking = 0)
    {
        return AddHeader({{Kind().numberField, number},
                          {"Customer Number", customer},
                          {"Customer Company Name", "Acme Ltd"},
                          {"Function Name", "Gala"},
                          {"Salesperson", "Sam"},
                          {"Function Date", vbase::Variant::FromDateTime(m_date)},
                          {"Room Short Name", room},
                          {"Start Time", vbase::Variant::FromDateTime(start)},
                          {"Client In At", vbase::Variant::FromDateTime(At(18))},
                          {"Client Out At", vbase::Variant::FromDateTime(At(23))},
                          {"End Time", vbase::Variant::FromDateTime(end)},
                          {"Setup Minutes", 60},
                          {"Tear Down Minutes", 30},
                          {"Expected Guest Total", 40},
                          {"Booking Number", booking}});
    }

    // A booking placed in the room book through the engine; its number.
    int PlaceBooking(int customer, double start = At(17), double end = At(23, 30), double clientIn = At(18),
                     double clientOut = At(23))
    {
        moxTable* bookings = FormTable(Module().Bookings);
        bookings->Insert();
        for (const auto& [name, value] : Fields{{"Room Short Name", "Hall"},
                                                {"Function Date", vbase::Variant::FromDateTime(m_date)},
                                                {"Time Start", vbase::Variant::FromDateTime(start)},
                                                {"Time Client In", vbase::Variant::FromDateTime(clientIn)},
                                                {"Time Client Out", vbase::Variant::FromDateTime(clientOut)},
                                                {"Time End", vbase::Variant::FromDateTime(end)},
                                                {"Booking Type", 1},
                                                {"Confirmed", true},
                                                {"Customer Number", customer}})
            bookings->FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        QString message;
        EXPECT_TRUE(AddRoomBooking(*bookings, message)) << message.toStdString();
        bookings->Post();
        return bookings->FieldByName(QStringLiteral("Booking Number")).AsInteger();
    }

    // The editor on the stored header with the function name typed, as a user starts a save.
    // Modal, so that a close leaves the editor to the test.
    vorders::OrderEditor& OpenEdited(int id, const char* functionName = "Gala Dinner", bool modal = false)
    {
        vorders::OrderEditor& editor = Open(id, nullptr, modal);
        editor.Header->Edit();
        editor.Header->FieldByName(QStringLiteral("Function Name")).SetAsString(QString::fromLatin1(functionName));
        return editor;
    }

    vdb::Table& Stored(const QString& file, const char* field, const vbase::Variant& value)
    {
        m_stored = std::make_unique<vdb::Table>(Db(), file);
        m_stored->Open();
        EXPECT_TRUE(m_stored->Locate(QString::fromLatin1(field), value)) << file.toStdString();
        return *m_stored;
    }
    vdb::Table& StoredHeader(int id)
    {
        return Stored(QString::fromLatin1(Kind().headerFile), "Transaction Number", id);
    }
    vdb::Table& StoredBooking(int number) { return Stored(QStringLiteral("RoomBook.DB"), "Booking Number", number); }

    QStringList LockKeys()
    {
        QStringList keys;
        for (const LockRow& row : LockRows(Db()))
            keys << row.key;
        return keys;
    }

    ScriptedLockWait::Record m_wait;
    std::unique_ptr<TRoomBookSupportTables> m_support;
    std::unique_ptr<TVoidReasonForm> m_voidReason;
    std::unique_ptr<vdb::Table> m_stored;
};

} // namespace vtest
