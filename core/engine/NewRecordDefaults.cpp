/*
 * Fills the fields of a new row with starting values, one method per table, and leaves posting to
 * the caller. Values come from three sources: fixed zeros, empty texts and flags; the default
 * codes of the module's code lists; and the site-wide settings. Small helpers at the top write a
 * value to one or several named fields or build the encoded blobs, and the methods are mostly
 * lists of calls to them. Orders and quotes share one method, which is told the name of the number
 * field.
 */
#include "core/engine/NewRecordDefaults.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxFormattedTextFormat.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <initializer_list>

namespace vcore {

namespace {

using Names = std::initializer_list<const char*>;

// Length in bytes of each blob that BookVectorAssignDefaults writes; its four fields all get this
// same length.
constexpr int RoomBookVectorSize = 5764;

// Asks for the instance at every call, and the methods keep the reference only while they run, so
// a changed site setting shows in the next row that is given defaults.
const VelmoraGlobals& Site()
{
    return VelmoraGlobals::Instance();
}

// Returns a reference, so callers have no null to test. Each name must match a field of the table
// passed in: the helpers have no branch for a missing one, and a misspelt name is not noticed at
// compile time.
vdb::Field& F(vdb::Table& table, const char* name)
{
    return table.FieldByName(QString::fromLatin1(name));
}

// Writes integer 0 whatever the field is for: amounts, quantities, times and numbers of other
// records all pass through here. Fields that should start with a code list's default go through
// Code instead.
void Zero(vdb::Table& table, Names names)
{
    for (const char* name : names)
        F(table, name).SetAsInteger(0);
}

// Goes through SetAsString with a default-constructed QString, not through Clear; use Null for a
// field that should have no value.
void Empty(vdb::Table& table, Names names)
{
    for (const char* name : names)
        F(table, name).SetAsString(QString());
}

// Used here for date fields whose day is not known yet: the field is cleared, where Zero would
// write a number into it.
void Null(vdb::Table& table, const char* name)
{
    F(table, name).Clear();
}

// The argument becomes a Variant at the call, so this one helper takes flags, numbers, texts and
// site settings alike.
void Set(vdb::Table& table, const char* name, const vbase::Variant& value)
{
    F(table, name).SetAsVariant(value);
}

// Stores the list's default as its integer code, not as text. The default is read for each new
// row, so a change to the list reaches later rows and leaves stored ones as they are.
void Code(vdb::Table& table, const char* name, moxCodeList& list)
{
    F(table, name).SetAsInteger(list.GetDefaultCode());
}

// Writes the bytes exactly as given. The caller must supply the layout the field's readers expect,
// which is why the blobs come from the record types' own encoders.
void Bytes(vdb::Table& table, const char* name, const QByteArray& bytes)
{
    F(table, name).SetAsBytes(bytes);
}

// Switches on ten fields, "Print On Flag 0" to "Print On Flag 9"; the upper bound is inclusive. A
// table passed here must have all ten.
void PrintFlags(vdb::Table& table)
{
    for (int flag = 0; flag <= 9; ++flag)
        table.FieldByName(QStringLiteral("Print On Flag ") + QString::number(flag)).SetAsBoolean(true);
}

// The format record of a formatted text with the site's default format and no text.
QByteArray SiteTextFormat()
{
    const VelmoraGlobals& site = Site();
    TextFormatRecord format;
    format.FontName = site.DefaultDetailFont.Name;
    format.FontSize = site.DefaultDetailFont.Size;
    format.FontStyle = site.DefaultDetailFont.Style;
    format.FontColor = site.DefaultDetailFont.Color;
    // The cast does not check its input, so the setting must hold one of the moxTextAlignment
    // values.
    format.Alignment = static_cast<moxTextAlignment>(site.DefaultDetailAlignment);
    format.BackColor = site.DefaultDetailBackground;
    // Members of the record not assigned above are encoded with whatever its construction gave
    // them.
    return EncodeTextFormat(format);
}

// Meant for the companion fields that end in "Fmt", such as "TitleFmt" beside "Title". The format
// is encoded once and the same bytes go to every name; the text field itself has to be emptied
// separately.
void Format(vdb::Table& table, Names names)
{
    const QByteArray format = SiteTextFormat();
    for (const char* name : names)
        Bytes(table, name, format);
}

// The set has to be initialised with the site's discount category before it is turned into bytes.
// New clients get the result as "Default Discount", new orders and quotes as "Discounts".
QByteArray NewDiscountSet()
{
    TDiscountSet set;
    InitDiscountSet(set, Site().DefaultDiscountCategory);
    return set.ToBytes();
}

// The explicit clear comes before ToBytes, so the blob does not depend on what construction leaves
// in the record.
QByteArray ZeroAmounts()
{
    SalesCategoryAmounts amounts;
    ClearCategoryAmounts(&amounts);
    return amounts.ToBytes();
}

// The empty braces initialise the price array before it is encoded. Catalog items and template
// lines store the result in "Prices".
QByteArray ZeroPrices()
{
    return PriceListArray{}.ToBytes();
}

// Builds the field names from each measure: "Volume" gives "Equivalent Volume Qty", set to 0, and
// "Equivalent Volume UOM", set to an empty text. Four measures make eight fields, and ingredients
// and recipes both need all of them.
void EquivalentMeasures(vdb::Table& table)
{
    for (const char* measure : {"Volume", "Weight", "Counts", "Length"}) {
        const QString prefix = QStringLiteral("Equivalent ") + QString::fromLatin1(measure);
        table.FieldByName(prefix + QStringLiteral(" Qty")).SetAsInteger(0);
        table.FieldByName(prefix + QStringLiteral(" UOM")).SetAsString(QString());
    }
}

} // namespace

// The lists belong to the module and are handed out by plain reference. The reference is not const
// although the method is, because Code takes its list as a non-const one.
TCodeLists& NewRecordDefaults::CodeLists() const
{
    return m_module.CodeLists();
}

// Clients, contacts, phones, mailing lists.

void NewRecordDefaults::ClientsAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    Zero(dataSet, {"Customer Number"});
    Code(dataSet, "Customer Type", lists.clCustomerType);
    Code(dataSet, "Customer Source", lists.clCustomerSource);
    Code(dataSet, "Customer Category", lists.clCustomerCategory);
    Code(dataSet, "Language Preference", lists.clLanguagePreference);
    Code(dataSet, "Default Price List", lists.clPriceList);
    Code(dataSet, "Account Type", lists.clAccountType);
    Code(dataSet, "Account Status", lists.clAccountStatus);
    Set(dataSet, "Account Hold", false);
    Zero(dataSet, {"Account Balance", "Parent Customer"});
    Set(dataSet, "Invoice Parent", false);
    Set(dataSet, "No Mail", false);
    Code(dataSet, "User Category", lists.clUserCustCode);
    Empty(dataSet, {"Company Name", "Primary Contact", "Primary Contact Sal", "Tax 1 Exemption", "Tax 2 Exemption",
                    "Default Purchase Order No", "Billing Account Number"});
    // Built from the site's discount category. An order or quote started later builds its own set
    // the same way and does not read this one; carrying a client's discount over is not done in
    // these methods.
    Bytes(dataSet, "Default Discount", NewDiscountSet());
}

