/*
 * Checks what a freshly inserted record holds before anyone types into it. Cases() pairs tables of
 * the main database with a Spec, a list of field names and functions giving their expected values,
 * and the central test inserts a record into each table and compares field by field. Expected
 * values are worked out at comparison time from the code lists and the site globals, which SetUp
 * loads with distinctive values first. Smaller tests then look at the byte layout of the blobs,
 * the cutting of long font names, the form's own hook running last, and the special events table,
 * which is opened directly from a database file.
 */
#include "core/engine/NewRecordDefaults.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderBlobs.h"
#include "core/tables/velSchema.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Values.h"
#include "tests/core/DatabaseFileFixture.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QtEndian>
#include <functional>
#include <initializer_list>
#include <set>

namespace {

using vbase::Currency;
using vbase::Variant;

// The sources an expected value may draw on. Both members are references, so a site value changed
// after the Context is built is still seen when an expectation runs.
struct Context {
    TCodeLists& lists;
    const VelmoraGlobals& site;
};

using Expected = std::function<Variant(const Context&)>;
using Names = std::initializer_list<const char*>;

// What one new record of a table must hold, field by field.
struct Spec {
    // Pairs are checked in the order they were added. Nothing removes duplicates, so a field named
    // twice has to satisfy both expectations. A field left out of the spec is not checked at all.
    std::vector<std::pair<QString, Expected>> fields;
    // Names of the lists used through Code(), kept apart from the functions because a
    // std::function can't be asked which list it reads. The central test uses them to check that
    // the lists exist and that their defaults differ.
    std::vector<QString> codeLists;

