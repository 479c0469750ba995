#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupUser.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/report/ExportDevices.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/TextComponents.h"
#include "reporting/engine/mogCalculator.h"
#include "reporting/engine/mogCodedFields.h"
#include "reporting/engine/mogLetterHead.h"
#include "reporting/engine/mogMerge.h"
#include "reporting/engine/mogSalesCostsField.h"
#include "reporting/engine/mogSpecialText.h"
#include "reporting/engine/mogStringField.h"
#include "reporting/engine/EditMask.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/engine/mogTextField.h"
#include "reporting/engine/moxRichTx.h"
#include "tests/reporting/ReportFieldsFixture.h"
#include "tests/support/Money.h"

#include <QTextDocument>

#include <tuple>
#include <vector>

namespace {

using vbase::Currency;
using vbase::Variant;

using vtest::Money;

// Builds the stored form of a sales or costs column from pairs of category code and amount. A code
// is used directly as an index without a check, so it must lie within the values array. If a code
// is given twice, the later amount wins.
QByteArray SalesBlob(std::initializer_list<std::pair<int, const char*>> amounts)
{
    SalesCategoryAmounts sales;
    for (const auto& [code, amount] : amounts)
        sales.values[static_cast<size_t>(code)] = Money(amount);
    return sales.ToBytes();
}

// Gives the shared fixture a local name for the tests and serves as the base of SiteSettings.
class ReportFields : public vtest::ReportFieldsTest {};

// The five codes 1, 1, 2, x1, 2 give four texts with suppression on: the second 1 repeats the
// first and is dropped, while the last 2 prints again because x1 broke its run. With suppression
// off and no list, x1 still prints the error text, as it is no integer.
TEST_F(ReportFields, CodedFieldPrintsDescriptionsOncePerRunOfCodesAndErrForNonIntegers)
{
    // An entry's position is its code, so 1 stands for Lunch and 2 for Dinner; Breakfast, code 0,
    // is not used by a record.
    SetEntries(m_codeLists->clFunctionType, {"Breakfast", "Lunch", "Dinner"});
    m_link->OnFindCodeList = [this](const QString& table, const QString& field) -> moxCodeList* {
        return table == QLatin1String("Lines.DB") && field == QLatin1String("Code Text") ? &m_codeLists->clFunctionType
                                                                                         : nullptr;
    };
    for (const char* code : {"1", "1", "2", "x1", "2"})
        AddLine({{"Code Text", code}});
    auto& coded = Add(std::make_unique<mogCodedField>(), QStringLiteral("Code Text"));
    coded.SetSuppressRepeatedValues(true);
    EXPECT_EQ(PrintedTexts(coded.Name()), (QStringList{"Lunch", "Dinner", "**err**", "Dinner"}));
    // The first record of a new run prints again.
    EXPECT_EQ(PrintedTexts(coded.Name()).first(), "Lunch");

    coded.SetSuppressRepeatedValues(false);
    m_link->OnFindCodeList = nullptr; // no code list: the code itself
    EXPECT_EQ(PrintedTexts(coded.Name()), (QStringList{"1", "1", "2", "**err**", "2"}));
}

// The first text needs quotes for its comma, the second for its own quote marks, which are doubled
// inside. A field that added quotes itself would make the device double those too, so the exact
// bytes show that quoting happens in one place only.
TEST_F(ReportFields, CodedTextWithACommaIsQuotedOnceInADelimitedFile)
{
    SetEntries(m_codeLists->clFunctionType, {"Soup, hot", "Say \"hi\""});
    m_link->OnFindCodeList = [this](const QString&, const QString&) { return &m_codeLists->clFunctionType; };
    AddLine({{"Code", 0}});
    AddLine({{"Code", 1}});
    Add(std::make_unique<mogCodedField>(), QStringLiteral("Code"));
    const QByteArray file = vrep::DelimitedTextDevice::Render(m_report.Generate(vrep::DeviceType::TextFile));
    EXPECT_EQ(file, QByteArray("\"Soup, hot\"\r\n\"Say \"\"hi\"\"\"\r\n"));
}

TEST_F(ReportFields, LogicalFieldPrintsFalseTextForNullAndFalse)
{
    AddLine({{"Flag", true}});
    AddLine({{"Flag", false}});
    // This record leaves Flag unset, so it is null rather than false.
    AddLine({});
    auto& logical = Add(std::make_unique<mogLogicalField>(), QStringLiteral("Flag"));
    logical.SetTrueText(QStringLiteral("Confirmed"));
    logical.SetFalseText(QStringLiteral("Tentative"));
    EXPECT_EQ(PrintedTexts(logical.Name()), (QStringList{"Confirmed", "Tentative", "Tentative"}));
}

// Owner 1 has numbers of types 0 and 2, owner 2 only one of type 0. For type 2 the second record
// therefore adds no text at all, not an empty one, and for type 0 both records print their own
// owner's number.
TEST_F(ReportFields, PhoneNumberOfTheChosenTypeOrNothing)
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("PhoneNumbers.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Owner Transaction Number"), vdb::FieldType::Integer},
                  {QStringLiteral("Phone Type"), vdb::FieldType::SmallInt},
                  {QStringLiteral("Phone Number"), vdb::FieldType::String, 30}};
    m_db->EnsureTables({def});
    moxTable phones(*m_db, def.fileName);
    phones.Open();
    for (const auto& [owner, type, number] :
         {std::tuple{1, 0, "555-0100"}, std::tuple{1, 2, "555-0102"}, std::tuple{2, 0, "555-0200"}}) {
        phones.Append();
        phones.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        phones.FieldByName(QStringLiteral("Phone Type")).SetAsInteger(type);
        phones.FieldByName(QStringLiteral("Phone Number")).SetAsString(QString::fromLatin1(number));
        phones.Post();
    }
    // The link gets the address of a local table, so the printing below has to happen while phones
    // is still in scope.
    m_link->PhoneTable = &phones;
    AddLine({});
    AddLine({});
    auto& phone = Add(std::make_unique<mogPhoneNumber>(), {}, {}); // the main pipeline's records
    phone.SetPhoneType(2);
    EXPECT_EQ(PrintedTexts(phone.Name()), (QStringList{"555-0102"}));
    phone.SetPhoneType(0);
    EXPECT_EQ(PrintedTexts(phone.Name()), (QStringList{"555-0100", "555-0200"}));
}