void NewRecordDefaults::ClientContactsAssignDefaults(moxTable& dataSet)
{
    // The starting day is today, where the other date fields in these methods are cleared or set
    // to 0.0.
    Set(dataSet, "Date", vbase::Variant::FromDateTime(vbase::Clock::Today()));
    Code(dataSet, "Contact Type", CodeLists().clClientContact);
    Code(dataSet, "Contact Response", CodeLists().clClientResponse);
}

void NewRecordDefaults::PhoneNumbersAssignDefaults(moxTable& dataSet)
{
    Code(dataSet, "Phone Type", CodeLists().clPhoneTypes);
    Empty(dataSet, {"Phone Number", "Note"});
}

void NewRecordDefaults::MailingListsAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Company Name"});
    Zero(dataSet, {"Customer Number"});
    // A new entry counts as active from the start; every other field of this row begins empty or
    // at 0.
    Set(dataSet, "Active Entry", true);
    Empty(dataSet, {"Contact Name"});
}

// Orders and quotes.

void NewRecordDefaults::AssignOrderOrQuoteDefaults(moxTable& dataSet, const QString& numberField)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    // The field name comes from the caller, "Order Number" or "Quote Number", and is tested again
    // further down to tell the two tables apart.
    dataSet.FieldByName(numberField).SetAsInteger(0);
    Zero(dataSet, {"Booking Number"});
    Empty(dataSet, {"Function Name"});
    Null(dataSet, "Function Date");
    Zero(dataSet, {"Start Time", "End Time", "Client In At", "Client Out At", "Customer Number"});
    Empty(dataSet, {"Customer Company Name", "Customer Contact", "Customer Contact Sal"});
    Code(dataSet, "Price List", lists.clPriceList);
    Empty(dataSet, {"Purchase Order Number", "Tax 1 Exemption", "Tax 2 Exemption", "Bill To Account"});
    Zero(dataSet, {"Expected Guest Total", "Expected Guest HeadTbl", "Expected Guest Children", "Expected Guest Other",
                   "Guaranteed Guest Count", "Room Facility"});
    Empty(dataSet, {"Room Short Name"});
    Set(dataSet, "Override Service Charge", false);
    // The site's rate is written into the row even though the override flag starts as false, so
    // the row holds its own copy and a later change to the site setting does not alter it.
    Set(dataSet, "Service Charge", site.GratuityRate);
    Empty(dataSet, {"Salesperson"});
    Code(dataSet, "Bar", lists.clBarTypes);
    Empty(dataSet, {"Fixed Comments"});
    // The comment text was emptied just above; its format is a field of its own and is filled so
    // that text typed later starts in the site's default font and colours.
    Format(dataSet, {"Fixed CommentsFmt"});
    Zero(dataSet, {"Bar Service Time", "Meal Service Time", "Appetizer Service Time", "Speeches Service Time"});
    Code(dataSet, "Function Type", lists.clFunctionType);
    Code(dataSet, "Function Category", lists.clFunctionCategories);
    Zero(dataSet, {"Group Number"});
    Code(dataSet, "Status", lists.clQuoteOrderStatus);
    Code(dataSet, "Seating Style", lists.clSeatingStyles);
    Empty(dataSet, {"Delivery Instructions"});

    Zero(dataSet, {"Amount Deposit Total", "Amount Sub Total", "Amount % Discounts", "Amount Total Gratuity",
                   "Amount Tax 1", "Amount Tax 2", "Amount Flat Discount", "Amount Total"});
    // Orders alone get a balance. With "Order Number" the test holds and "Amount Balance" becomes
    // 0; with "Quote Number" the field is not touched. The comparison is by text, so the literal
    // here and the one in OrdersAssignDefaults must be changed together, or new orders lose this
    // default without any error.
    if (numberField == QLatin1String("Order Number"))
        Zero(dataSet, {"Amount Balance"});
    Zero(dataSet, {"Amount Ex Net", "Amount Ex Gratuity", "Amount Ex Tax 1", "Amount Ex Tax 2", "Amount Ex Total",
                   "Amount PP Net", "Amount PP Gratuity", "Amount PP Tax 1", "Amount PP Tax 2", "Amount PP Total",
                   "Amount PP Net Each", "Amount PP Total Each"});

    Bytes(dataSet, "Discounts", NewDiscountSet());
    // "Sales" and "Costs" get equal blobs of cleared category amounts, so a reader finds a
    // complete record in a new row and not an empty field.
    Bytes(dataSet, "Sales", ZeroAmounts());
    Bytes(dataSet, "Costs", ZeroAmounts());
}

