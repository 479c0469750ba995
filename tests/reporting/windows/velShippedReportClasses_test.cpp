/*
 * Fills the tables with known rows, prints report classes through the report window and compares
 * the printed texts with strings worked out from those rows. SetUp registers the windows and adds
 * the rows; Print then opens one class, picks its first layout, prints it and returns the
 * document's texts. Tests that need another layout or a narrowed record work the window
 * themselves. Rows and expectations belong together: one more client or a changed amount shifts
 * counts and totals in tests far from the row. Two tests print nothing and check layout fields and
 * registered classes instead.
 */
#include "core/windows/ReportPrint.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Table.h"
#include "platform/report/Component.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportEngine.h"
#include "reporting/engine/velReportDefaults.h"
#include "reporting/windows/velRepRegistration.h"
#include "tests/reporting/ReportWindowFixture.h"
#include "tests/support/PdfText.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

using vbase::Variant;

Variant OnDay(int year, int month, int day)
{
    return Variant::FromDateTime(vbase::EncodeDate(year, month, day));
}

Variant AtTime(int hour, int minute)
{
    return Variant::FromDateTime(vbase::EncodeTime(hour, minute));
}

// Takes money as text, so that a value such as 0.6442 reaches Currency without passing through a
// binary floating-point literal.
Variant Amount(const char* text)
{
    return Variant(vbase::Currency::Parse(QString::fromLatin1(text)));
}

// How one class is printed: through the report window of the class (a window's Print and the
// control panel's Report), or through the report interface of a register's list.
struct ClassPrint {
    // Picks the class when no interface is named. In both cases the window that opens must report
    // this very name, and the failure messages and the copied PDF carry it too.
    const char* reportClass;
    const char* interfaceClass; // empty: the class itself
    QStringList expected;       // texts the first pages must show
    QStringList absent = {};    // rows the class must leave out
};