// Fixture for texts taken from the site's settings and the logged-in user. Both are shared by the
// whole process, so what SetUp overwrites is kept in the members here and restored in TearDown; a
// test may change the settings freely in between.
class SiteSettings : public ReportFields {
protected:
    void SetUp() override
    {
        ReportFields::SetUp();
        // A copy by value, taken before the reference below is used to overwrite the same object.
        m_saved = VelmoraGlobals::Instance();
        VelmoraGlobals& site = VelmoraGlobals::Instance();
        site.SiteAddress = QStringLiteral("Harbour Kitchen\r\n12 Quay Road\r\nPortsmouth");
        site.SitePhoneNumber = QStringLiteral("555-0100");
        site.Site800Number = QStringLiteral("800-555-0199");
        site.SiteFaxNumber = QStringLiteral("555-0101");
        site.SiteWebPage = QStringLiteral("www.harbour.example");
        site.ShortTax1Name = QStringLiteral("GST");
        site.Tax1Registration = QStringLiteral("R-123");
        site.ClientUserKeyPrompt = QStringLiteral("Member No.");
        m_savedUser = CurrentUserName();
        m_savedFullName = CurrentUserFullName();
        SetCurrentUserName(QStringLiteral("ann"));
        // Names are stored as last name, backslash, first name; the name format turns this one
        // into "Ann Smith".
        SetCurrentUserFullName(QStringLiteral("Smith\\Ann"));
        // The tax and gratuity names are read by position in this list: code 0 gives the long name
        // of tax 1, code 1 that of the gratuity and code 2 that of tax 2.
        SetEntries(m_codeLists->clSalesCategory, {"Goods and Services Tax", "Service Charge", "Provincial Tax"});
    }
    void TearDown() override
    {
        VelmoraGlobals::Instance() = m_saved;
        SetCurrentUserName(m_savedUser);
        SetCurrentUserFullName(m_savedFullName);
    }

    // Prints one special text of the given type. Each call adds another component to the report,
    // so a test can call it repeatedly, and a change to the settings or the link shows in the next
    // call.
    QString Special(mogSpecialTextStyles type)
    {
        auto text = std::make_unique<mogSpecialText>();
        text->SetTextType(type);
        return PrintedNow(Add(std::move(text)));
    }

    VelmoraGlobals m_saved;
    QString m_savedUser;
    QString m_savedFullName;
};

