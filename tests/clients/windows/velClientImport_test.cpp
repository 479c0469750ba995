#include "clients/windows/velClientImport.h"

#include "clients/windows/velClientImportStatus.h"
#include "core/engine/velCodeLists.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/velMemberFileLines.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using vbase::Currency;
using vtest::MemberLine;
using vtest::MiscLine;
using vtest::MiscValues;
using vtest::NameLine;
using vui::ModalResult;

const QString Failed = QStringLiteral("TALLIS Client import failed.");

// What a client row holds after the import, read afresh from its file.
struct ClientRow {
    bool found = false;
    int transactionNumber = 0;
    int customerNumber = 0;
    QString externalId;
    QString companyName;
    QString contact;
    QString address;
    QString userKey;
    int priceList = 0;
    int customerType = 0;
    bool hold = false;
    Currency balance;
};

class ClientImportTest : public vtest::MainDatabaseTest {
protected:
    QString MemberFile(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("members.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& line : lines)
            file.write(line.toLatin1() + "\r\n");
        return path;
    }

    // Imports the lines; the file is left in place or deleted as the run decides.
    QString Import(const QStringList& lines)
    {
        const QString path = MemberFile(lines);
        ImportClientUpdates(0, path);
        return path;
    }

    // A client entered by hand through the central table; its customer number.
    int AddClient(const QString& companyName, int customerNumber = 0, const QString& externalId = {})
    {
        moxTable& clients = Module().Clients;
        clients.Insert();
        clients.FieldByName(QStringLiteral("Company Name")).SetAsString(companyName);
        clients.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customerNumber);
        clients.FieldByName(QStringLiteral("External Customer Id")).SetAsString(externalId);
        clients.Post();
        return clients.FieldByName(QStringLiteral("Customer Number")).AsInteger();
    }

    ClientRow Client(const QString& field, const vbase::Variant& value)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        ClientRow row;
        if (!clients.Locate(field, value))
            return row;
        const auto text = [&](const char* name) { return clients.FieldByName(QString::fromLatin1(name)).AsString(); };
        const auto number = [&](const char* name) {
            return clients.FieldByName(QString::fromLatin1(name)).AsInteger();
        };
        row.found = true;
        row.transactionNumber = number("Transaction Number");
        row.customerNumber = number("Customer Number");
        row.externalId = text("External Customer Id");
        row.companyName = text("Company Name");
        row.contact = text("Primary Contact Sal");
        row.address = text("Address");
        row.userKey = text("User Key");
        row.priceList = number("Default Price List");
        row.customerType = number("Customer Type");
        row.hold = clients.FieldByName(QStringLiteral("Account Hold")).AsBoolean();
        row.balance = clients.FieldByName(QStringLiteral("Account Balance")).AsCurrency();
        return row;
    }

    ClientRow Member(const QString& externalId) { return Client(QStringLiteral("External Customer Id"), externalId); }

    // The client's phone numbers by type description.
    std::map<QString, QString> Phones(int owner)
    {
        vdb::Table phones(Db(), QStringLiteral("PhoneNumbers.DB"));
        phones.Open();
        std::map<QString, QString> numbers;
        for (phones.First(); !phones.Eof(); phones.Next()) {
            if (phones.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger() != owner)
                continue;
            const int type = phones.FieldByName(QStringLiteral("Phone Type")).AsInteger();
            numbers[Lists().clPhoneTypes.GetDescription(type)] =
                phones.FieldByName(QStringLiteral("Phone Number")).AsString();
        }
        return numbers;
    }

    int RowsOf(const QString& tableFileName, const QString& field, int value)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        int count = 0;
        for (rows.First(); !rows.Eof(); rows.Next())
            count += rows.FieldByName(field).AsInteger() == value ? 1 : 0;
        return count;
    }

    // A row that puts the customer number into a history register; its key fields are made unique.
    void AddHistory(const QString& tableFileName, const QString& field, int customerNumber)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        rows.Insert();
        for (const QString& key : rows.Definition().primaryKey)
            rows.FieldByName(key).SetAsInteger(++m_keys);
        rows.FieldByName(field).SetAsInteger(customerNumber);
        rows.Post();
    }

    void AddMailingListEntry(int customerNumber, int list)
    {
        vdb::Table entries(Db(), QStringLiteral("MailingListEntries.DB"));
        entries.Open();
        entries.Insert();
        entries.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(customerNumber);
        entries.FieldByName(QStringLiteral("Mailing List")).SetAsInteger(list);
        entries.Post();
    }

    TCodeLists& Lists() { return Module().CodeLists(); }

    static MemberLine Smith(const QString& id, const QString& action = QString())
    {
        MemberLine line = NameLine(id, QStringLiteral("Smith John"), 7, 1, QStringLiteral("R"), action);
        line.Put(67, QStringLiteral("1 Main St"))
            .Put(187, QStringLiteral("Springfield"))
            .Put(206, QStringLiteral("K1A 0B1"));
        return line;
    }

    static MemberLine Misc(const QString& id, const QString& balance = QStringLiteral("0"))
    {
        return MiscLine(id, {.home = QStringLiteral("4165551234"),
                             .fax = QStringLiteral("5551234"),
                             .office = QStringLiteral("41655512"),
                             .eMail = QStringLiteral("john@example.com"),
                             .userKey = QStringLiteral("K1"),
                             .memberClass = QStringLiteral("2"),
                             .flag = QStringLiteral("Y"),
                             .creditLimit = QStringLiteral("100"),
                             .balance = balance});
    }

    static MemberLine End() { return MemberLine(QStringLiteral("RE99"), QString()); }

    int m_keys = 1000;
};

