/*
 * Checks the import of clients from delimited text, from splitting lines into values up to the
 * rows in the database. The first tests need no database: they cover the record parser, the
 * composing of names and addresses, and the map from import field names to their targets. The
 * others run whole imports through a fixture that fixes the date format, and read the results back
 * from the tables. Together they show that a line either updates the client its key finds or makes
 * a new one, and that one bad value or failed write leaves nothing of the file behind.
 */
#include "clients/engine/velClientCSVImportFile.h"

#include "components/data/mxDateEditText.h"
#include "core/engine/velCodeLists.h"
#include "platform/base/RegionalSettings.h"
#include "platform/db/Session.h"
#include "tests/clients/ClientsFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Records = std::vector<std::vector<QString>>;

// Calls the parser until it returns false. The position is carried from call to call, and the same
// cells are reused for each record, so the parser has to empty the slots a short line does not
// fill; otherwise values of the line before would show up in the copy.
Records ReadAll(const QString& data, int slotCount, QChar separator = QLatin1Char(','))
{
    Records records;
    std::vector<QString> cells(static_cast<std::size_t>(slotCount));
    qsizetype position = 0;
    while (ParseDelimitedRecord(data, position, cells, separator))
        records.push_back(cells);
    return records;
}

TEST(DelimitedRecordTest, ValuesLinesAndQuotes)
{
    struct Case {
        const char* name;
        const char* data;
        int cells;
        Records expected;
        char separator = ',';
    };
    // Blanks and control characters are trimmed outside quotes and kept inside them. A line with
    // nothing but blanks yields no record, while ",,c" is a record with two empty values. In the
    // trimming case the literal is split after \x01 because a hex escape takes in every hex digit
    // that follows, so "\x01b" would be read as the single character 0x1B.
    const Case cases[] = {
        {"QuotedSeparator", "\"a,b\" ,c\r\n", 2, {{"a,b", "c"}}},
        {"DoubledQuote", "\"say \"\"hi\"\"\",x\n", 2, {{"say \"hi\"", "x"}}},
        {"QuotedBlanksKept", "\" a \",b\n", 2, {{" a ", "b"}}},
        {"ApostropheIsText", "O'Brien,'x, y'\n", 3, {{"O'Brien", "'x", "y'"}}},
        {"ThreeLineEnds", "a,b\rc,d\ne,f\r\ng,h\n", 2, {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
        {"LfOnlyLosesNoLine", "a,b\nc,d\n", 2, {{"a", "b"}, {"c", "d"}}},
        {"LastLineWithoutEnd", "a,b\nc,d", 2, {{"a", "b"}, {"c", "d"}}},
        {"ShortLineLeavesTheRestEmpty", "a\nb,c\n", 2, {{"a", ""}, {"b", "c"}}},
        {"ShortQuotedLine", "\"a\"\r\nb,c", 2, {{"a", ""}, {"b", "c"}}},
        {"ExtraValuesSkipped", "a,b,c\nd,e\n", 2, {{"a", "b"}, {"d", "e"}}},
        {"EmptyLinesSkipped", "\r\na,b\n\n \r\n\nc,d\n\n", 2, {{"a", "b"}, {"c", "d"}}},
        {"BlanksAndControlsTrimmed",
         "  a \t, \x01"
         "b\x02 \n",
         2,
         {{"a", "b"}}},
        {"EmptyValues", ",,c\n", 3, {{"", "", "c"}}},
        {"Tabs", "a\tb, c\n", 2, {{"a", "b, c"}}, '\t'},
        {"UnclosedQuoteEndsTheData", "\"a,b", 2, {{"a,b", ""}}},
        {"Nothing", "", 2, {}},
    };
    for (const Case& c : cases) {
        // The slot count decides the width of every record: surplus values are passed over, and
        // missing ones come back as empty strings, so each expected row has exactly c.cells
        // entries.
        Records expected = c.expected;
        EXPECT_EQ(ReadAll(QString::fromLatin1(c.data), c.cells, QLatin1Char(c.separator)), expected) << c.name;
    }
}

TEST(DelimitedRecordTest, NamesAndAddressesAreComposed)
{
    // The parts are joined by a backslash in the order surname, given names, title. An empty part
    // takes its separator with it, so "Smith" and "Dr" give "Smith\Dr" with no doubled backslash.
    EXPECT_EQ(ComposeImportName("Smith", "Jane", "Dr"), QStringLiteral("Smith\\Jane\\Dr"));
    EXPECT_EQ(ComposeImportName("Smith", "", ""), QStringLiteral("Smith"));
    EXPECT_EQ(ComposeImportName("Smith", "", "Dr"), QStringLiteral("Smith\\Dr"));
    EXPECT_EQ(ComposeImportName("", "Jane", ""), QStringLiteral("Jane"));
    EXPECT_EQ(ComposeImportName("", "", ""), QString());

    struct Case {
        std::array<QString, 6> parts; // line 1, line 2, city, state, postal code, country
        const char* expected;
    };
    // Empty parts leave no blank line and no stray separator. City and state are joined by a
    // comma, and the postal code follows after four spaces: "Springfield", "IL" and "62701" become
    // "Springfield, IL    62701", while a postal code alone stands without the spaces.
    const Case cases[] = {
        {{"1 Main St", "", "Springfield", "IL", "62701", ""}, "1 Main St\r\nSpringfield, IL    62701"},
        {{"1 Main St", "Suite 2", "", "", "", "USA"}, "1 Main St\r\nSuite 2\r\nUSA"},
        {{"", "", "", "IL", "62701", ""}, "IL    62701"},
        {{"", "", "", "", "62701", ""}, "62701"},
        {{"", "Suite 2", "Springfield", "", "", ""}, "Suite 2\r\nSpringfield"},
        {{"", "", "", "", "", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeImportAddress(c.parts), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(DelimitedRecordTest, TheFieldMapKnowsEveryName)
{
    // Every offered name has to be known to the map, since an unknown one throws. A name added to
    // the list without a target therefore fails here, and the two counts have to be raised
    // together.
    EXPECT_EQ(ImportFieldNames().size(), 41);
    const auto map = BuildImportFieldMap(ImportFieldNames());
    ASSERT_EQ(map.size(), 41u);
    EXPECT_THROW(BuildImportFieldMap({QStringLiteral("Shoe Size")}), velmoraException);
    // The result has one entry for each input column, in the same order. A skipped column keeps
    // its place, because the entries are matched to the values of a line by position. Import names
    // may differ from table fields: "Category" leads to "Customer Category".
    const auto some = BuildImportFieldMap(
        {QStringLiteral("Phone, Fax"), QStringLiteral("Category"), SkipInputField, QStringLiteral("Address, City")});
    EXPECT_EQ(some[0].target, TImportTarget::Phone);
    EXPECT_EQ(some[0].phoneType, QStringLiteral("Fax"));
    EXPECT_EQ(some[1].field, QStringLiteral("Customer Category"));
    EXPECT_EQ(some[2].target, TImportTarget::Skip);
    EXPECT_EQ(some[3].part, AddressCity);
}

// Runs imports against an open module. Each check opens its own table for reading, so it sees
// stored rows and does not depend on where the import left its cursor.
class DelimitedImportTest : public vtest::ClientsTest {
protected:
    void SetUp() override
    {
        vtest::ClientsTest::SetUp();
        if (IsSkipped())
            return;
        // The date formats are shared by the whole program and not owned by the module, so they
        // are saved here and put back in TearDown; otherwise the day-first format would carry over
        // into later tests.
        m_savedDates = vbase::Regional().dates;
        vbase::DateTimeFormats dates;
        dates.shortDateFormat = QStringLiteral("d/M/yyyy");
        vbase::SetDateTimeFormats(dates);
    }
    void TearDown() override
    {
        vbase::SetDateTimeFormats(m_savedDates);
        vtest::ClientsTest::TearDown();
    }

    // Returns the number of lines imported, whether they made a client or changed one. Errors pass
    // through to the caller.
    int Import(const QString& data, const QStringList& fields, bool skipFirst = false)
    {
        return ImportDelimitedClients(Module(), data,
                                      {.fields = fields, .separator = QLatin1Char(','), .skipFirstLine = skipFirst});
    }

    // Returns the message of a refused import, or an empty string if the import went through. Only
    // velmoraException is caught, so an error of another type that escapes the import fails the
    // test.
    QString Refusal(const QString& data, const QStringList& fields)
    {
        try {
            Import(data, fields);
        } catch (const velmoraException& error) {
            return error.Message();
        }
        return {};
    }

    // The client's field, read afresh.
    vbase::Variant ClientField(const char* keyField, const vbase::Variant& key, const char* field)
    {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        if (!clients.Locate(QString::fromLatin1(keyField), key))
            return {};
        return clients.FieldByName(QString::fromLatin1(field)).AsVariant();
    }

    // Phone types are stored as codes, so the description has to be turned into its code before
    // rows can be counted by it.
    int PhoneType(const char* description) { return Module().CodeLists().clPhoneTypes.IndexOfDescription(description); }

    vbase::DateTimeFormats m_savedDates;
};

// The order of the names is the order of the values on a line: the customer number first, then the
// name.
const QStringList NameAndNumber{QStringLiteral("Customer Number"), QStringLiteral("Company Name, Full")};

TEST_P(DelimitedImportTest, LinesBecomeClientsThroughTheCentralRules)
{
    // The first line holds headings and is skipped. Both others have an empty number, so each
    // client is given a new number of its own.
    EXPECT_EQ(Import(QStringLiteral("Number,Name\n,Acme Ltd\n,Beta Co\n"), NameAndNumber, true), 2);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 2);
    const vbase::Variant number = ClientField("Company Name", QStringLiteral("Acme Ltd"), "Customer Number");
    EXPECT_GT(number.AsInteger(), 0);
    EXPECT_NE(number, ClientField("Company Name", QStringLiteral("Beta Co"), "Customer Number"));
    // A new client must have the one mailing list entry and an Account Hold of false instead of
    // null, though the file mentions neither. Both come from the rules for new clients and not
    // from the import's fields.
    EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB"), "Customer Number", number), 1);
    EXPECT_EQ(ClientField("Company Name", QStringLiteral("Acme Ltd"), "Account Hold"), vbase::Variant(false));
}

TEST_P(DelimitedImportTest, KeysFindTheClientOrMakeOne)
{
    // The first import makes client 77, and the second finds it by number and changes its name.
    // The result is 1 both times a line is handled, so the row count is what shows that no second
    // client was made.
    Import(QStringLiteral("77,Acme Ltd\n"), NameAndNumber);
    EXPECT_EQ(Import(QStringLiteral("77,Acme Limited\n"), NameAndNumber), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    EXPECT_EQ(ClientField("Customer Number", 77, "Company Name"), vbase::Variant(QStringLiteral("Acme Limited")));

    const QStringList byId{QStringLiteral("External Id"), QStringLiteral("Company Name, Full")};
    Import(QStringLiteral("AB-1,Beta\n"), byId);
    // The id is compared without regard to case, so "ab-1" finds the client stored as "AB-1". In
    // all there are then four clients: the one from the first part, this one, Gamma and Delta.
    Import(QStringLiteral("ab-1,Beta Two\n,Gamma\n,Delta\n"), byId);
    // The file's spelling of the id is written too.
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("ab-1"), "Company Name"),
              vbase::Variant(QStringLiteral("Beta Two")));
    // An empty id matches nobody: each such line is a client of its own.
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 4);
}

TEST_P(DelimitedImportTest, ABadValueRefusesTheFileWithItsLineFieldAndReason)
{
    struct Case {
        const char* name;
        const char* field;
        const char* value;
        const char* reason;
    };
    // The numbers are tried at both ends: zero and below are refused, and so is 2147483648, one
    // more than a signed 32-bit integer can hold. Codes must be in their list, and text in place
    // of a code is refused as well.
    const Case cases[] = {
        {"NumberZero", "Customer Number", "0", "is not a customer number"},
        {"NumberNegative", "Customer Number", "-3", "is not a customer number"},
        {"NumberText", "Customer Number", "12a", "is not a customer number"},
        {"NumberTooLarge", "Customer Number", "2147483648", "is not a customer number"},
        {"CodeNotListed", "Category", "250", "is not a code of its list"},
        {"CodeText", "Type", "Gold", "is not a code of its list"},
        {"Date", "Site Defined Date", "2024-13-01", "is not a date"},
        {"DateText", "Site Defined Date", "soon", "is not a date"},
        {"Boolean", "No Mail", "maybe", "is not True/False"},
        {"TooLong", "Salesperson", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
         "longer than 60"},
    };
    for (const Case& c : cases) {
        const QStringList fields{QStringLiteral("External Id"), QString::fromLatin1(c.field)};
        const QString message =
            Refusal(QStringLiteral("A,%1\nB,%2\n").arg(QLatin1String(""), QLatin1String(c.value)), fields);
        // The message names the field as the import calls it, such as "Type", and not by the name
        // of the table field it is written to.
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Client import refused: line 2, field \"%1\"").arg(QLatin1String(c.field))))
            << c.name << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << c.name << ": " << message.toStdString();
        EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0) << c.name;
    }
    // Without a column for either key the import is refused as a whole, so this message carries no
    // line number.
    EXPECT_EQ(Refusal(QStringLiteral("Acme\n"), {QStringLiteral("Company Name, Full")}),
              QStringLiteral("Either the Customer Number or External Customer Id are required in the input file."));
}