TEST_F(SiteSettings, SpecialTexts)
{
    using S = mogSpecialTextStyles;
    // The one-line styles join their parts with a bullet, and the address's line breaks become
    // bullets too. The last two prompts are not set in SetUp, so they come from the settings as
    // they stood before the test.
    const std::vector<std::pair<S, QString>> cases{
        {S::stLoggedUserName, "ann"},
        {S::stLoggedUserFullName, "Smith\\Ann"},
        {S::stSiteAddressOneLine, "Harbour Kitchen \u2022 12 Quay Road \u2022 Portsmouth"},
        {S::stSitePhoneNumbersOneLine,
         "Toll Free 800-555-0199 \u2022 Phone 555-0100 \u2022 Fax 555-0101 \u2022 www.harbour.example"},
        {S::stSitePhoneNumberDesc, "Phone 555-0100"},
        {S::stSiteWebPageDesc, "Internet www.harbour.example"},
        {S::stTax1LongName, "Goods and Services Tax"},
        {S::stTaxGratuityLongName, "Service Charge"},
        {S::stTax2LongName, "Provincial Tax"},
        {S::stTax1RegNoDesc, "GST Registration #R-123"},
        {S::stReportParameters, ""},
        {S::stUserKeyPrompt, "Member No."},
        {S::stUserCodePrompt, "Site Code"},
        {S::stUserDatePrompt, "Site Date"},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(Special(type), expected) << static_cast<int>(type);
    // The report parameters were empty in the table above because the link had no limits text; the
    // style prints whatever the link holds at that time.
    m_link->LimitsText = QStringLiteral("Function Date 6/1/2024");
    EXPECT_EQ(Special(S::stReportParameters), "Function Date 6/1/2024");
    // Adding or removing a style changes this count, so the list of names has to be kept in step
    // with it.
    EXPECT_EQ(mogSpecialText::TextTypeNames().size(), 37);
}

// A new site's settings still hold the placeholders they start with: the letterhead leaves them
// out instead of printing "Your Company Name" to a client, and prints what the site entered.
TEST_F(SiteSettings, TheLetterheadLeavesOutTheNewSitesPlaceholders)
{
    using S = mogSpecialTextStyles;
    // A freshly constructed settings object holds the starting values. Copying its five address
    // and phone values over those of SetUp puts the site back into its new state, whatever wording
    // the placeholders have.
    const VelmoraGlobals shipped;
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    site.SiteAddress = shipped.SiteAddress;
    site.SitePhoneNumber = shipped.SitePhoneNumber;
    site.Site800Number = shipped.Site800Number;
    site.SiteFaxNumber = shipped.SiteFaxNumber;
    site.SiteWebPage = shipped.SiteWebPage;
    for (const S type : {S::stSiteAddress, S::stSiteAddressOneLine, S::stSiteAddressAndPhonesOneLine,
                         S::stSitePhoneNumbersOneLine, S::stSitePhoneNumber, S::stSitePhoneNumberDesc,
                         S::stSite800NumberDesc, S::stSiteFaxNumberDesc, S::stSiteWebPageDesc})
        EXPECT_EQ(Special(type), "") << static_cast<int>(type);

    // With only the phone entered, the address is left out together with its bullet. Once the
    // address is there as well, both print, joined by bullets, while the toll-free, fax and web
    // placeholders stay out.
    site.SitePhoneNumber = QStringLiteral("555-0100");
    EXPECT_EQ(Special(S::stSiteAddressAndPhonesOneLine), "Phone 555-0100");
    site.SiteAddress = QStringLiteral("Harbour Kitchen\r\n12 Quay Road");
    EXPECT_EQ(Special(S::stSiteAddressAndPhonesOneLine), "Harbour Kitchen \u2022 12 Quay Road \u2022 Phone 555-0100");
}

TEST_F(SiteSettings, SpecialTextEdgeCases)
{
    using S = mogSpecialTextStyles;
    VelmoraGlobals& site = VelmoraGlobals::Instance();
    // An empty number takes its label and its bullet with it, so only the phone is left of the
    // four parts.
    site.Site800Number.clear();
    site.SiteFaxNumber.clear();
    site.SiteWebPage.clear();
    EXPECT_EQ(Special(S::stSitePhoneNumbersOneLine), "Phone 555-0100");
    // The placeholder name before anyone logs in never prints.
    SetCurrentUserName(QStringLiteral("<<NO ONE>>"));
    EXPECT_EQ(Special(S::stLoggedUserName), "");
    // Copy names cycle through the list.
    m_link->CopyNames = {QStringLiteral("Customer"), QStringLiteral("Office")};
    QStringList copies;
    // Copy 3 with two names starts again at the first one, as (3 - 1) modulo 2 is 0.
    for (int copy = 1; copy <= 3; ++copy) {
        m_link->CopyNumber = copy;
        copies << Special(S::stCopyName);
    }
    EXPECT_EQ(copies, (QStringList{"Customer", "Office", "Customer"}));
    m_link->CopyNames.clear();
    EXPECT_EQ(Special(S::stCopyName), "");
    // Without an owner the component cannot reach the link, so neither its names nor its last copy
    // number, 3, counts, and the text falls back to a plain numbered copy.
    m_report.SetOwner(nullptr); // no module link
    EXPECT_EQ(Special(S::stCopyName), "Copy 1");
}

// Whether the text prints depends on another field's value and type. Zero, false and the empty
// string suppress it, and so do a null time and an unknown field name. A filled memo and a set
// date do not, and neither does the picture field, although it is null here.
TEST_F(SiteSettings, SpecialTextSuppressionFollowsTheFieldType)
{
    AddLine({{"Flag", false},
             {"Amount", Money("0")},
             {"Name", ""},
             {"Ratio", 0.0},
             {"Code", 0},
             {"Notes", "x"},
             {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 6, 1))}});
    const std::vector<std::pair<const char*, bool>> cases{
        {"Flag", true},         {"Amount", true},         {"Name", true},     {"Ratio", true},      {"Code", true},
        {"Notes", false},       {"Function Date", false}, {"Picture", false}, {"Start Time", true}, // null
        {"No Such Field", true}};
    for (const auto& [field, suppressed] : cases) {
        auto text = std::make_unique<mogSpecialText>();
        // The chosen text is the site's phone number, which SetUp fills, so a missing print can
        // only come from the suppress field and not from the text being blank.
        text->SetTextType(mogSpecialTextStyles::stSitePhoneNumber);
        text->SetSuppressZeroBlank(true);
        text->SetSuppressPipeline(QStringLiteral("Order"));
        text->SetSuppressDataField(QString::fromLatin1(field));
        EXPECT_EQ(PrintedNow(Add(std::move(text))) == "<none>", suppressed) << field;
    }
}