// SetUp adds the same rows before every test, so expected counts such as "1 items" or "2 clients"
// hold only while the base fixture starts each test with tables that lack them. A test may add
// rows of its own on top, as the mailing list, receivables and credit tests do.
class ShippedClassPrints : public vtest::ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, and
        // control comes back here. Without this check the rows would be added to a module that may
        // not have been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterReportingWindows();
        AddRows();
    }
    void TearDown() override
    {
        // The accessor returns a reference, so this clears the routine itself. It is done before
        // the base fixture is torn down, so that a routine set during one test is not carried into
        // the next.
        vcore::ReportPrintRoutine() = nullptr;
        ReportWindowTest::TearDown();
    }

    // Appends one row through a table object of its own, which leaves the cursor of a table the
    // caller has open alone. Fields that are not listed keep what Append gives them. The names are
    // plain pointers and are read during the call, so they must stay valid until it returns.
    void Add(const char* file, std::initializer_list<std::pair<const char*, Variant>> fields)
    {
        vdb::Table table(m_module->db(), QString::fromLatin1(file));
        table.Open();
        table.Append();
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        table.Post();
    }

    // One row or two in every table the shipped list classes print.
    void AddRows()
    {
        // Contract Category 1 is expected in print as Food, while category 0 has no entry and must
        // come out blank. The template line further down uses the same short name, CANAPE-SMK.
        Add("Catalog.DB", {{"Transaction Number", 1},
                           {"Catalog Short Name", "CANAPE-SMK"},
                           {"TitleString", "Smoked salmon canapes"},
                           {"Item Type", 4},
                           {"Contract Category", 1},
                           {"Work Order Category", 0}, // none
                           {"Unit Cost", Amount("1.85")}});
        {
            // A new site defines its shipped price lists itself: the fixture renames list 1.
            vdb::Table lists(m_module->db(), QStringLiteral("PriceListDefinitions.db"));
            lists.Open();
            // Both branches leave list 1 open for editing, so the name is set and posted once
            // below. The append branch has to set the number itself, since a new row would
            // otherwise not be list 1.
            if (lists.Locate(QStringLiteral("Price List Number"), 1)) {
                lists.Edit();
            } else {
                lists.Append();
                lists.FieldByName(QStringLiteral("Price List Number")).SetAsInteger(1);
            }
            lists.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Corporate lunch"));
            lists.Post();
        }
        // The template class is expected to show type 1 as Menu and the pick list flag as yes.
        Add("TemplateHeaders.DB", {{"Transaction Number", 1},
                                   {"Template Short Name", "WED-GALA"},
                                   {"Title", "Wedding gala dinner"},
                                   {"Template Type", 1}, // the starter types of a new site
                                   {"Show In Pick List", true}});
        // Owner Transaction Number 1 ties this line to the template header above. Line Type 2 is
        // expected in print as Catalog Item.
        Add("TemplateDetails.DB", {{"Transaction Number", 1},
                                   {"Owner Transaction Number", 1},
                                   {"Sequence Number", 1},
                                   {"Line Type", 2},
                                   {"Catalog Short Name", "CANAPE-SMK"},
                                   {"Title", "Canapes on arrival"},
                                   {"Contract Category", 1},
                                   {"Quantity", Amount("3")}});
        // The price here carries the recipe figures below: 18.40 for 10 kg is 1.84 a kg, so 4 kg
        // cost 7.36 and 12 kg cost 22.08. The amounts are stored ready-made in each table, so a
        // change here has to be carried through by hand.
        Add("Ingredients.DB", {{"Transaction Number", 1},
                               {"Ingredient Short Name", "FLOUR-00"},
                               {"Name", "Italian 00 flour"},
                               {"Cost", Amount("18.40")},
                               {"Costing Qty", 10},
                               {"Costing UOM", "kg"},
                               {"Primary Supplier", "MILLCO"},
                               {"Primary Supplier No", "M-2231"}});
        // The total is the flour line and the spice cost, 7.36 + 0.37 = 7.73, and a serving costs
        // 7.73 / 12 = 0.6442 to four places.
        Add("RecipeHeaders.DB", {{"Transaction Number", 1},
                                 {"Recipe Short Name", "FOCACCIA"},
                                 {"Title", "Rosemary focaccia"},
                                 {"Yield Quantity", 12},
                                 {"Serving Size Qty", 1},
                                 {"Serving Size UOM", "slice"},
                                 {"Cost Spice", Amount("0.37")},
                                 {"Cost Total", Amount("7.73")},
                                 {"Cost Per Serving", Amount("0.6442")},
                                 {"Assembly Instructions", "Proof twice; dimple before baking."}});
        // The line belongs to its recipe by Owner Transaction Number, and its title, quantity and
        // cost are all expected on the recipe's print.
        Add("RecipeLines.DB", {{"Transaction Number", 1},
                               {"Owner Transaction Number", 1},
                               {"Sequence Number", 1000000},
                               {"Line Type", 0},
                               {"Ingredient Short Name", "FLOUR-00"},
                               {"Line Title", "Italian 00 flour"},
                               {"Use Quantity", 4},
                               {"Use UOM", "kg"},
                               {"Cost Extended", Amount("7.36")}});
        // The same recipe at three times its size: the yield goes from 12 to 36 and the total from
        // 7.73 to 23.19, while the cost of a serving stays 0.6442. Header and line carry the same
        // Run Id, 7.
        Add("RecipeHeadersScaled.DB", {{"Run Id", 7},
                                       {"Transaction Number", 1},
                                       {"Recipe Short Name", "FOCACCIA"},
                                       {"Title", "Rosemary focaccia"},
                                       {"Yield Quantity", 36},
                                       {"Serving Size Qty", 1},
                                       {"Serving Size UOM", "slice"},
                                       {"Cost Total", Amount("23.19")},
                                       {"Cost Per Serving", Amount("0.6442")}});
        // The quantity and the cost are three times those of the unscaled line: 4 kg become 12,
        // and 7.36 becomes 22.08. As both recipe classes print the same title, these figures are
        // what tells the two prints apart.
        Add("RecipeLinesScaled.DB", {{"Run Id", 7},
                                     {"Transaction Number", 1},
                                     {"Owner Transaction Number", 1},
                                     {"Sequence Number", 1000000},
                                     {"Line Type", 0},
                                     {"Ingredient Short Name", "FLOUR-00"},
                                     {"Line Title", "Italian 00 flour"},
                                     {"Use Quantity", 12},
                                     {"Use UOM", "kg"},
                                     {"Cost Extended", Amount("22.08")}});
        // The literal holds a single backslash, which divides the name in two. The supplier list
        // is expected to print the part after it first and then the part before it, with a space
        // between. The first client's contact below is stored the same way.
        Add("Suppliers.db", {{"Transaction Number", 3},
                             {"Supplier Short Name", "MILLCO"},
                             {"Company Name", "Mills\\Atlantic"},
                             {"Salesperson", "Dana Wu"}});
        // Suppliers and clients keep their phones in one table, and these rows name the owner by
        // transaction number alone. Supplier 3 therefore must not share a number with clients 1
        // and 2, or a phone could be printed for the wrong owner.
        Add("PhoneNumbers.DB", {{"Transaction Number", 2},
                                {"Owner Transaction Number", 3},
                                {"Phone Type", 0},
                                {"Phone Number", "(902) 555-0123"}});
        // Base Units counts the smaller unit: one kg is 1000 g.
        Add("UnitsOfMeasure.DB", {{"Transaction Number", 1},
                                  {"Unit Name", "kg"},
                                  {"Measure Type", 2},
                                  {"Base Units", 1000},
                                  {"Smaller Unit", "g"}});
        // Rates are stored as percentages, not fractions: 5 is expected in print as 5% and 15 as
        // 15%.
        Add("TaxDefinitions.DB", {{"Transaction Number", 1},
                                  {"Effective Date", OnDay(2024, 1, 1)},
                                  {"Tax 1 Enabled", true},
                                  {"Tax 1 Rate 0", Amount("5")},
                                  {"Site Gratuity Rate", Amount("15")}});
        // Transaction numbers 1 and 2 become customers 501 and 502, and other tables refer to a
        // client by the customer number. Each owes 1,234.50, which gives the list total of
        // $2,469.00. The second has no contact, so the empty case is printed as well.
        for (const auto& [number, company, contact] :
             {std::tuple{1, "Lindqvist & Moreau LLP", "Moreau\\Claire"}, std::tuple{2, "Halifax Rowing Club", ""}})
            Add("ClientList.DB", {{"Transaction Number", number},
                                  {"Customer Number", 500 + number},
                                  {"Company Name", company},
                                  {"Primary Contact", contact},
                                  {"Account Balance", Amount("1234.50")}});
        // The owner is the client's transaction number, 1, and not the customer number, 501.
        Add("PhoneNumbers.DB", {{"Transaction Number", 1},
                                {"Owner Transaction Number", 1},
                                {"Phone Type", 0},
                                {"Phone Number", "(902) 555-0199"}});
        // The Newsletter, list 1: one active member and one whose entry is no longer active.
        for (const auto& [number, company, active] :
             {std::tuple{1, "Lindqvist & Moreau LLP", true}, std::tuple{2, "Halifax Rowing Club", false}})
            Add("MailingListEntries.DB", {{"Transaction Number", number},
                                          {"Mailing List", 1},
                                          {"Customer Number", 500 + number},
                                          {"Company Name", company},
                                          {"Active Entry", active}});
        // No company name is stored with the contact. The name expected in its print has to be
        // found through customer 501.
        Add("ClientContacts.DB", {{"Transaction Number", 1},
                                  {"Customer Number", 501},
                                  {"Date", OnDay(2024, 4, 2)},
                                  {"Subject", "Tasting menu follow-up"}});
        Add("RoomList.DB", {{"Transaction Number", 1},
                            {"Room Short Name", "TERRACE"},
                            {"Name", "Harbour Terrace"},
                            {"Rental Price", Amount("450")}});
        // The same booking goes into the room book and its register, as each has a class that
        // prints it. The start, 17:30, is expected as 5:30 pm in the one and the end, 23:00, as
        // 11:00 pm in the other.
        for (const char* file : {"RoomBook.DB", "RoomBookRegister.DB"})
            Add(file, {{"Transaction Number", 1},
                       {"Booking Number", 7001},
                       {"Function Date", OnDay(2024, 9, 14)},
                       {"Room Short Name", "TERRACE"},
                       {"Time Start", AtTime(17, 30)},
                       {"Time End", AtTime(23, 0)},
                       {"Company Name", "Lindqvist & Moreau LLP"},
                       {"Expected Guests", 80}});
        Add("RoomBookWaitList.DB", {{"Transaction Number", 1},
                                    {"Date", OnDay(2024, 9, 14)},
                                    {"Room Short Name", "TERRACE"},
                                    {"Company Name", "Halifax Rowing Club"},
                                    {"Expected Guests", 40}});
        Add("SpecialEvents.db",
            {{"Transaction Number", 1}, {"Date", OnDay(2024, 8, 1)}, {"Event Name", "Tall Ships Festival"}});
        // State 1 marks the voided order: the voided class must show 1001 and leave out the
        // luncheon, while the register shows both. Two totals of 4,321.00 make the register's
        // $8,642.00.
        for (const auto& [number, state, name] :
             {std::tuple{1001, 1, "Anniversary dinner"}, std::tuple{1002, 0, "Board luncheon"}})
            Add("OrderHeadersRegister.DB", {{"Transaction Number", number - 1000},
                                            {"Order Number", number},
                                            {"State", state},
                                            {"Function Date", OnDay(2024, 9, 14)},
                                            {"Customer Company Name", "Lindqvist & Moreau LLP"},
                                            {"Function Name", name},
                                            {"Amount Total", Amount("4321.00")}});
        // Group 7 with a contract and a guest-room need; its register row voided, and an invoiced group.
        const std::initializer_list<std::pair<const char*, Variant>> group{
            {"Transaction Number", 40},
            {"Group Number", 7},
            {"Group Name", "Harbour Congress"},
            {"Start Date", OnDay(2024, 9, 14)},
            {"End Date", OnDay(2024, 9, 16)},
            {"Customer Company Name", "Lindqvist & Moreau LLP"},
            {"Total Expected Guests", 120},
            {"Amount Total", Amount("5000.00")},
            {"Amount Deposit Total", Amount("1000.00")},
            {"Amount Balance", Amount("4000.00")}};
        // The named list is initialized straight from its braces, so its values live until AddRows
        // ends and can be read by both calls. The amounts agree with each other: 5,000.00 less the
        // 1,000.00 deposit leaves 4,000.00.
        Add("GroupHeaders.DB", group);
        Add("GroupHeadersRegister.DB", group);
        // Group 6 is added to the history table alone, so its name and its $777.00 in print show
        // that the history was read and not the current groups.
        Add("GroupHeadersHistory.DB", {{"Transaction Number", 41},
                                       {"Group Number", 6},
                                       {"Group Name", "Winter Summit"},
                                       {"State", 3},
                                       {"Amount Total", Amount("777.00")}});
        // A contract joins its group by Group Number, 7, whereas the guest rooms below join by the
        // transaction number of the group header, 40. Both links must hold for the group sheet to
        // show its two sections.
        Add("OrderHeaders.DB", {{"Transaction Number", 42},
                                {"Order Number", 1100},
                                {"Group Number", 7},
                                {"Function Date", OnDay(2024, 9, 15)},
                                {"Function Name", "Congress dinner"},
                                {"Amount Total", Amount("5000.00")}});
        Add("GroupGuestRooms.db", {{"Transaction Number", 43},
                                   {"Owner Transaction Number", 40},
                                   {"Date", OnDay(2024, 9, 14)},
                                   {"Count", 60},
                                   {"Rate", Amount("189.00")},
                                   {"Reference", "Harbour Hotel"}});
        // This row is in the history table alone. The invoiced class is expected to print its
        // invoice number, 77, along with the name and the total.
        Add("OrderHeadersHistory.DB", {{"Transaction Number", 3},
                                       {"Order Number", 1000},
                                       {"Invoice Number", 77},
                                       {"Function Name", "Spring gala"},
                                       {"Amount Total", Amount("999.00")}});
        // As with the orders, State 1 is the voided quote and 0 the one the voided class must
        // leave out. Subtracting 1990 gives the transaction numbers 11 and 12.
        for (const auto& [number, state, name] :
             {std::tuple{2001, 1, "Product launch"}, std::tuple{2002, 0, "Retirement party"}})
            Add("QuoteHeadersRegister.DB", {{"Transaction Number", number - 1990},
                                            {"Quote Number", number},
                                            {"State", state},
                                            {"Function Name", name}});
        // One bar, posted: its current row as it was, its register row closed and its history row.
        for (const auto& [file, state, posted] :
             {std::tuple{"EventBarHeaders.DB", false, false}, std::tuple{"EventBarHeadersRegister.DB", true, false},
              std::tuple{"EventBarHeadersHistory.DB", true, true}}) {
            // Each of the three tables gets the same bar with the same transaction number, 50.
            // What differs between them is set afterwards, on the stored row.
            Add(file, {{"Transaction Number", 50},
                       {"Bar Number", 12},
                       {"Function Date", OnDay(2024, 9, 14)},
                       {"Description", "Terrace cocktail bar"},
                       {"Company Name", "Lindqvist & Moreau LLP"},
                       {"Bartender", "Sam Okafor"},
                       {"Total Sales", Amount("412.50")}});
            // Add worked through a table object that is gone by now, so the row is opened again
            // and found by its number before it is edited.
            vdb::Table row(m_module->db(), QString::fromLatin1(file));
            row.Open();
            row.Locate(QStringLiteral("Transaction Number"), 50);
            row.Edit();
            // The current row keeps its State as stored. The register row gets 1, which is
            // expected in print as Closed, and the history row gets 1 and the posted date as well.
            if (state)
                row.FieldByName(QStringLiteral("State")).SetAsInteger(1);
            if (posted)
                row.FieldByName(QStringLiteral("Posted Date")).SetAsVariant(OnDay(2024, 9, 16));
            row.Post();
        }
        // Owner 50 is the bar in either table, so the line belongs both to the current bar and to
        // its register row. The count sheet is expected to show its title.
        for (const char* file : {"EventBarDetailLines.DB", "EventBarDetailLinesRegister.DB"})
            Add(file, {{"Transaction Number", 51},
                       {"Owner Transaction Number", 50},
                       {"Sequence Number", 1000000},
                       {"Title", "House red wine"},
                       {"Quantity Start", Amount("24")}});
        // Two lines of one item in a week: 40 % and 20 % of their own prices, 25 % of the item's.
        for (const auto& [day, quantity, sales, costs, price] :
             {std::tuple{1, 10, "100", "40", "10"}, std::tuple{3, 20, "300", "60", "15"}}) {
            // Together the lines have quantity 30, sales 400 and costs 100, so the item's price is
            // 400 / 30 = 13.33 and its cost 100 / 400 = 25%. Averaging the two lines would give
            // 12.50 and 30%, which the print must not show. The byte array behind the day's column
            // name is a temporary that lives until this whole call ends, so the pointer taken from
            // it stays valid while Add reads it.
            Add("WeeklyItemRequirements.DB",
                {{"Run Id", 5},
                 {"Date Day 1", OnDay(2024, 9, 16)},
                 {"Catalog Short Name", "STEW"},
                 {"Title", "Beef stew"},
                 {"Order Number", 1000 + day},
                 {"Room Short Name", "TERRACE"},
                 {QStringLiteral("Quantity Day %1").arg(day).toLatin1().constData(), quantity},
                 {"Quantity Total", quantity},
                 {"Sales Total", Amount(sales)},
                 {"Costs Total", Amount(costs)},
                 {"Average Unit Price Total", Amount(price)},
                 {"Product Cost % Total", 100.0 * std::atof(costs) / std::atof(sales)}});
            // The period rows are given no unit price and no cost percentage. The $13.33 and 25%
            // expected in that print have to be worked out from the summed quantity, sales and
            // costs.
            Add("PeriodItemRequirements.DB", {{"Run Id", 5},
                                              {"Catalog Short Name", "STEW"},
                                              {"Order Number", 1000 + day},
                                              {"Quantity Total", quantity},
                                              {"Sales Total", Amount(sales)},
                                              {"Costs Total", Amount(costs)}});
        }
        // The same quantity in two units, at 10 kg to a sack: 6.075 kg are 0.6075 sack. Both are
        // expected in print with all their decimals, so rounding to two or three places would
        // show.
        Add("IngredientRequirements.db", {{"Run Id", 5},
                                          {"Ingredient Short Name", "FLOUR-00"},
                                          {"Ingredient Title", "Italian 00 flour"},
                                          {"Base Quantity", 6.075},
                                          {"Base UOM", "kg"},
                                          {"Purchase Quantity", 0.6075},
                                          {"Purchase UOM", "sack"},
                                          {"Cost", Amount("12.15")}});
        // An ingredient without a title or a purchase quantity still has to be listed and counted:
        // 12.15 + 600.00 gives the expected total of $612.15.
        Add("IngredientRequirements.db", {{"Run Id", 5},
                                          {"Ingredient Short Name", "EGG"},
                                          {"Base Quantity", 60},
                                          {"Base UOM", "each"},
                                          {"Cost", Amount("600.00")}});
        // Locked is expected in print as the word locked here, and as open for the deposit below,
        // which is not locked. The two amounts, 300.00 and 125.00, add up to the list's $425.00.
        Add("DepositRegister.DB", {{"Transaction Number", 7101},
                                   {"Order Number", 1001},
                                   {"Company Name", "Lindqvist & Moreau LLP"},
                                   {"Deposit Date", OnDay(2024, 9, 2)},
                                   {"Amount", Amount("300.00")},
                                   {"Reference", "cheque 4417"},
                                   {"Locked", true}});
        // The order number is negative and must print with its sign, as -12.
        Add("DepositRegister.DB", {{"Transaction Number", 7102},
                                   {"Order Number", -12},
                                   {"Company Name", "Halifax Rowing Club"},
                                   {"Deposit Date", OnDay(2024, 9, 3)},
                                   {"Amount", Amount("125.00")},
                                   {"Reference", "wire"},
                                   {"Locked", false}});
        // Customer 7 has two entries, 250.00 and -40.00, which make the subtotal of $210.00. With
        // the 1,200.00 of customer 9 the report ends at $1,410.00. Keep a customer with entries of
        // both signs, so that a subtotal that ignored the sign would differ.
        for (const auto& [customer, name, journal, total, bucket] :
             {std::tuple{7, "Halifax Rowing Club", 31, "250.00", 0},
              std::tuple{7, "Halifax Rowing Club", 32, "-40.00", 2},
              std::tuple{9, "Lindqvist & Moreau LLP", 33, "1200.00", 3}}) {
            // Gives the entry's total for its own age column and zero for the others, so the four
            // amounts of a row add up to its Total. The names are captured as copies because a
            // C++17 lambda cannot capture structured bindings directly.
            const auto inBucket = [bucket = bucket, total = total](int column) {
                return Amount(column == bucket ? total : "0");
            };
            // The three period lengths are stored on each row, and the print is expected to show
            // them in its headings, as in 30 days and 90 days.
            Add("ARAgedData.DB", {{"Run Id", 5},
                                  {"Customer Number", customer},
                                  {"Company Name", name},
                                  {"Reference", Variant(QStringLiteral("Invoice %1").arg(journal))},
                                  {"Journal Number", journal},
                                  {"As Of", OnDay(2024, 9, 30)},
                                  {"Period 1", 30},
                                  {"Period 2", 60},
                                  {"Period 3", 90},
                                  {"Total", Amount(total)},
                                  {"Amount 0", inBucket(0)},
                                  {"Amount 1", inBucket(1)},
                                  {"Amount 2", inBucket(2)},
                                  {"Amount 3", inBucket(3)}});
        }
        // Runs on across both clients and across transactions and deposits, so no line number
        // comes twice: the first client takes 0 to 2 and the second 3 to 5.
        int statementLine = 0;
        // Customer 502 is added before 501, and its name also comes first in the alphabet. The
        // statement test expects 501 on the first page, so neither the order of the rows nor the
        // order of the names would pass it.
        for (const auto& [customer, name] :
             {std::pair{502, "Halifax Rowing Club"}, std::pair{501, "Lindqvist & Moreau LLP"}}) {
            Add("ARStatementsHeader.db", {{"Run Id", 5},
                                          {"Company Name", name},
                                          {"Customer Number", customer},
                                          {"Start Date", OnDay(2024, 9, 1)},
                                          {"End Date", OnDay(2024, 9, 30)},
                                          {"Statement Date", OnDay(2024, 10, 1)}});
            // For each client 300.00 - 120.00 leaves a balance of 180.00. A balance that ran on
            // into the next statement would reach 180.00 + 300.00 = 480.00, and the class's entry
            // therefore lists $480.00 as a text that must be absent.
            for (const auto& [caption, amount] :
                 {std::pair{"Invoice 41", "300.00"}, std::pair{"Cheque 118", "-120.00"}})
                Add("ARStatementsTransactions.db", {{"Run Id", 5},
                                                    {"Customer Number", customer},
                                                    {"Line Number", statementLine++},
                                                    {"Caption", caption},
                                                    {"Transaction Date", OnDay(2024, 9, 12)},
                                                    {"Amount", Amount(amount)}});
            // The deposit is held apart from the balance, which stays at 180.00. It prints in
            // brackets as ($250.00) for each client, and ($500.00) would mean that the deposits of
            // both were added together.
            Add("ARStatementsDeposits.db", {{"Run Id", 5},
                                            {"Customer Number", customer},
                                            {"Line Number", statementLine++},
                                            {"Caption", "Deposits Held As Of 31-Aug-2024"},
                                            {"Transaction Date", OnDay(2024, 8, 31)},
                                            {"Amount", Amount("-250.00")}});
        }
        // Incremented before use, so the lines are numbered 1 to 3. Debits are 500 + 800 and
        // credits 800 + 500, so both sides come to the expected $1,300.00. The net is debit less
        // credit, which makes it negative for Food.
        int changeLine = 0;
        for (const auto& [section, caption, debit, credit] :
             {std::tuple{"Sales In Period", "Food", "0", "800.00"},
              std::tuple{"Receipts In Period", "Cheque", "500.00", "0"},
              std::tuple{"Other", "Accounts Receivable", "800.00", "500.00"}})
            Add("ARChangeInPosReport.db",
                {{"Run Id", 5},
                 {"Line Number", ++changeLine},
                 {"Start Date", OnDay(2024, 9, 1)},
                 {"End Date", OnDay(2024, 9, 30)},
                 {"Section", section},
                 {"Caption", caption},
                 {"Amount DB", Amount(debit)},
                 {"Amount CR", Amount(credit)},
                 {"Amount Net", Variant(vbase::Currency::Parse(QString::fromLatin1(debit)) -
                                        vbase::Currency::Parse(QString::fromLatin1(credit)))}});
    }

    // Prints the class's first layout to the archive and to PDF; the texts printed.
    QStringList Print(const ClassPrint& print)
    {
        // Declared before the report interface, which is made with this form, so that at the end
        // of the function the interface is destroyed first and the form after it.
        vui::Form caller;
        caller.setObjectName(QStringLiteral("TCaller"));
        std::unique_ptr<TReportInterface> report;
        // An empty string means that the class is opened by its own name. The first character is
        // read directly, so interfaceClass must not be null.
        if (*print.interfaceClass) {
            report = WindowRegistry().CreateReportInterface(QString::fromLatin1(print.interfaceClass), caller, 1);
            // Print returns a value, and googletest's ASSERT macros can be used only in functions
            // that return void. Hence the EXPECT followed by a return of its own.
            EXPECT_TRUE(report) << print.interfaceClass;
            if (!report)
                return {};
        }
        // Remembered so that the check below can tell whether this call printed, as several prints
        // may run in one test.
        const int before = m_prints;
        // The first callback opens the window, and the second receives it and works it. Both
        // capture locals by reference, so they must have run before this call returns; the print
        // count is compared straight after it.
        WorkReportWindow(
            [&] {
                if (report)
                    report->RunReport(caller);
                else
                    vcore::PrintReportClass(caller, QString::fromLatin1(print.reportClass));
            },
            [&](TmogGeneralReportForm& window) {
                EXPECT_EQ(window.ReportClass(), QString::fromLatin1(print.reportClass));
                // Index 0 needs at least one layout. A failed ASSERT leaves just this callback:
                // nothing is printed then, the count below does not move, and Print returns an
                // empty list.
                ASSERT_GT(window.cbxSelectReport->count(), 0) << print.reportClass;
                window.cbxSelectReport->setCurrentIndex(0);
                window.PrintClick();
            });
        EXPECT_EQ(m_prints, before + 1) << print.reportClass;
        // Without a new print there is no document of this class to read, and going on could check
        // something else in its place.
        if (m_prints == before)
            return {};
        const vrep::Document document = Printed();
        EXPECT_FALSE(document.pages.empty());
        // The name is the same for every class, so the file holds the latest print and the next
        // call replaces it. The statement test reads it back after calling Print, so both places
        // must use the same name.
        const QString pdf = m_dir.filePath(QStringLiteral("class.pdf"));
        vrep::PdfDevice(pdf).Print(document);
        // A rough check that the PDF has content. QFileInfo gives a size of 0 for a file that does
        // not exist, so a PDF that was not written fails here as well.
        EXPECT_GT(QFileInfo(pdf).size(), 2000) << print.reportClass;
        // For a person to look at, as the window shots.
        if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
            QFile::copy(pdf, QDir(shots).filePath(QString::fromLatin1(print.reportClass) + QStringLiteral(".pdf")));
        // The texts come from the document itself, not from the PDF, so they are the separate
        // pieces of text as laid out.
        return Texts(document);
    }
};