// The exact text passed here also selects the order-only balance default in the shared method.
void NewRecordDefaults::OrdersAssignDefaults(moxTable& dataSet)
{
    AssignOrderOrQuoteDefaults(dataSet, QStringLiteral("Order Number"));
}

void NewRecordDefaults::QuotesAssignDefaults(moxTable& dataSet)
{
    AssignOrderOrQuoteDefaults(dataSet, QStringLiteral("Quote Number"));
}

// Lines.

void NewRecordDefaults::DetailLinesAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    Empty(dataSet, {"Catalog Short Name"});
    Code(dataSet, "Item Type", lists.clCatalogItemType);
    Code(dataSet, "Sales Category", lists.clSalesCategory);
    Code(dataSet, "Work Order Category", lists.clWorkOrderCats);
    Code(dataSet, "Contract Category", lists.clContractCategory);
    Code(dataSet, "Tax 1 Category", lists.clTax1Categories);
    Code(dataSet, "Tax 2 Category", lists.clTax2Categories);
    // The same site setting feeds differently named fields: "Calculate Service Charge" here and in
    // event bar lines, "Include In Gratuity" in template lines and "Apply Service Charge" in the
    // catalog. A change to its meaning touches all four tables.
    Set(dataSet, "Calculate Service Charge", site.DefaultApplyGratuity);
    Set(dataSet, "Guest Multiplier", site.DefaultGuestMultiplier);
    Code(dataSet, "Guest Multiplier Rounding", lists.clGuestMultiplierRounding);
    Zero(dataSet, {"Quantity", "Unit Price", "Extended Price", "Unit Cost", "Extended Cost"});
    Empty(dataSet, {"Title", "Description", "Work Order Note"});
    Set(dataSet, "Synchronize", site.DefaultSynchronized);
    Set(dataSet, "Add To Price Per Person", site.DefaultAddToPPP);
    Set(dataSet, "Suppress Price/Quantity", site.DefaultSuppressQuantity);
    Zero(dataSet, {"Usage Start Time", "Usage End Time"});
    // Catalog items take this setting too, under the name "Returnable Item".
    Set(dataSet, "Must Be Returned", site.DefaultReturnable);
    Zero(dataSet, {"Return By", "When Returned", "Maintenance Stamp"});
    Set(dataSet, "Integrity Check Flag", false);
    // The line's distributions start as empty texts, unlike the "Sales" and "Costs" of an order,
    // which start as encoded zero amounts. Code reading them has to accept a field with no record
    // in it.
    Empty(dataSet, {"Sales Distribution", "Costs Distribution"});
    Zero(dataSet, {"Template Transaction No"});
    PrintFlags(dataSet);
    Format(dataSet, {"TitleFmt", "DescriptionFmt"});
}

