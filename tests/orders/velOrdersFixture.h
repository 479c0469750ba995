/*
 * Gives the orders tests a site database, a known user and helpers that put rows into it. SetUp
 * prepares the price list codes and remembers the logged-in user, whom TearDown puts back.
 * Definitions go through the module's own table, while catalog and template rows are written
 * through separately opened tables by way of InsertRow, which hands out the numbers that link rows
 * to each other. OrderForm and LinesOf then supply an order header and the lines linked to it.
 */
#pragma once

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/Money.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vtest {

// The user holds only the areas given, with site security on.
inline void LogInWithRights(TMainDatabase& module, const std::vector<std::pair<const char*, int>>& levels)
{
    // The rights hold one byte per security area, at the area's index in the code list, and zero
    // means no access. An area passed in must therefore match a description in clSecurityFlags, as
    // its index is used directly as the position.
    QByteArray rights(255, 0);
    for (const auto& [area, level] : levels)
        rights[module.CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area))] = char(level);
    VelmoraGlobals::Instance().UseSecurity = true;
    SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann Smith", .Rights = rights});
}

// A new site with the price lists, catalog items, templates and clients the orders routines read,
// on the storage the case names.
class OrdersTest : public MainDatabaseTest, public ::testing::WithParamInterface<Storage> {
protected:
    Storage SiteStorage() const override { return GetParam(); }

    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        // A skipped or failed base set-up may leave no usable module, so nothing below may touch
        // it.
        if (IsSkipped() || HasFatalFailure())
            return;
        // With 20 used entries, lists 0 to 19 count as existing; a test can call the helper again
        // with a smaller number.
        SetCodeListEntries(Module().CodeLists().clPriceList, 20);
        m_savedUser = LoggedInUser();
    }

    void TearDown() override
    {
        SetLoggedInUser(m_savedUser);
        MainDatabaseTest::TearDown();
    }

    static void SetCodeListEntries(moxCodeList& list, int count, const QString& prefix = QStringLiteral("Entry"))
    {
        // The loop runs to the capacity of the list and not to count, so descriptions beyond count
        // are blanked. With a count of 19, entries 0 to 18 are named and a former entry 19 is
        // emptied.
        for (int code = 0; code < list.MaxEntries(); ++code)
            list.SetEntry(code, {code, {}, code < count ? QStringLiteral("%1 %2").arg(prefix).arg(code) : QString()});
        list.Save();
    }

    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels) { LogInWithRights(Module(), levels); }

    void AddPriceList(int number, int method, int rounding = 0, int basedOn = 0, const char* percentage = "100",
                      const char* premium = "0")
    {
        // A new site defines the lists it ships: the case's definition replaces the site's.
        moxTable& lists = Module().PriceListDefinitions;
        // Editing the row that is already there keeps one definition per list number, so a lookup
        // by number cannot land on the site's own. The table is left on the posted row.
        if (lists.Locate("Price List Number", number)) {
            lists.Edit();
        } else {
            lists.Insert();
            lists.FieldByName("Price List Number").SetAsInteger(number);
        }
        // Each field is written on both paths, so an edited row keeps no setting of the site's
        // definition. The percentage is the full factor: "120" makes 10.00 into 12.00, and "100"
        // changes nothing.
        lists.FieldByName("Method Of Calculation").SetAsInteger(method);
        lists.FieldByName("Method Of Rounding").SetAsInteger(rounding);
        lists.FieldByName("Based On").SetAsInteger(basedOn);
        lists.FieldByName("Percentage").SetAsCurrency(Money(percentage));
        lists.FieldByName("Premium").SetAsCurrency(Money(premium));
        lists.Post();
    }

    static PriceListArray Prices(std::initializer_list<std::pair<int, const char*>> stored,
                                 std::initializer_list<int> overridden = {})
    {
        // A list that is not named keeps the default entry. The numbers index the array directly,
        // so they have to lie within its entries.
        PriceListArray prices;
        for (const auto& [list, price] : stored)
            prices.entries[std::size_t(list)].price = Money(price);
        for (const int list : overridden)
            prices.entries[std::size_t(list)].overridden = true;
        return prices;
    }

    // Rows written straight into a file, as another program would have left them.
    std::unique_ptr<vdb::Table> Open(const char* file)
    {
        // The caller owns this table. Its position and edit state are its own and do not disturb
        // the module's tables.
        auto table = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        table->Open();
        return table;
    }

    static void Set(vdb::Table& table, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        // The row must already be in edit or insert state, and posting is left to the caller.
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    }

    // The overrides are set after the fields, so a test changes what a helper gives by default.
    int InsertRow(const char* file, std::initializer_list<std::pair<const char*, vbase::Variant>> fields,
                  std::initializer_list<std::pair<const char*, vbase::Variant>> overrides = {})
    {
        auto table = Open(file);
        table->Append();
        // The counter goes up for each row, even in a file without a Transaction Number field, so
        // the first row of a test gets 900001. A Transaction Number given in the field lists
        // replaces the stored value, but the method still returns the counter.
        const int number = ++m_lastNumber;
        if (table->FindField("Transaction Number"))
            table->FieldByName("Transaction Number").SetAsInteger(number);
        Set(*table, fields);
        Set(*table, overrides);
        table->Post();
        return number;
    }

    // A catalog item priced 12.00 on list 0 (fixed), costing 5.00, with a title and a merge field.
    int AddCatalogItem(const char* shortName, std::initializer_list<std::pair<const char*, vbase::Variant>> fields = {})
    {
        // The prices are stored as a block of bytes, as in the field itself. The fields given by
        // the caller come last and so win over these defaults.
        return InsertRow("Catalog.DB",
                         {{"Catalog Short Name", shortName},
                          {"Title", "Item <Catalog.Title>"},
                          {"Description", "About <Catalog.Description>"},
                          {"Work Order Note", "Cook <Catalog.Note>"},
                          {"Prices", Prices({{0, "12.00"}, {1, "10.00"}}).ToBytes()},
                          {"Unit Cost", Money("5.00")},
                          {"Sales Category", 4},
                          {"Contract Category", 2},
                          {"Work Order Category", 3},
                          {"Item Type", 1},
                          {"Tax 1 Category", 1},
                          {"Tax 2 Category", 2},
                          {"Apply Service Charge", true},
                          {"Add To Price Per Person", true},
                          {"Suppress Price/Quantity", true},
                          {"Use Formula", true},
                          {"Synchronize", true},
                          {"Returnable Item", true},
                          {"Print On Flag 3", true}},
                         fields);
    }

    int AddTemplate(const char* shortName)
    {
        return InsertRow("TemplateHeaders.DB", {{"Template Short Name", shortName}, {"Title", shortName}});
    }

    // Line types: 0 direct, 1 sub-template, 2 catalog item.
    int AddTemplateLine(int templateNumber, int sequence, int type,
                        std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        // The line finds its template through the owner number, so templateNumber should be what
        // AddTemplate returned.
        return InsertRow(
            "TemplateDetails.DB",
            {{"Owner Transaction Number", templateNumber}, {"Sequence Number", sequence}, {"Line Type", type}}, fields);
    }

    // An order posted through a form table, and its lines as the editor has them.
    moxTable* OrderForm()
    {
        moxTable* order = FormTable(Module().Orders);
        order->Insert();
        order->FieldByName("Function Date").SetAsDateTime(vbase::EncodeDate(2024, 6, 1));
        order->FieldByName("Expected Guest Total").SetAsInteger(80);
        // Posting completes the header before a test links lines to it by transaction number.
        order->Post();
        return order;
    }

    moxOrderedTable* LinesOf(moxTable& header)
    {
        auto lines = std::make_unique<moxOrderedTable>(Db(), QStringLiteral("DetailLines.DB"));
        // The monitor and the link to the header are set before the table is opened; Relink then
        // ties it to the header's current row.
        lines->SetMonitor(&Module().DetailLines);
        lines->SetLinkOwner(&header);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        // The pointer is taken before the table moves into m_forms, which owns it from then on.
        // Callers must not delete it.
        auto* raw = lines.get();
        m_forms.push_back(std::move(lines));
        return raw;
    }

    // The titles of the table's rows in its order.
    static QStringList Titles(vdb::Table& lines)
    {
        QStringList titles;
        // Reading the titles walks through the whole table, so the position is kept and restored,
        // which lets a test call this in the middle of an edit sequence without losing its row. An
        // empty table has no position to return to.
        const vdb::Bookmark position = lines.GetBookmark();
        for (lines.First(); !lines.Eof(); lines.Next())
            titles << lines.FieldByName("Title").AsString();
        if (!position.IsNull() && lines.BookmarkValid(position))
            lines.GotoBookmark(position);
        return titles;
    }

    int m_lastNumber = 900000;
    TLoggedInUser m_savedUser;
};

} // namespace vtest