TEST_P(ShippedClassPrints, EveryLandedClassPrintsItsRowsOnANewSite)
{
    // Each expected text must equal one whole printed piece. That is why the voided orders list
    // Anniversary and dinner separately, while the register finds the same name in one piece.
    // Numbers are written as the print formats them, with currency signs, percent signs and short
    // dates, and the counts and totals come from AddRows.
    const std::vector<ClassPrint> prints{
        {"Catalog", "", {"Catalog Items", "Food", "CANAPE-SMK", "Smoked salmon canapes", "$1.85", "1 items"}},
        {"Price Lists", "", {"Price Lists", "Corporate lunch"}},
        {"Templates",
         "",
         {"WED-GALA", "Wedding gala dinner", "Menu", "Pick List", "yes", "Catalog Item", "Canapes on arrival",
          "CANAPE-SMK"}},
        {"Tax Definitions", "", {"Tax Definitions", "Jan 1, 2024", "yes", "5%", "15%"}},
        {"Ingredients",
         "",
         {"Ingredient List", "FLOUR-00", "Italian 00 flour", "$18.40", "10", "kg", "MILLCO", "M-2231"}},
        {"Recipes",
         "",
         {"Recipes", "FOCACCIA", "Rosemary focaccia", "12", "slice", "Italian 00 flour", "4", "kg", "$7.36", "$7.73",
          "Proof twice; dimple before baking."}},
        {"Scaled Recipes",
         "",
         {"Scaled Recipe", "Scaled To", "FOCACCIA", "Rosemary focaccia", "36", "slice", "Italian 00 flour", "12", "kg",
          "$22.08", "$23.19"}},
        {"Suppliers", "", {"Supplier List", "MILLCO", "Atlantic Mills", "Dana Wu", "(902) 555-0123", "1 suppliers"}},
        {"Units Of Measure", "", {"Units Of Measure", "kg", "1000", "g", "1 units"}},
        {"Clients",
         "",
         {"Client List", "Lindqvist & Moreau LLP", "Claire Moreau", "(902) 555-0199", "Halifax Rowing Club",
          "$2,469.00", "2 clients"}},
        {"Client Contacts", "", {"Tasting menu follow-up", "Apr 2, 2024", "501", "Lindqvist & Moreau LLP"}},
        {"Mailing Lists",
         "",
         {"Mailing List Members", "Lindqvist & Moreau LLP", "Claire Moreau", "Halifax Rowing Club", "2 members"}},
        {"Rooms", "", {"Room List", "TERRACE", "Harbour Terrace", "$450.00"}},
        {"Room Book", "", {"Room Bookings", "Sep 14, 2024", "TERRACE", "5:30 pm", "Lindqvist & Moreau LLP", "80"}},
        {"Room Book Register", "", {"Booking Register", "TERRACE", "11:00 pm", "no"}},
        {"Room Book Wait List", "", {"Wait List", "Halifax Rowing Club", "40"}},
        {"Special Events", "", {"Special Events", "Tall Ships Festival", "Aug 1, 2024"}},
        {"Report Layouts", "", {"Report Layouts", "Client List", "Contract", "Standard Letterhead"}},
        {"Data Views", "", {"Data Views", "ClientList.DB", "TemplateDetails.DB", "Phones"}},
        {"Order Register",
         "velRSIOOrderRegister",
         {"Order Register", "1001", "1002", "Anniversary dinner", "$8,642.00"}},
        {"Voided Orders",
         "velRSIOVoidedOrders",
         {"Voided Orders", "1001", "Anniversary", "dinner"},
         {"Board luncheon"}},
        {"Invoiced Orders", "velRSIOInvoicedOrders", {"Invoiced Orders", "Spring gala", "77", "$999.00"}},
        {"Quote Register", "velRSIOQuoteRegister", {"Quote Register", "2001", "Product launch", "Retirement party"}},
        {"Voided Quotes", "velRSIOVoidedQuotes", {"Voided Quotes", "Product launch"}, {"Retirement party"}},
        {"Groups", "velRSIOGroups", {"Harbour Congress", "Sep 14, 2024", "Lindqvist & Moreau LLP", "$5,000.00"}},
        {"Groups Register", "velRSIOGroupsRegister", {"Group Register", "Harbour Congress", "$5,000.00"}},
        {"Groups History", "velRSIOGroupsHistory", {"Group History (Invoiced Groups)", "Winter Summit", "$777.00"}},
        {"Event Bars", "", {"Event Bar Count Sheet", "12", "Terrace cocktail bar", "Sam Okafor", "House red wine"}},
        {"Event Bars Register", "", {"Event Bar Register", "12", "Terrace cocktail bar", "Closed", "$412.50"}},
        {"Event Bars History", "", {"Posted (Closed) Event Bars", "Terrace cocktail bar", "Sep 16, 2024"}},
        {"Weekly Item Requirements",
         "",
         {"Weekly Item Requirements", "STEW", "Beef stew", "Mon 16", "1001", "TERRACE", "10", "20", "30", "$400.00",
          "$100.00", "$13.33", "25%"},
         {"$12.50", "30%"}},
        {"Period Item Requirements", "", {"Period Item Requirements", "STEW", "30", "$400.00", "$13.33", "25%"}},
        {"Ingredient Requirements",
         "",
         {"Ingredient Requirements", "FLOUR-00", "Italian 00 flour", "6.075", "kg", "0.6075", "sack", "$12.15", "EGG",
          "$612.15"}},
        {"Deposits",
         "",
         {"Deposits", "1001", "-12", "Sep 2, 2024", "cheque 4417", "$300.00", "locked", "open", "$425.00",
          "2 deposits"}},
        {"Aged AR",
         "",
         {"Aged Accounts Receivable", "Halifax Rowing Club", "Invoice 31", "$250.00", "30 days", "90 days", "$210.00",
          "$1,200.00", "$1,410.00"}},
        {"AR Statements",
         "",
         {"Statement", "Halifax Rowing Club", "Lindqvist & Moreau LLP", "October 1, 2024", "Invoice 41", "$300.00",
          "$180.00", "Balance Due", "Deposits Held As Of 31-Aug-2024", "($250.00)"},
         {"$480.00", "($500.00)"}},
        {"AR Change In Position",
         "",
         {"Change In Accounts Receivable Position", "Sep 1, 2024", "Sep 30, 2024", "Sales In Period", "Food", "$800.00",
          "Cheque", "$500.00", "Accounts Receivable", "$1,300.00"}},
    };
    // The classes share one set of rows and are printed one after another in a single test. The
    // checks are EXPECTs, so one class that fails does not keep the later ones from being printed.
    for (const ClassPrint& print : prints) {
        SCOPED_TRACE(print.reportClass);
        const QStringList texts = Print(print);
        // QStringList::contains compares whole entries, so "30%" would not be found inside a
        // longer text. The company name check further down joins the texts first and so searches
        // inside them too.
        for (const QString& text : print.expected)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in: " << texts.join(" | ").toStdString();
        for (const QString& text : print.absent)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        // A code with no entry (0, "none") prints blank, never the code list's filler.
        EXPECT_FALSE(texts.contains(QStringLiteral("<not used>")));
        // A new site's letterhead leaves out the placeholders its settings start with; the page numbers.
        EXPECT_FALSE(texts.join(QLatin1Char('|')).contains(QStringLiteral("Your Company Name")))
            << texts.join(" | ").toStdString();
        // The number of pages differs from class to class, so the pattern leaves it open and fixes
        // page 1 alone. The anchors require the page number to be a text of its own.
        EXPECT_FALSE(texts.filter(QRegularExpression(QStringLiteral("^Page 1 of \\d+$"))).isEmpty());
    }
}

