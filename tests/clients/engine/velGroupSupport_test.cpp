/*
 * Checks how a group's totals are added up from its orders, quotes and credits, and how a group is
 * voided. The totals tests store register rows whose amounts are chosen so that a mixed-up field
 * or a wrongly counted row changes the result, call UpdateGroupTotals and read the group row and
 * its register copy back. The void tests hand VoidGroup the group list and a scripted source of
 * reasons, then look at what was removed and stamped. Where a call must change nothing, a snapshot
 * taken before it is compared with one taken after.
 */
#include "clients/engine/velGroupSupport.h"

#include "platform/db/Query.h"
#include "tests/clients/GroupsFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <stdexcept>

namespace {

using vbase::Currency;
using vbase::Variant;
using vtest::Money;

const QString GroupsFile = QStringLiteral("GroupHeaders.DB");
const QString RegisterFile = QStringLiteral("GroupHeadersRegister.DB");

// For example, tax 1 and rate 0 give "Amount Tax 1 Rate 0".
QString RateField(int tax, int rate)
{
    return QStringLiteral("Amount Tax %1 Rate %2").arg(tax).arg(rate);
}

// A blob with one amount in each of two categories.
QByteArray Categories(int code, const char* first, const char* second)
{
    // The braces set all categories to zero, so just the two named here carry an amount. The
    // second one goes to code + 1, which must still lie inside the array.
    SalesCategoryAmounts amounts{};
    amounts.values[static_cast<std::size_t>(code)] = Money(first);
    amounts.values[static_cast<std::size_t>(code + 1)] = Money(second);
    return amounts.ToBytes();
}

// Stores register rows with predictable amounts and reads the sums back. The position of a name in
// AmountNames is the factor behind its amount, so storing and checking depend on the same order.
class GroupTotalsTest : public vtest::GroupsTest {
protected:
    // A register row of the group: every summed amount is "units" times its position (1 to 20),
    // so each field's sum is told apart; credits carry negative amounts.
    void StoreRegisterRow(const char* file, int transactionNumber, int state, int units, int group = Group)
    {
        // The two blobs overlap on category 4: sales fill 3 and 4, costs 4 and 5. Mixing up the
        // two fields would therefore show in the sums.
        Values values{{"Transaction Number", transactionNumber},
                      {"Group Number", group},
                      {"State", state},
                      {"Sales", Categories(3, "10.00", "1.25")},
                      {"Costs", Categories(4, "4.00", "0.50")}};
        QString name = QString::fromLatin1(file);
        // Opened just to learn which fields this register has, because the three registers do not
        // share the full set.
        vdb::Table probe(Db(), name);
        probe.Open();
        int position = 0;
        for (const QString& field : AmountNames()) {
            // Counted before the field is looked up, so a field missing from one register does not
            // shift the factors of those after it.
            ++position;
            if (!probe.FindField(field))
                continue;
            // The pair pushed next holds a bare pointer to the characters. The byte array is kept
            // in the fixture because a temporary would be gone before StoreRow reads the name.
            m_names.push_back(field.toLatin1());
            // A row of 2 units stores 14.00 in the seventh field, "Amount Total", and 2.00 in the
            // first.
            values.push_back({m_names.back().constData(), Currency::FromInt(units) * position});
        }
        // The number field has a different name in each kind of register, so the file name decides
        // which one is filled.
        if (name.startsWith(QLatin1String("OrderHeaders")))
            values.push_back({"Order Number", transactionNumber});
        else if (name.startsWith(QLatin1String("QuoteHeaders")))
            values.push_back({"Quote Number", transactionNumber});
        else
            values.push_back({"Credit Number", transactionNumber});
        StoreRow(name, values);
    }

    static QStringList AmountNames()
    {
        // The order here is part of the arithmetic. "Amount Total" must stay seventh, since the
        // balance checks use 7 as its factor. The ten fixed names and the ten rate fields make up
        // positions 1 to 20.
        QStringList names{QStringLiteral("Amount Sub Total"),      QStringLiteral("Amount % Discounts"),
                          QStringLiteral("Amount Total Gratuity"), QStringLiteral("Amount Tax 1"),
                          QStringLiteral("Amount Tax 2"),          QStringLiteral("Amount Flat Discount"),
                          QStringLiteral("Amount Total"),          QStringLiteral("Amount Total Cost"),
                          QStringLiteral("Amount Calculated PPP"), QStringLiteral("Amount Calculated CPP")};
        for (int tax = 1; tax <= 2; ++tax)
            for (int rate = 0; rate <= 4; ++rate)
                names << RateField(tax, rate);
        return names;
    }