void NewRecordDefaults::TemplateLinesAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    Empty(dataSet, {"Title", "Description", "Work Order Note", "Catalog Short Name", "Sub Template Short Name"});
    Code(dataSet, "Item Type", lists.clCatalogItemType);
    Code(dataSet, "Contract Category", lists.clContractCategory);
    Code(dataSet, "Work Order Category", lists.clWorkOrderCats);
    Code(dataSet, "Sales Category", lists.clSalesCategory);
    Zero(dataSet, {"Quantity"});
    // Multiplier and rounding go together: the multiplier is a site setting, while the rounding is
    // the default code of a list. Detail and event bar lines follow the same pattern, and the
    // catalog uses field names beginning with "Default".
    Set(dataSet, "Guest Multiplier", site.DefaultGuestMultiplier);
    Code(dataSet, "Guest Multiplier Rounding", lists.clGuestMultiplierRounding);
    Code(dataSet, "Tax 1 Category", lists.clTax1Categories);
    Code(dataSet, "Tax 2 Category", lists.clTax2Categories);
    Set(dataSet, "Include In Gratuity", site.DefaultApplyGratuity);
    Set(dataSet, "Suppress Price/Quantity", site.DefaultSuppressQuantity);
    Set(dataSet, "Add To Price Per Person", site.DefaultAddToPPP);
    PrintFlags(dataSet);
    Empty(dataSet, {"Sales Distribution", "Costs Distribution"});
    // A template line carries a whole price array, as a catalog item does, where detail and event
    // bar lines have a single "Unit Price".
    Bytes(dataSet, "Prices", ZeroPrices());
    Format(dataSet, {"TitleFmt", "DescriptionFmt"});
}

void NewRecordDefaults::EventBarLinesAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    Empty(dataSet, {"Catalog Short Name", "Title", "Description"});
    // Four separate quantities stand where a detail line has one. All start at 0, and nothing here
    // derives the consumed quantity from the others.
    Zero(dataSet, {"Quantity Start", "Quantity Add", "Quantity Close", "Quantity Consumed"});
    Set(dataSet, "Guest Multiplier", site.DefaultGuestMultiplier);
    Code(dataSet, "Guest Multiplier Rounding", lists.clGuestMultiplierRounding);
    Zero(dataSet, {"Unit Price", "Unit Cost", "Extended Price", "Extended Cost"});
    Code(dataSet, "Sales Category", lists.clSalesCategory);
    Code(dataSet, "Work Order Category", lists.clWorkOrderCats);
    Code(dataSet, "Item Type", lists.clCatalogItemType);
    Code(dataSet, "Contract Category", lists.clContractCategory);
    Code(dataSet, "Tax 1 Category", lists.clTax1Categories);
    Code(dataSet, "Tax 2 Category", lists.clTax2Categories);
    Set(dataSet, "Calculate Service Charge", site.DefaultApplyGratuity);
    Set(dataSet, "Synchronize", site.DefaultSynchronized);
    Empty(dataSet, {"Sales Distribution", "Costs Distribution"});
    Zero(dataSet, {"Template Transaction No"});
    PrintFlags(dataSet);
    Format(dataSet, {"TitleFmt", "DescriptionFmt"});
}

// Catalog and menus.

