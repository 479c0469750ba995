/*
 * Posts and deletes rows through form tables and checks which other rows the main database module
 * changes with them: register rows, an order's event bars and guest list, and the removal of a
 * client. The base fixture reads and writes rows directly through vdb::Table, past the module's
 * rules, so a test can seed or inspect a state without setting those rules off. Tests then act
 * through FormTable, whose posts and deletes do set them off. The last tests cover the shift of a
 * time of day, first as a plain calculation and then on a table row.
 */
#include "core/engine/RegisterMirrors.h"

#include "core/engine/velMainDatabase.h"
#include "platform/base/Abort.h"
#include "platform/db/Errors.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/DatabaseFileFixture.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "components/data/FieldNames.h"

namespace {

using vbase::EncodeDate;
using vbase::EncodeTime;
using vtest::MainDatabaseTest;

using vfields::TransactionNumber;

class RegistersTest : public MainDatabaseTest {
protected:
    // The register row of that transaction number, read past the rules; nullptr when none.
    std::unique_ptr<vdb::Table> RegisterRow(moxTable& registerTable, int transactionNumber)
    {
        // Opens the file anew on each call, so the result shows what is stored and not the state
        // of a module table. The returned table stays open and on the row for as long as the
        // caller holds it. It serves any table with a transaction number; bars and guest lists are
        // read with it too.
        auto row = std::make_unique<vdb::Table>(Db(), registerTable.TableName());
        row->Open();
        if (!row->Locate(TransactionNumber, transactionNumber))
            return nullptr;
        return row;
    }

    int Tno(const vdb::Table& table) { return table.FieldByName(TransactionNumber).AsInteger(); }

    // A row written past the rules.
    void StoreRow(const QString& tableFileName, std::initializer_list<std::pair<const char*, vbase::Variant>> values)
    {
        // The caller chooses the transaction number, and no rule of the module runs, so a bar
        // stored this way has no register row until the module posts it.
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        rows.Append();
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }
};

// Member pointers, because the parameters are made when the tests are registered, before a fixture
// has a module; Module().* turns them into tables inside the test.
struct MirrorCase {
    moxTable TMainDatabase::*live;
    moxTable TMainDatabase::*registerTable;
    const char* sharedField;
    const char* ownField; // nullptr: the register has no field of its own
};

class MirrorTest : public RegistersTest, public ::testing::WithParamInterface<MirrorCase> {};

// The first post has to create the register row and the second has to update that same row, so the
// count stays at 1 after both.
TEST_P(MirrorTest, EveryPostLandsInTheOneRegisterRowOfItsTransactionNumber)
{
    const MirrorCase& c = GetParam();
    moxTable& registerTable = Module().*c.registerTable;
    auto form = FormTable(Module().*c.live);
    form->Insert();
    form->FieldByName(c.sharedField).SetAsString(QStringLiteral("First"));
    form->Post();
    const int tno = Tno(*form);
    ASSERT_GT(tno, 0);
    ASSERT_EQ(RowCount(registerTable.TableName()), 1);
    {
        auto row = RegisterRow(registerTable, tno);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->FieldByName(c.sharedField).AsString(), QStringLiteral("First"));
        if (c.ownField) {
            // As the void, invoicing or posting functions mark it.
            row->Edit();
            row->FieldByName(c.ownField).SetAsInteger(3);
            row->Post();
        }
    }

    form->Edit();
    form->FieldByName(c.sharedField).SetAsString(QStringLiteral("Second"));
    form->Post();
    EXPECT_EQ(RowCount(registerTable.TableName()), 1);
    auto row = RegisterRow(registerTable, tno);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FieldByName(c.sharedField).AsString(), QStringLiteral("Second"));
    // Only the register row was given the 3, so it survives only if the second post leaves the
    // register's own fields alone.
    if (c.ownField) {
        EXPECT_EQ(row->FieldByName(c.ownField).AsInteger(), 3);
    }
    // The register table belongs to the module and is used again by the next post, so it must not
    // be left in edit or insert.
    EXPECT_EQ(registerTable.State(), vdb::DataSetState::Browse);
}

