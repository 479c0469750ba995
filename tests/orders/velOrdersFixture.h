#pragma once

#include "components/mxOrderBlobs.h"
#include "components/mxOrderedTable.h"
#include "components/mxTable.h"
#include "core/VelmoraGlobals.h"
#include "core/velCodeLists.h"
#include "core/velMainDatabase.h"
#include "core/velUserRights.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

namespace vtest {

inline vbase::Currency Money(const char* text) { return vbase::Currency::Parse(QString::fromLatin1(text)); }

// A new site with the price lists, catalog items, templates and clients the orders routines read.
class OrdersTest : public MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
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
        for (int code = 0; code < list.MaxEntries(); ++code)
            list.SetEntry(code, {code, {}, code < count ? QStringLiteral("%1 %2").arg(prefix).arg(code) : QString()});
        list.Save();
    }

    // The user holds only the areas given, with site security on.
    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels)
    {
        QByteArray rights(255, 0);
        for (const auto& [area, level] : levels)
            rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area))] = char(level);
        VelmoraGlobals::Instance().UseSecurity = true;
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann Smith", .Rights = rights});
    }

    void AddPriceList(int number, int method, int rounding = 0, int basedOn = 0, const char* percentage = "100",
                      const char* premium = "0")
    {
        moxTable& lists = Module().PriceListDefinitions;
        lists.Insert();
        lists.FieldByName("Price List Number").SetAsInteger(number);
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
        auto table = std::make_unique<vdb::Table>(Db(), QString::fromLatin1(file));
        table->Open();
        return table;
    }

    static void Set(vdb::Table& table, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    }

    int InsertRow(const char* file, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        auto table = Open(file);
        table->Append();
        const int number = ++m_lastNumber;
        if (table->FindField("Transaction Number"))
            table->FieldByName("Transaction Number").SetAsInteger(number);
        Set(*table, fields);
        table->Post();
        return number;
    }

    int m_lastNumber = 900000;
    TLoggedInUser m_savedUser;
};

} // namespace vtest