// Printed money takes the regional currency format the windows show, whatever the machine's
// locale: the program's defaults (as under C), the U.S. and the German settings.
TEST_P(ShippedClassPrints, PrintedMoneyFollowsTheRegionalSetting)
{
    // Each locale is named outright, so the expected texts do not depend on the machine that runs
    // the test. The defaults and the U.S. settings must give the same amounts, while the German
    // ones swap point and comma and put the euro sign last.
    const struct {
        const char* name;
        vbase::RegionalSettings settings;
        QStringList amounts; // a client's balance and the list's total
    } cases[] = {
        {"defaults", vbase::RegionalSettings{}, {"$1,234.50", "$2,469.00"}},
        {"en_US",
         vbase::RegionalSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
         {"$1,234.50", "$2,469.00"}},
        {"de_DE",
         vbase::RegionalSettings::FromLocale(QLocale(QLocale::German, QLocale::Germany)),
         {"1.234,50 €", "2.469,00 €"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before Print, because the amounts are turned into text while the report is
        // printed. Each round replaces the setting of the one before.
        vbase::SetRegional(c.settings);
        // Print uses just the two class names. The expected texts stay empty here because the loop
        // compares the amounts itself.
        const QStringList texts = Print({"Clients", "", {}});
        for (const QString& amount : c.amounts)
            EXPECT_TRUE(texts.contains(amount))
                << amount.toStdString() << " not in: " << texts.join(" | ").toStdString();
    }
}

TEST_P(ShippedClassPrints, AnEditorsPrintShowsItsOneRecordWithItsSelection)
{
    vui::Form caller;
    vdb::Table clients(m_module->db(), QStringLiteral("ClientList.DB"));
    // Chosen before the table is opened, so that the key looked up below is a transaction number.
    // The print is given the same index name.
    clients.SetIndexName(QStringLiteral("by Transaction Number"));
    clients.Open();
    // Puts the table on transaction 2, which is customer 502. The narrowed print is handed this
    // table and takes its record from it, so nothing useful could follow if the row were not
    // found.
    ASSERT_TRUE(clients.FindKey({Variant(2)}));
    WorkReportWindow(
        [&] {
            vcore::PrintNarrowedReport(caller, QStringLiteral("Clients"), clients,
                                       QStringLiteral("Client #502 - Halifax Rowing Club"),
                                       QStringLiteral("by Transaction Number"));
        },
        [&](TmogGeneralReportForm& window) {
            // No layout is chosen here, so the print uses the one the window has selected when it
            // opens.
            ASSERT_GT(window.cbxSelectReport->count(), 0);
            window.PrintClick();
        });
    const QStringList texts = Texts(Printed());
    EXPECT_TRUE(texts.contains(QStringLiteral("Halifax Rowing Club")));
    // The other client is in the same table, so its absence shows that the print kept to the one
    // record.
    EXPECT_FALSE(texts.contains(QStringLiteral("Lindqvist & Moreau LLP")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Client #502 - Halifax Rowing Club"))) << texts.join(" | ").toStdString();
}

// A list printed from its definition: its active entries only, the list named in the selection;
// the labels go thirty to a page, three across.
TEST_P(ShippedClassPrints, AMailingListPrintsItsActiveMembersAsAListAndAsLabels)
{
    // One member more than a page of thirty labels holds, so a second page must appear with a
    // single label. The numbers are padded to two digits, Member 00 to Member 30, so that sorting
    // by name gives the order of the numbers; without padding Member 10 would come before Member
    // 2.
    for (int member = 0; member < 31; ++member)
        Add("MailingListEntries.DB",
            {{"Transaction Number", 100 + member},
             {"Mailing List", 2},
             {"Customer Number", 600 + member},
             {"Company Name", QStringLiteral("Member %1").arg(member, 2, 10, QLatin1Char('0'))},
             {"Active Entry", true}});
    // Prints one list with the layout of the given name and returns the document, because the
    // label checks need the pages and positions as well as the texts.
    const auto print = [this](int list, const char* caption, const char* layout) {
        vui::Form caller;
        WorkReportWindow(
            [&] {
                // The record carries the list number, the caption that prints as the selection,
                // the index that sets the order, and a filter that drops inactive entries. The
                // same class printed without such a record shows both entries of list 1.
                vcore::PrintReport(caller, {QStringLiteral("Mailing Lists"),
                                            vcore::NarrowedRecord{list, QString::fromLatin1(caption),
                                                                  QStringLiteral("by Company Name"),
                                                                  QStringLiteral("[Active Entry] = TRUE")}});
            },
            [&](TmogGeneralReportForm& window) {
                // findText gives -1 when there is no such layout, and setting that index would
                // clear the selection, so the test stops the callback first.
                const int index = window.cbxSelectReport->findText(QString::fromLatin1(layout));
                ASSERT_GE(index, 0) << layout;
                window.cbxSelectReport->setCurrentIndex(index);
                window.PrintClick();
            });
        return Printed();
    };
    const QStringList members = Texts(print(1, "Mail List #1(Newsletter)", "Mailing List"));
    EXPECT_TRUE(members.contains(QStringLiteral("Lindqvist & Moreau LLP"))) << members.join(" | ").toStdString();
    EXPECT_TRUE(members.contains(QStringLiteral("Mail List #1(Newsletter)")));
    // List 1 has two entries, one of them inactive. The count must follow the filter, where the
    // unfiltered print of the class expects 2 members.
    EXPECT_TRUE(members.contains(QStringLiteral("1 members")));
    EXPECT_FALSE(members.contains(QStringLiteral("Halifax Rowing Club"))) << "an inactive entry";
    EXPECT_FALSE(members.contains(QStringLiteral("Member 00"))) << "another list";

    const vrep::Document labels = print(2, "Mail List #2(Everyone Else)", "Mailing List Labels");
    // Fatal, because the checks below take the first and the last page, which must be two
    // different pages.
    ASSERT_EQ(labels.pages.size(), 2u);
    // Texts takes a whole document, so the page is wrapped in a document of its own to read its
    // texts apart from the other page's.
    const auto pageTexts = [](const vrep::Page& page) {
        vrep::Document one;
        one.pages = {page};
        return Texts(one);
    };
    const QStringList first = pageTexts(labels.pages.front());
    EXPECT_EQ(first.filter(QRegularExpression(QStringLiteral("^Member \\d\\d$"))).size(), 30);
    // The last page must hold the last member in name order, which checks the sorting along with
    // the page break.
    EXPECT_EQ(pageTexts(labels.pages.back()).filter(QStringLiteral("Member")),
              QStringList({QStringLiteral("Member 30")}));
    // Three across: the first row's labels at three places, one above the other's row.
    std::set<int> lefts, tops;
    // Sets keep each position once, so thirty labels in an even grid leave 3 left edges and 10 top
    // edges, and 3 x 10 is the full page. A label even one unit out of line would add an edge and
    // fail the counts.
    for (const vrep::DrawCommand& command : labels.pages.front().commands)
        if (command.kind == vrep::DrawCommand::Kind::Text && command.text.startsWith(QStringLiteral("Member "))) {
            lefts.insert(command.rect.left());
            tops.insert(command.rect.top());
        }
    EXPECT_EQ(lefts.size(), 3u);
    EXPECT_EQ(tops.size(), 10u);
    const QString pdf = m_dir.filePath(QStringLiteral("labels.pdf"));
    vrep::PdfDevice(pdf).Print(labels);
    EXPECT_GT(QFileInfo(pdf).size(), 2000);
    // The copy is made when the variable names an existing directory, and its result has no effect
    // on the test. QFile::copy does not replace a file, so an earlier copy must be removed to get
    // a new one.
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("Mailing List Labels.pdf")));
}

TEST_P(ShippedClassPrints, AGroupSheetShowsTheGroupWithItsContractsAndGuestRooms)
{
    vui::Form caller;
    // Opens the class by its name, whereas the table of classes above reaches it through its
    // report interface.
    WorkReportWindow([&] { vcore::PrintReportClass(caller, QStringLiteral("Groups")); },
                     [&](TmogGeneralReportForm& window) {
                         // The group sheet is picked by name, since it need not be the layout at
                         // index 0 that Print would choose.
                         const int index = window.cbxSelectReport->findText(QStringLiteral("Group Sheet"));
                         ASSERT_GE(index, 0);
                         window.cbxSelectReport->setCurrentIndex(index);
                         window.PrintClick();
                     });
    const vrep::Document sheet = Printed();
    const QStringList texts = Texts(sheet);
    // The texts come from three tables: the dates and totals from the group header, contract 1100
    // from the orders, and the 60 rooms at $189.00 from the guest rooms. The sheet writes the
    // month in full, while the list of groups expects Sep 14, 2024.
    for (const char* text : {"Harbour Congress", "September 14, 2024", "120", "$5,000.00", "$1,000.00", "$4,000.00",
                             "Contracts", "1100", "Congress dinner", "Guest Rooms", "60", "$189.00", "Harbour Hotel"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text)))
            << text << " not in: " << texts.join(" | ").toStdString();
    const QString pdf = m_dir.filePath(QStringLiteral("group-sheet.pdf"));
    vrep::PdfDevice(pdf).Print(sheet);
    EXPECT_GT(QFileInfo(pdf).size(), 2000);
    if (const QString shots = qEnvironmentVariable("VELMORA_SHOTS_DIR"); !shots.isEmpty() && QDir(shots).exists())
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("Group Sheet.pdf")));
}