void NewRecordDefaults::CatalogAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    Empty(dataSet, {"Title", "Description"});
    Code(dataSet, "Item Type", lists.clCatalogItemType);
    Code(dataSet, "Contract Category", lists.clContractCategory);
    Code(dataSet, "Work Order Category", lists.clWorkOrderCats);
    Code(dataSet, "Sales Category", lists.clSalesCategory);
    Zero(dataSet, {"Default Quantity", "Minimum Order Quantity"});
    // The catalog's names differ from those of the lines: "Default Guest Multiplier" here, and
    // "Default Guest Mult Round" for the rounding. The lines' names cannot be reused for this
    // table.
    Set(dataSet, "Default Guest Multiplier", site.DefaultGuestMultiplier);
    Code(dataSet, "Default Guest Mult Round", lists.clGuestMultiplierRounding);
    Code(dataSet, "Tax 1 Category", lists.clTax1Categories);
    Code(dataSet, "Tax 2 Category", lists.clTax2Categories);
    Set(dataSet, "Is Controlled Item", site.DefaultIsControlled);
    Set(dataSet, "Synchronize", site.DefaultSynchronized);
    Set(dataSet, "Returnable Item", site.DefaultReturnable);
    Set(dataSet, "Apply Service Charge", site.DefaultApplyGratuity);
    Set(dataSet, "Suppress Price/Quantity", site.DefaultSuppressQuantity);
    Set(dataSet, "Add To Price Per Person", site.DefaultAddToPPP);
    Set(dataSet, "Use Formula", false);
    Empty(dataSet, {"Recipe Short Name", "Sales Distribution", "Costs Distribution"});
    PrintFlags(dataSet);
    // One encoded array holds the item's prices, so adding a price list changes the array type and
    // not the fields named here.
    Bytes(dataSet, "Prices", ZeroPrices());
    Format(dataSet, {"TitleFmt", "DescriptionFmt"});
}

void NewRecordDefaults::PriceListDefinitionsAssignDefaults(moxTable& dataSet)
{
    // The two method fields start at a plain 0 and are not looked up in a code list.
    Zero(dataSet, {"Method Of Calculation", "Method Of Rounding", "Based On", "Premium", "Percentage"});
    Empty(dataSet, {"Note"});
}

void NewRecordDefaults::TemplatesAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Template Short Name", "Title", "Description"});
    Code(dataSet, "Template Type", CodeLists().clTemplateTypes);
    // A new template is offered for picking unless the user turns this off.
    Set(dataSet, "Show In Pick List", true);
}

void NewRecordDefaults::PackageFormulasAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Name"});
}

void NewRecordDefaults::TaxDefsAssignDefaults(moxTable& dataSet)
{
    const VelmoraGlobals& site = Site();
    Null(dataSet, "Effective Date");
    Set(dataSet, "Locked", false);
    Set(dataSet, "Tax 1 Enabled", site.UseTax1);
    Set(dataSet, "Tax 2 Enabled", site.UseTax2);
    // The bound is inclusive: rates 0 to 4 make five fields for each tax, ten in all, from "Tax 1
    // Rate 0" to "Tax 2 Rate 4". The fields must exist for both taxes.
    for (int rate = 0; rate <= 4; ++rate) {
        dataSet.FieldByName(QStringLiteral("Tax 1 Rate ") + QString::number(rate)).SetAsInteger(0);
        dataSet.FieldByName(QStringLiteral("Tax 2 Rate ") + QString::number(rate)).SetAsInteger(0);
    }
    for (const char* name : {"Tax 1 Print Registration", "Tax 2 Print Registration", "Tax 2 Calc Method"})
        Set(dataSet, name, false);
    // Copied into the row, so a tax definition keeps the gratuity rate that applied when it was
    // created.
    Set(dataSet, "Site Gratuity Rate", site.GratuityRate);
    // Despite the field names, these two hold the default codes of the tax category lists, not
    // percentages.
    Code(dataSet, "Gratuity Tax 1 Rate", CodeLists().clTax1Categories);
    Code(dataSet, "Gratuity Tax 2 Rate", CodeLists().clTax2Categories);
}

// Rooms and bookings.

void NewRecordDefaults::RoomsAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Room Short Name"});
    Code(dataSet, "Facility", CodeLists().clFacilities);
    Empty(dataSet, {"Name"});
    // With the override off, the 0 written to the room's own rate below is only a starting value.
    // Whoever turns the flag on has to supply the rate as well.
    Set(dataSet, "Override Site Gratuity", false);
    Zero(dataSet, {"Room Gratuity Rate"});
    Set(dataSet, "Include In Room Book", true);
    Zero(dataSet, {"Area", "Rental Price", "Rental Cost"});
    Empty(dataSet, {"Features"});
}

