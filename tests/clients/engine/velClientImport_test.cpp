/*
 * Runs member files through the client import and compares the resulting client rows, phone
 * numbers, mailing-list entries and code lists with fixed expectations. Most tests build a few
 * lines, hand them to the fixture's Import and then look the client up again by its member id, so
 * they cover the path from text line to stored row. Several import twice on the same data, because
 * the second run must find, change or remove what the first one made. One test calls
 * EnsureCodeListEntry directly, and the last calls ImportClientUpdates on a path where no file
 * exists.
 */
#include "clients/engine/velClientImport.h"

#include "core/engine/velCodeLists.h"
#include "tests/clients/ClientImportFixture.h"
#include "tests/support/ScriptedFeedback.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using vbase::Currency;
using vtest::MemberLine;
using vtest::MiscLine;
using vtest::NameLine;

using ClientImportTest = vtest::MemberImportTest;

TEST_F(ClientImportTest, ANewMemberBecomesAClientOnTheMembersPriceList)
{
    // The name line carries the id padded with zeros and the misc line carries it bare. Both must
    // reach one client, stored under "4711", or the phone numbers and user key checked below would
    // be missing from it.
    const QString path = Import({Smith(QStringLiteral("00000000004711")), Misc(QStringLiteral("4711"))});

    EXPECT_FALSE(QFile::exists(path)) << "a complete run deletes the file";
    const ClientRow client = Member(QStringLiteral("4711"));
    ASSERT_TRUE(client.found);
    EXPECT_EQ(client.customerNumber, 4711);
    EXPECT_EQ(client.companyName, QStringLiteral("Smith\\John\\Mr"));
    EXPECT_EQ(client.contact, QStringLiteral("Mr Smith"));
    EXPECT_EQ(client.address, QStringLiteral("1 Main St\r\nSpringfield    K1A 0B1"));
    // The row stores the position of the list, not its name. Starting from two default entries at
    // 0 and 1, the appended "Members" lands at 2.
    EXPECT_EQ(client.priceList, Lists().clPriceList.IndexOfDescription(QStringLiteral("Members")));
    EXPECT_EQ(Lists().clPriceList.GetDescription(2), QStringLiteral("Members")) << "appended after the two defaults";
    EXPECT_GT(client.transactionNumber, 0);
    EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), 4711), 1)
        << "the central rule puts a new client on the Everyone list";

    // The numbers are compared as a whole map, so an extra or missing kind fails too. Ten digits
    // come out with an area code and seven with a dash, while the eight digits of the office
    // number stay without punctuation.
    EXPECT_EQ(
        Phones(client.transactionNumber),
        (std::map<QString, QString>{
            {"Home", "(416) 555-1234"}, {"Fax", "555-1234"}, {"Office", "41655512"}, {"E-Mail", "john@example.com"}}));
    EXPECT_EQ(client.userKey, QStringLiteral("K1   Y"));
    EXPECT_EQ(client.customerType, 2);
    EXPECT_EQ(client.balance, Currency());
    EXPECT_FALSE(client.hold);
}

TEST_F(ClientImportTest, ALaterFileUpdatesTheSameClientWhateverZerosLeadItsId)
{
    Import({Smith(QStringLiteral("4711")), Misc(QStringLiteral("4711"))});
    const ClientRow first = Member(QStringLiteral("4711"));

    // The same id with another count of leading zeros, on both lines, has to lead back to the
    // client of the first import instead of adding a second one.
    MemberLine renamed =
        NameLine(QStringLiteral("0004711"), QStringLiteral("Smith-Jones John"), 13, 1, QStringLiteral("D"));
    // Fields not named here keep their defaults. Of the contact numbers just the office one is
    // given, which is why the phone map below shrinks to a single entry.
    MemberLine misc = MiscLine(QStringLiteral("000000004711"), {.office = QStringLiteral("9055550000"),
                                                                .userKey = QStringLiteral("K2"),
                                                                .creditLimit = QStringLiteral("100"),
                                                                .balance = QStringLiteral("150")});
    Import({renamed, misc});

    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    const ClientRow client = Member(QStringLiteral("4711"));
    // An unchanged transaction number shows that the row was updated in place. Phones are attached
    // through this number, so a delete and re-insert would cut them off.
    EXPECT_EQ(client.transactionNumber, first.transactionNumber);
    EXPECT_EQ(client.customerNumber, 4711);
    EXPECT_EQ(client.companyName, QStringLiteral("Smith-Jones\\John\\Dr"));
    EXPECT_EQ(Phones(client.transactionNumber), (std::map<QString, QString>{{"Office", "(905) 555-0000"}}))
        << "empty values remove the numbers they stood for";
    EXPECT_TRUE(client.hold) << "a balance of 150 over a limit of 100";
    EXPECT_EQ(client.balance, Currency::FromInt(150));

    // A misc line alone is enough to update a known client. Limit and balance are both 100 here,
    // so the hold depends on a strict comparison: 150 over 100 sets it, 100 over 100 clears it.
    Import(
        {MiscLine(QStringLiteral("4711"), {.creditLimit = QStringLiteral("100"), .balance = QStringLiteral("100")})});
    EXPECT_FALSE(Member(QStringLiteral("4711")).hold) << "a balance at the limit clears the hold";
}