// Every field a shipped layout prints is a field of the table its class's data view names, so a
// misspelt field cannot print blank unnoticed.
TEST_P(ShippedClassPrints, EveryShippedLayoutReadsFieldsItsDataViewsHave)
{
    std::map<QString, QString> tables; // "CLASS:PIPELINE" -> table file
    // Keys are put in upper case here and again at the lookup, so layouts and data views may
    // differ in the case of a name.
    for (const ShippedDataView& view : ShippedDataViews())
        tables[(view.reportClass + ':' + view.pipeline).toUpper()] = view.tableName;
    // The guests and hosts the guest lists' report interface adds under its data views.
    for (const char* pipeline : {"TableGuests", "ActiveGuests", "HostsActiveGuests", "HostsWaitListGuests",
                                 "HostsCancelledGuests", "HostsNoShowGuests"})
        tables[QStringLiteral("GUEST LISTS:%1").arg(pipeline).toUpper()] = QStringLiteral("GuestListGuests.DB");
    // These read the hosts' table, while the pipelines above whose names end in Guests read the
    // guests' table. An entry missing here would fail the lookup of any layout that uses the
    // pipeline.
    for (const char* pipeline : {"HostsActive", "HostsWaitList", "HostsCancelled", "HostsNoShow"})
        tables[QStringLiteral("GUEST LISTS:%1").arg(pipeline).toUpper()] = QStringLiteral("GuestListHosts.DB");
    for (const ShippedLayout& shipped : ShippedLayouts()) {
        // Layouts of a class that is not in the shipped list, and those without a resource to
        // load, have nothing to check here and are passed over.
        if (!ShippedReportClasses().contains(shipped.reportClass) || shipped.resource.isEmpty())
            continue;
        SCOPED_TRACE(shipped.reportName.toStdString());
        vrep::Report report;
        // The leading colon makes this a path into the Qt resources built into the program. A
        // resource that cannot be opened ends the whole test.
        QFile file(":/layouts/" + shipped.resource);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        vrep::LoadLayout(file.readAll(), report);
        int fields = 0;
        for (const vrep::Component* component : vrep::AllComponents(report)) {
            // A component without a pipeline takes no data from a table, so there is nothing to
            // look up.
            if (component->DataPipelineName().isEmpty())
                continue;
            const auto table = tables.find((shipped.reportClass + ':' + component->DataPipelineName()).toUpper());
            // Fatal, because the entry found is used just below. This runs before the field test,
            // so a component that names a pipeline but no field still has its pipeline checked.
            ASSERT_NE(table, tables.end()) << component->DataPipelineName().toStdString();
            if (component->DataField().isEmpty())
                continue;
            vdb::Table data(m_module->db(), table->second);
            data.Open();
            // FindField returns null for an unknown name. As an EXPECT it lets the loop go on, so
            // one run lists all the misspelt fields of a layout.
            EXPECT_NE(data.FindField(component->DataField()), nullptr)
                << table->second.toStdString() << ": " << component->DataField().toStdString();
            ++fields;
        }
        // Guards against an empty pass: a layout that loaded without its components would
        // otherwise go through with no field checked.
        EXPECT_GT(fields, 3);
    }
}