    // The other builder calls end up here, except PrintFlags, which appends its pairs itself.
    // Returning *this allows chaining, but on a temporary Spec() that reference is good only until
    // the end of the full expression, so the result must be copied into a Spec and not kept as a
    // reference.
    Spec& Is(const char* name, Expected value)
    {
        fields.emplace_back(QString::fromLatin1(name), std::move(value));
        return *this;
    }
    Spec& Value(const char* name, Variant value)
    {
        // The Variant is copied into the lambda, so the expectation stays valid after this call
        // returns.
        return Is(name, [value](const Context&) { return value; });
    }
    // Uses the integer 0 whatever the field's type is. The test coerces it to the field's
    // definition before comparing, so the same call serves counts, amounts and times.
    Spec& Zero(Names names)
    {
        for (const char* name : names)
            Value(name, 0);
        return *this;
    }
    // Expects a null value, not a zero-length string. A default that wrote some text, even a
    // single space, is a different value, which is why the wait list spells out its spaces with
    // Value().
    Spec& Empty(Names names)
    {
        for (const char* name : names)
            Value(name, Variant());
        return *this;
    }
    // Same expectation as Empty() for a single name. The specs use it for dates, so that a missing
    // date reads differently from blank text.
    Spec& Null(const char* name) { return Value(name, Variant()); }
    // Expects the list's default code at the time of the check, not a number fixed here. The
    // lambda keeps the bare pointer to the list name, so pass a string literal or something else
    // that outlives the Spec. The result of FindCodeList is used without a null test; the central
    // test asserts that each recorded list exists before it runs these functions.
    Spec& Code(const char* name, const char* list)
    {
        codeLists.emplace_back(QString::fromLatin1(list));
        return Is(name, [list](const Context& c) {
            return Variant(c.lists.FindCodeList(QString::fromLatin1(list))->GetDefaultCode());
        });
    }
    // T is deduced from the member, so one template covers the boolean, currency and other site
    // values, provided a Variant can be built from them. The member pointer is applied to the
    // Context's site at check time, which picks up whatever SetUp or a test has assigned.
    template <typename T>
    Spec& Site(const char* name, T VelmoraGlobals::*member)
    {
        return Is(name, [member](const Context& c) { return Variant(c.site.*member); });
    }
    // Wraps a function that builds a byte array, so a blob can depend on site values just as a
    // plain field does.
    Spec& Bytes(const char* name, std::function<QByteArray(const Context&)> bytes)
    {
        return Is(name, [bytes](const Context& c) { return Variant(bytes(c)); });
    }
    // Defined further down, after ExpectedFormat, because the body hands that function to Bytes().
    Spec& Format(Names names);
    Spec& PrintFlags()
    {
        // Yields ten fields, "Print On Flag 0" to "Print On Flag 9", all expected to be true. The
        // names are made at run time, so they go straight into the vector instead of through Is(),
        // which takes a const char*.
        for (int flag = 0; flag <= 9; ++flag)
            fields.emplace_back(QStringLiteral("Print On Flag %1").arg(flag),
                                [](const Context&) { return Variant(true); });
        return *this;
    }
    // Shared by ingredients and recipes, which both carry these four pairs of quantity and unit.
    // Quantities start at zero while their units start null.
    Spec& EquivalentMeasures()
    {
        return Zero({"Equivalent Volume Qty"})
            .Empty({"Equivalent Volume UOM"})
            .Zero({"Equivalent Weight Qty"})
            .Empty({"Equivalent Weight UOM"})
            .Zero({"Equivalent Counts Qty"})
            .Empty({"Equivalent Counts UOM"})
            .Zero({"Equivalent Length Qty"})
            .Empty({"Equivalent Length UOM"});
    }
};

// The format record written out by hand from its layout.
QByteArray ExpectedFormat(const Context& c)
{
    // Starting from 68 zero bytes settles each byte that isn't written below: the four at the
    // front, the unused tail of the name, and the gaps at 45 to 47, 53 to 55 and 61 to 63. The
    // offsets are written out here so that the expected layout doesn't depend on the code being
    // tested.
    QByteArray record(68, '\0');
    // Cut after the conversion to Latin-1, where one character is one byte, so the limit of 40 is
    // a limit in bytes. A name of 45 letters becomes 40 bytes and fills 5 to 44.
    const QByteArray name = c.site.DefaultDetailFont.Name.toLatin1().left(40);
    record[4] = char(name.size());
    // Replaces as many bytes as it inserts, which keeps the record at 68 bytes and the later
    // offsets valid. For "Garamond" the length byte is 8 and the letters take 5 to 12.
    record.replace(5, name.size(), name);
    // Numbers are stored little-endian whatever machine runs the test. Size 12 gives the bytes 0C
    // 00 00 00 at 48 to 51.
    qToLittleEndian<qint32>(c.site.DefaultDetailFont.Size, record.data() + 48);
    record[52] = char(c.site.DefaultDetailFont.Style);
    qToLittleEndian<qint32>(c.site.DefaultDetailFont.Color, record.data() + 56);
    record[60] = char(c.site.DefaultDetailAlignment);
    qToLittleEndian<qint32>(c.site.DefaultDetailBackground, record.data() + 64);
    return record;
}

Spec& Spec::Format(Names names)
{
    for (const char* name : names)
        Bytes(name, ExpectedFormat);
    return *this;
}

// Built with InitDiscountSet and ToBytes instead of by hand, so this shows that the field holds
// such a set for the site's category. The set's contents are looked at separately in
// TheBlobsHaveTheirRecordsLayout.
QByteArray Discounts(const Context& c)
{
    TDiscountSet set;
    InitDiscountSet(set, c.site.DefaultDiscountCategory);
    return set.ToBytes();
}

// The expected blob fixes a length as well as its contents, so an empty or null field doesn't pass
// for one full of zeros.
QByteArray ZeroBytes(int size)
{
    return QByteArray(size, '\0');
}

QByteArray ZeroAmounts(const Context&)
{
    return ZeroBytes(2048);
}

QByteArray ZeroPrices(const Context&)
{
    return ZeroBytes(560);
}

// Orders and quotes share this spec and differ in two places: the name of their number field, and
// "Amount Balance", which is checked for orders alone. A default added to both tables belongs in
// the common chain.
Spec OrderOrQuote(const char* numberField, bool order)
{
    Spec spec;
    spec.Zero({numberField, "Booking Number"})
        .Empty({"Function Name"})
        .Null("Function Date")
        .Zero({"Start Time", "End Time", "Client In At", "Client Out At", "Customer Number"})
        .Empty({"Customer Company Name", "Customer Contact", "Customer Contact Sal"})
        .Code("Price List", "clPriceList")
        .Empty({"Purchase Order Number", "Tax 1 Exemption", "Tax 2 Exemption", "Bill To Account"})
        .Zero({"Expected Guest Total", "Expected Guest HeadTbl", "Expected Guest Children", "Expected Guest Other",
               "Guaranteed Guest Count", "Room Facility"})
        .Empty({"Room Short Name"})
        .Value("Override Service Charge", false)
        .Site("Service Charge", &VelmoraGlobals::GratuityRate)
        .Empty({"Salesperson"})
        .Code("Bar", "clBarTypes")
        .Empty({"Fixed Comments"})
        .Format({"Fixed CommentsFmt"})
        .Zero({"Bar Service Time", "Meal Service Time", "Appetizer Service Time", "Speeches Service Time"})
        .Code("Function Type", "clFunctionType")
        .Code("Function Category", "clFunctionCategories")
        .Zero({"Group Number"})
        .Code("Status", "clQuoteOrderStatus")
        .Code("Seating Style", "clSeatingStyles")
        .Empty({"Delivery Instructions"})
        .Zero({"Amount Deposit Total", "Amount Sub Total",   "Amount % Discounts",   "Amount Total Gratuity",
               "Amount Tax 1",         "Amount Tax 2",       "Amount Flat Discount", "Amount Total",
               "Amount Ex Net",        "Amount Ex Gratuity", "Amount Ex Tax 1",      "Amount Ex Tax 2",
               "Amount Ex Total",      "Amount PP Net",      "Amount PP Gratuity",   "Amount PP Tax 1",
               "Amount PP Tax 2",      "Amount PP Total",    "Amount PP Net Each",   "Amount PP Total Each"})
        .Bytes("Discounts", Discounts)
        .Bytes("Sales", ZeroAmounts)
        .Bytes("Costs", ZeroAmounts);
    if (order)
        spec.Zero({"Amount Balance"});
    return spec;
}

// The table is a pointer to a member of TMainDatabase, not a table, so the list of cases can be
// built without a database at hand. The test applies the pointer to its own Module().
struct DefaultsCase {
    const char* name;
    moxTable TMainDatabase::*table;
    Spec spec;
};

std::vector<DefaultsCase> Cases()
{
    std::vector<DefaultsCase> cases;
    // Takes the Spec by value on purpose. A chain such as Spec().Zero(...) ends in a reference to
    // a temporary, and the copy into this parameter is made before that temporary dies. The copy
    // is then moved into the vector.
    const auto add = [&cases](const char* name, moxTable TMainDatabase::*table, Spec spec) {
        cases.push_back({name, table, std::move(spec)});
    };

    add("Clients", &TMainDatabase::Clients,
        Spec()
            .Zero({"Customer Number"})
            .Code("Customer Type", "clCustomerType")
            .Code("Customer Source", "clCustomerSource")
            .Code("Customer Category", "clCustomerCategory")
            .Code("Language Preference", "clLanguagePreference")
            .Code("Default Price List", "clPriceList")
            .Code("Account Type", "clAccountType")
            .Code("Account Status", "clAccountStatus")
            .Value("Account Hold", false)
            .Zero({"Account Balance", "Parent Customer"})
            .Value("Invoice Parent", false)
            .Value("No Mail", false)
            .Code("User Category", "clUserCustCode")
            .Empty({"Company Name", "Primary Contact", "Primary Contact Sal", "Tax 1 Exemption", "Tax 2 Exemption",
                    "Default Purchase Order No", "Billing Account Number"})
            .Bytes("Default Discount", Discounts));
    // The expected date is a fixed day, so a default read from the machine's real clock would fail
    // here on any other day.
    add("ClientContacts", &TMainDatabase::ClientContacts,
        Spec()
            .Value("Date", Variant::FromDateTime(vbase::EncodeDate(2024, 5, 14)))
            .Code("Contact Type", "clClientContact")
            .Code("Contact Response", "clClientResponse"));
    add("PhoneNumbers", &TMainDatabase::PhoneNumbers,
        Spec().Code("Phone Type", "clPhoneTypes").Empty({"Phone Number", "Note"}));
    // The entry is expected to start active, unlike the flags of a new client, which start false.
    add("MailingLists", &TMainDatabase::MailingLists,
        Spec().Empty({"Company Name"}).Zero({"Customer Number"}).Value("Active Entry", true).Empty({"Contact Name"}));
    add("Orders", &TMainDatabase::Orders, OrderOrQuote("Order Number", true));
    add("Quotes", &TMainDatabase::Quotes, OrderOrQuote("Quote Number", false));
    // "Calculate Service Charge" follows DefaultApplyGratuity. The same site value appears as
    // "Include In Gratuity" in template lines and "Apply Service Charge" in the catalog, so a
    // change to it touches all of these cases. The usage and return times start at zero, not null.
    add("DetailLines", &TMainDatabase::DetailLines,
        Spec()
            .Empty({"Catalog Short Name"})
            .Code("Item Type", "clCatalogItemType")
            .Code("Sales Category", "clSalesCategory")
            .Code("Work Order Category", "clWorkOrderCats")
            .Code("Contract Category", "clContractCategory")
            .Code("Tax 1 Category", "clTax1Categories")
            .Code("Tax 2 Category", "clTax2Categories")
            .Site("Calculate Service Charge", &VelmoraGlobals::DefaultApplyGratuity)
            .Site("Guest Multiplier", &VelmoraGlobals::DefaultGuestMultiplier)
            .Code("Guest Multiplier Rounding", "clGuestMultiplierRounding")
            .Zero({"Quantity", "Unit Price", "Extended Price", "Unit Cost", "Extended Cost"})
            .Empty({"Title", "Description", "Work Order Note"})
            .Site("Synchronize", &VelmoraGlobals::DefaultSynchronized)
            .Site("Add To Price Per Person", &VelmoraGlobals::DefaultAddToPPP)
            .Site("Suppress Price/Quantity", &VelmoraGlobals::DefaultSuppressQuantity)
            .Zero({"Usage Start Time", "Usage End Time"})
            .Site("Must Be Returned", &VelmoraGlobals::DefaultReturnable)
            .Zero({"Return By", "When Returned", "Maintenance Stamp"})
            .Value("Integrity Check Flag", false)
            .Empty({"Sales Distribution", "Costs Distribution"})
            .Zero({"Template Transaction No"})
            .PrintFlags()
            .Format({"TitleFmt", "DescriptionFmt"}));
    // Holds many of the defaults of a detail line, but the prices are one zeroed blob instead of
    // separate amounts, and the line can name a sub template.
    add("TemplateLines", &TMainDatabase::TemplateLines,
        Spec()
            .Empty({"Title", "Description", "Work Order Note", "Catalog Short Name", "Sub Template Short Name"})
            .Code("Item Type", "clCatalogItemType")
            .Code("Contract Category", "clContractCategory")
            .Code("Work Order Category", "clWorkOrderCats")
            .Code("Sales Category", "clSalesCategory")
            .Zero({"Quantity"})
            .Site("Guest Multiplier", &VelmoraGlobals::DefaultGuestMultiplier)
            .Code("Guest Multiplier Rounding", "clGuestMultiplierRounding")
            .Code("Tax 1 Category", "clTax1Categories")
            .Code("Tax 2 Category", "clTax2Categories")
            .Site("Include In Gratuity", &VelmoraGlobals::DefaultApplyGratuity)
            .Site("Suppress Price/Quantity", &VelmoraGlobals::DefaultSuppressQuantity)
            .Site("Add To Price Per Person", &VelmoraGlobals::DefaultAddToPPP)
            .PrintFlags()
            .Empty({"Sales Distribution", "Costs Distribution"})
            .Bytes("Prices", ZeroPrices)
            .Format({"TitleFmt", "DescriptionFmt"}));
    add("EventBarLines", &TMainDatabase::EventBarLines,
        Spec()
            .Empty({"Catalog Short Name", "Title", "Description"})
            .Zero({"Quantity Start", "Quantity Add", "Quantity Close", "Quantity Consumed"})
            .Site("Guest Multiplier", &VelmoraGlobals::DefaultGuestMultiplier)
            .Code("Guest Multiplier Rounding", "clGuestMultiplierRounding")
            .Zero({"Unit Price", "Unit Cost", "Extended Price", "Extended Cost"})
            .Code("Sales Category", "clSalesCategory")
            .Code("Work Order Category", "clWorkOrderCats")
            .Code("Item Type", "clCatalogItemType")
            .Code("Contract Category", "clContractCategory")
            .Code("Tax 1 Category", "clTax1Categories")
            .Code("Tax 2 Category", "clTax2Categories")
            .Site("Calculate Service Charge", &VelmoraGlobals::DefaultApplyGratuity)
            .Site("Synchronize", &VelmoraGlobals::DefaultSynchronized)
            .Empty({"Sales Distribution", "Costs Distribution"})
            .Zero({"Template Transaction No"})
            .PrintFlags()
            .Format({"TitleFmt", "DescriptionFmt"}));
    // The multiplier and its rounding go by longer field names here, yet come from the same site
    // value and code list as in detail lines, template lines and event bar lines.
    add("Catalog", &TMainDatabase::Catalog,
        Spec()
            .Empty({"Title", "Description"})
            .Code("Item Type", "clCatalogItemType")
            .Code("Contract Category", "clContractCategory")
            .Code("Work Order Category", "clWorkOrderCats")
            .Code("Sales Category", "clSalesCategory")
            .Zero({"Default Quantity"})
            .Site("Default Guest Multiplier", &VelmoraGlobals::DefaultGuestMultiplier)
            .Code("Default Guest Mult Round", "clGuestMultiplierRounding")
            .Code("Tax 1 Category", "clTax1Categories")
            .Code("Tax 2 Category", "clTax2Categories")
            .Site("Is Controlled Item", &VelmoraGlobals::DefaultIsControlled)
            .Site("Synchronize", &VelmoraGlobals::DefaultSynchronized)
            .Site("Returnable Item", &VelmoraGlobals::DefaultReturnable)
            .Site("Apply Service Charge", &VelmoraGlobals::DefaultApplyGratuity)
            .Site("Suppress Price/Quantity", &VelmoraGlobals::DefaultSuppressQuantity)
            .Site("Add To Price Per Person", &VelmoraGlobals::DefaultAddToPPP)
            .Empty({"Recipe Short Name", "Sales Distribution", "Costs Distribution"})
            .PrintFlags()
            .Bytes("Prices", ZeroPrices)
            .Format({"TitleFmt", "DescriptionFmt"}));
    // "Based On" and the two methods are expected as plain zeros, not as the default of a code
    // list.
    add("PriceListDefinitions", &TMainDatabase::PriceListDefinitions,
        Spec()
            .Zero({"Method Of Calculation", "Method Of Rounding", "Based On", "Premium", "Percentage"})
            .Empty({"Note"}));
    add("Templates", &TMainDatabase::Templates,
        Spec()
            .Empty({"Template Short Name", "Title", "Description"})
            .Code("Template Type", "clTemplateTypes")
            .Value("Show In Pick List", true));
    add("PackageFormulas", &TMainDatabase::PackageFormulas, Spec().Empty({"Name"}));
    // The two tax switches come from separate site values, which SetUp makes false and true so
    // that a swap shows. The gratuity tax fields are called rates, but the expected value is the
    // default code of a tax category list: 1 for the first tax and 2 for the second.
    add("TaxDefs", &TMainDatabase::TaxDefs,
        Spec()
            .Null("Effective Date")
            .Value("Locked", false)
            .Site("Tax 1 Enabled", &VelmoraGlobals::UseTax1)
            .Site("Tax 2 Enabled", &VelmoraGlobals::UseTax2)
            .Zero({"Tax 1 Rate 0", "Tax 2 Rate 0", "Tax 1 Rate 1", "Tax 2 Rate 1", "Tax 1 Rate 2", "Tax 2 Rate 2",
                   "Tax 1 Rate 3", "Tax 2 Rate 3", "Tax 1 Rate 4", "Tax 2 Rate 4"})
            .Value("Tax 1 Print Registration", false)
            .Value("Tax 2 Print Registration", false)
            .Value("Tax 2 Calc Method", false)
            .Site("Site Gratuity Rate", &VelmoraGlobals::GratuityRate)
            .Code("Gratuity Tax 1 Rate", "clTax1Categories")
            .Code("Gratuity Tax 2 Rate", "clTax2Categories"));
    add("Rooms", &TMainDatabase::Rooms,
        Spec()
            .Empty({"Room Short Name"})
            .Code("Facility", "clFacilities")
            .Empty({"Name"})
            .Value("Override Site Gratuity", false)
            .Zero({"Room Gratuity Rate"})
            .Value("Include In Room Book", true)
            .Zero({"Area", "Rental Price", "Rental Cost"})
            .Empty({"Features"}));
    // "Seating Style" is zero here, whereas orders, quotes and wait list entries take it from the
    // default of clSeatingStyles.
    add("SeatingCapacities", &TMainDatabase::SeatingCapacities,
        Spec()
            .Empty({"Room Short Name"})
            .Zero({"Seating Style", "Seating Capacity"})
            .Empty({"Template Short Name"})
            .Zero({"Setup Time", "Tear Down Time"}));
    // The facility comes from the code list, while orders and quotes start their "Room Facility"
    // at zero. The function date starts null but the times start at zero.
    add("Bookings", &TMainDatabase::Bookings,
        Spec()
            .Zero({"Booking Number"})
            .Empty({"Room Short Name"})
            .Code("Facility", "clFacilities")
            .Empty({"Reference"})
            .Zero({"Customer Number"})
            .Empty({"Company Name", "Contact", "Salutation", "Purchase Order Number"})
            .Null("Function Date")
            .Zero({"Time Start", "Time End", "Time Client In", "Time Client Out", "Time Setup", "Time Tear Down"})
            .Code("Booking Type", "clBookingTypes")
            .Zero({"Group Number", "Expected Guests", "Guaranteed Guests", "Exp Revenue Per Guest",
                   "Act Revenue Per Guest"})
            .Empty({"Comment", "Salesperson"}));
    // Each of the four blobs must be present at its full 5764 bytes from the start, although the
    // record has no date or room yet.
    add("BookVector", &TMainDatabase::BookVector,
        Spec()
            .Null("Date")
            .Empty({"Room Short Name"})
            .Bytes("Booking Types", [](const Context&) { return ZeroBytes(5764); })
            .Bytes("Booking Numbers", [](const Context&) { return ZeroBytes(5764); })
            .Bytes("Customer Numbers", [](const Context&) { return ZeroBytes(5764); })
            .Bytes("Confirmed", [](const Context&) { return ZeroBytes(5764); }));
    // Room, company and contact are expected to hold a single space, not null as such fields do in
    // bookings. Moving them to Empty() would make this case fail.
    add("WaitListEntries", &TMainDatabase::WaitListEntries,
        Spec()
            .Null("Date")
            .Zero({"Time Client In", "Time Client Out"})
            .Code("Facility", "clFacilities")
            .Value("Room Short Name", " ")
            .Value("Company Name", " ")
            .Zero({"Customer Number"})
            .Value("Contact", " ")
            .Code("Function Type", "clFunctionType")
            .Code("Seating Style", "clSeatingStyles")
            .Code("Booking Type", "clBookingTypes")
            .Zero({"Expected Guests", "Exp Revenue Per Guest"})
            .Empty({"Note"}));
    // Both dates are null, while the cut-off in days is a number and so starts at zero.
    add("GuestLists", &TMainDatabase::GuestLists,
        Spec()
            .Zero({"Order Number"})
            .Null("Function Date")
            .Empty({"Function Name"})
            .Zero({"Guests Total", "Guests Wait Listed", "Guests Maximum", "Guests No Shows", "Guests Cancelled",
                   "Total Tables", "Total Seats", "Total Seats Assigned", "Cancellation Cut Off Days"})
            .Null("Cancellation Cut Off Date")
            .Empty({"Notes"}));
    add("Hosts", &TMainDatabase::Hosts,
        Spec()
            .Zero({"Status", "Owner Transaction Number", "Customer Number"})
            .Empty({"Host Name"})
            .Zero({"Party Size"})
            .Value("Confirmation Sent", false)
            .Zero({"Order Number"}));
    add("Guests", &TMainDatabase::Guests,
        Spec()
            .Zero({"Owner Transaction Number", "Host Transaction Number"})
            .Empty({"Host Name", "Guest Name"})
            .Zero({"Table Number", "Seat Number", "Status"})
            .Empty({"Note"}));
    add("Tables", &TMainDatabase::Tables,
        Spec()
            .Zero({"Owner Transaction Number", "Table Number"})
            .Empty({"Description"})
            .Zero({"Total Seats", "Assigned Seats"}));
    add("UnitsOfMeasure", &TMainDatabase::UnitsOfMeasure,
        Spec()
            .Empty({"Unit Name"})
            .Zero({"Base Units"})
            .Code("Measure Type", "clMeasureTypes")
            .Code("System Of Measure", "clSystemsOfMeasure")
            .Empty({"Smaller Unit", "Larger Unit", "Equivalent Metric Unit", "Equivalent US Unit",
                    "Equivalent Imperial Unit", "Equivalent Avoir du Pois"}));
    add("Suppliers", &TMainDatabase::Suppliers,
        Spec().Empty({"Supplier Short Name", "Company Name", "Address", "Salesperson", "Accounting Contact", "Notes"}));
    // The scale factor starts at 100, as it does in recipe lines; a zero from the usual rule for
    // numbers would fail both cases.
    add("Ingredients", &TMainDatabase::Ingredients,
        Spec()
            .Empty({"Ingredient Short Name", "Name"})
            .Code("Ingredient Type", "clIngredientTypes")
            .Zero({"Cost", "Costing Qty"})
            .Empty({"Costing UOM"})
            .Zero({"Case Size Qty"})
            .Empty({"Case Size UOM"})
            .Value("Default Scale Factor", 100)
            .Empty({"Preparation Notes", "Notes", "Primary Supplier", "Secondary Supplier", "Primary Supplier No",
                    "Secondary Supplier No"})
            .EquivalentMeasures()
            .Format({"NameFmt", "Preparation NotesFmt"}));
    // The serving starts as one "serving", so quantity and unit are both filled, while the yield
    // starts at zero. The three allowances have different site values, 2.25, 3.5 and 4.75, so a
    // mix-up among them is caught.
    add("Recipes", &TMainDatabase::Recipes,
        Spec()
            .Empty({"Recipe Short Name", "Title", "Description"})
            .Code("Recipe Type", "clRecipeTypes")
            .Code("Recipe Category", "clRecipeCategory")
            .Code("Shipping Method", "clRecipeShipCodes")
            .Zero({"Yield Quantity"})
            .Value("Serving Size Qty", 1)
            .Value("Serving Size UOM", "serving")
            .Site("Allowance Spice", &VelmoraGlobals::RecipeSpiceAllowance)
            .Site("Allowance Garnish", &VelmoraGlobals::RecipeGarnishAllowance)
            .Site("Allowance Other", &VelmoraGlobals::RecipeOtherAllowance)
            .Zero({"Cost Total", "Cost Per Serving", "Cost Per Serve UOM"})
            .Empty({"Assembly Instructions", "Equipment Requirements", "Notes", "Origin"})
            .EquivalentMeasures());
    add("RecipeLines", &TMainDatabase::RecipeLines,
        Spec()
            .Zero({"Owner Transaction Number", "Sequence Number", "Line Type"})
            .Empty({"Line Title", "Ingredient Short Name", "Sub-Recipe Short Name"})
            .Zero({"Use Quantity"})
            .Empty({"Use UOM"})
            .Zero({"Cost Per UOM", "Cost Extended"})
            .Empty({"Preparation Notes"})
            .Value("Scale Factor", 100)
            .Format({"Line TitleFmt", "Preparation NotesFmt"}));
    // The bar type and price list use the same code lists as the "Bar" and "Price List" fields of
    // an order. The corkage flag and fee come from the site, but the corkage totals start at zero.
    add("EventBars", &TMainDatabase::EventBars,
        Spec()
            .Zero({"Order Number", "Bar Number"})
            .Code("Bar Type", "clBarTypes")
            .Empty({"Description"})
            .Null("Function Date")
            .Zero({"Room Facility"})
            .Empty({"Room Short Name"})
            .Zero({"Bar Set-Up Time", "Bar Service Time", "Bar Close Time"})
            .Empty({"Bartender"})
            .Zero({"Expected Guests"})
            .Code("Price List", "clPriceList")
            .Empty({"Notes"})
            .Zero({"Customer Number"})
            .Empty({"Company Name"})
            .Site("Charge Corkage", &VelmoraGlobals::ChargeCorkageFee)
            .Site("Corkage Fee", &VelmoraGlobals::DefaultCorkageFee)
            .Zero({"Total Corkage Bottles", "Total Corkage Fees", "Total Sales", "Total Costs"})
            .Bytes("Sales", ZeroAmounts)
            .Bytes("Costs", ZeroAmounts));
    add("Deposits", &TMainDatabase::Deposits,
        Spec()
            .Zero({"Order Number"})
            .Null("Deposit Date")
            .Empty({"Company Name"})
            .Zero({"Amount"})
            .Value("Locked", false));
    add("SalesCredits", &TMainDatabase::SalesCredits, Spec().Zero({"Credit Number"}));
    // "Void Reason" is zero in the order and quote registers, but the room book register takes the
    // default code of clVoidReasons.
    add("OrderRegister", &TMainDatabase::OrderRegister,
        Spec().Zero({"State", "Void Reason"}).Empty({"Void Notes"}).Zero({"Invoice Number"}).Null("Invoice Date"));
    add("QuoteRegister", &TMainDatabase::QuoteRegister, Spec().Zero({"State", "Void Reason"}).Empty({"Void Notes"}));
    add("RoomBookRegister", &TMainDatabase::RoomBookRegister,
        Spec().Code("Void Reason", "clVoidReasons").Empty({"Void Notes"}).Value("Voided", false));
    add("ReportLayouts", &TMainDatabase::ReportLayouts,
        Spec()
            .Empty({"Report Class", "Report Name", "Report Layout", "Report Description"})
            .Value("Copies", 1)
            .Value("Read Only", false)
            .Empty({"Unique Name"}));
    return cases;
}

// Prepares site values and list defaults for the tests on the main database. SetUp runs anew for
// each of them, so a test may change a global, as the font name test does, and the next one still
// gets the values assigned here.
class DefaultsTest : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so that whatever it puts into the site globals or lists is
        // overwritten below and not the other way round.
        MainDatabaseTest::SetUp();
        // Site values unlike the file's defaults, so that each one is seen to come from the site.
        VelmoraGlobals& site = VelmoraGlobals::Instance();
        site.DefaultGuestMultiplier = Currency::Parse(QStringLiteral("1.5"));
        // The six switches from here to DefaultAddToPPP alternate between true and false, so
        // neighbours can't be swapped unnoticed.
        site.DefaultIsControlled = true;
        site.DefaultSynchronized = false;
        site.DefaultApplyGratuity = true;
        site.DefaultReturnable = false;
        site.DefaultSuppressQuantity = true;
        site.DefaultAddToPPP = false;
        site.GratuityRate = Currency::FromInt(17);
        site.DefaultDiscountCategory = 7;
        site.RecipeSpiceAllowance = Currency::Parse(QStringLiteral("2.25"));
        site.RecipeGarnishAllowance = Currency::Parse(QStringLiteral("3.5"));
        site.RecipeOtherAllowance = Currency::Parse(QStringLiteral("4.75"));
        site.ChargeCorkageFee = true;
        site.DefaultCorkageFee = Currency::FromInt(12);
        site.UseTax1 = false;
        site.UseTax2 = true;
        site.DefaultDetailFont = {QStringLiteral("Garamond"), 12, 0x00112233, 3};
        site.DefaultDetailAlignment = 2;
        site.DefaultDetailBackground = 0x00ffeedd;

