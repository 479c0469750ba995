/*
 * Checks the text records made for the accounts receivable export, byte for byte. The first test
 * covers the field formatters alone. The others build a register row, hand it to the record maker
 * and compare the returned block: a TH header, OD lines, a TL total, TN tenders and a closing TT,
 * each ending in CR LF. Account codes come from a map file and captions from code lists, both set
 * up by the fixture. The record maker reads the row on which the table it is given stands.
 */
#include "receivables/engine/velARExportRecords.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxOrderBlobs.h"
#include "core/engine/velCodeLists.h"
#include "platform/base/Cp1252.h"
#include "receivables/engine/velGLAccountMap.h"
#include "tests/receivables/ReceivablesFixture.h"

#include <QDir>

namespace vtest {
namespace {

using vbase::Currency;

TEST(ExportFields, NumbersAmountsAndTexts)
{
    struct Case {
        const char* name;
        QString written;
        const char* expected;
    };
    // Numbers and amounts that do not fit keep all their digits and lengthen the field, while text
    // is cut to the width. An amount's width includes the trailing sign: 12.50 in width 9 is eight
    // digits of cents and a plus. The sign is that of the amount before rounding, so -0.001 gives
    // zero cents with a minus, and a true zero has a blank. Half cents go to the even cent: 0.025
    // gives 2 and -0.035 gives 4.
    const Case cases[] = {
        {"number", arexport::ZeroPadInt(17, 6), "000017"},
        {"negative number", arexport::ZeroPadInt(-5, 5), "-0005"},
        {"number too long", arexport::ZeroPadInt(1234567, 6), "1234567"},
        {"amount", arexport::FormatExportAmount(Money("12.50"), 9), "00001250+"},
        {"negative amount", arexport::FormatExportAmount(Money("-12.50"), 9), "00001250-"},
        {"zero", arexport::FormatExportAmount(Currency(), 9), "00000000 "},
        {"below a cent", arexport::FormatExportAmount(Money("-0.001"), 9), "00000000-"},
        {"above zero by less than a cent", arexport::FormatExportAmount(Money("0.001"), 9), "00000000+"},
        {"half a cent to even", arexport::FormatExportAmount(Money("0.025"), 9), "00000002+"},
        {"half a cent up to even", arexport::FormatExportAmount(Money("-0.035"), 9), "00000004-"},
        {"amount too long", arexport::FormatExportAmount(Money("1234567.89"), 9), "123456789+"},
        {"text", arexport::PadText(QStringLiteral("Visa"), 6), "Visa  "},
        {"text cut", arexport::PadText(QStringLiteral("Mastercard"), 6), "Master"},
        {"text exact", arexport::PadText(QStringLiteral("Dinner"), 6), "Dinner"},
        {"control characters", arexport::PadText(QStringLiteral("A\rB\nC\tD"), 8), "A B C D "},
        {"outside the code page", arexport::PadText(QString::fromUtf8("\xce\xa9m\xf0\x9f\x98\x80\xe2\x82\xac"), 5),
         "?m?\x80 "},
    };
    // Compared as Windows-1252 bytes. The euro sign is one byte there, and a character without a
    // place becomes one question mark, even the emoji that takes two UTF-16 units.
    for (const Case& c : cases)
        EXPECT_EQ(vbase::ToCp1252(c.written), QByteArray(c.expected)) << c.name;
}

class ExportRecordsTest : public ReceivablesTest {
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself.
        if (IsSkipped())
            return;
        TCodeLists& lists = Module().CodeLists();
        const auto set = [](moxCodeList& list, int code, const char* text) {
            list.SetEntry(code, CodeListEntry{.code = code, .description = QString::fromLatin1(text)});
        };
        set(lists.clSettlementType, 0, "Cash");
        set(lists.clSettlementType, 2, "Visa and Mastercard and Amex 3"); // exactly 30
        set(lists.clSpecialAccounts, 1, "Deposits Received");
        set(lists.clSpecialAccounts, 2, "Accounts Receivable Control Acct"); // longer: cut
        set(lists.clSalesCategory, 0, "Tax 1");
        set(lists.clSalesCategory, 1, "Gratuity");
        set(lists.clSalesCategory, 2, "Tax 2");
        set(lists.clSalesCategory, 3, "Food");
        set(lists.clSalesCategory, 7, "Beverage");
        // A plain key is a sales category; a settlement type adds 1000 and a special account adds
        // 2000. So settlement type 2 looks up 1002, and deposits, special account 1, look up 2001.
        // Key 2003 holds the customer id used when a client has none.
        WriteMap("[Account Mapping]\r\n2001=DEPOSITS\r\n1002=VISA-CLEARING-ACCT\r\n1000=CASH\r\n"
                 "2002=AR\r\n3=FOOD\r\n2003=DEFAULT\r\n");
        m_map = std::make_unique<GLAccountMap>(m_dir.path());
        m_records = std::make_unique<ARExportRecords>(Db(), Module().CodeLists(), *m_map);
        m_client = AddClient(QStringLiteral("Alder"));
        SetExternalId(m_client, QStringLiteral("ALD-0001"));
    }
    void TearDown() override
    {
        // Built on the base fixture's database and code lists, so it goes before the base clean-up
        // runs. After a skipped SetUp it is null and reset does nothing.
        m_records.reset();
        ReceivablesTest::TearDown();
    }

