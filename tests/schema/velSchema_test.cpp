/*
 * Checks the table catalogue as data, without a database: which tables exist, how they split over
 * the subsystems, and whether fields, keys and indexes are what the rest of the system needs.
 * FindTable and Table do the looking up, and nearly every test is a list of expected cases walked
 * in a loop, with the case's names in the failure message. ASSERT is used where a later line would
 * dereference the result, EXPECT where the remaining checks still make sense. A change to the
 * catalogue therefore usually needs a change to one of these lists.
 */
#include "core/tables/velSchema.h"

#include "catalog/tables/velCatalogTables.h"
#include "clients/tables/velClientTables.h"
#include "components/tables/velComponentTables.h"
#include "core/tables/velCoreTables.h"
#include "orders/tables/velOrderTables.h"
#include "receivables/tables/velReceivableTables.h"
#include "reporting/tables/velReportTables.h"
#include "rooms/tables/velRoomTables.h"
#include "tests/schema/CentralTables.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using vdb::FieldType;

// Goes through the catalogue and gives null if no name matches. Case is ignored because callers
// spell the extension both as .db and as .DB. The pointer leads into the catalogue itself, so it
// is good only as long as that object lives.
const vdb::TableDef* FindTable(const QString& fileName)
{
    for (const vdb::TableDef& table : VelmoraTables())
        if (table.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// For cases where the table has to exist. ASSERT cannot be used in a function that returns a
// value, so a missing table throws; GoogleTest reports the exception as a failure of the running
// test, and the remaining cases of that test are not tried.
const vdb::TableDef& Table(const QString& fileName)
{
    const vdb::TableDef* table = FindTable(fileName);
    if (!table)
        throw std::runtime_error(("no table " + fileName).toStdString());
    return *table;
}

// Every table file that the system names, as the Part that defines it spells it. The three named
// only by stem carry the extension of the install list.
const QStringList SystemTables{"AccountsReceivableBatch.DB",
                               "AccountsReceivableBatchDetails.DB",
                               "AccountsReceivableExportLog.DB",
                               "AccountsReceivableJournal.DB",
                               "AccountsReceivableJournalDetails.DB",
                               "ARAgedData.DB",
                               "ARChangeInPosReport.db",
                               "ARStatementsDeposits.db",
                               "ARStatementsHeader.db",
                               "ARStatementsTransactions.db",
                               "Catalog.DB",
                               "ClientContacts.DB",
                               "ClientList.DB",
                               "ClientYTDSales.DB",
                               "CodeListFields.db",
                               "Counters.DB",
                               "CreditNoteRegister.DB",
                               "DepositRegister.DB",
                               "DetailLines.DB",
                               "DetailLinesRegister.DB",
                               "EMailLog.db",
                               "EventBarDetailLines.DB",
                               "EventBarDetailLinesRegister.DB",
                               "EventBarHeaders.DB",
                               "EventBarHeadersHistory.DB",
                               "EventBarHeadersRegister.DB",
                               "FacilityList.DB",
                               "GroupGuestRooms.db",
                               "GroupHeaders.DB",
                               "GroupHeadersHistory.DB",
                               "GroupHeadersRegister.DB",
                               "GuestListGuests.DB",
                               "GuestListHosts.DB",
                               "GuestLists.DB",
                               "GuestListTables.db",
                               "IngredientRequirements.db",
                               "Ingredients.DB",
                               "InvoiceRegister.db",
                               "Locks.db",
                               "MailingListDefinitions.db",
                               "MailingListEntries.DB",
                               "OrderHeaders.DB",
                               "OrderHeadersHistory.DB",
                               "OrderHeadersRegister.DB",
                               "PackagePriceAllocationFormulas.db",
                               "PercentFields.db",
                               "PeriodItemRequirements.DB",
                               "PhoneNumbers.DB",
                               "PriceListDefinitions.db",
                               "QuoteHeaders.DB",
                               "QuoteHeadersRegister.DB",
                               "RecipeHeaders.DB",
                               "RecipeHeadersScaled.DB",
                               "RecipeLines.DB",
                               "RecipeLinesScaled.DB",
                               "ReportDataViews.DB",
                               "ReportDefaults.db",
                               "ReportLayouts.DB",
                               "RoomAlsoBooksList.db",
                               "RoomBook.DB",
                               "RoomBookRegister.DB",
                               "RoomBookVectors.DB",
                               "RoomBookWaitList.DB",
                               "RoomList.DB",
                               "RoomSeatingCapacities.DB",
                               "SalesCreditHeaders.db",
                               "SalesCreditHeadersHistory.db",
                               "SalesCreditHeadersRegister.DB",
                               "SalesHistory.db",
                               "SpecialDays.db",
                               "SpecialEvents.db",
                               "StickOnNotes.DB",
                               "Suppliers.db",
                               "TaxDefinitions.DB",
                               "TemplateDetails.DB",
                               "TemplateHeaders.DB",
                               "UnitsOfMeasure.DB",
                               "UserDisplaySettings.db",
                               "UserList.DB",
                               "WeeklyItemRequirements.DB"};

// Works in two directions: each listed name must be found, and the catalogue must be no larger
// than the list. As the 80 names differ from each other, they match 80 different entries, so an
// equal size leaves no room for an unlisted or doubled table.
TEST(Schema, HoldsEveryTableOfTheSystemAndNoOther)
{
    // Guards the list itself: a line lost or added by accident shows here, not as a puzzling
    // difference in size at the end.
    ASSERT_EQ(SystemTables.size(), 80);
    for (const QString& name : SystemTables) {
        const vdb::TableDef* table = FindTable(name);
        // Stops at the first missing table, because the next line reads through the pointer.
        ASSERT_NE(table, nullptr) << qPrintable(name);
        // FindTable ignores case, so the exact spelling needs a comparison of its own;
        // "Catalog.db" would be found and still fail here.
        EXPECT_EQ(table->fileName, name) << "spelled as its defining part spells it";
    }
    EXPECT_EQ(VelmoraTables().size(), std::size_t(SystemTables.size()));
}

// Checks that the subsystem catalogues together make up the whole one. The loop proves that each
// part's table is in the whole, and the sum proves that the whole has nothing beyond the parts.
TEST(Schema, EachSubsystemCatalogueHoldsItsOwnTables)
{
    // Holds pointers to the catalogues rather than copies. The name in each pair must equal the
    // subsystem text stored in the tables themselves.
    const std::vector<std::pair<QString, const std::vector<vdb::TableDef>*>> catalogues{
        {"components", &ComponentTables()},   {"core", &CoreTables()},       {"orders", &OrderTables()},
        {"clients", &ClientTables()},         {"catalog", &CatalogTables()}, {"rooms", &RoomTables()},
        {"receivables", &ReceivableTables()}, {"reporting", &ReportTables()}};
    std::size_t total = 0;
    for (const auto& [subsystem, tables] : catalogues) {
        EXPECT_FALSE(tables->empty()) << qPrintable(subsystem);
        for (const vdb::TableDef& table : *tables) {
            // Catches a definition that was moved to another subsystem's catalogue but still
            // carries its former label.
            EXPECT_EQ(table.subsystem, subsystem) << qPrintable(table.fileName);
            EXPECT_NE(FindTable(table.fileName), nullptr) << qPrintable(table.fileName);
        }
        total += tables->size();
    }
    // A table in the whole catalogue that belongs to no subsystem passes the loop unnoticed but
    // leaves this sum one short.
    EXPECT_EQ(total, VelmoraTables().size());
}

// Checks rules that hold for each definition whatever the table is for: names unique without
// regard to case, sizes given just where they mean something, and keys and indexes built on fields
// that exist. New tables are covered without adding a case here.
TEST(Schema, DefinitionsAreConsistent)
{
    // Holds lower-case names, since two files that differ only in case would be the same table to
    // a lookup that ignores it.
    QSet<QString> tableNames;
    for (const vdb::TableDef& table : VelmoraTables()) {
        const char* name = qPrintable(table.fileName);
        EXPECT_FALSE(tableNames.contains(table.fileName.toLower())) << name << " twice";
        tableNames.insert(table.fileName.toLower());
        EXPECT_FALSE(table.purpose.isEmpty()) << name;
        // A table without fields ends the test, as the checks below would have nothing to work on.
        ASSERT_FALSE(table.fields.empty()) << name;

        // Made anew for each table: a field name may recur in other tables, just not twice in one.
        QSet<QString> fieldNames;
        for (const vdb::FieldDef& field : table.fields) {
            EXPECT_FALSE(fieldNames.contains(field.name.toLower())) << name << ": " << qPrintable(field.name);
            fieldNames.insert(field.name.toLower());
            // Only these two types carry a length. The comparison below works both ways: a String
            // of 45 and an Integer of 0 pass, while a String of 0 or a Memo of 10 fails.
            const bool sized = field.type == FieldType::String || field.type == FieldType::Bytes;
            EXPECT_EQ(sized, field.size > 0) << name << ": " << qPrintable(field.name);
        }
        // An empty key passes, since the loop then has no turn; tables without a primary key are
        // allowed.
        for (const QString& key : table.primaryKey)
            EXPECT_NE(table.Field(key), nullptr) << name << ": primary key field " << qPrintable(key);

        QSet<QString> indexNames;
        for (const vdb::IndexDef& index : table.indexes) {
            // The shared prefix is a naming rule of the catalogue, and index names given
            // elsewhere, such as "by Company Name", follow it.
            EXPECT_TRUE(index.name.startsWith("by ")) << name << ": " << qPrintable(index.name);
            EXPECT_FALSE(indexNames.contains(index.name.toLower())) << name << ": " << qPrintable(index.name);
            indexNames.insert(index.name.toLower());
            // An index without fields would slip through the loop below, which would simply not
            // run.
            EXPECT_FALSE(index.fields.isEmpty()) << name << ": " << qPrintable(index.name);
            for (const QString& field : index.fields)
                EXPECT_NE(table.Field(field), nullptr)
                    << name << ": " << qPrintable(index.name) << " on " << qPrintable(field);
        }
    }
}

// Formatted text is kept in a pair of fields: the plain text as a Memo and its formatting as a
// Blob of the same name with "Fmt" added. The check starts from the Fmt field, so a Memo that has
// no such companion is not reported.
TEST(Schema, FormattedTextsHaveTheirFormatCompanion)
{
    for (const vdb::TableDef& table : VelmoraTables()) {
        for (const vdb::FieldDef& field : table.fields) {
            // The suffix is matched with its exact case and decides alone; a field with this
            // ending that held something else would fail the type check below.
            if (!field.name.endsWith("Fmt"))
                continue;
            EXPECT_EQ(field.type, FieldType::Blob) << qPrintable(table.fileName) << ": " << qPrintable(field.name);
            // Drops the three letters of the suffix, so "Fixed CommentsFmt" leads to "Fixed
            // Comments".
            const vdb::FieldDef* text = table.Field(field.name.chopped(3));
            ASSERT_NE(text, nullptr) << qPrintable(table.fileName) << ": " << qPrintable(field.name);
            EXPECT_EQ(text->type, FieldType::Memo) << qPrintable(table.fileName) << ": " << qPrintable(text->name);
        }
    }
}

// Registers, histories and scaled copies are filled by copying every same-named field of their
// source row, so every source field must be there with the same type and size.
TEST(Schema, CopiesCarryEveryFieldOfTheirSource)
{
    // Each pair is source, then copy. Some copies are made in stages: event bars go from the
    // headers to the register and from there to the history, so the two pairs together also
    // guarantee that the history holds the fields of the headers. A table that is copied in two
    // ways, such as the group headers, needs a pair for each way.
    const std::vector<std::pair<QString, QString>> copies{{"OrderHeaders.DB", "OrderHeadersRegister.DB"},
                                                          {"OrderHeaders.DB", "OrderHeadersHistory.DB"},
                                                          {"QuoteHeaders.DB", "QuoteHeadersRegister.DB"},
                                                          {"DetailLines.DB", "DetailLinesRegister.DB"},
                                                          {"GroupHeaders.DB", "GroupHeadersRegister.DB"},
                                                          {"GroupHeaders.DB", "GroupHeadersHistory.DB"},
                                                          {"GroupHeadersRegister.DB", "GroupHeadersHistory.DB"},
                                                          {"RoomBook.DB", "RoomBookRegister.DB"},
                                                          {"SalesCreditHeaders.db", "SalesCreditHeadersRegister.DB"},
                                                          {"SalesCreditHeaders.db", "SalesCreditHeadersHistory.db"},
                                                          {"EventBarHeaders.DB", "EventBarHeadersRegister.DB"},
                                                          {"EventBarHeadersRegister.DB", "EventBarHeadersHistory.DB"},
                                                          {"EventBarDetailLines.DB", "EventBarDetailLinesRegister.DB"},
                                                          {"RecipeHeaders.DB", "RecipeHeadersScaled.DB"},
                                                          {"RecipeLines.DB", "RecipeLinesScaled.DB"}};
    for (const auto& [sourceName, copyName] : copies) {
        const vdb::TableDef& source = Table(sourceName);
        const vdb::TableDef& copy = Table(copyName);
        // Only the source's fields are walked, so a copy may have more of its own, such as a run
        // id or a void reason, without failing.
        for (const vdb::FieldDef& field : source.fields) {
            // Looked up by name, not by position; the order of the fields may differ between
            // source and copy.
            const vdb::FieldDef* copied = copy.Field(field.name);
            ASSERT_NE(copied, nullptr) << qPrintable(copyName) << " lacks " << qPrintable(field.name);
            EXPECT_EQ(copied->type, field.type) << qPrintable(copyName) << ": " << qPrintable(field.name);
            // Type alone is not enough: a String of 45 copied into a String of 15 would have the
            // same type but not the same room.
            EXPECT_EQ(copied->size, field.size) << qPrintable(copyName) << ": " << qPrintable(field.name);
        }
    }
}

// One field that a register, history or scaled copy must have, whatever its source holds.
struct OwnField {
    const char* table;
    const char* field;
    FieldType type;
};

// The copy test walks only the fields of the source, so it cannot miss a field that belongs to the
// copy alone. Those are named here one by one, with their type.
TEST(Schema, RegistersAndHistoriesHaveTheirOwnFields)
{
    // The same name can have a different type from table to table, so give each case the type of
    // its own table: "Invoice Date" is a plain Date here, while "Voided Date" is a DateTime.
    const std::vector<OwnField> cases{{"OrderHeadersRegister.DB", "State", FieldType::Integer},
                                      {"OrderHeadersRegister.DB", "Void Reason", FieldType::SmallInt},
                                      {"OrderHeadersRegister.DB", "Void Notes", FieldType::Memo},
                                      {"OrderHeadersRegister.DB", "Invoice Number", FieldType::Integer},
                                      {"OrderHeadersRegister.DB", "Invoice Date", FieldType::Date},
                                      {"OrderHeadersRegister.DB", "Tax Transaction Number", FieldType::Integer},
                                      {"QuoteHeadersRegister.DB", "State", FieldType::Integer},
                                      {"QuoteHeadersRegister.DB", "Void Notes", FieldType::Memo},
                                      {"OrderHeadersHistory.DB", "Invoice Number", FieldType::Integer},
                                      {"OrderHeadersHistory.DB", "State", FieldType::Integer},
                                      {"GroupHeadersRegister.DB", "Voided Date", FieldType::DateTime},
                                      {"GroupHeadersRegister.DB", "Invoice Number", FieldType::Integer},
                                      {"RoomBookRegister.DB", "Voided", FieldType::Boolean},
                                      {"RoomBookRegister.DB", "Void Reason", FieldType::SmallInt},
                                      {"SalesCreditHeadersRegister.DB", "State", FieldType::Integer},
                                      {"SalesCreditHeadersRegister.DB", "Tax Transaction Number", FieldType::Integer},
                                      {"SalesCreditHeadersHistory.db", "Issue Number", FieldType::Integer},
                                      {"EventBarHeadersRegister.DB", "State", FieldType::Integer},
                                      {"EventBarHeadersHistory.DB", "Posted Date", FieldType::Date},
                                      {"RecipeHeadersScaled.DB", "Run Id", FieldType::Integer},
                                      {"RecipeLinesScaled.DB", "Run Id", FieldType::Integer}};
    for (const OwnField& c : cases) {
        const vdb::FieldDef* field = Table(c.table).Field(c.field);
        // Names the table and field before the pointer is used; a null result ends the test at
        // this case.
        ASSERT_NE(field, nullptr) << c.table << ": " << c.field;
        EXPECT_EQ(field->type, c.type) << c.table << ": " << c.field;
    }
}

// Like OwnField but with the size too, for fields whose exact layout is to be pinned down.
struct FieldCase {
    const char* table;
    const char* field;
    FieldType type;
    // The length for String and Bytes, and 0 for the other types, in line with the rule in
    // DefinitionsAreConsistent.
    int size;
};

// At least one table of every subsystem, with the types and sizes its defining part gives.
TEST(Schema, FieldsAreTypedAsTheirPartsDefineThem)
{
    // A sample, not the full layout. It favours fields whose type cannot be guessed from the name:
    // "Quantity" of a detail line is a Currency, "Costing Qty" of an ingredient a Float, and
    // "Prices" of the catalog a Blob. Take the type from the definition when adding a case, not
    // from a similar name.
    const std::vector<FieldCase> cases{{"StickOnNotes.DB", "Owner Table", FieldType::String, 45},
                                       {"StickOnNotes.DB", "Subject", FieldType::String, 45},
                                       {"StickOnNotes.DB", "Created By", FieldType::String, 15},
                                       {"StickOnNotes.DB", "Tickle Date", FieldType::Date, 0},
                                       {"StickOnNotes.DB", "Tickle Time", FieldType::Time, 0},
                                       {"StickOnNotes.DB", "Note", FieldType::Memo, 0},
                                       {"Counters.DB", "Value", FieldType::Integer, 0},
                                       {"UserList.DB", "Rights", FieldType::Bytes, 255},
                                       {"UserList.DB", "Allow Login", FieldType::Boolean, 0},
                                       {"UserDisplaySettings.db", "Setting Value", FieldType::Blob, 0},
                                       {"OrderHeaders.DB", "Function Date", FieldType::Date, 0},
                                       {"OrderHeaders.DB", "Service Charge", FieldType::Currency, 0},
                                       {"OrderHeaders.DB", "Amount Ex Net", FieldType::Currency, 0},
                                       {"OrderHeaders.DB", "Amount Tax 2 Rate 4", FieldType::Currency, 0},
                                       {"OrderHeaders.DB", "Discounts", FieldType::Blob, 0},
                                       {"OrderHeaders.DB", "Fixed CommentsFmt", FieldType::Blob, 0},
                                       {"OrderHeaders.DB", "Last Modified On", FieldType::DateTime, 0},
                                       {"DetailLines.DB", "Quantity", FieldType::Currency, 0},
                                       {"DetailLines.DB", "Print On Flag 9", FieldType::Boolean, 0},
                                       {"DetailLines.DB", "Work Order Note", FieldType::Memo, 0},
                                       {"DetailLines.DB", "Usage End Time", FieldType::Time, 0},
                                       {"ClientList.DB", "Default Discount", FieldType::Blob, 0},
                                       {"ClientList.DB", "Account Balance", FieldType::Currency, 0},
                                       {"ClientList.DB", "Last Statement Date", FieldType::Date, 0},
                                       {"GroupGuestRooms.db", "Rate", FieldType::Currency, 0},
                                       {"GuestListTables.db", "Assigned Seats", FieldType::Integer, 0},
                                       {"IngredientRequirements.db", "Ingredient Short Name", FieldType::String, 15},
                                       {"IngredientRequirements.db", "Ingredient TitleFmt", FieldType::Blob, 0},
                                       {"Catalog.DB", "Prices", FieldType::Blob, 0},
                                       {"Catalog.DB", "Sales Distribution", FieldType::Blob, 0},
                                       {"Ingredients.DB", "Costing Qty", FieldType::Float, 0},
                                       {"TaxDefinitions.DB", "Tax 1 Rate 4", FieldType::Currency, 0},
                                       {"WeeklyItemRequirements.DB", "Product Cost % Day 7", FieldType::Float, 0},
                                       {"RoomBookVectors.DB", "Booking Numbers", FieldType::Blob, 0},
                                       {"RoomList.DB", "Room Gratuity Rate", FieldType::Currency, 0},
                                       {"SpecialEvents.db", "Time In", FieldType::Time, 0},
                                       {"AccountsReceivableBatch.DB", "Ready To Post", FieldType::Boolean, 0},
                                       {"AccountsReceivableJournal.DB", "Credit Note Number", FieldType::Integer, 0},
                                       {"AccountsReceivableExportLog.DB", "Exported On", FieldType::DateTime, 0},
                                       {"ClientYTDSales.DB", "Child Sales", FieldType::Currency, 0},
                                       {"ReportLayouts.DB", "Report Layout", FieldType::Blob, 0},
                                       {"ReportLayouts.DB", "Copy Names", FieldType::Memo, 0},
                                       {"ReportDefaults.db", "Report Limits", FieldType::Blob, 0},
                                       {"EMailLog.db", "Attachments", FieldType::Memo, 0}};
    for (const FieldCase& c : cases) {
        const vdb::FieldDef* field = Table(c.table).Field(c.field);
        ASSERT_NE(field, nullptr) << c.table << ": " << c.field;
        EXPECT_EQ(field->type, c.type) << c.table << ": " << c.field;
        // Catches a changed length that leaves the type as it was, for example "Created By"
        // widened from 15.
        EXPECT_EQ(field->size, c.size) << c.table << ": " << c.field;
        // Compares the exact text once more, so a lookup that accepts another letter case cannot
        // hide a changed spelling.
        EXPECT_EQ(field->name, QString(c.field)) << "the database's own spelling";
    }
}

// Orders and quotes are meant to have the same fields but for a few. The test names the exceptions
// and then compares the counts, so a field added to only one of the two tables shows up without
// being listed here.
TEST(Schema, OrdersAndQuotesAreTwinsButForTheirNumberAndBalance)
{
    const vdb::TableDef& orders = Table("OrderHeaders.DB");
    const vdb::TableDef& quotes = Table("QuoteHeaders.DB");
    EXPECT_NE(orders.Field("Order Number"), nullptr);
    EXPECT_NE(orders.Field("Amount Balance"), nullptr);
    // The absences matter as much as the presences: a quote has neither an order number nor a
    // balance.
    EXPECT_EQ(quotes.Field("Order Number"), nullptr);
    EXPECT_EQ(quotes.Field("Amount Balance"), nullptr);
    EXPECT_NE(quotes.Field("Quote Number"), nullptr);
    // With N shared fields, orders have N + 2, the order number and the balance, and quotes have N
    // + 1, the quote number. The difference is therefore 1, and a field added to both tables
    // leaves it unchanged.
    EXPECT_EQ(orders.fields.size(), quotes.fields.size() + 1);
    // A new database takes the right spelling; the old one is only read from older tables.
    EXPECT_EQ(orders.Field("Amoutn Ex Net"), nullptr);
}

// The order of the fields counts, because the key sorts by the first field before the second.
struct KeyCase {
    const char* table;
    QStringList fields;
};

// Checks keys in two strengths: the first list gives the complete key, the second only the fields
// it must begin with. A key that grows by a trailing field breaks the first kind but not the
// second.
TEST(Schema, PrimaryKeysAreThoseThePartsRelyOn)
{
    // Two-field keys of the form owner and sequence keep the lines of one owner together and in
    // order, so reversing them would scatter the lines. Others state what may occur only once,
    // such as one row per customer and year in ClientYTDSales.DB.
    const std::vector<KeyCase> cases{{"Counters.DB", {"Name"}},
                                     {"Locks.db", {"Key"}},
                                     {"UserDisplaySettings.db", {"Username", "Setting Name"}},
                                     {"DetailLines.DB", {"Owner Transaction Number", "Sequence Number"}},
                                     {"TemplateDetails.DB", {"Owner Transaction Number", "Sequence Number"}},
                                     {"RecipeLines.DB", {"Owner Transaction Number", "Sequence Number"}},
                                     {"EventBarDetailLines.DB", {"Owner Transaction Number", "Sequence Number"}},
                                     {"MailingListEntries.DB", {"Customer Number", "Mailing List"}},
                                     {"GuestListTables.db", {"Owner Transaction Number", "Table Number"}},
                                     {"ClientYTDSales.DB", {"Customer Number", "Year"}},
                                     {"CodeListFields.db", {"Table Name", "Field Name"}},
                                     {"PercentFields.db", {"Table Name", "Field Name"}},
                                     {"ReportDefaults.db", {"User Name", "Report Class", "Program Name"}},
                                     {"RoomSeatingCapacities.DB", {"Room Short Name", "Seating Style"}},
                                     {"RoomAlsoBooksList.db", {"Owner Room Short Name", "Books Out Room"}},
                                     {"RoomBookVectors.DB", {"Date", "Room Short Name"}},
                                     {"SpecialDays.db", {"Date"}},
                                     {"TaxDefinitions.DB", {"Effective Date"}},
                                     {"IngredientRequirements.db", {"Run Id", "Ingredient Short Name"}},
                                     {"ClientList.DB", {"Customer Number"}},
                                     {"InvoiceRegister.db", {"Invoice Number"}},
                                     {"RoomBook.DB", {"Booking Number"}}};
    // Compares whole lists, so a missing, extra or swapped field fails alike.
    for (const KeyCase& c : cases)
        EXPECT_EQ(Table(c.table).primaryKey, c.fields) << c.table;

    // Keys that the Parts give only by their leading fields.
    const std::vector<KeyCase> leading{{"OrderHeaders.DB", {"Order Number"}},
                                       {"DepositRegister.DB", {"Order Number"}},
                                       {"ClientContacts.DB", {"Customer Number"}},
                                       {"SalesCreditHeaders.db", {"Customer Number"}},
                                       {"GroupGuestRooms.db", {"Owner Transaction Number"}},
                                       {"AccountsReceivableBatchDetails.DB", {"Owner Transaction Number"}},
                                       {"AccountsReceivableJournalDetails.DB", {"Owner Transaction Number"}},
                                       {"RoomBookWaitList.DB", {"Date"}},
                                       {"ReportDataViews.DB", {"Report Class"}},
                                       {"RecipeHeadersScaled.DB", {"Run Id", "Transaction Number"}},
                                       {"RecipeLinesScaled.DB", {"Run Id", "Owner Transaction Number"}}};
    for (const KeyCase& c : leading) {
        const QStringList key = Table(c.table).primaryKey;
        // Cuts the key to the length of the expected list. For RecipeHeadersScaled.DB the first
        // two fields are compared and what follows is left open; a key shorter than expected gives
        // a shorter list and fails.
        EXPECT_EQ(key.mid(0, c.fields.size()), c.fields) << c.table;
    }
}

// An index as the code that opens it expects it: its name, the fields it starts with, and how it
// sorts and compares.
struct IndexCase {
    const char* table;
    const char* index;
    // Only the first fields, in order. The name is no guide to them: "by Catalog Short Name"
    // starts with "Run Id", and the mailing list's "by Company Name" starts with "Mailing List".
    QStringList leadingFields;
    // One flag for the whole index, so in "by Descending Cust Date" it covers the customer number
    // as well as the date.
    bool descending;
    // True in three of the cases, each on text that is looked up by name or id; the other cases
    // expect exact comparison.
    bool caseInsensitive;
};

// Pins down the indexes that are opened by name, because a renamed index or a changed leading
// field would show only when a window or report uses it.
TEST(Schema, IndexesAreThoseThePartsOpen)
{
    // The same index name can occur in several tables, such as "by Date & Time" for orders and
    // quotes, so each table needs a case of its own.
    const std::vector<IndexCase> cases{
        {"StickOnNotes.DB", "by Desc Owner and Date", {"Owner Transaction Number", "Tickle Date"}, true, false},
        {"StickOnNotes.DB", "by Tickle Date", {"Tickle Date"}, false, false},
        {"OrderHeaders.DB", "by Descending Date", {"Function Date"}, true, false},
        {"OrderHeaders.DB", "by Descending Cust Date", {"Customer Number", "Function Date"}, true, false},
        {"OrderHeaders.DB", "by Date & Time", {"Function Date", "Start Time"}, false, false},
        {"OrderHeaders.DB", "by Date & Company Name", {"Function Date", "Customer Company Name"}, false, false},
        {"QuoteHeaders.DB", "by Date & Time", {"Function Date", "Start Time"}, false, false},
        {"OrderHeadersHistory.DB", "by Invoice Number", {"Invoice Number"}, false, false},
        {"DetailLinesRegister.DB", "by Transaction Number", {"Transaction Number"}, false, false},
        {"ClientContacts.DB", "by Reverse Cust and Date", {"Customer Number", "Date"}, true, false},
        {"ClientList.DB", "by External Customer Id", {"External Customer Id"}, false, true},
        {"MailingListEntries.DB", "by Company Name", {"Mailing List", "Company Name"}, false, false},
        {"GuestListHosts.DB", "by Wait List Priority", {"Owner Transaction Number", "Status"}, false, false},
        {"GuestListGuests.DB",
         "by Table & Seat",
         {"Owner Transaction Number", "Table Number", "Seat Number"},
         false,
         false},
        {"GuestListGuests.DB", "by Host Table & Seat", {"Host Transaction Number"}, false, false},
        {"TaxDefinitions.DB", "by Reverse Effective Date", {"Effective Date"}, true, false},
        {"UnitsOfMeasure.DB", "by System Of Measure", {"System Of Measure", "Unit Name"}, false, false},
        {"TemplateDetails.DB", "by Sub Template Name", {"Sub Template Short Name"}, false, false},
        {"Catalog.DB", "by Short Name", {"Catalog Short Name"}, false, true},
        {"WeeklyItemRequirements.DB", "by Catalog Short Name", {"Run Id"}, false, false},
        {"PeriodItemRequirements.DB", "by Catalog Short Name", {"Run Id"}, false, false},
        {"RoomBook.DB", "by Descending Date & Time", {"Function Date"}, true, false},
        {"RoomBook.DB", "by Descending Date & Cust", {"Customer Number"}, true, false},
        {"RoomBookRegister.DB", "by Date and Time", {"Function Date"}, false, false},
        {"RoomAlsoBooksList.db", "by Books Out Room", {"Books Out Room"}, false, false},
        {"SpecialEvents.db", "by Descending Date", {"Date"}, true, false},
        {"AccountsReceivableBatchDetails.DB",
         "by Target Owner Amount",
         {"Target Transaction Number", "Owner Transaction Number", "Amount Applied"},
         false,
         false},
        {"AccountsReceivableJournal.DB",
         "by Desc. Client # & Date",
         {"Customer Number", "Transaction Date"},
         true,
         false},
        {"AccountsReceivableJournalDetails.DB",
         "by Application Date",
         {"Owner Transaction Number", "Application Date"},
         false,
         false},
        {"ClientYTDSales.DB", "by Descending Year", {"Customer Number", "Year"}, true, false},
        {"InvoiceRegister.db", "by Rev Invoice Number", {"Invoice Number"}, true, false},
        {"InvoiceRegister.db", "by Reverse Date Company", {"Invoice Date", "Invoice Company Name"}, true, false},
        {"ReportLayouts.DB", "by Report Class and Name", {"Report Class", "Report Name"}, false, true},
        {"EMailLog.db", "by Descending Date", {"Created On"}, true, false}};
    for (const IndexCase& c : cases) {
        const vdb::IndexDef* index = Table(c.table).Index(c.index);
        // The lines below read through the pointer, so a missing index ends the test with its
        // table and name.
        ASSERT_NE(index, nullptr) << c.table << ": " << c.index;
        EXPECT_EQ(index->name, QString(c.index)) << "the database's own spelling";
        // Further fields behind the expected ones are allowed. An index on "Function Date", "Start
        // Time" and a third field would still satisfy the case "by Date & Time".
        EXPECT_EQ(index->fields.mid(0, c.leadingFields.size()), c.leadingFields) << c.table << ": " << c.index;
        // A wrong direction would still open and find rows, only in the opposite order, so it is
        // checked on its own.
        EXPECT_EQ(index->descending, c.descending) << c.table << ": " << c.index;
        EXPECT_EQ(index->caseInsensitive, c.caseInsensitive) << c.table << ": " << c.index;
    }
}

// One field that holds a room's short name, with the index used to find the rows to rewrite.
struct RenameTarget {
    const char* table;
    const char* field;
    const char* index; // empty: the primary index, which must lead with the field
};

// The room cascade walks each target by the index it names, rewriting the field it searches.
TEST(Schema, RoomRenameTargetsHaveTheirFieldsAndIndexes)
{
    // A table appears once per field that holds a room name, so RoomAlsoBooksList.db is listed
    // twice: by its primary index for the owning room and by a named index for the room it books
    // out. RoomBookVectors.DB needs "by Room", since its primary key starts with the date. A new
    // table that stores a room's short name belongs in this list.
    const std::vector<RenameTarget> targets{{"OrderHeaders.DB", "Room Short Name", "by Room Short Name"},
                                            {"OrderHeadersHistory.DB", "Room Short Name", "by Room Short Name"},
                                            {"OrderHeadersRegister.DB", "Room Short Name", "by Room Short Name"},
                                            {"QuoteHeaders.DB", "Room Short Name", "by Room Short Name"},
                                            {"QuoteHeadersRegister.DB", "Room Short Name", "by Room Short Name"},
                                            {"RoomAlsoBooksList.db", "Owner Room Short Name", ""},
                                            {"RoomAlsoBooksList.db", "Books Out Room", "by Books Out Room"},
                                            {"RoomBook.DB", "Room Short Name", "by Room and Date"},
                                            {"RoomBookRegister.DB", "Room Short Name", "by Room and Date"},
                                            {"RoomBookVectors.DB", "Room Short Name", "by Room"},
                                            {"RoomBookWaitList.DB", "Room Short Name", "by Desired Room & Date"},
                                            {"RoomSeatingCapacities.DB", "Room Short Name", ""},
                                            {"SalesCreditHeaders.db", "Room Short Name", "by Room Short Name"},
                                            {"SalesCreditHeadersHistory.db", "Room Short Name", "by Room Short Name"},
                                            {"SalesCreditHeadersRegister.DB", "Room Short Name", "by Room Short Name"},
                                            {"SalesHistory.db", "Room Short Name", "by Room Short Name"},
                                            {"EventBarHeaders.DB", "Room Short Name", "by Room Short Name"},
                                            {"EventBarHeadersHistory.DB", "Room Short Name", "by Room Short Name"},
                                            {"InvoiceRegister.db", "Room Short Name", "by Room Short Name"}};
    for (const RenameTarget& target : targets) {
        const vdb::TableDef& table = Table(target.table);
        // Checked before the index, so that a missing field is reported as such and not as a wrong
        // leading field.
        ASSERT_NE(table.Field(target.field), nullptr) << target.table << ": " << target.field;
        // Picks the fields of the index to walk: the primary key for an empty name, otherwise the
        // fields of the named index, or an empty list if there is no such index. For "Owner Room
        // Short Name" with an empty name this gives the primary key, which starts with that very
        // field.
        const QStringList walked = QString(target.index).isEmpty() ? table.primaryKey
                                   : table.Index(target.index)     ? table.Index(target.index)->fields
                                                                   : QStringList{};
        // Covers both an unknown index and a table without a primary key, and has to stop here
        // because first() needs at least one element.
        ASSERT_FALSE(walked.isEmpty()) << target.table << ": " << target.index;
        // Rows with one room name lie next to each other only if the index sorts by that field
        // first; further back in the index they would be scattered.
        EXPECT_EQ(walked.first(), QString(target.field)) << target.table << ": " << target.index;
    }
}

// The client cascade rewrites these number and name fields in place.
TEST(Schema, ClientRenameTargetsHaveTheirFields)
{
    // Table, number field and name field; a null name marks a table where only the number is
    // checked. InvoiceRegister.db comes twice because it holds two clients, the one invoiced and
    // the one of the function. The field names vary between tables, "Customer Number" here and
    // "Add Customer Number" there, so copy them from the definition. Unlike the room targets, no
    // index is asked for.
    const std::vector<std::tuple<const char*, const char*, const char*>> targets{
        {"AccountsReceivableBatch.DB", "Customer Number", "Company Name"},
        {"AccountsReceivableJournal.DB", "Customer Number", "Company Name"},
        {"ClientContacts.DB", "Customer Number", nullptr},
        {"ClientYTDSales.DB", "Customer Number", nullptr},
        {"DepositRegister.DB", "Customer Number", "Company Name"},
        {"EventBarHeaders.DB", "Customer Number", "Company Name"},
        {"EventBarHeadersRegister.DB", "Customer Number", "Company Name"},
        {"GroupHeaders.DB", "Customer Number", "Customer Company Name"},
        {"GroupHeadersHistory.DB", "Customer Number", "Customer Company Name"},
        {"GroupHeadersRegister.DB", "Customer Number", "Customer Company Name"},
        {"GuestListHosts.DB", "Customer Number", nullptr},
        {"InvoiceRegister.db", "Invoice Customer Number", "Invoice Company Name"},
        {"InvoiceRegister.db", "Function Customer Number", "Function Company Name"},
        {"MailingListEntries.DB", "Customer Number", "Contact Name"},
        {"OrderHeadersRegister.DB", "Add Customer Number", "Add Company Name"},
        {"OrderHeadersHistory.DB", "Add Customer Number", "Add Company Name"},
        {"OrderHeaders.DB", "Customer Number", "Customer Company Name"},
        {"QuoteHeadersRegister.DB", "Add Customer Number", "Add Company Name"},
        {"QuoteHeaders.DB", "Add Customer Number", "Add Company Name"},
        {"RoomBook.DB", "Customer Number", "Company Name"},
        {"RoomBookRegister.DB", "Customer Number", "Company Name"},
        {"RoomBookWaitList.DB", "Customer Number", "Company Name"}};
    for (const auto& [tableName, number, name] : targets) {
        const vdb::TableDef& table = Table(tableName);
        // The type check below uses the field at once, so a missing one must end the test here.
        ASSERT_NE(table.Field(number), nullptr) << tableName << ": " << number;
        // A customer number has to have the same type in all the targets, or the new number could
        // not be written to each of them alike.
        EXPECT_EQ(table.Field(number)->type, FieldType::Integer) << tableName << ": " << number;
        // Skips the tables listed without a name field; a null must not reach the lookup.
        if (name) {
            EXPECT_NE(table.Field(name), nullptr) << tableName << ": " << name;
        }
    }
}

// The central data module names its tables with whatever letter case its design had.
TEST(Schema, CentralTablesExistWithTheIndexTheyOpenOn)
{
    // The count guards against an entry lost from the shared list, which the loop could not
    // notice. Change it together with CentralTables.
    ASSERT_EQ(CentralTables().size(), 56u);
    for (const CentralTable& central : CentralTables()) {
        // FindTable ignores case, so "SalesHistory.DB" in the list finds the table defined as
        // "SalesHistory.db".
        const vdb::TableDef* table = FindTable(central.fileName);
        ASSERT_NE(table, nullptr) << central.component << ": " << central.fileName;
        // An empty index name asks for the primary index, so the table must have a primary key;
        // otherwise the named index must exist. ClientList.DB, for example, has to offer "by
        // Company Name". Only existence is checked here, not the fields of the index.
        if (QString(central.index).isEmpty()) {
            EXPECT_FALSE(table->primaryKey.isEmpty()) << central.component << " opens on the primary index";
        } else {
            EXPECT_NE(table->Index(central.index), nullptr) << central.component << ": " << central.index;
        }
    }
}

} // namespace