        // Each list a default of its own, so a list taken for another shows.
        const std::map<QString, int> small{
            {"clTax1Categories", 1},  {"clTax2Categories", 2}, {"clGuestMultiplierRounding", 3},
            {"clRecipeShipCodes", 1}, {"clBookingTypes", 4},   {"clSystemsOfMeasure", 5},
            {"clMeasureTypes", 6},    {"clPhoneTypes", 7}};
        const auto& lists = Module().CodeLists().Lists();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            // Lists missing from the map get their position plus 10, so their codes start at 10
            // and can't meet the 1 to 7 used above. Within the map, clTax1Categories and
            // clRecipeShipCodes both have 1, which does no harm because no case reads both.
            const auto found = small.find(lists[i]->objectName());
            lists[i]->SetAutoSave(false);
            lists[i]->SetDefaultCode(found != small.end() ? found->second : int(i) + 10);
        }
    }
};

// Goes through the cases one by one, with the traces naming the table and field of a failure. A
// mismatch in a field is recorded and the loop carries on, but a missing code list ends the whole
// test.
TEST_F(DefaultsTest, EveryCentralTableFillsANewRecord)
{
    const Context context{Module().CodeLists(), VelmoraGlobals::Instance()};
    for (const DefaultsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::set<int> codes;
        for (const QString& list : c.spec.codeLists) {
            moxCodeList* codeList = Module().CodeLists().FindCodeList(list);
            // Has to come before the fields are compared, because the expectations made by Code()
            // use the list without testing for null.
            ASSERT_TRUE(codeList) << list.toStdString();
            codes.insert(codeList->GetDefaultCode());
        }
        // Compares the number of different codes with the number of different list names. Catalog
        // names seven lists, so seven codes are needed; with six, a field filled from the wrong
        // list could still look right. Names go through a set too, so a list used twice in a case
        // counts once.
        EXPECT_EQ(codes.size(), std::set<QString>(c.spec.codeLists.begin(), c.spec.codeLists.end()).size())
            << "two lists of the case share a default";

        moxTable* form = FormTable(Module().*c.table);
        form->Insert();
        for (const auto& [name, expected] : c.spec.fields) {
            SCOPED_TRACE(name.toStdString());
            const vdb::Field& field = form->FieldByName(name);
            // Coercion turns the general expected value into the field's own type, so an integer 0
            // can be compared with a currency or time field without a spec having to know the
            // type.
            const Variant wanted = vdb::Coerce(field.Definition(), expected(context));
            // Only the first 40 characters of each value go into the message, since some blobs run
            // to thousands of bytes.
            EXPECT_EQ(field.AsVariant(), wanted)
                << "holds \"" << field.AsVariant().AsString().left(40).toStdString() << "\", expected \""
                << wanted.AsString().left(40).toStdString() << "\"";
        }
        // Drops the inserted record, so the case leaves no half-filled record pending.
        form->Cancel();
    }
}