void NewRecordDefaults::SeatingCapacitiesAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Room Short Name"});
    // The style starts at a plain 0 here, while orders and wait list entries take the default code
    // of the seating style list.
    Zero(dataSet, {"Seating Style", "Seating Capacity"});
    Empty(dataSet, {"Template Short Name"});
    Zero(dataSet, {"Setup Time", "Tear Down Time"});
}

void NewRecordDefaults::BookingsAssignDefaults(moxTable& dataSet)
{
    Zero(dataSet, {"Booking Number"});
    Empty(dataSet, {"Room Short Name"});
    Code(dataSet, "Facility", CodeLists().clFacilities);
    Empty(dataSet, {"Reference"});
    Zero(dataSet, {"Customer Number"});
    Empty(dataSet, {"Company Name", "Contact", "Salutation", "Purchase Order Number"});
    // The day is cleared while the times below are set to 0, so a test for "no day yet" must look
    // for a null, but the times cannot be told from a real 0.
    Null(dataSet, "Function Date");
    Zero(dataSet, {"Time Start", "Time End", "Time Client In", "Time Client Out", "Time Setup", "Time Tear Down"});
    Code(dataSet, "Booking Type", CodeLists().clBookingTypes);
    Zero(dataSet,
         {"Group Number", "Expected Guests", "Guaranteed Guests", "Exp Revenue Per Guest", "Act Revenue Per Guest"});
    Empty(dataSet, {"Comment", "Salesperson"});
}

void NewRecordDefaults::BookVectorAssignDefaults(moxTable& dataSet)
{
    Null(dataSet, "Date");
    Empty(dataSet, {"Room Short Name"});
    // QByteArray's fill constructor takes the length first and the byte second. The four fields
    // get full-length blobs of zero bytes, so code that indexes into them finds every position
    // present even in a row nobody has booked.
    const QByteArray vector(RoomBookVectorSize, '\0');
    for (const char* name : {"Booking Types", "Booking Numbers", "Customer Numbers", "Confirmed"})
        Bytes(dataSet, name, vector);
}

void NewRecordDefaults::WaitListEntriesAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    // Room, company and contact start as a single space, not as an empty text. A QString holding "
    // " is not empty, so a test for a missing value has to trim it first.
    const QString oneSpace = QStringLiteral(" ");
    Null(dataSet, "Date");
    Zero(dataSet, {"Time Client In", "Time Client Out"});
    Code(dataSet, "Facility", lists.clFacilities);
    Set(dataSet, "Room Short Name", oneSpace);
    Set(dataSet, "Company Name", oneSpace);
    Zero(dataSet, {"Customer Number"});
    Set(dataSet, "Contact", oneSpace);
    Code(dataSet, "Function Type", lists.clFunctionType);
    Code(dataSet, "Seating Style", lists.clSeatingStyles);
    Code(dataSet, "Booking Type", lists.clBookingTypes);
    Zero(dataSet, {"Expected Guests", "Exp Revenue Per Guest"});
    Empty(dataSet, {"Note"});
}

// Guest lists.

void NewRecordDefaults::GuestListsAssignDefaults(moxTable& dataSet)
{
    Zero(dataSet, {"Order Number"});
    Null(dataSet, "Function Date");
    Empty(dataSet, {"Function Name"});
    // The totals start at 0 with no guests, hosts or tables counted; keeping them up to date is
    // left to whoever adds those rows.
    Zero(dataSet, {"Guests Total", "Guests Wait Listed", "Guests Maximum", "Guests No Shows", "Guests Cancelled",
                   "Total Tables", "Total Seats", "Total Seats Assigned", "Cancellation Cut Off Days"});
    Null(dataSet, "Cancellation Cut Off Date");
    Empty(dataSet, {"Notes"});
}

void NewRecordDefaults::HostsAssignDefaults(moxTable& dataSet)
{
    // The owner and customer links start at 0. Nothing here ties the host to its guest list, so
    // the caller must set the owner after the defaults, not before, or the 0 overwrites it.
    Zero(dataSet, {"Status", "Owner Transaction Number", "Customer Number"});
    Empty(dataSet, {"Host Name"});
    Zero(dataSet, {"Party Size"});
    Set(dataSet, "Confirmation Sent", false);
    Zero(dataSet, {"Order Number"});
}