TEST_P(ShippedClassPrints, TheControlPanelOffersTheReportsOfShippedClassesOnly)
{
    // The name is written in lower case on purpose of the check: the registry must find the class
    // whatever its case.
    EXPECT_TRUE(WindowRegistry().HasReportClass(QStringLiteral("room book wait list")));
    // Besides classes printed above, the list holds the A/R batch and the sales credit classes,
    // which are printed by tests of their own further down.
    for (const char* reportClass : {"Catalog",
                                    "Price Lists",
                                    "Templates",
                                    "Tax Definitions",
                                    "Clients",
                                    "Client Contacts",
                                    "Mailing Lists",
                                    "Rooms",
                                    "Room Book",
                                    "Room Book Register",
                                    "Room Book Wait List",
                                    "Special Events",
                                    "Report Layouts",
                                    "Data Views",
                                    "Ingredients",
                                    "Suppliers",
                                    "Units Of Measure",
                                    "Groups",
                                    "Groups Register",
                                    "Groups History",
                                    "Recipes",
                                    "Scaled Recipes",
                                    "Event Bars",
                                    "Event Bars Register",
                                    "Event Bars History",
                                    "Deposits",
                                    "AR Batch",
                                    "Sales Credits",
                                    "Sales Credits History",
                                    "Sales Credit Register"})
        EXPECT_TRUE(WindowRegistry().HasReportClass(QString::fromLatin1(reportClass))) << reportClass;
}