// The last line is split into city, state, postal code and country; the lines before it stay as
// they are and are padded to three. Four such lines are all kept, so the fourth case yields eight
// parts instead of seven. A single line without a city stays whole in the first part. Both kinds
// of line break are accepted.
TEST(AddressParser, SplitsTheLastLineIntoItsParts)
{
    struct Case {
        const char* address;
        QStringList parts;
    };
    const std::vector<Case> cases{
        {"Harbour Kitchen\n12 Quay Road\nHalifax, NS B3H 4R2",
         {"Harbour Kitchen", "12 Quay Road", "", "Halifax", "NS", "B3H 4R2", ""}},
        {"1 Main St\r\nSpringfield, IL 62704 USA", {"1 Main St", "", "", "Springfield", "IL", "62704", "USA"}},
        {"123 Main Street", {"123 Main Street", "", "", "", "", "", ""}},
        {"A\nB\nC\nD\nOttawa, ON K1A 0B1", {"A", "B", "C", "D", "Ottawa", "ON", "K1A 0B1", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAddress(QString::fromLatin1(c.address)), c.parts) << c.address;
}

// Covers three special treatments of a string field: a name turned round, one part of an address,
// and a quantity hidden by the record's own flag.
TEST_F(ReportFields, StringFieldNameFormAddressPartsAndSuppressedPrices)
{
    AddLine({{"Name", "Smith\\Ann"},
             {"Address", "12 Quay Road\nHalifax, NS B3H 4R2"},
             {"Quantity", Money("3")},
             {"Suppress Price/Quantity", true}});
    auto& name = Add(std::make_unique<mogStringField>(), QStringLiteral("Name"));
    name.SetIsName(true);
    EXPECT_EQ(PrintedNow(name), "Ann Smith");
    auto& address = Add(std::make_unique<mogStringField>(), QStringLiteral("Address"));
    address.SetWordWrap(true);
    address.SetBounds(0, 0, 80000, 20000);
    // Part 0 is the whole address, and parts count from 1 over the list ParseAddress returns. This
    // address has one street line, so it is padded to three and the city is part 4. Part 7, the
    // country, is missing and prints empty.
    const std::vector<std::pair<int, QString>> parts{{0, "12 Quay Road\nHalifax, NS B3H 4R2"},
                                                     {1, "12 Quay Road"},
                                                     {4, "Halifax"},
                                                     {5, "NS"},
                                                     {6, "B3H 4R2"},
                                                     {7, ""}};
    for (const auto& [part, expected] : parts) {
        address.SetAddressPart(part);
        EXPECT_EQ(PrintedNow(address), expected) << part;
    }
    // The part was 7 after the loop. Choosing another data field sets it back to 0, so a part
    // picked for an address is not applied to a name.
    address.SetDataField(QStringLiteral("Name"));
    EXPECT_EQ(address.AddressPart(), 0);

    auto& quantity = Add(std::make_unique<mogStringField>(), QStringLiteral("Quantity"));
    EXPECT_EQ(PrintedNow(quantity), "");
    // The kitchen's work order prints it anyway.
    vrep::DataPipeline workOrder(QStringLiteral("WoDetails"), *m_lines);
    // The second pipeline reads the same table and record, so the pipeline's name is the only
    // thing that differs when the quantity appears.
    m_report.AddPipeline(workOrder);
    quantity.SetDataPipeline(QStringLiteral("WoDetails"));
    EXPECT_EQ(PrintedNow(quantity), "3.00");
}

TEST(EditMask, TheTextTakesTheMasksLiteralsCaseAndPlaces)
{
    // Each case is a mask, the stored text and the printed text. In the mask's second part, 0 says
    // the text is stored without the literals and 1 that it has them. A > makes what follows upper
    // case, < lower case, and <> ends both. Short text fills from the left, or from the right
    // after an exclamation mark: 123 gives "123-   " or "   -123". A backslash makes the next
    // character a literal, an underscore prints a space, and an empty mask returns the text
    // unchanged.
    const std::vector<std::tuple<const char*, const char*, const char*>> cases{
        {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
        {"(999) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},
        {"(999) 000-0000;1;_", "5551234567", "(555) 123-4567"}, // stored without them all the same
        {">LL<lll;0", "abCDE", "ABcde"},
        {">L<>l;0", "ab", "Ab"},
        {"000-000;0", "123", "123-   "},
        {"!000-000;0", "123", "   -123"},
        {"\\A00_00;0", "1234", "A12 34"},
        {"00/00;1", "1231", "12/31"},
        {"", "as typed", "as typed"},
    };
    for (const auto& [mask, text, shown] : cases)
        EXPECT_EQ(FormatMaskText(QString::fromLatin1(mask), QString::fromLatin1(text)), QString::fromLatin1(shown))
            << mask;
}

// Both columns hold the same digits and both fields the same format, so the different results come
// from the column type alone: the memo's format is an edit mask, the string column's is not.
TEST_F(ReportFields, AStringFieldOnAMemoPrintsItThroughItsFormatAsAnEditMask)
{
    AddLine({{"Notes", "5551234567"}, {"Name", "5551234567"}});
    auto& memo = Add(std::make_unique<mogStringField>(), QStringLiteral("Notes"));
    memo.SetDisplayFormat(QStringLiteral("(999) 000-0000;0;_"));
    EXPECT_EQ(PrintedNow(memo), "(555) 123-4567");
    auto& text = Add(std::make_unique<mogStringField>(), QStringLiteral("Name"));
    text.SetDisplayFormat(QStringLiteral("(999) 000-0000;0;_"));
    EXPECT_EQ(PrintedNow(text), "5551234567") << "a string field keeps the display format of its kind";
}

// Function Date is not set in the record, so it is null and counts as blank. The memo has content
// and prints.
TEST_F(ReportFields, StringFieldSuppressesZeroAndBlank)
{
    AddLine({{"Name", ""}, {"Code", 0}, {"Notes", "kept"}});
    for (const auto& [field, suppressed] : {std::pair{"Name", true}, std::pair{"Code", true}, std::pair{"Notes", false},
                                            std::pair{"Function Date", true}}) {
        auto& text = Add(std::make_unique<mogStringField>(), QString::fromLatin1(field));
        text.SetSuppressZeroBlank(true);
        EXPECT_EQ(PrintedNow(text) == "<none>", suppressed) << field;
    }
}

// Adds a way to merge a text against the report's current data. The print start is fixed at 20 May
// 2024 plus 0.75 of a day, which is 6:00 pm, so the current date tags give the same text on every
// run.
class Merge : public SiteSettings {
protected:
    QString Merged(const QString& text, MergeFlavour flavour = MergeFlavour::Text)
    {
        vrep::PrintContext context(m_report);
        context.SetStarted(vbase::EncodeDate(2024, 5, 20) + 0.75);
        return MergeText(text, context, flavour);
    }
};

TEST_F(Merge, TagsTypesFormatsSystemValuesAndErrors)
{
    SetEntries(m_codeLists->clFunctionType, {"Breakfast", "Lunch", "Dinner"});
    // Only Code has a list, so its value 2 prints as Dinner while the other fields print in the
    // default way for their type.
    m_link->OnFindCodeList = [this](const QString&, const QString& field) {
        return field == QLatin1String("Code") ? &m_codeLists->clFunctionType : nullptr;
    };
    // The start time is a fraction of a day: 19.5 / 24 is half past seven in the evening.
    AddLine({{"Name", "Smith\\Ann"},
             {"Flag", true},
             {"Code", 2},
             {"Amount", Money("1234.5")},
             {"Ratio", 0.25},
             {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2024, 6, 1))},
             {"Start Time", Variant::FromDateTime(19.5 / 24)},
             {"Notes", "Line one\nline two"},
             {"Picture", QByteArray("GIF")}});
    // A tag is a field name, optionally with its pipeline before a dot and a format after a colon;
    // blanks around the names do not matter. For a true flag, "not|confirmed" picks the part after
    // the bar. An unknown field prints an error with the tag's name, but an unknown system value,
    // marked by the star, prints nothing. System names match in either case, and a lone < or >
    // stays as text.
    const std::vector<std::pair<const char*, QString>> cases{
        {"<Order.Function Date>", "Saturday, June 1, 2024"},
        {"<Order.Function Date:d-mmm-yyyy>", "1-Jun-2024"},
        {"< Order . Start Time >", "7:30 pm"},
        {"Dear <Name:/n>,", "Dear Ann Smith,"},
        {"<Name>", "Smith\\Ann"},
        {"<Flag>", "yes"},
        {"<Flag:Yes>", "Yes"},
        {"<Flag:not|confirmed>", "confirmed"},
        {"<Code>", "Dinner"},
        {"<Amount>", "$1,234.50"},
        {"<Ratio>", "0.25"},
        {"<Notes>", "Line one\nline two"},
        {"<Order.Nothing>", "Error invalid Field Order.Nothing"},
        {"<Picture>", "Error unsupported field type Picture"},
        {"<Users.Password>", "Error invalid Field Users.Password"}, // never another table
        {"<Empty.Name>", ""},
        {"a < b", "a < b"},
        {"5 > 3 and <Flag:Yes>", "5 > 3 and Yes"},
        {"<*Site Phone> <*site fax>", "555-0100 555-0101"},
        {"<*Current User Full Name:/N>", "Ann Smith"},
        {"<*Current Date>", "Monday, May 20, 2024 @ 6:00 pm"},
        {"<*Current Date:d-mmm-yyyy>", "20-May-2024"},
        {"<*Nothing>", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Merged(QString::fromLatin1(text)), expected) << text;
    // The cover letter gives a blob its content.
    EXPECT_EQ(Merged(QStringLiteral("<Picture>"), MergeFlavour::RichText), "GIF");
}

// The merge goes on behind the value it has put in. Were it to scan that value as well, each
// <Name> would bring in two more and the merge would not end.
TEST_F(Merge, AValueHoldingItsOwnTagIsNotScannedAgain)
{
    AddLine({{"Name", "<Name> and <Name>"}});
    EXPECT_EQ(Merged(QStringLiteral("<Name>!")), "<Name> and <Name>!");
}

// The tag stands in the record's memo, not in the layout, so the field merges the data it prints.
// Turning merging off prints the memo as stored.
TEST_F(Merge, TextFieldMergesUnlessToldNotTo)
{
    AddLine({{"Name", "Smith\\Ann"}, {"Notes", "For <Name:/N>"}});
    auto& text = Add(std::make_unique<mogTextField>(), QStringLiteral("Notes"));
    EXPECT_EQ(PrintedNow(text), "For Ann Smith");
    text.SetDoNotMergeDataFields(true);
    EXPECT_EQ(PrintedNow(text), "For <Name:/N>");
}

// In the letter's HTML a tag's angle brackets are escaped, and so is the plain > before it, which
// must survive the merge. The result is loaded into a document and compared as text, because the
// HTML around it may be written differently.
TEST_F(Merge, CoverLetterMergesOnlyWithMailMergeOn)
{
    AddLine({{"Name", "Smith\\Ann"}});
    auto& letter = Add(std::make_unique<moxRichText>());
    letter.SetHtml(QStringLiteral("<p>x &gt; y, dear <b>&lt;Name:/N&gt;</b></p>"));
    vrep::PrintContext context(m_report);
    EXPECT_EQ(letter.PrintedHtml(context), letter.Html());
    letter.SetMailMerge(true);
    QTextDocument merged;
    merged.setHtml(letter.PrintedHtml(context));
    EXPECT_EQ(merged.toPlainText(), "x > y, dear Ann Smith");
    EXPECT_TRUE(merged.toHtml().contains(QLatin1String("font-weight:700"))); // the tag's format
}

// The merged letter is made long enough for several pages, and each page's command names the range
// of characters it draws. The ranges must follow one another without a gap or an overlap.
TEST_F(Merge, LongCoverLetterGoesOnFromTheNextCharacter)
{
    AddLine({{"Name", "Ann"}});
    QString html;
    for (int paragraph = 1; paragraph <= 120; ++paragraph)
        html += QStringLiteral("<p>Paragraph %1 for &lt;Order.Name&gt;.</p>").arg(paragraph);
    // The report has no main pipeline here, and the tag names its pipeline itself.
    m_report.SetDataPipeline({});
    auto& letter = Add(std::make_unique<moxRichText>());
    letter.SetHtml(html);
    letter.SetMailMerge(true);
    letter.SetStretch(true);
    const vrep::Document document = m_report.Generate();
    // One page alone would not show how the letter goes on, so the test stops here in that case.
    ASSERT_GE(document.pages.size(), 2u);
    // Each page goes on after the last character of the page before.
    int previousEnd = -1;
    // Start and end are both inclusive. Beginning with -1 makes the first page start at character
    // 0.
    for (const vrep::Page& page : document.pages) {
        ASSERT_EQ(page.commands.size(), 1u);
        EXPECT_EQ(page.commands[0].start, previousEnd + 1);
        previousEnd = page.commands[0].end;
    }
    // The first page's command already carries the text of the whole merged letter. Positions
    // count from 0, so the last page must end at the character count less one.
    QTextDocument all;
    all.setHtml(document.pages[0].commands[0].text);
    EXPECT_EQ(previousEnd, all.characterCount() - 1);
    EXPECT_TRUE(all.toPlainText().startsWith(QLatin1String("Paragraph 1 for Ann.")))
        << all.toPlainText().left(40).toStdString();
}

// Three settings for a zero are compared on one component: by default it prints 0.00,
// BlankWhenZero leaves no text in the run, and SuppressZeroBlank keeps the component from
// printing. BlankWhenZero is turned off first so that the last case depends on one setting only.
TEST_F(ReportFields, CalculatorZeroPrintsEmptyAndTakesNoSpaceWhenSuppressed)
{
    AddLine({{"Amount", Money("0")}});
    AddLine({{"Amount", Money("0")}});
    auto& calc = Add(std::make_unique<mogCalculator>(), QStringLiteral("Amount"));
    EXPECT_EQ(PrintedTexts(calc.Name()), (QStringList{"0.00", "0.00"}));
    calc.SetBlankWhenZero(true);
    EXPECT_TRUE(PrintedTexts(calc.Name()).isEmpty());
    calc.SetBlankWhenZero(false);
    calc.SetSuppressZeroBlank(true);
    EXPECT_EQ(PrintedNow(calc), "<none>");
    // Suppression stays on while the table's current record gets an amount, which shows that it
    // follows the value.
    m_lines->Edit();
    m_lines->FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("2.5"));
    m_lines->Post();
    EXPECT_EQ(PrintedTexts(calc.Name()).last(), "2.50");
}

// Chosen categories are stored as text, each code right-aligned to three characters and followed
// by a comma.
TEST(SalesCategories, ParseFormatAndToggle)
{
    EXPECT_EQ(CategoriesText({0, 1, 12}), "  0,  1, 12,");
    // The text is read in slots of four characters. "abc," is no number and counts as 0, and the
    // closing "  7" has no comma and is dropped, which leaves 0 and 3. A code of 300 is out of
    // range and is left out.
    const std::vector<std::pair<const char*, std::vector<int>>> cases{
        {"  0,  1, 12,", {0, 1, 12}}, {"abc,  3,  7", {0, 3}}, {"300,  4,", {4}}, {"", {}}};
    for (const auto& [text, codes] : cases)
        EXPECT_EQ(ChosenCategories(QString::fromLatin1(text)), codes) << text;
    // Toggling swaps chosen and not chosen among the given number of codes: of 0 to 4, with 1 and
    // 3 chosen, it leaves 0, 2 and 4.
    EXPECT_EQ(ToggledCategories(QStringLiteral("  1,  3,"), 5), "  0,  2,  4,");
}

// For categories 3 and 4 the sales are 150 + 50 = 200 and the costs 30 + 20 = 50, so the margin is
// 150 and the product cost 50 / 200 = 25 percent. The cost of 80 in category 5 must not count
// unless that category is chosen.
TEST(SalesAmounts, FourAmountTypes)
{
    SalesCategoryAmounts sales;
    SalesCategoryAmounts costs;
    sales.values[3] = Money("150");
    sales.values[4] = Money("50");
    costs.values[3] = Money("30");
    costs.values[4] = Money("20");
    costs.values[5] = Money("80");
    using Sales = mogSalesTypeFields;
    const std::vector<int> chosen{3, 4};
    EXPECT_EQ(SalesAmount(Sales::stfSales, sales, costs, chosen), Money("200"));
    EXPECT_EQ(SalesAmount(Sales::stfCosts, sales, costs, chosen), Money("50"));
    EXPECT_EQ(SalesAmount(Sales::stfGrossMargin, sales, costs, chosen), Money("150"));
    EXPECT_EQ(SalesAmount(Sales::stfProductCost, sales, costs, chosen), Money("25"));
    // Category 5 has costs but no sales. The percentage would divide by zero, so the result is 0.
    EXPECT_EQ(SalesAmount(Sales::stfProductCost, sales, costs, {5}), Money("0")); // no sales
    // The margin may be negative: 50 in sales less 20 + 80 in costs.
    EXPECT_EQ(SalesAmount(Sales::stfGrossMargin, sales, costs, {4, 5}), Money("-50"));
    EXPECT_EQ(SalesAmount(Sales::stfSales, sales, costs, {}), Money("0"));
}

// Costs of 50 on sales of 200 give 25 percent. With no category chosen the amount is 0, which the
// suppression then keeps from printing.
TEST_F(ReportFields, SalesFieldFormatsAndSuppressesZero)
{
    AddLine({{"Sales", SalesBlob({{3, "200"}})}, {"Costs", SalesBlob({{3, "50"}})}});
    auto& field = Add(std::make_unique<mogSalesCostsField>());
    field.SetAmountType(mogSalesTypeFields::stfProductCost);
    field.SetDisplayFormat(QStringLiteral("%g"));
    field.SetSalesCategories(QStringLiteral("  3,"));
    EXPECT_EQ(PrintedNow(field), "25");
    field.SetSalesCategories({});
    field.SetSuppressZeroBlank(true);
    EXPECT_EQ(PrintedNow(field), "<none>");
}

TEST_F(ReportFields, DiscountTextsAndAmounts)
{
    TDiscountSet set;
    set.texts[0] = QStringLiteral("Loyal client");
    set.entries[3].percent = Money("10");
    set.entries[4].percent = Money("5");
    DiscountLineAmounts amounts;
    amounts.values[1] = Money("-12.5");
    QByteArray setBytes = set.ToBytes();
    // Exactly 61 bytes replace 61 bytes, so the blob keeps its length and what lies behind the
    // slot stays in place. The second line's text must then stop at the end of its slot without a
    // terminator.
    setBytes.replace(4112 + 61, 61, QByteArray(61, 'x')); // the whole slot, no end mark
    AddLine({{"Discounts", setBytes}, {"DiscountAmounts", amounts.ToBytes()}});
    using Discount = mogDiscountTypeFields;
    const std::vector<std::pair<Discount, QString>> cases{{Discount::dtfLine1Text, "Loyal client"},
                                                          {Discount::dtfLine2Text, QString(61, QLatin1Char('x'))},
                                                          {Discount::dtfLine2Amount, "-$12.50"},
                                                          {Discount::dtfLine1Amount, "$0.00"},
                                                          {Discount::dtfSCatPercent, "$15.00"}};
    auto& field = Add(std::make_unique<mogDiscountField>());
    field.SetBounds(0, 0, 200000, 5000);
    field.SetDisplayFormat(QStringLiteral("%m"));
    field.SetSalesCategories(QStringLiteral("  3,  4,"));
    for (const auto& [type, expected] : cases) {
        field.SetValueType(type);
        EXPECT_EQ(PrintedNow(field), expected) << static_cast<int>(type);
    }
}

// Group 1 holds 10, 20 and 30, group 2 holds 40 and 5. Each calculation prints once in each
// group's footer and must start afresh for group 2: the sum is 45 there, not 105, and the average
// 22.5.
TEST_F(ReportFields, RunningTotalsResetOnTheirGroup)
{
    for (const auto& [group, amount] :
         {std::pair{1, "10"}, std::pair{1, "20"}, std::pair{1, "30"}, std::pair{2, "40"}, std::pair{2, "5"}})
        AddLine({{"Group", group}, {"Sales", SalesBlob({{3, amount}})}});
    vrep::Group& group = m_report.AddGroup(QStringLiteral("byGroup"), QStringLiteral("Group"));
    m_report.AddBand(vrep::BandKind::Detail).SetHeight(5000);
    group.Footer().SetHeight(5000);
    const std::vector<std::pair<vrep::CalcType, QStringList>> cases{{vrep::CalcType::Sum, {"60", "45"}},
                                                                    {vrep::CalcType::Average, {"20", "22.5"}},
                                                                    {vrep::CalcType::Minimum, {"10", "5"}},
                                                                    {vrep::CalcType::Maximum, {"30", "40"}},
                                                                    {vrep::CalcType::Count, {"3", "2"}}};
    for (const auto& [calc, expected] : cases) {
        auto total = std::make_unique<mogSalesCostsFieldCalc>();
        // The totals of earlier rounds stay in the same footer, so each needs a name of its own
        // for its texts to be picked out.
        total->SetName(QStringLiteral("total%1").arg(static_cast<int>(calc)));
        total->SetBounds(0, 0, 50000, 5000);
        total->SetDataPipeline(QStringLiteral("Order"));
        total->SetSalesCategories(QStringLiteral("  3,"));
        total->SetCalculation(calc);
        total->SetResetGroup(QStringLiteral("byGroup"));
        total->SetDisplayFormat(QStringLiteral("%g"));
        // Add takes over the component, so the name is read from the reference it returns and not
        // from the moved pointer.
        const QString name = group.Footer().Add(std::move(total)).Name();
        EXPECT_EQ(PrintedTexts(name), expected) << static_cast<int>(calc);
    }
}

TEST_F(ReportFields, LetterheadPrintsOnceFromItsStoredLayout)
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("ReportLayouts.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Unique Name"), vdb::FieldType::String, 80},
                  {QStringLiteral("Report Name"), vdb::FieldType::String, 60},
                  {QStringLiteral("Report Layout"), vdb::FieldType::Blob}};
    m_db->EnsureTables({def});
    vdb::Table layouts(*m_db, def.fileName);
    layouts.Open();
    // Stored in the order Plain, Harbour, while the names are listed as Harbour, Plain. The layout
    // number is a position in that list, so 0 picks Harbour although it was stored second.
    for (const char* name : {"Plain", "Harbour"}) {
        vrep::Report letterhead;
        auto label = std::make_unique<vrep::Label>();
        label->SetName(QStringLiteral("lblName"));
        label->SetCaption(QStringLiteral("%1 Catering").arg(QLatin1String(name)));
        label->SetBounds(0, 0, 80000, 6000);
        letterhead.AddBand(vrep::BandKind::Title).Add(std::move(label));
        layouts.Append();
        layouts.FieldByName(QStringLiteral("Unique Name"))
            .SetAsString(QStringLiteral("Letterheads:") + QLatin1String(name));
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(QString::fromLatin1(name));
        layouts.FieldByName(QStringLiteral("Report Layout")).SetAsBytes(vrep::SaveLayout(letterhead));
        layouts.Post();
    }
    vrep::DataPipeline letterheads(mogLetterHead::PipelineName(), layouts);
    m_report.AddPipeline(letterheads);
    // Three records make the detail band print three times; the letterhead stands in the title
    // band and must still appear once.
    for (int line = 0; line < 3; ++line)
        AddLine({});
    m_report.AddBand(vrep::BandKind::Detail).SetHeight(5000);
    vrep::Band& title = m_report.AddBand(vrep::BandKind::Title);
    auto& letterhead = title.Add(std::make_unique<mogLetterHead>());
    letterhead.SetBounds(0, 0, 100000, 10000);
    EXPECT_EQ(mogLetterHead::LetterHeadNames(letterheads), (QStringList{"Harbour", "Plain"}));
    letterhead.SetLetterHeadLayout(0);
    ApplyLetterHeads(m_report);
    EXPECT_EQ(PrintedTexts(QStringLiteral("lblName")), QStringList{"Harbour Catering"});
    letterhead.SetLetterHeadLayout(2); // past the names: ignored
    ApplyLetterHeads(m_report);
    EXPECT_EQ(letterhead.LetterHeadLayout(), 0);
}