TEST_F(ClientImportTest, ANewMemberBecomesAClientOnTheMembersPriceList)
{
    const QString path = Import({Smith(QStringLiteral("00000000004711")), Misc(QStringLiteral("4711"))});

    EXPECT_FALSE(QFile::exists(path)) << "a complete run deletes the file";
    const ClientRow client = Member(QStringLiteral("4711"));
    ASSERT_TRUE(client.found);
    EXPECT_EQ(client.customerNumber, 4711);
    EXPECT_EQ(client.companyName, QStringLiteral("Smith\\John\\Mr"));
    EXPECT_EQ(client.contact, QStringLiteral("Mr Smith"));
    EXPECT_EQ(client.address, QStringLiteral("1 Main St\r\nSpringfield    K1A 0B1"));
    EXPECT_EQ(client.priceList, Lists().clPriceList.IndexOfDescription(QStringLiteral("Members")));
    EXPECT_EQ(Lists().clPriceList.GetDescription(2), QStringLiteral("Members")) << "appended after the two defaults";
    EXPECT_GT(client.transactionNumber, 0);
    EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), 4711), 1)
        << "the central rule puts a new client on the Everyone list";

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

    MemberLine renamed =
        NameLine(QStringLiteral("0004711"), QStringLiteral("Smith-Jones John"), 13, 1, QStringLiteral("D"));
    MemberLine misc = MiscLine(QStringLiteral("000000004711"), {.office = QStringLiteral("9055550000"),
                                                                .userKey = QStringLiteral("K2"),
                                                                .creditLimit = QStringLiteral("100"),
                                                                .balance = QStringLiteral("150")});
    Import({renamed, misc});

    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    const ClientRow client = Member(QStringLiteral("4711"));
    EXPECT_EQ(client.transactionNumber, first.transactionNumber);
    EXPECT_EQ(client.customerNumber, 4711);
    EXPECT_EQ(client.companyName, QStringLiteral("Smith-Jones\\John\\Dr"));
    EXPECT_EQ(Phones(client.transactionNumber), (std::map<QString, QString>{{"Office", "(905) 555-0000"}}))
        << "empty values remove the numbers they stood for";
    EXPECT_TRUE(client.hold) << "a balance of 150 over a limit of 100";
    EXPECT_EQ(client.balance, Currency::FromInt(150));

    Import(
        {MiscLine(QStringLiteral("4711"), {.creditLimit = QStringLiteral("100"), .balance = QStringLiteral("100")})});
    EXPECT_FALSE(Member(QStringLiteral("4711")).hold) << "a balance at the limit clears the hold";
}

TEST_F(ClientImportTest, ANewMemberWhoseIdIsAnotherClientsNumberGetsANumberOfItsOwn)
{
    AddClient(QStringLiteral("Walk-in Party"), 500);
    SetCounter(QStringLiteral("Customer Number"), 500);
    Import({Smith(QStringLiteral("500")), Smith(QStringLiteral("ABC"))});

    EXPECT_EQ(Client(QStringLiteral("Customer Number"), 500).companyName, QStringLiteral("Walk-in Party"));
    EXPECT_EQ(Member(QStringLiteral("500")).customerNumber, 501) << "the counter's first number no client has";
    const ClientRow notANumber = Member(QStringLiteral("ABC"));
    ASSERT_TRUE(notANumber.found) << "an id that is not a whole number is kept as its text";
    EXPECT_EQ(notANumber.customerNumber, 502);
}