TEST_P(ShippedClassPrints, TheReceivablesClassesPrintEntriesWithTheirApplicationsAndBalancedTotals)
{
    EXPECT_TRUE(WindowRegistry().HasReportClass(QStringLiteral("AR Batch")));
    // A payment is entered as a negative amount, printed as ($250.00), and Entry Type 2 is
    // expected as Payment. It is applied in full, so nothing is left unapplied.
    Add("AccountsReceivableBatch.DB", {{"Transaction Number", 21},
                                       {"Entry Type", 2},
                                       {"Customer Number", 501},
                                       {"Company Name", "Lindqvist & Moreau LLP"},
                                       {"Transaction Date", Variant::FromDateTime(vbase::EncodeDate(2024, 9, 20))},
                                       {"Amount", Amount("-250.00")},
                                       {"Amount Applied", Amount("-250.00")},
                                       {"Amount UnApplied", Amount("0")},
                                       {"Ready To Post", true}});
    // Applies the payment, transaction 21, to entry 31 in the journal. The applied amount is
    // positive here, though the payment itself is negative.
    Add("AccountsReceivableBatchDetails.DB", {{"Transaction Number", 1},
                                              {"Owner Transaction Number", 21},
                                              {"Target Transaction Number", 31},
                                              {"Target In Journal", true},
                                              {"Amount Applied", Amount("250.00")}});
    // Entry 31 is an invoice of 1,200.00 with 950.00 still open, which is 1,200.00 less the 250.00
    // applied to it. Entry 32 is the payment, a credit of 250.00 with nothing left over.
    for (const auto& [number, type, debit, credit, unapplied] :
         {std::tuple{31, 0, "1200.00", "0", "950.00"}, std::tuple{32, 2, "0", "250.00", "0"}}) {
        // The journal numbers are the transaction numbers plus 100. The print is expected to show
        // these, 131 and 132.
        Add("AccountsReceivableJournal.DB", {{"Transaction Number", number},
                                             {"Journal Transaction No", number + 100},
                                             {"Batch Number", 7},
                                             {"Posted Date", Variant::FromDateTime(vbase::EncodeDate(2024, 9, 21))},
                                             {"Entry Type", type},
                                             {"Customer Number", 501},
                                             {"Company Name", "Lindqvist & Moreau LLP"},
                                             {"Reference", number == 31 ? "Invoice #77" : "Cheque 1042"},
                                             {"Amount Debit", Amount(debit)},
                                             {"Amount Credit", Amount(credit)},
                                             {"Amount UnApplied", Amount(unapplied)}});
    }
    // Links the two journal entries: payment 32 owns the application and invoice 31 is its target.
    // The amount accounts for the invoice's 950.00 and the payment's zero.
    Add("AccountsReceivableJournalDetails.DB",
        {{"Transaction Number", 1},
         {"Owner Transaction Number", 32},
         {"Target Transaction Number", 31},
         {"Application Date", Variant::FromDateTime(vbase::EncodeDate(2024, 9, 21))},
         {"Amount Applied", Amount("250.00")}});
    const QStringList batch =
        Print({"AR Batch",
               "",
               {"A/R Batch", "Lindqvist & Moreau LLP", "Payment", "($250.00)", "yes", "31", "$250.00", "1 entries"}});
    for (const char* text : {"A/R Batch", "Payment", "($250.00)", "1 entries"})
        EXPECT_TRUE(batch.contains(QString::fromLatin1(text)))
            << text << " not in: " << batch.join(" | ").toStdString();
    const QStringList journal = Print({"AR Journal", "velRSIOARJournal", {}});
    for (const char* text : {"A/R Journal", "131", "132", "Invoice", "Sep 21, 2024", "$1,200.00", "$950.00",
                             "Invoice #77", "$250.00", "2 ledger rows"})
        EXPECT_TRUE(journal.contains(QString::fromLatin1(text)))
            << text << " not in: " << journal.join(" | ").toStdString();
    // Counts whole texts, so the ($250.00) form or a longer text would not be included. A fourth
    // one would mean that an amount was printed twice.
    EXPECT_EQ(journal.count(QStringLiteral("$250.00")), 3) << "the credit, its application and the credit total";
}