    Currency Amount(const QString& file, const QString& field)
    {
        return GroupValue(file, field.toLatin1().constData()).AsCurrency();
    }

    SalesCategoryAmounts Blob(const char* field)
    {
        return SalesCategoryAmounts::FromBytes(GroupValue(GroupsFile, field).AsBytes());
    }

    std::deque<QByteArray> m_names; // keeps the field names the stored values point to
};

TEST_P(GroupTotalsTest, SumsTheCountedRowsOfTheThreeRegistersIntoEveryField)
{
    StoreGroup();
    StoreRegisterRow("OrderHeadersRegister.DB", 801, 0, 1);        // live order
    StoreRegisterRow("OrderHeadersRegister.DB", 802, 3, 2);        // invoiced order
    StoreRegisterRow("OrderHeadersRegister.DB", 803, 1, 50);       // voided: left out
    StoreRegisterRow("QuoteHeadersRegister.DB", 811, 0, 4);        // open quote
    StoreRegisterRow("QuoteHeadersRegister.DB", 812, 2, 60);       // converted: counted as its order
    StoreRegisterRow("SalesCreditHeadersRegister.DB", 821, 3, -1); // issued credit lowers the totals
    StoreRegisterRow("SalesCreditHeadersRegister.DB", 822, 1, -70);
    StoreRegisterRow("OrderHeadersRegister.DB", 831, 0, 90, 8); // another group

    UpdateGroupTotals(Group);

    const QStringList names = AmountNames();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // The credit register lacks the two per-person fields, so the credit's -1 does not reach
        // them: 1 + 2 + 4 = 7 there, and 6 elsewhere. "Amount Total" thus becomes 6 * 7 = 42.00
        // and the first per-person field 7 * 9 = 63.00.
        const bool perPerson = names[i].startsWith(QLatin1String("Amount Calculated"));
        // Orders 1 + 2, quote 4, and the credit -1 where the credit register has the field.
        const Currency expected = Currency::FromInt(perPerson ? 7 : 6) * (i + 1);
        EXPECT_EQ(Amount(GroupsFile, names[i]), expected);
        EXPECT_EQ(Amount(RegisterFile, names[i]), expected) << "mirrored into the register";
    }
    // The balance is the total less the group's stored deposits: 42.00 - 100.00 = -58.00, so it
    // may go below zero.
    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Balance")),
              Currency::FromInt(6 * 7) - Money("100.00")); // "Amount Total" is the 7th field
    const SalesCategoryAmounts sales = Blob("Sales");
    const SalesCategoryAmounts costs = Blob("Costs");
    // The credit's blob was stored with positive amounts like the others, so it adds to the sum
    // here: 4 * 10.00 in category 3 and 4 * 1.25 in category 4.
    EXPECT_EQ(sales.values[3], Money("40.00")); // four counted rows of 10.00
    EXPECT_EQ(sales.values[4], Money("5.00"));
    EXPECT_EQ(costs.values[4], Money("16.00"));
    EXPECT_EQ(costs.values[5], Money("2.00"));
    EXPECT_EQ(sales.values[0], Currency());
    // The blob is written at its full fixed size, including the categories that are zero.
    EXPECT_EQ(GroupValue(GroupsFile, "Sales").AsBytes().size(), SalesCategoryAmounts::Size);
}

TEST_P(GroupTotalsTest, AGroupOfVoidedRowsOnlyOwesMinusItsDeposits)
{
    // The group starts with old totals. They must be replaced by zero even though no row is
    // counted, or 999.00 would remain.
    StoreGroup(true, {{"Amount Total", Money("999.00")}, {"Sales", Categories(3, "5.00", "5.00")}});
    StoreRegisterRow("OrderHeadersRegister.DB", 801, 1, 3);
    StoreRegisterRow("SalesCreditHeadersRegister.DB", 821, 1, -1);

    UpdateGroupTotals(Group);

    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Total")), Currency());
    // With a total of zero, the deposits of 100.00 alone make the balance.
    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Balance")), -Money("100.00"));
    EXPECT_EQ(Blob("Sales"), SalesCategoryAmounts{});
    EXPECT_EQ(Blob("Costs"), SalesCategoryAmounts{});
}