void NewRecordDefaults::GuestsAssignDefaults(moxTable& dataSet)
{
    // Both links are reset, to the owner and to the host; set them after this call, as for hosts.
    Zero(dataSet, {"Owner Transaction Number", "Host Transaction Number"});
    Empty(dataSet, {"Host Name", "Guest Name"});
    Zero(dataSet, {"Table Number", "Seat Number", "Status"});
    Empty(dataSet, {"Note"});
}

void NewRecordDefaults::TablesAssignDefaults(moxTable& dataSet)
{
    // Resets the owner link too, so the same order applies: defaults first, then the owner's
    // number.
    Zero(dataSet, {"Owner Transaction Number", "Table Number"});
    Empty(dataSet, {"Description"});
    Zero(dataSet, {"Total Seats", "Assigned Seats"});
}

// Production.

void NewRecordDefaults::UnitsOfMeasureAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Unit Name"});
    Zero(dataSet, {"Base Units"});
    Code(dataSet, "Measure Type", CodeLists().clMeasureTypes);
    Code(dataSet, "System Of Measure", CodeLists().clSystemsOfMeasure);
    Empty(dataSet, {"Smaller Unit", "Larger Unit", "Equivalent Metric Unit", "Equivalent US Unit",
                    "Equivalent Imperial Unit", "Equivalent Avoir du Pois"});
}

void NewRecordDefaults::SuppliersAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Supplier Short Name", "Company Name", "Address", "Salesperson", "Accounting Contact", "Notes"});
}

void NewRecordDefaults::IngredientsAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Ingredient Short Name", "Name"});
    Code(dataSet, "Ingredient Type", CodeLists().clIngredientTypes);
    Zero(dataSet, {"Cost", "Costing Qty"});
    Empty(dataSet, {"Costing UOM"});
    Zero(dataSet, {"Case Size Qty"});
    Empty(dataSet, {"Case Size UOM"});
    // New recipe lines start with the same 100 in "Scale Factor". The two literals are separate,
    // so changing one leaves the other as it was.
    Set(dataSet, "Default Scale Factor", 100);
    Empty(dataSet, {"Preparation Notes", "Notes", "Primary Supplier", "Secondary Supplier", "Primary Supplier No",
                    "Secondary Supplier No"});
    EquivalentMeasures(dataSet);
    Format(dataSet, {"NameFmt", "Preparation NotesFmt"});
}

void NewRecordDefaults::RecipesAssignDefaults(moxTable& dataSet)
{
    TCodeLists& lists = CodeLists();
    const VelmoraGlobals& site = Site();
    Empty(dataSet, {"Recipe Short Name", "Title", "Description"});
    Code(dataSet, "Recipe Type", lists.clRecipeTypes);
    Code(dataSet, "Recipe Category", lists.clRecipeCategory);
    Code(dataSet, "Shipping Method", lists.clRecipeShipCodes);
    Zero(dataSet, {"Yield Quantity"});
    // Together with the unit below, a new recipe's serving size reads 1 serving, while its yield
    // stays at 0. Code that divides by the yield must allow for that 0.
    Set(dataSet, "Serving Size Qty", 1);
    Set(dataSet, "Serving Size UOM", "serving");
    // The three allowances are copies of the site settings, so changing a setting affects recipes
    // created afterwards and not those already stored.
    Set(dataSet, "Allowance Spice", site.RecipeSpiceAllowance);
    Set(dataSet, "Allowance Garnish", site.RecipeGarnishAllowance);
    Set(dataSet, "Allowance Other", site.RecipeOtherAllowance);
    Zero(dataSet, {"Cost Total", "Cost Per Serving", "Cost Per Serve UOM"});
    Empty(dataSet, {"Assembly Instructions", "Equipment Requirements", "Notes", "Origin"});
    EquivalentMeasures(dataSet);
}

void NewRecordDefaults::RecipeLinesAssignDefaults(moxTable& dataSet)
{
    // Owner, sequence and line type all start at 0; the caller places the line in its recipe after
    // this call.
    Zero(dataSet, {"Owner Transaction Number", "Sequence Number", "Line Type"});
    Empty(dataSet, {"Line Title", "Ingredient Short Name", "Sub-Recipe Short Name"});
    Zero(dataSet, {"Use Quantity"});
    Empty(dataSet, {"Use UOM"});
    Zero(dataSet, {"Cost Per UOM", "Cost Extended"});
    Empty(dataSet, {"Preparation Notes"});
    Set(dataSet, "Scale Factor", 100);
    Format(dataSet, {"Line TitleFmt", "Preparation NotesFmt"});
}