// Reads two blobs back from inserted records and checks their contents, which complements the
// central test, where the discount bytes are compared with the output of InitDiscountSet.
TEST_F(DefaultsTest, TheBlobsHaveTheirRecordsLayout)
{
    moxTable* form = FormTable(Module().Clients);
    form->Insert();
    const TDiscountSet set = TDiscountSet::FromBytes(form->FieldByName(QStringLiteral("Default Discount")).AsBytes());
    EXPECT_EQ(form->FieldByName(QStringLiteral("Default Discount")).AsBytes().size(), TDiscountSet::Size);
    EXPECT_EQ(set.entries[7].targetCategory, 7);
    // Entry 255 must point to its own index, which shows that the site's category 7 has not been
    // written into each entry.
    EXPECT_EQ(set.entries[255].targetCategory, 255);
    for (const QString& text : set.texts)
        EXPECT_EQ(text, QStringLiteral("Discount"));

    moxTable* catalog = FormTable(Module().Catalog);
    catalog->Insert();
    const QByteArray format = catalog->FieldByName(QStringLiteral("TitleFmt")).AsBytes();
    // An assertion and not an expectation, because the next check reads four bytes through a raw
    // pointer and must not run on a shorter blob.
    ASSERT_EQ(format.size(), 68);
    EXPECT_EQ(qFromLittleEndian<qint32>(format.constData()), 0); // no text yet
    // Nine bytes: the length 8, then the eight letters. The escape ends before the G, which is not
    // a hexadecimal digit, so the literal is read as intended.
    EXPECT_EQ(format.mid(4, 9), QByteArray("\x08Garamond"));
}