// Orders and order history write to the same register, each tried with a different field of its
// own. The two kinds of lines have nullptr there and skip the check of a kept mark.
INSTANTIATE_TEST_SUITE_P(
    Registers, MirrorTest,
    ::testing::Values(
        MirrorCase{&TMainDatabase::Orders, &TMainDatabase::OrderRegister, "Function Name", "State"},
        MirrorCase{&TMainDatabase::OrderHistory, &TMainDatabase::OrderRegister, "Function Name", "Void Reason"},
        MirrorCase{&TMainDatabase::Quotes, &TMainDatabase::QuoteRegister, "Function Name", "State"},
        MirrorCase{&TMainDatabase::DetailLines, &TMainDatabase::DetailLinesRegister, "Catalog Short Name", nullptr},
        MirrorCase{&TMainDatabase::Bookings, &TMainDatabase::RoomBookRegister, "Company Name", "Void Reason"},
        MirrorCase{&TMainDatabase::Groups, &TMainDatabase::GroupRegister, "Group Name", "State"},
        MirrorCase{&TMainDatabase::SalesCredits, &TMainDatabase::SalesCreditsRegister, "Company Name", "State"},
        MirrorCase{&TMainDatabase::EventBars, &TMainDatabase::EventBarsRegister, "Bartender", "State"},
        MirrorCase{&TMainDatabase::EventBarLines, &TMainDatabase::EventBarLinesRegister, "Catalog Short Name",
                   nullptr}));

TEST_F(RegistersTest, TheOrderRegisterRowCarriesEveryFieldOfTheOrder)
{
    auto form = FormTable(Module().Orders);
    form->Insert();
    form->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(EncodeDate(2024, 6, 1));
    form->FieldByName(QStringLiteral("Amount Total"))
        .SetAsCurrency(vbase::Currency::Parse(QStringLiteral("1234.5678")));
    QByteArray sales(2048, '\0');
    // A non-zero byte after 17 zero bytes: a copy that stopped at the first zero would lose it.
    sales[17] = '\x7f';
    form->FieldByName(QStringLiteral("Sales")).SetAsBytes(sales);
    form->Post();

    auto row = RegisterRow(Module().OrderRegister, Tno(*form));
    ASSERT_TRUE(row);
    // Compared by field name, because the register has fields of its own and the positions need
    // not agree.
    for (int i = 0; i < form->FieldCount(); ++i) {
        const vdb::Field& field = form->Fields(i);
        if (field.FieldName().startsWith(QStringLiteral("Created")) ||
            field.FieldName().startsWith(QStringLiteral("Last Modified")))
            continue; // stamped by the register's own post
        EXPECT_EQ(row->FieldByName(field.FieldName()).AsVariant(), field.AsVariant())
            << field.FieldName().toStdString();
    }
    EXPECT_EQ(row->FieldByName(QStringLiteral("State")).AsInteger(), 0);
    // Checked apart from the value, so that an unset State cannot pass for 0.
    EXPECT_FALSE(row->FieldByName(QStringLiteral("State")).IsNull());
}

TEST_F(RegistersTest, ANewEventBarRegisterRowIsOpen)
{
    auto form = FormTable(Module().EventBars);
    form->Insert();
    form->Post();
    auto row = RegisterRow(Module().EventBarsRegister, Tno(*form));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->FieldByName(QStringLiteral("State")).IsNull());
    EXPECT_EQ(row->FieldByName(QStringLiteral("State")).AsInteger(), 0);
}

// ---- Upkeep of an order's guest list and event bars