TEST_P(DelimitedImportTest, GoodValuesOfEveryKind)
{
    const QStringList fields{QStringLiteral("External Id"), QStringLiteral("Site Defined Date"),
                             QStringLiteral("No Mail"), QStringLiteral("Account Hold"), QStringLiteral("Type")};
    moxCodeList& types = Module().CodeLists().clCustomerType;
    CodeListEntry entry;
    // Code 3 has to be in the list before the import, because a code that is not listed would
    // refuse the file.
    entry.code = 3;
    entry.description = QStringLiteral("Corporate");
    types.SetEntry(3, entry);
    // Dates are taken in the year-month-day form as well as in the regional format. With d/M/yyyy
    // set by the fixture, 3/4/2024 is 3 April; under a month-first format it would be 4 March.
    Import(QStringLiteral("A,2024-02-29,yes,0,3\nB,3/4/2024,Y,TRUE,\n"), fields);
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("A"), "Customer Type"), vbase::Variant(3));
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("A"), "User Date").AsDateTime(),
              vbase::EncodeDate(2024, 2, 29));
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("B"), "User Date").AsDateTime(),
              vbase::EncodeDate(2024, 4, 3));
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("A"), "No Mail"), vbase::Variant(true));
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("B"), "Account Hold"), vbase::Variant(true));
    // An empty value leaves the type null instead of failing the check against the code list. The
    // check above has already found client B, so null here does mean an empty field.
    EXPECT_TRUE(ClientField("External Customer Id", QStringLiteral("B"), "Customer Type").IsNull());
}