TEST_F(DefaultsTest, AFontNameIsCutToFortyCharacters)
{
    // Must be set before Insert, which is when the format record is filled. Uncut, the 45 letters
    // would occupy bytes 5 to 49 and run into the font size at 48.
    VelmoraGlobals::Instance().DefaultDetailFont.Name = QString(45, QLatin1Char('F'));
    moxTable* form = FormTable(Module().RecipeLines);
    form->Insert();
    const QByteArray format = form->FieldByName(QStringLiteral("Line TitleFmt")).AsBytes();
    EXPECT_EQ(int(format[4]), 40);
    EXPECT_EQ(format.mid(5, 40), QByteArray(40, 'F'));
    // The first byte after the 40 letters stays zero, so nothing of the cut part has spilled over.
    EXPECT_EQ(format[45], '\0');
}

// The hook's value must win over the list's default. SetUp gives no list the code 9, since its
// codes are 1 to 7 or at least 10, so a 9 in the field can only have come from the hook. The
// service charge of 17 shows that the central defaults were filled in as well and not replaced by
// the hook.
TEST_F(DefaultsTest, TheFormsOwnDefaultsComeLast)
{
    moxTable* form = FormTable(Module().Orders);
    form->AssignDefaults = [](moxTable& table) { table.FieldByName(QStringLiteral("Price List")).SetAsInteger(9); };
    form->Insert();
    EXPECT_EQ(form->FieldByName(QStringLiteral("Price List")).AsInteger(), 9);
    EXPECT_EQ(form->FieldByName(QStringLiteral("Service Charge")).AsCurrency(), Currency::FromInt(17));
}