// Saves a report that holds one component of each palette entry, loads it into an empty report and
// saves that again. The two texts must be equal, so a property that is written but not read back
// shows up as a difference.
TEST_F(ReportFields, LayoutsKeepEveryFieldsProperties)
{
    // The kinds are registered first, because CreateComponent and LoadLayout build the components
    // from their kind names.
    RegisterReportFields();
    for (const PaletteEntry& entry : ReportFieldPalette()) {
        std::unique_ptr<vrep::Component> component = vrep::CreateComponent(entry.kind);
        ASSERT_TRUE(component) << entry.kind.toStdString();
        ASSERT_EQ(component->Kind(), entry.kind);
        // The kind doubles as the component's name, which is how the lines below find each one and
        // know the type to cast it to.
        component->SetName(entry.kind);
        component->SetDataPipeline(QStringLiteral("Order"));
        m_report.AddBand(vrep::BandKind::Detail).Add(std::move(component));
    }
    auto& special = static_cast<mogSpecialText&>(*m_report.FindComponent(QStringLiteral("mogSpecialText")));
    special.SetTextType(mogSpecialTextStyles::stTax2RegNoDesc);
    special.SetSuppressZeroBlank(true);
    auto& discount = static_cast<mogDiscountField&>(*m_report.FindComponent(QStringLiteral("mogDiscountField")));
    discount.SetValueType(mogDiscountTypeFields::dtfSCatPercent);
    discount.SetSalesCategories(QStringLiteral("  3,"));
    static_cast<mogLogicalField&>(*m_report.FindComponent(QStringLiteral("mogLogicalField"))).SetTrueText("Ja");
    static_cast<moxRichText&>(*m_report.FindComponent(QStringLiteral("moxRichText"))).SetMailMerge(true);
    const QByteArray text = vrep::SaveLayout(m_report);
    vrep::Report copy;
    vrep::LoadLayout(text, copy);
    EXPECT_EQ(vrep::SaveLayout(copy), text);
    // Equal texts alone would not reveal a property that is never written, so one value is also
    // read back from the copy.
    EXPECT_EQ(static_cast<mogSpecialText&>(*copy.FindComponent(QStringLiteral("mogSpecialText"))).TextType(),
              mogSpecialTextStyles::stTax2RegNoDesc);
}

} // namespace