void NewRecordDefaults::EventBarsAssignDefaults(moxTable& dataSet)
{
    const VelmoraGlobals& site = Site();
    Zero(dataSet, {"Order Number", "Bar Number"});
    // Taken from the same list as the "Bar" field of an order, so the codes of the two can be
    // compared.
    Code(dataSet, "Bar Type", CodeLists().clBarTypes);
    Empty(dataSet, {"Description"});
    Null(dataSet, "Function Date");
    Zero(dataSet, {"Room Facility"});
    Empty(dataSet, {"Room Short Name"});
    Zero(dataSet, {"Bar Set-Up Time", "Bar Service Time", "Bar Close Time"});
    Empty(dataSet, {"Bartender"});
    Zero(dataSet, {"Expected Guests"});
    Code(dataSet, "Price List", CodeLists().clPriceList);
    Empty(dataSet, {"Notes"});
    Zero(dataSet, {"Customer Number"});
    Empty(dataSet, {"Company Name"});
    Set(dataSet, "Charge Corkage", site.ChargeCorkageFee);
    // The fee is filled in whatever the charge flag above says, so a bar that starts without
    // corkage already has an amount if the flag is switched on.
    Set(dataSet, "Corkage Fee", site.DefaultCorkageFee);
    Zero(dataSet, {"Total Corkage Bottles", "Total Corkage Fees", "Total Sales", "Total Costs"});
    Bytes(dataSet, "Sales", ZeroAmounts());
    Bytes(dataSet, "Costs", ZeroAmounts());
}

// Money, registers and others.

void NewRecordDefaults::DepositsAssignDefaults(moxTable& dataSet)
{
    Zero(dataSet, {"Order Number"});
    Null(dataSet, "Deposit Date");
    Empty(dataSet, {"Company Name"});
    Zero(dataSet, {"Amount"});
    Set(dataSet, "Locked", false);
}

void NewRecordDefaults::SalesCreditsAssignDefaults(moxTable& dataSet)
{
    // The credit number is the one field set here; every other field of the row stays as the
    // insert left it.
    Zero(dataSet, {"Credit Number"});
}

void NewRecordDefaults::OrderRegisterAssignDefaults(moxTable& dataSet)
{
    // "Void Reason" is a plain 0 in the order and quote registers, whereas the room book register
    // starts with the default code of the void reasons list.
    Zero(dataSet, {"State", "Void Reason"});
    Empty(dataSet, {"Void Notes"});
    Zero(dataSet, {"Invoice Number"});
    Null(dataSet, "Invoice Date");
}

void NewRecordDefaults::QuoteRegisterAssignDefaults(moxTable& dataSet)
{
    Zero(dataSet, {"State", "Void Reason"});
    Empty(dataSet, {"Void Notes"});
}

void NewRecordDefaults::RoomBookRegisterAssignDefaults(moxTable& dataSet)
{
    // This row starts with a real reason code although it is not voided, so "Voided" below, not
    // the reason, tells whether the entry is void.
    Code(dataSet, "Void Reason", CodeLists().clVoidReasons);
    Empty(dataSet, {"Void Notes"});
    Set(dataSet, "Voided", false);
}

void NewRecordDefaults::ReportLayoutsAssignDefaults(moxTable& dataSet)
{
    Empty(dataSet, {"Report Class", "Report Name", "Report Layout", "Report Description"});
    Set(dataSet, "Copies", 1);
    Set(dataSet, "Read Only", false);
    Empty(dataSet, {"Unique Name"});
}

// Takes the base table type and writes through the fields directly instead of using the helpers
// above. The results differ too: texts are cleared, and dates and times get 0.0.
void NewRecordDefaults::SpecialEventsBeforeInsert(vdb::Table& dataSet)
{
    dataSet.FieldByName(QStringLiteral("Event Number")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Customer Number")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Company Name")).Clear();
    dataSet.FieldByName(QStringLiteral("Event Type")).SetAsInteger(0);
    dataSet.FieldByName(QStringLiteral("Event Name")).Clear();
    // A 0.0 is a stored value, unlike the cleared dates of the other tables, so a test for null
    // does not find an event without a day.
    dataSet.FieldByName(QStringLiteral("Date")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Event Notes")).Clear();
    dataSet.FieldByName(QStringLiteral("Time In")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Time Out")).SetAsDateTime(0.0);
    dataSet.FieldByName(QStringLiteral("Guests")).SetAsInteger(0);
}

} // namespace vcore