TEST_F(ClientImportTest, ANewMemberWhoseIdIsAnotherClientsNumberGetsANumberOfItsOwn)
{
    // This client takes number 500 without being a member, so the import cannot use the id 500 as
    // a customer number, although it would for a free one, as with 4711 above.
    AddClient(QStringLiteral("Walk-in Party"), 500);
    SetCounter(QStringLiteral("Customer Number"), 500);
    // Both lines need a number from the counter: the first because 500 is taken, the second
    // because "ABC" is no number. They get 501 and 502 in file order.
    Import({Smith(QStringLiteral("500")), Smith(QStringLiteral("ABC"))});

    EXPECT_EQ(Client(QStringLiteral("Customer Number"), 500).companyName, QStringLiteral("Walk-in Party"));
    EXPECT_EQ(Member(QStringLiteral("500")).customerNumber, 501) << "the counter's first number no client has";
    const ClientRow notANumber = Member(QStringLiteral("ABC"));
    ASSERT_TRUE(notANumber.found) << "an id that is not a whole number is kept as its text";
    EXPECT_EQ(notANumber.customerNumber, 502);
}

TEST_F(ClientImportTest, MemberClassesBecomeCustomerTypesWithoutTouchingTheTypesThereAre)
{
    // Code 0 is occupied before the import, so the test can tell whether adding member classes
    // overwrites an existing type.
    CodeListEntry walkIn;
    walkIn.code = 0;
    walkIn.description = QStringLiteral("Walk-in");
    Lists().clCustomerType.SetEntry(0, walkIn);

    Import({Smith(QStringLiteral("1")), MiscLine(QStringLiteral("1"), {.memberClass = QStringLiteral("3")})});

    EXPECT_EQ(Member(QStringLiteral("1")).customerType, 3);
    EXPECT_EQ(Lists().clCustomerType.GetDescription(0), QStringLiteral("Walk-in"));
    // Class 3 is stored as code 3, so the codes below it are filled as well. With "Walk-in" at 0,
    // the classes 1 to 3 bring the list to four used entries.
    for (int code = 1; code <= 3; ++code)
        EXPECT_EQ(Lists().clCustomerType.GetDescription(code), QStringLiteral("Member Class %1").arg(code));
    EXPECT_EQ(Lists().clCustomerType.UsedEntries(), 4);
}

TEST_F(ClientImportTest, CodeListEntriesAreFoundByDescriptionOrAppended)
{
    moxCodeList& priceLists = Lists().clPriceList;
    // The default entry is found although the case differs, and its existing code 1 comes back.
    // "Members" is new and is appended at 2, and asking again in capitals returns 2 without adding
    // a fourth entry.
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("regular prices")), 1);
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("Members")), 2);
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("MEMBERS")), 2);
    EXPECT_EQ(priceLists.UsedEntries(), 3);

    // Fills the codes from 3 up to the last one the list can hold, so that the next unknown
    // description has nowhere to go.
    for (int code = 3; code < priceLists.MaxEntries(); ++code) {
        CodeListEntry entry;
        entry.code = code;
        entry.description = QStringLiteral("List %1").arg(code);
        priceLists.SetEntry(code, entry);
    }
    // A try block is used instead of EXPECT_THROW because the text of the exception is compared
    // too. ADD_FAILURE catches the case where nothing is thrown.
    try {
        EnsureCodeListEntry(priceLists, QStringLiteral("Staff"));
        ADD_FAILURE() << "a full list cannot take an entry";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Code list \"Price Lists\" has no room for \"Staff\"."));
    }
}