// The credit classes print through their report interfaces: an open credit and an issued one with
// the lines they print on credits and their totals, and the register's credits with their state.
TEST_P(ShippedClassPrints, TheCreditClassesPrintTheirCreditsWithTheirLines)
{
    // Sets the fields that every credit shares first and then those of the one credit, so a field
    // given in both takes the later value. Tax and subtotal add up to the total: -120.00 - 18.00 =
    // -138.00, printed as ($138.00).
    const auto credit = [this](const char* file, std::initializer_list<std::pair<const char*, Variant>> fields) {
        vdb::Table table(m_module->db(), QString::fromLatin1(file));
        table.Open();
        table.Append();
        // The first pair spells out its type, from which the type of the whole list is deduced.
        // The others can then be bare braces.
        for (const auto& [name, value] : {std::pair<const char*, Variant>{"Customer Number", 501},
                                          {"Company Name", "Lindqvist & Moreau LLP"},
                                          {"Invoice Number", 77},
                                          {"Amount Sub Total", Amount("-120.00")},
                                          {"Amount Tax 1", Amount("-18.00")},
                                          {"Amount Total", Amount("-138.00")}})
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        table.Post();
    };
    // The row number is made from the owner and the flag, so it stays unique: owner 41 gets 1311
    // for the printed line and 1312 for the other. An unprinted line has an extended price of 0
    // and so leaves the credit's subtotal as it is.
    const auto line = [this](const char* file, int owner, const char* title, bool printed) {
        Add(file, {{"Transaction Number", 900 + owner * 10 + (printed ? 1 : 2)},
                   {"Owner Transaction Number", owner},
                   {"Sequence Number", printed ? 1 : 2},
                   {"Title", title},
                   {"Print On Flag 3", printed},
                   {"Quantity", Amount("1")},
                   {"Unit Price", Amount("-120.00")},
                   {"Extended Price", Amount(printed ? "-120.00" : "0")}});
    };
    credit("SalesCreditHeaders.db", {{"Transaction Number", 41}, {"Credit Number", 5}, {"Reference", "Corked wine"}});
    line("DetailLines.DB", 41, "Returned wine", true);
    // This line is not flagged for printing, and the open credit must leave it out.
    line("DetailLines.DB", 41, "Kitchen memo", false);
    // Credit Number and Issue Number differ, 6 and 3, so the print shows which of them it uses:
    // the credit note is expected to carry number 3.
    credit("SalesCreditHeadersHistory.db", {{"Transaction Number", 42},
                                            {"Credit Number", 6},
                                            {"Issue Number", 3},
                                            {"Issue Date", OnDay(2024, 9, 20)},
                                            {"Reference", "Short delivery"}});
    // Issued credits and those in the register keep their lines in one table, told apart by their
    // owner, 42 here and 43 below.
    line("DetailLinesRegister.DB", 42, "Missing canapes", true);
    credit("SalesCreditHeadersRegister.DB",
           {{"Transaction Number", 43}, {"Credit Number", 7}, {"State", 1}, {"Reference", "Voided credit"}});
    line("DetailLinesRegister.DB", 43, "Cancelled cake", true);
    // The open credit is identified by its own number, 5, and the issued one by its issue number.
    // The register entry is recognized by its reference.
    const ClassPrint prints[] = {
        {"Sales Credits",
         "velRSIOSalesCredits",
         {"SALES CREDIT", "Credit No. 5", "Invoice No. 77", "Lindqvist & Moreau LLP", "Returned wine", "($138.00)"},
         {"Kitchen memo"}},
        {"Sales Credits History",
         "velRSIOSalesCreditsHistory",
         {"CREDIT NOTE", "Credit Note No. 3", "Issued September 20, 2024", "Missing canapes", "($138.00)"}},
        {"Sales Credit Register", "velRSIOSalesCreditRegister", {"Lindqvist & Moreau LLP", "Voided credit"}},
    };
    for (const ClassPrint& print : prints) {
        SCOPED_TRACE(print.reportClass);
        const QStringList texts = Print(print);
        for (const QString& text : print.expected)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " not in: " << texts.join(" | ").toStdString();
        for (const QString& text : print.absent)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString();
    }
}

// Each client's statement starts on a page of its own, as printed to PDF.
TEST_P(ShippedClassPrints, EachClientsStatementStartsOnAPageOfItsOwn)
{
    const QStringList texts = Print({"AR Statements", "", {}});
    // An empty list means that Print gave up early, and there would be no PDF of this class to
    // read.
    ASSERT_FALSE(texts.isEmpty());
    // Pages are divided by form feeds in the extracted text. Skipping empty parts keeps a form
    // feed at the very end from counting as another page.
    const QStringList pages =
        vtest::PdfText(m_dir.filePath(QStringLiteral("class.pdf"))).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Fatal, because the loop reads pages 0 and 1. On failure the text of all pages is shown, with
    // a rule between them.
    ASSERT_EQ(pages.size(), 2) << pages.join(QStringLiteral("\n----\n")).toStdString();
    const QString first = QStringLiteral("Lindqvist & Moreau LLP");
    const QString second = QStringLiteral("Halifax Rowing Club");
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page + 1);
        // Each page is one string, so this searches inside its text. A client's name must be on
        // its own page and missing from the other one, so a statement that ran over would fail on
        // both sides.
        EXPECT_EQ(pages[page].contains(first), page == 0) << pages[page].toStdString();
        EXPECT_EQ(pages[page].contains(second), page == 1) << pages[page].toStdString();
        EXPECT_EQ(pages[page].count(QStringLiteral("Balance Due")), 1);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of 2").arg(page + 1)));
    }
}

// The fixture is a suite of its own, so it needs its own instantiation for its tests to run. Each
// test then runs once for every storage, with all rows added and printed again.
INSTANTIATE_TEST_SUITE_P(Storages, ShippedClassPrints, vtest::Storages(), vtest::CaseName());

} // namespace