TEST_P(DelimitedImportTest, PartsComposeAndTheLaterPositionWins)
{
    // The order of the columns is what is tested. The full name comes before its parts, so the
    // parts win and give "Smith\Jane"; the full address comes after its parts, so it replaces them
    // with "PO Box 9".
    const QStringList fields{QStringLiteral("External Id"),
                             QStringLiteral("Company Name, Full"),
                             QStringLiteral("Company Name, Surname"),
                             QStringLiteral("Company Name, Given Names"),
                             QStringLiteral("Address, Line 1"),
                             QStringLiteral("Address, City"),
                             QStringLiteral("Address, State/Province"),
                             QStringLiteral("Address, Zip/Postal Code"),
                             QStringLiteral("Address, Full")};
    Import(QStringLiteral("A,Whole Name,Smith,Jane,1 Main St,Springfield,IL,62701,\"PO Box 9\"\n"), fields);
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("A"), "Company Name"),
              vbase::Variant(QStringLiteral("Smith\\Jane")));
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("A"), "Address"),
              vbase::Variant(QStringLiteral("PO Box 9")));
}

TEST_P(DelimitedImportTest, PhonesFollowTheirClient)
{
    const QStringList fields{QStringLiteral("Customer Number"), QStringLiteral("Phone, Fax"),
                             QStringLiteral("E-Mail Address")};
    Import(QStringLiteral("5,555-1234,a@b.example\n"), fields);
    // Phone numbers are tied to the client's Transaction Number and not to the Customer Number
    // from the file, so the former has to be looked up first.
    const int owner = static_cast<int>(ClientField("Customer Number", 5, "Transaction Number").AsInteger());
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB"), "Owner Transaction Number", owner), 2);
    // An empty value in a mapped phone column removes the number: client 5 loses the fax, and the
    // e-mail address is replaced instead of added. Client 6 has neither and gets no row, so one
    // row remains in the table.
    Import(QStringLiteral("5,,c@d.example\n6,,\n"), fields);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB"), "Phone Type", PhoneType("Fax")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB"), "Phone Number", QStringLiteral("c@d.example")), 1);
    EXPECT_EQ(RowCount(QStringLiteral("PhoneNumbers.DB")), 1);
}