TEST_F(ClientImportTest, ARemovedMemberWithHistoryStaysOnHold)
{
    Import({Smith(QStringLiteral("77")), Misc(QStringLiteral("77"))});
    // The member's id 77 was free, so it is also the customer number, and this order ties history
    // to the client.
    AddHistory(QStringLiteral("OrderHeadersRegister.DB"), QStringLiteral("Customer Number"), 77);

    Import({Smith(QStringLiteral("77"), QStringLiteral("D"))});

    // The removed client keeps its row and phones, but its id gets a suffix and it goes on hold,
    // so the history still has a client to point to.
    const ClientRow client = Member(QStringLiteral("77 REMOVED"));
    ASSERT_TRUE(client.found);
    EXPECT_TRUE(client.hold);
    EXPECT_EQ(Phones(client.transactionNumber).size(), 4u);

    // The plain id 77 no longer matches the renamed client, so a second removal leaves that row
    // with the same transaction number.
    Import({MiscLine(QStringLiteral("77"), {}, QStringLiteral("d"))});
    EXPECT_EQ(Member(QStringLiteral("77 REMOVED")).transactionNumber, client.transactionNumber)
        << "the marked client is not found again";
}

TEST_F(ClientImportTest, ARemovedMemberWithoutHistoryGoesWithItsPhonesAndMailingLists)
{
    // Either of the two record types can carry the removal mark. The second pass reuses id 88,
    // which works because the first pass removed that client completely.
    for (const char* recordType : {"RE01", "RE02"}) {
        SCOPED_TRACE(recordType);
        Import({Smith(QStringLiteral("88")), Misc(QStringLiteral("88"))});
        const ClientRow client = Member(QStringLiteral("88"));
        AddMailingListEntry(88, 3);
        const int otherNumber = AddClient(QStringLiteral("Kept Ltd"));
        AddMailingListEntry(otherNumber, 3);

        Import({MemberLine(QString::fromLatin1(recordType), QStringLiteral("88"), QStringLiteral("D")).Pad(220)});

        EXPECT_FALSE(Member(QStringLiteral("88")).found);
        EXPECT_TRUE(Phones(client.transactionNumber).empty());
        EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), 88), 0);
        // The other client has two entries: the one for list 3 added above and the one the central
        // rule gives a new client.
        EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), otherNumber), 2);
        EXPECT_TRUE(Client(QStringLiteral("Customer Number"), otherNumber).found);
        Import({Smith(QStringLiteral("99"), QStringLiteral("D"))}); // nobody: nothing happens
        EXPECT_TRUE(Client(QStringLiteral("Customer Number"), otherNumber).found);
    }
}

TEST_F(ClientImportTest, TheEndRecordRemovesEveryClientWithoutHistory)
{
    struct Register {
        const char* table;
        const char* field;
    };
    // InvoiceRegister stands here twice because two of its fields can name a client, and a match
    // in either one counts as history.
    const Register registers[] = {
        {"OrderHeadersRegister.DB", "Customer Number"},       {"QuoteHeadersRegister.DB", "Customer Number"},
        {"GroupHeadersRegister.DB", "Customer Number"},       {"RoomBookRegister.DB", "Customer Number"},
        {"SalesCreditHeadersRegister.DB", "Customer Number"}, {"DepositRegister.DB", "Customer Number"},
        {"InvoiceRegister.db", "Invoice Customer Number"},    {"InvoiceRegister.db", "Function Customer Number"},
    };
    std::vector<int> kept;
    // Each client gets history through a single field. If the sweep left out one of these tables
    // or fields, that client would be deleted and the row count below would be too low.
    for (const Register& history : registers) {
        const int number = AddClient(QStringLiteral("Has %1").arg(QLatin1String(history.field)));
        AddHistory(QString::fromLatin1(history.table), QString::fromLatin1(history.field), number);
        kept.push_back(number);
    }
    const int byHand = AddClient(QStringLiteral("Entered By Hand"));
    AddMailingListEntry(byHand, 1);

    // The end record follows the member's own lines, so the sweep also meets the client this same
    // file has just created.
    Import({Smith(QStringLiteral("1")), Misc(QStringLiteral("1")), End()});

    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), int(kept.size()));
    for (const int number : kept)
        EXPECT_TRUE(Client(QStringLiteral("Customer Number"), number).found) << number;
    EXPECT_FALSE(Client(QStringLiteral("Customer Number"), byHand).found);
    EXPECT_FALSE(Member(QStringLiteral("1")).found) << "the new member has no history yet either";
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 0);
    EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), byHand), 0);
}

TEST_F(ClientImportTest, AMissingFileIsToldAndNothingElseHappens)
{
    vtest::ScriptedFeedback boxes;
    const QString path = m_dir.filePath(QStringLiteral("none.txt"));
    ImportClientUpdates(7, path);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("File \"") + path + QStringLiteral("\" cannot be found."));
    EXPECT_EQ(boxes.Shown().at(0).Kind, vbase::NoticeKind::Error);
    // The result -1 means the description was not found. The "Members" price list is therefore not
    // created when the file is missing.
    EXPECT_EQ(Lists().clPriceList.IndexOfDescription(QStringLiteral("Members")), -1);
}

} // namespace