TEST_P(GroupTotalsTest, AGroupOnlyInTheHistoryWritesNothing)
{
    // The group exists here as a history row and has no row among the current groups. The register
    // order below would give it totals, so an unchanged snapshot shows that the update stopped for
    // lack of a current row.
    StoreRow(QStringLiteral("GroupHeadersHistory.DB"),
             {{"Transaction Number", 750}, {"Group Number", Group}, {"State", 3}, {"Amount Total", Money("12.00")}});
    StoreRegisterRow("OrderHeadersRegister.DB", 801, 3, 5);
    const std::string before = Snapshot();
    UpdateGroupTotals(Group);
    EXPECT_EQ(Snapshot(), before);
}

TEST_P(GroupTotalsTest, TheBalanceUsesTheDepositTotalStoredJustBefore)
{
    StoreGroup();
    StoreRegisterRow("OrderHeadersRegister.DB", 801, 0, 10); // "Amount Total" 70.00
    // This cursor has already read the old deposit total of 100.00. A balance worked out from it
    // would be 70.00 - 100.00 = -30.00 instead of the expected 40.00.
    moxTable& seen = FormTable(Module().Groups);             // read before the deposit
    ASSERT_TRUE(seen.Locate(QStringLiteral("Group Number"), Group));
    {
        // A second cursor changes the deposit behind the first one's back. The block closes it
        // before the update runs.
        vdb::Table other(Db(), GroupsFile);
        other.Open();
        ASSERT_TRUE(other.Locate(QStringLiteral("Group Number"), Group));
        other.Edit();
        other.FieldByName(QStringLiteral("Amount Deposit Total")).SetAsCurrency(Money("30.00"));
        other.Post();
    }
    UpdateGroupTotals(Group);
    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Balance")), Money("40.00"));
    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Deposit Total")), Money("30.00"));
}

TEST_P(GroupTotalsTest, AFailureWhileSummingOrWritingLeavesTheGroupRowAsItWas)
{
    // The old total of 5.00 differs from the 7.00 the order would give, so a partly written result
    // would show in the snapshot.
    StoreGroup(true, {{"Amount Total", Money("5.00")}});
    StoreRegisterRow("OrderHeadersRegister.DB", 801, 0, 1);
    // A second quote row whose total no exact sum can hold: the sum fails half-way.
    StoreRow(QStringLiteral("QuoteHeadersRegister.DB"),
             {{"Transaction Number", 811},
              {"Quote Number", 811},
              {"Group Number", Group},
              {"State", 0},
              {"Amount Total", Currency::FromRaw(std::numeric_limits<std::int64_t>::max())}});
    const std::string before = Snapshot();
    EXPECT_THROW(UpdateGroupTotals(Group), std::overflow_error);
    EXPECT_EQ(Snapshot(), before);

    // A group row another user holds: the write fails and reaches the caller.
    vdb::Query fix(Db());
    fix.SetSql(QStringLiteral("DELETE FROM QuoteHeadersRegister WHERE \"Transaction Number\" = 811"));
    fix.ExecSql();
    const std::string stored = Snapshot();
    {
        // The row stays held until the end of this block. The same call after it succeeds, which
        // shows that the failed attempt left nothing locked.
        const auto held = Hold(GroupsFile, GroupTno);
        EXPECT_ANY_THROW(UpdateGroupTotals(Group));
    }
    EXPECT_EQ(Snapshot(), stored);
    UpdateGroupTotals(Group);
    // The one order left has 1 unit, and the seventh field makes that 7.00.
    EXPECT_EQ(Amount(GroupsFile, QStringLiteral("Amount Total")), Money("7.00"));
}

INSTANTIATE_TEST_SUITE_P(Storages, GroupTotalsTest, vtest::Storages(), vtest::CaseName());