using SpecialEventsTest = vtest::DatabaseFileTest;

// Works on a database file without the main database fixture, so none of the site values or list
// defaults set up above take part.
TEST_F(SpecialEventsTest, ANewSpecialEventStartsWithZerosAndBlanks)
{
    for (const vdb::TableDef& def : VelmoraTables()) {
        // Picks this one table out of the schema and creates it alone. The name is compared
        // without regard to case.
        if (def.fileName.compare("SpecialEvents.db", Qt::CaseInsensitive) == 0)
            m_db->EnsureTables({def});
    }
    vdb::Table events(*m_db, "SpecialEvents.db");
    // The function under test is attached by hand here, and this has to happen before Insert for
    // the new record to be filled.
    events.OnNewRecord = vcore::NewRecordDefaults::SpecialEventsBeforeInsert;
    events.Open();

    events.Insert();
    for (const char* field :
         {"Event Number", "Customer Number", "Event Type", "Date", "Time In", "Time Out", "Guests"}) {
        SCOPED_TRACE(field);
        // Checked apart from the value, because a null field might also read as 0.0. Date and
        // times must really hold zero here, unlike the null dates expected in the main tables.
        EXPECT_FALSE(events.FieldByName(field).IsNull());
        EXPECT_EQ(events.FieldByName(field).AsFloat(), 0.0);
    }
    // Text fields are left null, the same meaning that Empty() has in the specs.
    for (const char* field : {"Company Name", "Event Name", "Event Notes"})
        EXPECT_TRUE(events.FieldByName(field).IsNull()) << field;
    events.Cancel();
}

} // namespace