TEST_F(ClientImportTest, MemberClassesBecomeCustomerTypesWithoutTouchingTheTypesThereAre)
{
    CodeListEntry walkIn;
    walkIn.code = 0;
    walkIn.description = QStringLiteral("Walk-in");
    Lists().clCustomerType.SetEntry(0, walkIn);

    Import({Smith(QStringLiteral("1")), MiscLine(QStringLiteral("1"), {.memberClass = QStringLiteral("3")})});

    EXPECT_EQ(Member(QStringLiteral("1")).customerType, 3);
    EXPECT_EQ(Lists().clCustomerType.GetDescription(0), QStringLiteral("Walk-in"));
    for (int code = 1; code <= 3; ++code)
        EXPECT_EQ(Lists().clCustomerType.GetDescription(code), QStringLiteral("Member Class %1").arg(code));
    EXPECT_EQ(Lists().clCustomerType.UsedEntries(), 4);
}

TEST_F(ClientImportTest, CodeListEntriesAreFoundByDescriptionOrAppended)
{
    moxCodeList& priceLists = Lists().clPriceList;
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("regular prices")), 1);
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("Members")), 2);
    EXPECT_EQ(EnsureCodeListEntry(priceLists, QStringLiteral("MEMBERS")), 2);
    EXPECT_EQ(priceLists.UsedEntries(), 3);

    for (int code = 3; code < priceLists.MaxEntries(); ++code) {
        CodeListEntry entry;
        entry.code = code;
        entry.description = QStringLiteral("List %1").arg(code);
        priceLists.SetEntry(code, entry);
    }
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
    AddHistory(QStringLiteral("OrderHeadersRegister.DB"), QStringLiteral("Customer Number"), 77);

    Import({Smith(QStringLiteral("77"), QStringLiteral("D"))});

    const ClientRow client = Member(QStringLiteral("77 REMOVED"));
    ASSERT_TRUE(client.found);
    EXPECT_TRUE(client.hold);
    EXPECT_EQ(Phones(client.transactionNumber).size(), 4u);

    Import({MiscLine(QStringLiteral("77"), {}, QStringLiteral("d"))});
    EXPECT_EQ(Member(QStringLiteral("77 REMOVED")).transactionNumber, client.transactionNumber)
        << "the marked client is not found again";
}

TEST_F(ClientImportTest, ARemovedMemberWithoutHistoryGoesWithItsPhonesAndMailingLists)
{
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
    const Register registers[] = {
        {"OrderHeadersRegister.DB", "Customer Number"},       {"QuoteHeadersRegister.DB", "Customer Number"},
        {"GroupHeadersRegister.DB", "Customer Number"},       {"RoomBookRegister.DB", "Customer Number"},
        {"SalesCreditHeadersRegister.DB", "Customer Number"}, {"DepositRegister.DB", "Customer Number"},
        {"InvoiceRegister.db", "Invoice Customer Number"},    {"InvoiceRegister.db", "Function Customer Number"},
    };
    std::vector<int> kept;
    for (const Register& history : registers) {
        const int number = AddClient(QStringLiteral("Has %1").arg(QLatin1String(history.field)));
        AddHistory(QString::fromLatin1(history.table), QString::fromLatin1(history.field), number);
        kept.push_back(number);
    }
    const int byHand = AddClient(QStringLiteral("Entered By Hand"));
    AddMailingListEntry(byHand, 1);

    Import({Smith(QStringLiteral("1")), Misc(QStringLiteral("1")), End()});

    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), int(kept.size()));
    for (const int number : kept)
        EXPECT_TRUE(Client(QStringLiteral("Customer Number"), number).found) << number;
    EXPECT_FALSE(Client(QStringLiteral("Customer Number"), byHand).found);
    EXPECT_FALSE(Member(QStringLiteral("1")).found) << "the new member has no history yet either";
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 0);
    EXPECT_EQ(RowsOf(QStringLiteral("MailingListEntries.DB"), QStringLiteral("Customer Number"), byHand), 0);
}