class OrderUpkeepTest : public RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        m_order = FormTable(Module().Orders);
        // Posted before the bars are stored, so that the order number exists to link them and this
        // post has no bars to change.
        m_order->Insert();
        m_order->FieldByName(QStringLiteral("Bar Service Time")).SetAsDateTime(EncodeTime(18, 0));
        m_order->Post();
        m_orderNumber = m_order->FieldByName(QStringLiteral("Order Number")).AsInteger();
        // By bar type the other order's bar lies between this order's two.
        AddBar(1, m_orderNumber, 1, EncodeTime(18, 0), EncodeTime(17, 0));
        // Adding 1000 gives the number of some other order, so nothing done to this order may
        // reach bar 2.
        AddBar(2, m_orderNumber + 1000, 2, EncodeTime(18, 0), EncodeTime(17, 0));
        AddBar(3, m_orderNumber, 3, EncodeTime(19, 0), EncodeTime(18, 30));
    }

    void AddBar(int tno, int orderNumber, int barType, double service, double setUp)
    {
        // Times are fractions of a day, so 18:00 is stored as 0.75. The company name Old marks a
        // bar that no upkeep has touched.
        StoreRow(QStringLiteral("EventBarHeaders.db"), {{"Transaction Number", tno},
                                                        {"Bar Number", tno},
                                                        {"Order Number", orderNumber},
                                                        {"Bar Type", barType},
                                                        {"Bar Service Time", vbase::Variant::FromDateTime(service)},
                                                        {"Bar Set-Up Time", vbase::Variant::FromDateTime(setUp)},
                                                        {"Company Name", "Old"}});
    }

    std::unique_ptr<vdb::Table> Bar(int tno) { return RegisterRow(Module().EventBars, tno); }

    void ChangeOrder()
    {
        // Moves service from 18:00 to 19:00 and sets the details the bars copy, all in one post,
        // so the upkeep runs once with every change.
        m_order->Edit();
        m_order->FieldByName(QStringLiteral("Bar Service Time")).SetAsDateTime(EncodeTime(19, 0));
        m_order->FieldByName(QStringLiteral("Bar")).SetAsInteger(4);
        m_order->FieldByName(QStringLiteral("Customer Company Name")).SetAsString(QStringLiteral("Acme Ltd"));
        m_order->FieldByName(QStringLiteral("Customer Number")).SetAsInteger(55);
        m_order->FieldByName(QStringLiteral("Expected Guest Total")).SetAsInteger(120);
        m_order->FieldByName(QStringLiteral("Function Date")).SetAsDateTime(EncodeDate(2024, 7, 4));
        m_order->FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Summer Ball"));
        m_order->FieldByName(QStringLiteral("Price List")).SetAsInteger(3);
        m_order->FieldByName(QStringLiteral("Room Facility")).SetAsInteger(2);
        m_order->FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("HALL"));
        m_order->Post();
    }

    moxTable* m_order = nullptr;
    int m_orderNumber = 0;
};