// Puts the group list on the stored group for VoidGroup and supplies the reason through a script
// that counts how often it is asked.
class GroupVoidTest : public vtest::GroupsTest {
protected:
    moxTable& GroupList()
    {
        moxTable& groups = FormTable(Module().Groups);
        // The rows were stored through other cursors, so the form's table is refreshed before the
        // search.
        groups.Refresh();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(groups.Locate(QStringLiteral("Transaction Number"), GroupTno));
        return groups;
    }

    int Rows(const QString& file) { return RowCount(file, "Owner Transaction Number", GroupTno); }

    vtest::ScriptedVoidReasons m_reasons;
};

TEST_P(GroupVoidTest, RefusedWhileAnyRecordCarriesTheGroup)
{
    const QString functions =
        QStringLiteral("Group has associated quotes, orders, and/or room bookings, it can not be removed.");
    const QString money = QStringLiteral("Group has associated deposits and/or sales credits, it can not be removed.");
    struct Case {
        const char* file;
        Values row;
        QString message;
    };
    // A deposit belongs to a group when its "Order Number" is the group number made negative. Each
    // row must begin with its transaction number, because the clean-up below uses the first value
    // as its key.
    const Case cases[] = {
        {"QuoteHeaders.DB", {{"Transaction Number", 901}, {"Quote Number", 1}, {"Group Number", Group}}, functions},
        {"OrderHeaders.DB", {{"Transaction Number", 902}, {"Order Number", 1}, {"Group Number", Group}}, functions},
        {"RoomBook.DB", {{"Transaction Number", 903}, {"Booking Number", 1}, {"Group Number", Group}}, functions},
        {"DepositRegister.DB",
         {{"Transaction Number", 904}, {"Order Number", -Group}, {"Amount", Money("50.00")}},
         money},
        {"SalesCreditHeaders.db", {{"Transaction Number", 905}, {"Credit Number", 1}, {"Group Number", Group}}, money},
    };
    StoreGroup();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StoreRow(QString::fromLatin1(c.file), c.row);
        // Taken after the blocking row is stored, so the comparison covers the refused call alone.
        const std::string before = Snapshot();
        EXPECT_FALSE(VoidGroup(GroupList(), m_reasons));
        EXPECT_EQ(m_boxes.LastText(), c.message);
        EXPECT_EQ(m_reasons.asked, 0) << "refused before the reason is asked";
        EXPECT_EQ(Snapshot(), before);
        vdb::Query clear(Db());
        // Removes the row just stored, so that each case is refused for its own reason and the
        // last void finds nothing in its way.
        clear.SetSql(QStringLiteral("DELETE FROM \"%1\" WHERE \"Transaction Number\" = :T").arg(c.file));
        clear.SetParam(QStringLiteral("T"), c.row.front().second);
        clear.ExecSql();
    }
    // A deposit of an order with the group's number, or an issued credit, does not hold it.
    StoreRow(QStringLiteral("DepositRegister.DB"), {{"Transaction Number", 906}, {"Order Number", Group}});
    EXPECT_TRUE(VoidGroup(GroupList(), m_reasons));
}

TEST_P(GroupVoidTest, AMissingRegisterRowIsWrittenAndStampedAndTheGroupGoesWithWhatItOwns)
{
    // The argument false leaves out the register row, so the void has to write one before it can
    // stamp it.
    StoreGroup(false);
    // This phone has another owner number, 991. It guards against a delete that clears the whole
    // table instead of the group's own rows.
    StoreRow(QStringLiteral("PhoneNumbers.DB"),
             {{"Transaction Number", 990}, {"Owner Transaction Number", 991}, {"Phone Number", "555-0199"}});
    ASSERT_EQ(RowCount(RegisterFile), 0);

    EXPECT_TRUE(VoidGroup(GroupList(), m_reasons));

    EXPECT_EQ(m_reasons.asked, 1);
    EXPECT_EQ(RowCount(GroupsFile), 0);
    // State 1 marks the row as voided, the same value the totals tests use for rows that are not
    // counted.
    EXPECT_EQ(GroupValue(RegisterFile, "State").AsInteger(), 1);
    EXPECT_EQ(GroupValue(RegisterFile, "Void Reason").AsInteger(), 3);
    EXPECT_EQ(GroupValue(RegisterFile, "Void Notes").AsString(), QStringLiteral("moved to spring"));
    // The stamp holds the time as well as the date. The expected moment is a fixed one, so the
    // test relies on a set clock.
    EXPECT_DOUBLE_EQ(GroupValue(RegisterFile, "Voided Date").AsDateTime(),
                     vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30));
    // The name shows that the new register row was filled from the group row and not just created
    // with the stamp.
    EXPECT_EQ(GroupValue(RegisterFile, "Group Name").AsString(), QStringLiteral("Spring Congress"));
    EXPECT_EQ(Rows(QStringLiteral("PhoneNumbers.DB")), 0);
    EXPECT_EQ(Rows(QStringLiteral("GroupGuestRooms.db")), 0);
    // The notes are kept in the reports database, so they are looked up through a table of their
    // own and not with the row counter used above.
    vdb::Table notes(Module().dbReports(), QStringLiteral("StickOnNotes.DB"));
    notes.Open();
    EXPECT_FALSE(notes.Locate(QStringLiteral("Owner Transaction Number"), GroupTno));
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1) << "another owner's phone stays";
}