TEST_F(ClientImportTest, ABadLineEndsTheRunKeepingTheLinesBeforeItAndTheFile)
{
    struct Case {
        QString line;
        QString reason;
    };
    const Case cases[] = {
        {MemberLine(QStringLiteral("RE01"), QStringLiteral("5")).Put(5, QStringLiteral("b")).Pad(220),
         QStringLiteral("Unable to handle revision level \"B\".")},
        {MemberLine(QStringLiteral("re05"), QStringLiteral("5")).Pad(220),
         QStringLiteral("TALLIS: invalid record type \"RE05\".")},
        {Misc(QStringLiteral("0005")),
         QStringLiteral("Unable to process MISC record before NAME record for new client 0005.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        vui::ScriptedMessageBoxes boxes;
        const QString path =
            Import({Smith(QStringLiteral("1")), QString(), MemberLine(QStringLiteral("RE03"), QStringLiteral("1")),
                    c.line, Smith(QStringLiteral("6"))});

        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.LastText(), Failed + QStringLiteral("\n\nLine 4: ") + c.reason);
        EXPECT_TRUE(QFile::exists(path)) << "the file is offered again at the next start";
        EXPECT_TRUE(Member(QStringLiteral("1")).found);
        EXPECT_FALSE(Member(QStringLiteral("6")).found);
        EXPECT_EQ(ClientImportStatus(), nullptr);
    }
}

TEST_F(ClientImportTest, AnUnsupportedFormatIsRaisedAndChangesNoClient)
{
    const QString path = MemberFile({Smith(QStringLiteral("1"))});
    try {
        ImportClientUpdates(3, path);
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unsupported import file format \"3\"."));
    }
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);
}

TEST_F(ClientImportTest, AMissingFileIsToldAndNothingElseHappens)
{
    vui::ScriptedMessageBoxes boxes;
    const QString path = m_dir.filePath(QStringLiteral("none.txt"));
    ImportClientUpdates(7, path);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("File \"") + path + QStringLiteral("\" cannot be found."));
    EXPECT_EQ(boxes.Shown().at(0).Icon, vui::MessageIcon::Error);
    EXPECT_EQ(Lists().clPriceList.IndexOfDescription(QStringLiteral("Members")), -1);
}

TEST_F(ClientImportTest, AFileThatAnotherHolderHasLockedIsRaised)
{
    const QString path = MemberFile({Smith(QStringLiteral("1"))});
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    try {
        ImportClientUpdates(0, path);
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Unable to open file \"%1\", error code %2.").arg(path).arg(EWOULDBLOCK));
    }
    ::close(holder);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);

    ImportClientUpdates(0, path);
    EXPECT_TRUE(Member(QStringLiteral("1")).found) << "the next run, with the lock gone, reads it";
}

TEST_F(ClientImportTest, StopImportEndsTheRunAfterTheCurrentLine)
{
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Yes);
    QString label;
    int maximum = -1;
    bool visible = false;
    // The run's first pump of messages presses the button.
    QTimer::singleShot(0, [&] {
        TClientImportStatus* status = ClientImportStatus();
        ASSERT_NE(status, nullptr);
        label = status->lbFName->text();
        maximum = status->pbProgress->maximum();
        visible = status->isVisible();
        status->btnStopImport->click();
    });
    const QString path = Import({Smith(QStringLiteral("1")), Smith(QStringLiteral("2")), End()});

    EXPECT_EQ(label, QStringLiteral("File: ") + path);
    EXPECT_EQ(maximum, 3);
    EXPECT_TRUE(visible);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown().at(0).Text, QStringLiteral("Stop importing client data?"));
    EXPECT_EQ(boxes.Shown().at(0).Buttons, vui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.LastText(), Failed + QStringLiteral("\n\nUser halted import."));
    EXPECT_TRUE(Member(QStringLiteral("1")).found);
    EXPECT_FALSE(Member(QStringLiteral("2")).found);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);
}

TEST_F(ClientImportTest, AnsweringNoToStopLetsTheRunFinish)
{
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::No);
    QTimer::singleShot(0, [] { ClientImportStatus()->btnStopImport->click(); });
    const QString path = Import({Smith(QStringLiteral("1")), Smith(QStringLiteral("2"))});

    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(Member(QStringLiteral("2")).found);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ClientImportStatusTest, ShowsTheFileAndTheStopButton)
{
    TClientImportStatus status;
    EXPECT_EQ(status.windowTitle(), QStringLiteral("Client Import Status"));
    EXPECT_EQ(status.btnStopImport->text(), QStringLiteral("Stop Import"));
    EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(status.StopRequested());
    EXPECT_EQ(ClientImportStatus(), &status);
}

} // namespace