    // Replaces the whole file, so no key of an earlier map remains. A failed ASSERT ends just this
    // helper and not the calling test.
    void WriteMap(const QByteArray& text, const QString& name = QStringLiteral("GLAccountMap.INI"))
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    void SetExternalId(int client, const QString& id)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ASSERT_TRUE(clients.FindKey({client}));
        clients.Edit();
        clients.FieldByName(QStringLiteral("External Customer Id")).SetAsString(id);
        clients.Post();
    }

    // A row of the named file with these fields, left current in the returned table.
    std::unique_ptr<vdb::Table> Row(const QString& fileName, const std::map<QString, vbase::Variant>& fields)
    {
        auto table = std::make_unique<vdb::Table>(Db(), fileName);
        table->Open();
        table->Insert();
        // The counter gives each row a new key, across the different files as well.
        table->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++m_lastRow);
        for (const auto& [name, value] : fields)
            table->FieldByName(name).SetAsVariant(value);
        table->Post();
        return table;
    }

    // Packs amounts by category code into the bytes a register row stores as its sales. The order
    // of the pairs is lost here, so it cannot affect the order of the records.
    static QByteArray Sales(std::initializer_list<std::pair<int, const char*>> values)
    {
        SalesCategoryAmounts sales;
        for (const auto& [code, amount] : values)
            sales.values[code] = Money(amount);
        return sales.ToBytes();
    }

    static QByteArray Lines(std::initializer_list<const char*> lines)
    {
        QByteArray bytes;
        for (const char* line : lines)
            bytes += QByteArray(line) + "\r\n";
        return bytes;
    }

    std::unique_ptr<GLAccountMap> m_map;
    std::unique_ptr<ARExportRecords> m_records;
    int m_client = 0;
    int m_lastRow = 0;
};

TEST_P(ExportRecordsTest, DepositTransactionByteForByte)
{
    const auto deposit =
        Row(QStringLiteral("DepositRegister.DB"), {{QStringLiteral("Order Number"), 12},
                                                   {QStringLiteral("Customer Number"), m_client},
                                                   {QStringLiteral("Deposit Date"), vbase::EncodeDate(2024, 3, 5)},
                                                   {QStringLiteral("Amount"), vbase::Variant(Money("150"))},
                                                   {QStringLiteral("Settlement Type"), 2}});
    // The header has the date as month, day and year, 030524 for 5 March 2024. The mapped account
    // is cut to five characters in OD and to twelve in TN, giving DEPOS and VISA-CLEARIN. Captions
    // fill thirty characters, so the tender's caption runs straight into its account.
    EXPECT_EQ(
        m_records->DepositTransaction(*deposit, 17),
        Lines({"TH000017030524KTQ  00010000000099998000000000099980"
               "0N",
               "OD00001700015000+0000000 DEPOS000000000001Deposits Received             NNNNNNNN", "TL00001700015000+",
               "TN00001700015000+0003Visa and Mastercard and Amex 3VISA-CLEARINALD-0001                0000"
               "                    ",
               "TT000017"}));
}