TEST_P(DelimitedImportTest, AFailureWhileWritingLeavesNothing)
{
    int posts = 0;
    // The second client is stopped at its post, when the first has already been written. Both
    // tables must be empty afterwards, so the first client and its mailing list entry have to be
    // undone too.
    Module().Clients.BeforePost = [&](vdb::Table&) {
        if (++posts == 2)
            throw std::runtime_error("disk full");
    };
    const QString message = Refusal(QStringLiteral("1,Acme\n2,Beta\n3,Gamma\n"), NameAndNumber);
    // The handler throws a plain runtime_error, but Refusal catches only velmoraException. The
    // import therefore has to turn it into its own error, adding the line number and the note that
    // nothing was imported.
    EXPECT_EQ(message, QStringLiteral("Client import failed at line 2: disk full Nothing was imported."));
    // The handler refers to the local counter posts and must not outlive this test.
    Module().Clients.BeforePost = {};
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("MailingListEntries.DB")), 0);
}

// The import finds clients by id through this index; a site made without it gains it on opening.
TEST_P(DelimitedImportTest, ASiteWithoutTheIdIndexGainsItOnOpening)
{
    const QString index = QStringLiteral("ClientList$by External Customer Id");
    const auto hasIndex = [&](vdb::Database& db) {
        // The storage knows an index by table name, "$" and index name, so the full form is
        // compared, without regard to case.
        for (const auto& [name, sql] : db.Storage().Indexes(QStringLiteral("ClientList")))
            if (name.compare(index, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QStringList byId{QStringLiteral("External Id"), QStringLiteral("Company Name, Full")};
    Import(QStringLiteral("AB-1,Beta\n"), byId);
    // The module is closed while the table is changed through a session of its own. The block
    // below ends that session again before the module is reopened.
    CloseModule();
    {
        vdb::Session session(QStringLiteral("Upgrade"));
        vdb::Database& db = session.OpenDatabase(QStringLiteral("Work"),
                                                 vdb::AliasFile(AliasFileName()).Location(QStringLiteral("Velmora")));
        vdb::TableDef before = db.Definition(QStringLiteral("ClientList.DB"));
        // Takes the index out of a copy of the table's definition. EnsureTables then brings the
        // stored table into line with that copy, which drops the index, as the check after it
        // confirms.
        std::erase_if(before.indexes,
                      [](const vdb::IndexDef& def) { return def.name == QLatin1String("by External Customer Id"); });
        db.EnsureTables({before});
        ASSERT_FALSE(hasIndex(db));
    }
    OpenModule();
    EXPECT_TRUE(hasIndex(Db()));
    // The client stored before the index was dropped must still be found by its id, in another
    // case, once the index is back. A missed match would make a second client and a row count of
    // 2.
    EXPECT_EQ(Import(QStringLiteral("ab-1,Beta Two\n"), byId), 1);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 1);
    EXPECT_EQ(ClientField("External Customer Id", QStringLiteral("ab-1"), "Company Name"),
              vbase::Variant(QStringLiteral("Beta Two")));
}

// Only the import tests run once for each storage. The record tests use no database and are plain
// tests, so they run a single time.
INSTANTIATE_TEST_SUITE_P(Storages, DelimitedImportTest, vtest::Storages(), vtest::CaseName());

} // namespace