TEST_P(GroupVoidTest, ACancelledReasonOrAFailureAtAnyStepLeavesEveryTable)
{
    struct Case {
        const char* what;
        const char* file; // held in edit by another cursor; none for the cancel
        int transactionNumber;
        bool withRegister;
    };
    // Each case holds the row that one step of the void has to touch, so the steps before it have
    // already run and must be undone. The first case holds nothing and cancels the reason instead.
    const Case cases[] = {
        {"the reason cancelled", nullptr, 0, true},
        {"the missing register row written", "GroupHeaders.DB", GroupTno, false},
        {"the register row stamped", "GroupHeadersRegister.DB", GroupTno, true},
        {"a phone number deleted", "PhoneNumbers.DB", GroupTno + 2, true},
        {"a guest-room need deleted", "GroupGuestRooms.db", GroupTno + 5, true},
        {"the group row deleted", "GroupHeaders.DB", GroupTno, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreGroup(c.withRegister);
        // The list is placed on the group before the snapshot and the hold, so the void starts
        // from a current row that nobody has locked yet.
        moxTable& groups = GroupList();
        const std::string before = Snapshot();
        // An empty reason stands for a cancelled dialog. In the other cases the scripted reason is
        // kept, so the void gets as far as the held row.
        m_reasons.reason = c.file ? m_reasons.reason : std::nullopt;
        std::unique_ptr<vdb::Table> held;
        if (c.file)
            held = Hold(QString::fromLatin1(c.file), c.transactionNumber);
        EXPECT_FALSE(VoidGroup(groups, m_reasons));
        // Gives up the hold without writing anything, so that the comparison and the clean-up
        // below find the row free.
        if (held)
            held->Cancel();
        EXPECT_EQ(Snapshot(), before);
        // A cancelled reason is the user's own choice, so an error box is required only where a
        // step failed.
        if (c.file) {
            EXPECT_EQ(m_boxes.Shown().back().Kind, vbase::NoticeKind::Error);
        }
        // The list must not be left in edit after a failure, or the form would go on holding the
        // row.
        EXPECT_EQ(groups.State(), vdb::DataSetState::Browse);
        // Puts the reason back, since the cancelled case has emptied it and the following cases
        // need one to get past the question.
        m_reasons.reason = vrooms::VoidReason{3, QStringLiteral("moved to spring")};
        // A fresh site for the next step.
        for (const char* file :
             {"GroupHeaders.DB", "GroupHeadersRegister.DB", "PhoneNumbers.DB", "GroupGuestRooms.db"}) {
            vdb::Query clear(Db());
            clear.SetSql(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromLatin1(file)));
            clear.ExecSql();
        }
        // The notes need a query on the reports database; the loop above works on the main one.
        vdb::Query clear(Module().dbReports());
        clear.SetSql(QStringLiteral("DELETE FROM StickOnNotes"));
        clear.ExecSql();
    }
}

// Runs the void tests once for each storage the fixture offers, as is done for the totals tests.
INSTANTIATE_TEST_SUITE_P(Storages, GroupVoidTest, vtest::Storages(), vtest::CaseName());

} // namespace