TEST_P(ExportRecordsTest, InvoiceAndSalesCreditTransactions)
{
    struct Case {
        const char* name;
        const char* total;
        const char* deposits; // nullptr: empty
        QByteArray expectedTenders;
    };
    // Categories 3, 7 and 150 (beyond the list's entries), then gratuity 1 and tax 1 0; tax 2 is 0.
    const QByteArray sales = Sales({{7, "50"}, {1, "15"}, {3, "100"}, {150, "1.25"}, {0, "7.75"}});
    // The OD amounts add up to the TL total: 100 + 50 + 1.25 + 15 + 7.75 = 174. Codes without a
    // key in the map get a blank account, and 150 has a blank caption too. The 40 near the end of
    // the header is the guest count.
    const QByteArray head = Lines({
        "TH000901122524KTQ  00010000000099998000000004099980"
        "0N",
        "OD00090100010000+0000000 FOOD 000000000003Food                          NNNNNNNN",
        "OD00090100005000+0000000      000000000007Beverage                      NNNNNNNN",
        "OD00090100000125+0000000      000000000150                              NNNNNNNN",
        "OD00090100001500+0000000      000000000001Gratuity                      NNNNNNNN",
        "OD00090100000775+0000000      000000000000Tax 1                         NNNNNNNN",
        "TL00090100017400+",
    });
    // What deposits have covered is a tender of its own and the client's account takes the rest:
    // 174 less 50 leaves 124. When deposits cover the whole total, the account's line is left out
    // rather than written as zero.
    const Case cases[] = {
        {"no deposits", "174", nullptr,
         Lines({"TN00090100017400+0011Accounts Receivable Control AcAR          ALD-0001                0000"
                "                    "})},
        {"part paid by deposits", "174", "50",
         Lines({"TN00090100005000+0012Deposits Received             DEPOSITS    ALD-0001                0000"
                "                    ",
                "TN00090100012400+0011Accounts Receivable Control AcAR          ALD-0001                0000"
                "                    "})},
        {"fully paid by deposits", "174", "174",
         Lines({"TN00090100017400+0012Deposits Received             DEPOSITS    ALD-0001                0000"
                "                    "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<QString, vbase::Variant> fields{{QStringLiteral("Invoice Number"), ++m_lastRow},
                                                 {QStringLiteral("Invoice Customer Number"), m_client},
                                                 {QStringLiteral("Function Date"), vbase::EncodeDate(2024, 12, 25)},
                                                 {QStringLiteral("Guest Count"), 40},
                                                 {QStringLiteral("Amount Total"), vbase::Variant(Money(c.total))},
                                                 {QStringLiteral("Sales"), vbase::Variant(sales)}};
        // Left unset otherwise, so the first case reads an empty field and not a stored zero.
        if (c.deposits)
            fields[QStringLiteral("Amount Deposit Total")] = vbase::Variant(Money(c.deposits));
        const auto invoice = Row(QStringLiteral("InvoiceRegister.db"), fields);
        EXPECT_EQ(m_records->InvoiceTransaction(*invoice, 901), head + c.expectedTenders + "TT000901\r\n");
    }

    // A credit's tender is the client's account, negative; a client without an id gets the
    // default customer's. Its tracking number beyond six digits widens every record.
    const int other = AddClient(QStringLiteral("Birch"));
    const auto credit = Row(QStringLiteral("SalesCreditHeadersHistory.db"),
                            {{QStringLiteral("Customer Number"), other},
                             {QStringLiteral("Issue Date"), vbase::EncodeDate(2024, 5, 2)},
                             {QStringLiteral("Amount Total"), vbase::Variant(Money("-40"))},
                             {QStringLiteral("Sales"), vbase::Variant(Sales({{3, "-40"}}))}});
    // The fields after the tracking number keep their widths and just move one column to the
    // right.
    EXPECT_EQ(m_records->SalesCreditTransaction(*credit, 1234567),
              Lines({"TH1234567050224KTQ  00010000000099998000000000099980"
                     "0N",
                     "OD123456700004000-0000000 FOOD 000000000003Food                          NNNNNNNN",
                     "TL123456700004000-",
                     "TN123456700004000-0011Accounts Receivable Control AcAR          DEFAULT                 0000"
                     "                    ",
                     "TT1234567"}));
}

// One record maker serves the whole test, so each change to the map file has to take effect
// without building a new one. A key or a file that is not found gives blank fields and no error.
TEST_P(ExportRecordsTest, AccountMapMissingUnmappedAndChanged)
{
    const auto deposit = [&](int settlementType) {
        return Row(QStringLiteral("DepositRegister.DB"),
                   {{QStringLiteral("Order Number"), 12},
                    {QStringLiteral("Customer Number"), 99}, // no such client
                    {QStringLiteral("Deposit Date"), vbase::EncodeDate(2024, 3, 5)},
                    {QStringLiteral("Amount"), vbase::Variant(Money("10"))},
                    {QStringLiteral("Settlement Type"), settlementType}});
    };
    // The OD account, then the TN account and customer id, of a deposit of settlement type 0.
    const auto accounts = [&] {
        const QList<QByteArray> lines = m_records->DepositTransaction(*deposit(0), 1).split('\n');
        return lines[1].mid(25, 5) + "|" + lines[3].mid(51, 12) + "|" + lines[3].mid(63, 24).trimmed();
    };
    EXPECT_EQ(accounts(), "DEPOS|CASH        |DEFAULT");

    // The section name matches in lower case too. With key 2003 gone, the unknown customer's id is
    // blank as well.
    WriteMap("[account mapping]\n2001=NEW\n", QStringLiteral("GLAccountMap.INI"));
    EXPECT_EQ(accounts(), "NEW  |            |") << "changed: read again; unmapped: blank";

    QFile::remove(m_dir.filePath(QStringLiteral("GLAccountMap.INI")));
    EXPECT_EQ(accounts(), "     |            |") << "missing";

    WriteMap("[Account Mapping]\n1000=TILL\n", QStringLiteral("glaccountmap.ini"));
    EXPECT_EQ(accounts(), "     |TILL        |") << "found whatever the letter case";

    // A special account other than deposits and the client's account is no tender.
    try {
        // Settlement type 1005 plus 1000 gives 2005, which falls among the special accounts, hence
        // the number in the message.
        m_records->DepositTransaction(*deposit(1005), 2);
        ADD_FAILURE() << "no error";
    } catch (const ARExportError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid Tender 2005"));
    }
}

// The formatter test is a plain TEST and runs once, as it needs no database.
INSTANTIATE_TEST_SUITE_P(Storages, ExportRecordsTest, Storages(), CaseName());

} // namespace
} // namespace vtest