// Bar 1 goes from 18:00 to 19:00, so its set-up moves by the same hour, from 17:00 to 18:00. Bar 3
// already has service at 19:00; the difference is zero and its set-up stays at 18:30.
TEST_F(OrderUpkeepTest, TheOrdersBarsFollowItsServiceTimeAndDetails)
{
    ChangeOrder();
    for (const int tno : {1, 3}) {
        SCOPED_TRACE(tno);
        auto bar = Bar(tno);
        ASSERT_TRUE(bar);
        // Times are doubles, so they are compared within 1e-9 of a day, which is less than a tenth
        // of a millisecond.
        EXPECT_NEAR(bar->FieldByName(QStringLiteral("Bar Service Time")).AsFloat(), EncodeTime(19, 0), 1e-9);
        // Some fields change their name on the way: the order's Bar is the bar's Bar Type,
        // Customer Company Name is Company Name, and Expected Guest Total is Expected Guests.
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Bar Type")).AsInteger(), 4);
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Acme Ltd"));
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Customer Number")).AsInteger(), 55);
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Expected Guests")).AsInteger(), 120);
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Function Date")).AsDateTime(), EncodeDate(2024, 7, 4));
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Price List")).AsInteger(), 3);
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Room Facility")).AsInteger(), 2);
        EXPECT_EQ(bar->FieldByName(QStringLiteral("Room Short Name")).AsString(), QStringLiteral("HALL"));
        // The bars were posted through the module: their register rows follow too.
        EXPECT_TRUE(RegisterRow(Module().EventBarsRegister, tno));
    }
    // Set-up moved with service; a bar already at 19:00 keeps its set-up.
    EXPECT_NEAR(Bar(1)->FieldByName(QStringLiteral("Bar Set-Up Time")).AsFloat(), EncodeTime(18, 0), 1e-9);
    EXPECT_NEAR(Bar(3)->FieldByName(QStringLiteral("Bar Set-Up Time")).AsFloat(), EncodeTime(18, 30), 1e-9);

    auto other = Bar(2);
    EXPECT_EQ(other->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Old"));
    EXPECT_NEAR(other->FieldByName(QStringLiteral("Bar Service Time")).AsFloat(), EncodeTime(18, 0), 1e-9);
    // StoreRow made no register row for bar 2, so a row here would mean that the module had posted
    // it.
    EXPECT_FALSE(RegisterRow(Module().EventBarsRegister, 2));
}

TEST_F(OrderUpkeepTest, ABarWithoutDifferencesIsNotWritten)
{
    ChangeOrder();
    const vbase::TDateTime stamped = Bar(3)->FieldByName(QStringLiteral("Last Modified On")).AsDateTime();
    // One day ahead: from here on a write would leave a later stamp. Salesperson is not among the
    // details copied to the bars, so bar 3 has no difference to write.
    m_clock.SetNow(vbase::Clock::Now() + 1.0);
    m_order->Edit();
    m_order->FieldByName(QStringLiteral("Salesperson")).SetAsString(QStringLiteral("Kim"));
    m_order->Post();
    EXPECT_EQ(Bar(3)->FieldByName(QStringLiteral("Last Modified On")).AsDateTime(), stamped);
    // The counterpart: the order's register row does get the later stamp, which proves that the
    // post and the new time took effect.
    EXPECT_GT(RegisterRow(Module().OrderRegister, Tno(*m_order))
                  ->FieldByName(QStringLiteral("Last Modified On"))
                  .AsDateTime(),
              stamped);
}

TEST_F(OrderUpkeepTest, TheGuestListTakesTheOrdersDateAndName)
{
    StoreRow(QStringLiteral("GuestLists.db"),
             {{"Transaction Number", 900}, {"Order Number", m_orderNumber}, {"Function Name", "Old Name"}});
    StoreRow(QStringLiteral("GuestLists.db"),
             {{"Transaction Number", 901}, {"Order Number", m_orderNumber + 1000}, {"Function Name", "Other"}});
    ChangeOrder();
    auto list = RegisterRow(Module().GuestLists, 900);
    EXPECT_EQ(list->FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Summer Ball"));
    EXPECT_EQ(list->FieldByName(QStringLiteral("Function Date")).AsDateTime(), EncodeDate(2024, 7, 4));
    EXPECT_EQ(RegisterRow(Module().GuestLists, 901)->FieldByName(QStringLiteral("Function Name")).AsString(),
              QStringLiteral("Other"));
}

TEST_F(OrderUpkeepTest, EachFailingStepIsShownAndTheOthersStillRun)
{
    vui::ScriptedMessageBoxes boxes;
    // Another program holds the order's register row.
    vdb::Database other(m_dir.path(), QStringLiteral("Other"));
    vdb::Table registerRow(other, QStringLiteral("OrderHeadersRegister.DB"));
    registerRow.Open();
    ASSERT_TRUE(registerRow.Locate(TransactionNumber, Tno(*m_order)));
    // Edit takes the record lock and holds it until Cancel, so the module cannot update this row
    // in the meantime.
    registerRow.Edit();

    ChangeOrder();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Only the start is compared, as the rest depends on who holds the lock.
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Error trying to update order register. Record locked by ")))
        << boxes.LastText().toStdString();
    // The failed step must take the register table out of edit, or the next order's post would run
    // into it.
    EXPECT_EQ(Module().OrderRegister.State(), vdb::DataSetState::Browse);
    EXPECT_EQ(m_order->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(Bar(1)->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Acme Ltd"));
    registerRow.Cancel();
}

// Groups differ from orders here: the lock on the register row comes out of Post as a RecordLocked
// exception, although the group row is already stored.
TEST_F(RegistersTest, AFailingGroupMirrorReachesThePostingForm)
{
    auto form = FormTable(Module().Groups);
    form->Insert();
    form->Post();
    vdb::Database other(m_dir.path(), QStringLiteral("Other"));
    vdb::Table registerRow(other, QStringLiteral("GroupHeadersRegister.DB"));
    registerRow.Open();
    ASSERT_TRUE(registerRow.Locate(TransactionNumber, Tno(*form)));
    registerRow.Edit();

    form->Edit();
    form->FieldByName(QStringLiteral("Group Name")).SetAsString(QStringLiteral("Conference"));
    EXPECT_THROW(form->Post(), vdb::RecordLocked);
    EXPECT_EQ(Module().GroupRegister.State(), vdb::DataSetState::Browse);
    registerRow.Cancel();
    // The group itself was stored; the next post brings the register up to date.
    EXPECT_EQ(RegisterRow(Module().Groups, Tno(*form))->FieldByName(QStringLiteral("Group Name")).AsString(),
              QStringLiteral("Conference"));
    // No field is changed in this edit: the post alone is enough to copy the row to the register.
    form->Edit();
    form->Post();
    EXPECT_EQ(RegisterRow(Module().GroupRegister, Tno(*form))->FieldByName(QStringLiteral("Group Name")).AsString(),
              QStringLiteral("Conference"));
}

// ---- Deletes

TEST_F(OrderUpkeepTest, DeletingAnOrderRemovesItsBarsAndGuestListButNotItsRegisterRow)
{
    StoreRow(QStringLiteral("GuestLists.db"), {{"Transaction Number", 900}, {"Order Number", m_orderNumber}});
    StoreRow(QStringLiteral("GuestLists.db"), {{"Transaction Number", 901}, {"Order Number", m_orderNumber + 1000}});
    // Each list gets two guests, a host and a table. The numbers come from the owner: 900 gives
    // 9000 and 9001, 901 gives 9010 and 9011, so no two guests collide.
    for (const int owner : {900, 901}) {
        StoreRow(QStringLiteral("GuestListGuests.DB"),
                 {{"Transaction Number", owner * 10}, {"Owner Transaction Number", owner}});
        StoreRow(QStringLiteral("GuestListGuests.DB"),
                 {{"Transaction Number", owner * 10 + 1}, {"Owner Transaction Number", owner}});
        StoreRow(QStringLiteral("GuestListHosts.DB"),
                 {{"Transaction Number", owner * 10}, {"Owner Transaction Number", owner}});
        StoreRow(QStringLiteral("GuestListTables.db"), {{"Owner Transaction Number", owner}, {"Table Number", 1}});
    }
    // Read first, because after Delete the cursor is no longer on the order.
    const int orderTno = Tno(*m_order);
    m_order->Delete();

    EXPECT_FALSE(Bar(1));
    EXPECT_FALSE(Bar(3));
    EXPECT_TRUE(Bar(2));
    EXPECT_FALSE(RegisterRow(Module().GuestLists, 900));
    EXPECT_TRUE(RegisterRow(Module().GuestLists, 901));
    for (const char* fileName : {"GuestListGuests.DB", "GuestListHosts.DB", "GuestListTables.db"}) {
        vdb::Table rows(Db(), QString::fromLatin1(fileName));
        rows.Open();
        SCOPED_TRACE(fileName);
        EXPECT_FALSE(rows.Locate(QStringLiteral("Owner Transaction Number"), 900));
        EXPECT_TRUE(rows.Locate(QStringLiteral("Owner Transaction Number"), 901));
    }
    EXPECT_TRUE(RegisterRow(Module().OrderRegister, orderTno));
}

struct LineCase {
    moxTable TMainDatabase::*lines;
    moxTable TMainDatabase::*registerTable;
};

class LineDeleteTest : public RegistersTest, public ::testing::WithParamInterface<LineCase> {};

// Lines are not kept in their register as orders are: the register row goes with the line.
TEST_P(LineDeleteTest, DeletingALineDeletesItsRegisterRow)
{
    moxTable& registerTable = Module().*GetParam().registerTable;
    auto form = FormTable(Module().*GetParam().lines);
    for (const int sequence : {1, 2}) {
        form->Insert();
        form->FieldByName(QStringLiteral("Sequence Number")).SetAsInteger(sequence);
        form->Post();
    }
    // The cursor is on the second line, posted last. The first line's register row has to remain,
    // which gives the count of 1.
    const int deleted = Tno(*form);
    form->Delete();
    EXPECT_FALSE(RegisterRow(registerTable, deleted));
    EXPECT_EQ(RowCount(registerTable.TableName()), 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineDeleteTest,
                         ::testing::Values(LineCase{&TMainDatabase::DetailLines, &TMainDatabase::DetailLinesRegister},
                                           LineCase{&TMainDatabase::EventBarLines,
                                                    &TMainDatabase::EventBarLinesRegister}));

class ClientDeleteTest : public RegistersTest {
protected:
    void SetUp() override
    {
        RegistersTest::SetUp();
        m_clients = FormTable(Module().Clients);
        m_clients->Insert();
        // Last name, backslash, first name in one field; the question to the user shows it as Jane
        // Smith.
        m_clients->FieldByName(QStringLiteral("Company Name")).SetAsString(QStringLiteral("Smith\\Jane"));
        m_clients->Post();
        m_number = m_clients->FieldByName(QStringLiteral("Customer Number")).AsInteger();
    }

    moxTable* m_clients = nullptr;
    int m_number = 0;
    vui::ScriptedMessageBoxes m_boxes;
};

TEST_F(ClientDeleteTest, AClientWithABalanceIsRefusedWithOneMessage)
{
    m_clients->Edit();
    // A negative amount, since the rule is about a balance other than zero. No answer is queued,
    // because the refusal comes before the question.
    m_clients->FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(vbase::Currency::FromInt(-5));
    m_clients->Post();
    EXPECT_THROW(m_clients->Delete(), vbase::Abort);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Client #%1 has a non-zero account balance, cannot void/remove.").arg(m_number));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
}

TEST_F(ClientDeleteTest, TheUserIsAskedAndOnlyYesDeletes)
{
    // No turns into an Abort, which stops the delete and leaves the row stored; Yes lets Delete
    // return normally.
    m_boxes.Answer(vui::ModalResult::No);
    EXPECT_THROW(m_clients->Delete(), vbase::Abort);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(
        m_boxes.LastText(),
        QStringLiteral(
            "Void client #%1, Jane Smith?  NOTE: voiding this client will remove their contract, and other history.")
            .arg(m_number));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);

    m_boxes.Answer(vui::ModalResult::Yes);
    m_clients->Delete();
    EXPECT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
}

TEST_F(ClientDeleteTest, AClientWithHistoryCannotBeRemoved)
{
    StoreRow(QStringLiteral("OrderHeaders.DB"),
             {{"Transaction Number", 1}, {"Order Number", 1}, {"Customer Number", m_number}});
    StoreRow(QStringLiteral("GroupHeaders.DB"), {{"Transaction Number", 2}, {"Customer Number", m_number}});
    // This booking lies in the past and is missing from the first warning; the later one, dated
    // today, adds Future Room Bookings to the second.
    StoreRow(QStringLiteral("RoomBook.DB"), {{"Transaction Number", 3},
                                             {"Booking Number", 3},
                                             {"Customer Number", m_number},
                                             {"Function Date", vbase::Variant::FromDateTime(EncodeDate(2024, 5, 1))}});
    // The history is looked at only after the user has agreed, so each attempt needs a Yes to
    // reach its warning.
    m_boxes.Answer(vui::ModalResult::Yes);
    EXPECT_THROW(m_clients->Delete(), vbase::Abort);
    EXPECT_EQ(m_boxes.LastText(),
              QStringLiteral("Warning: Client has Pending Orders (Contracts), Groups. You cannot remove them."));

    // A booking from today on counts.
    StoreRow(QStringLiteral("RoomBook.DB"), {{"Transaction Number", 4},
                                             {"Booking Number", 4},
                                             {"Customer Number", m_number},
                                             {"Function Date", vbase::Variant::FromDateTime(vbase::Clock::Today())}});
    m_boxes.Answer(vui::ModalResult::Yes);
    EXPECT_THROW(m_clients->Delete(), vbase::Abort);
    EXPECT_EQ(
        m_boxes.LastText(),
        QStringLiteral(
            "Warning: Client has Pending Orders (Contracts), Groups, Future Room Bookings. You cannot remove them."));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
}

// Times are in days, so an hour is 1/24 and 12 hours are 0.5.
constexpr double Hour = 1.0 / 24.0;
constexpr double Minute = Hour / 60.0;

struct ShiftCase {
    double time;
    double delta;
    double expected;
};

class ShiftedTimeOfDayTest : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftedTimeOfDayTest, WrapsAroundMidnight)
{
    const ShiftCase& c = GetParam();
    const double shifted = ShiftedTimeOfDay(c.time, c.delta);
    EXPECT_NEAR(shifted, c.expected, 1e-12);
    // A result of -1e-17 would pass as near 0.0, so the range is checked on its own; 1.0 is
    // excluded because midnight is 0.0.
    EXPECT_GE(shifted, 0.0);
    EXPECT_LT(shifted, 1.0);
}

// 23:30 plus one hour is 24:30 and wraps to 0:30; 0:15 less 30 minutes is below zero and wraps to
// 23:45; 12:00 plus 12 hours is exactly 1.0 and must come out as 0.0.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftedTimeOfDayTest,
                         ::testing::Values(ShiftCase{EncodeTime(23, 30), Hour, EncodeTime(0, 30)},
                                           ShiftCase{EncodeTime(0, 15), -30 * Minute, EncodeTime(23, 45)},
                                           ShiftCase{EncodeTime(10, 0), 15 * Hour, EncodeTime(1, 0)},
                                           ShiftCase{EncodeTime(18, 0), -2 * Hour, EncodeTime(16, 0)},
                                           ShiftCase{EncodeTime(12, 0), 0.0, EncodeTime(12, 0)},
                                           ShiftCase{EncodeTime(12, 0), 12 * Hour, 0.0},
                                           ShiftCase{0.0, -6 * Hour, EncodeTime(18, 0)},
                                           ShiftCase{EncodeTime(23, 59), 2 * Minute, EncodeTime(0, 1)},
                                           // A sum just below midnight rounds to 1 when the day is added.
                                           ShiftCase{0.0, -1e-17, 0.0}));

using TimeShiftTest = vtest::DatabaseFileTest;

TEST_F(TimeShiftTest, ShiftTimeOfDayChangesTheRowWithoutPosting)
{
    vdb::TableDef bars;
    bars.fileName = "Bars.DB";
    bars.subsystem = "tests";
    bars.fields = {{"Bar Number", vdb::FieldType::Integer},
                   {"Bar Set-Up Time", vdb::FieldType::Time},
                   {"Bar Service Time", vdb::FieldType::DateTime}};
    bars.primaryKey = {"Bar Number"};
    m_db->EnsureTables({bars});

    vdb::Table table(*m_db, "Bars.DB");
    table.Open();
    table.Append();
    table.FieldByName("Bar Number").SetAsInteger(1);
    table.FieldByName("Bar Set-Up Time").SetAsDateTime(EncodeTime(23, 30));
    table.FieldByName("Bar Service Time").SetAsDateTime(EncodeTime(0, 15));
    table.Post();

    table.Edit();
    ShiftTimeOfDay(table, "Bar Set-Up Time", Hour);
    ShiftTimeOfDay(table, "Bar Service Time", -30 * Minute);
    // Still in edit and modified: posting is left to the caller, who can join several shifts in
    // one write.
    EXPECT_EQ(table.State(), vdb::DataSetState::Edit);
    EXPECT_TRUE(table.Modified());
    table.Post();

    // Refresh and First go back to the stored row, so the checks see the times as the fields keep
    // them: 23:30 plus an hour as 0:30, and 0:15 less half an hour as 23:45.
    table.Refresh();
    table.First();
    EXPECT_NEAR(table.FieldByName("Bar Set-Up Time").AsFloat(), EncodeTime(0, 30), 1e-9);
    EXPECT_NEAR(table.FieldByName("Bar Service Time").AsFloat(), EncodeTime(23, 45), 1e-9);
}

} // namespace
