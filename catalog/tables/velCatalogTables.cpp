/*
 * Builds the schema descriptions of the catalog and production tables: file name, purpose, fields,
 * primary key and secondary indexes. Each table has a function that returns its vdb::TableDef by
 * value, and smaller helpers return the field lists and index definitions that several tables have
 * in common. Join puts the field groups together in the order written. CatalogTables() calls the
 * table functions once and hands out the same constant list from then on. Keys and indexes name
 * their fields as plain strings, and nothing here compares them with the field lists, so a renamed
 * field has to be changed in both.
 */
#include "catalog/tables/velCatalogTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// Used for a unit's own name and for the columns in other tables that hold a unit's name, so a
// name that fits in UnitsOfMeasure fits wherever it is copied. Changing it alters the ingredient,
// recipe, catalog and ingredient requirement tables as well.
constexpr int UnitNameWidth = 20;

// Serves tables whose primary key already is the transaction number and also tables keyed by
// something else, such as TemplateDetails and TaxDefinitions. The recipe costing selects this
// index by its name, so the name is part of what other code relies on.
vdb::IndexDef ByTransactionNumber()
{
    return {.name = "by Transaction Number", .fields = {"Transaction Number"}};
}
// Leaves caseInsensitive unset, whereas Catalog indexes the same field through NameIgnoringCase.
// The requirement tables have an index of this name too, but with the run in front; see
// RunByCatalogShortName().
vdb::IndexDef ByCatalogShortName()
{
    return {.name = "by Catalog Short Name", .fields = {"Catalog Short Name"}};
}

// Short names are typed in any letter case and found in any.
vdb::IndexDef NameIgnoringCase(const char* name, const char* field)
{
    return {.name = name, .fields = {field}, .caseInsensitive = true};
}

// Tags the rows of a work table with the report run they belong to, so that several runs can keep
// their rows in the same table at once.
std::vector<vdb::FieldDef> RunId()
{
    return {{"Run Id", Integer}};
}

// "Equivalent Counts Qty" / "Equivalent Counts UOM" and the same for volume, weight and length.
std::vector<vdb::FieldDef> EquivalentMeasures()
{
    std::vector<vdb::FieldDef> fields;
    // The recipe costing builds the same field names from the same four words, so a word changed
    // here must be changed there too. The loop yields eight fields, for each measure a Float
    // quantity followed by the name of its unit.
    for (const char* measure : {"Counts", "Volume", "Weight", "Length"}) {
        fields.push_back({QString("Equivalent %1 Qty").arg(measure), Float});
        fields.push_back({QString("Equivalent %1 UOM").arg(measure), String, UnitNameWidth});
    }
    return fields;
}

// "Base Units" is the factor that turns a quantity of the unit into base units of its "Measure
// Type": with 16 stored, 2 of the unit count as 32. The costing treats a unit with either field
// empty as unknown. The smaller, larger and equivalent units are held by name, not by transaction
// number, so renaming a unit means following those names as well.
vdb::TableDef UnitsOfMeasure()
{
    return {.fileName = "UnitsOfMeasure.DB",
            .subsystem = "catalog",
            .purpose = "units of measure with their base units and neighbouring and equivalent units",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Unit Name", String, UnitNameWidth},
                             {"Measure Type", SmallInt},
                             {"System Of Measure", SmallInt},
                             {"Base Units", Float},
                             {"Smaller Unit", String, UnitNameWidth},
                             {"Larger Unit", String, UnitNameWidth},
                             {"Equivalent Metric Unit", String, UnitNameWidth},
                             {"Equivalent US Unit", String, UnitNameWidth},
                             {"Equivalent Imperial Unit", String, UnitNameWidth},
                             {"Equivalent Avoir du Pois", String, UnitNameWidth}},
                            FormattedText("Notes"),
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by System Of Measure", .fields = {"System Of Measure", "Unit Name"}},
                        {.name = "by Measure Type", .fields = {"Measure Type", "Unit Name"}},
                        NameIgnoringCase("by Unit Name", "Unit Name")}};
}

// "Cost" is the price of "Costing Qty" of "Costing UOM"; when that unit is CASE, the case size
// fields tell what one case holds. The equivalent measures let the costing cross from one kind of
// measure to another, for example when an ingredient is bought by weight and used by volume.
// Recipe lines point here by short name, while the primary key is the transaction number.
vdb::TableDef Ingredients()
{
    return {.fileName = "Ingredients.DB",
            .subsystem = "catalog",
            .purpose = "purchased ingredients with their cost, case size, suppliers and equivalent measures",
            .fields = Join({{{"Transaction Number", Integer}, {"Ingredient Short Name", String, ShortNameWidth}},
                            FormattedText("Name"),
                            {{"Ingredient Type", SmallInt},
                             {"Cost", Currency},
                             {"Costing Qty", Float},
                             {"Costing UOM", String, UnitNameWidth},
                             {"Case Size Qty", Float},
                             {"Case Size UOM", String, UnitNameWidth},
                             {"Default Scale Factor", Currency}},
                            FormattedText("Preparation Notes"),
                            FormattedText("Notes"),
                            {{"Primary Supplier", String, ShortNameWidth},
                             {"Secondary Supplier", String, ShortNameWidth},
                             {"Primary Supplier No", String, ReferenceWidth},
                             {"Secondary Supplier No", String, ReferenceWidth}},
                            EquivalentMeasures(),
                            {{"External Id", String, ReferenceWidth}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Primary Supplier", .fields = {"Primary Supplier"}},
                        {.name = "by Secondary Supplier", .fields = {"Secondary Supplier"}},
                        {.name = "by Ingredient Type", .fields = {"Ingredient Type", "Ingredient Short Name"}},
                        NameIgnoringCase("by Ingredient Short Name", "Ingredient Short Name")}};
}

// Shared by RecipeHeaders and RecipeHeadersScaled, so a field added here reaches the scaled copies
// too. The allowances are percentages of the summed line costs and the matching cost fields hold
// the amounts: lines of 20.00 with an "Allowance Spice" of 5 give a "Cost Spice" of 1.00. "Cost
// Total" is the lines plus all three amounts. The costing code writes these cost fields, so a
// value put there by hand lasts until the next re-totalling.
std::vector<vdb::FieldDef> RecipeHeaderFields()
{
    return Join({{{"Transaction Number", Integer},
                  {"Recipe Short Name", String, ShortNameWidth},
                  {"Title", String, TitleWidth},
                  {"Description", Memo},
                  {"Recipe Type", SmallInt},
                  {"Recipe Category", SmallInt},
                  {"Shipping Method", SmallInt},
                  {"Yield Quantity", Float},
                  {"Serving Size Qty", Float},
                  {"Serving Size UOM", String, UnitNameWidth},
                  {"Allowance Spice", Currency},
                  {"Allowance Garnish", Currency},
                  {"Allowance Other", Currency},
                  {"Cost Spice", Currency},
                  {"Cost Garnish", Currency},
                  {"Cost Other", Currency},
                  {"Cost Total", Currency},
                  {"Cost Per Serving", Currency},
                  {"Cost Per Serve UOM", Currency},
                  {"Assembly Instructions", Memo},
                  {"Equipment Requirements", Memo},
                  {"Notes", Memo},
                  {"Origin", Memo}},
                 EquivalentMeasures(),
                 AuditFields()});
}

// Shared by RecipeLines and RecipeLinesScaled. "Owner Transaction Number" holds the "Transaction
// Number" of the recipe the line belongs to. "Cost Extended" is the cost of the whole "Use
// Quantity", and "Cost Per UOM" is that amount divided by the quantity, so the two have to be
// written together.
std::vector<vdb::FieldDef> RecipeLineFields()
{
    return Join({{{"Transaction Number", Integer},
                  {"Owner Transaction Number", Integer},
                  {"Sequence Number", Integer},
                  {"Line Type", Integer}},
                 FormattedText("Line Title"),
                 {{"Ingredient Short Name", String, ShortNameWidth},
                  {"Sub-Recipe Short Name", String, ShortNameWidth},
                  {"Use Quantity", Float},
                  {"Use UOM", String, UnitNameWidth},
                  {"Cost Per UOM", Currency},
                  {"Cost Extended", Currency},
                  {"Scale Factor", Currency}},
                 FormattedText("Preparation Notes"),
                 AuditFields()});
}

// "by Transaction Number" covers the same field as the primary key but can be selected by name,
// which the costing does before it looks up the recipe that owns a line. "by Type & Short Name"
// lists the recipes of one type in name order.
vdb::TableDef RecipeHeaders()
{
    return {.fileName = "RecipeHeaders.DB",
            .subsystem = "catalog",
            .purpose = "recipes with their yield, serving size, allowances and costs",
            .fields = RecipeHeaderFields(),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByTransactionNumber(),
                        {.name = "by Type & Short Name", .fields = {"Recipe Type", "Recipe Short Name"}},
                        NameIgnoringCase("by Recipe Short Name", "Recipe Short Name")}};
}

// The key keeps the lines of a recipe together and in sequence, so a range on the owner number
// alone reads one whole recipe in order. The two name indexes work the other way round: they lead
// from an ingredient or a sub-recipe to the lines that use it, whichever recipes those belong to.
vdb::TableDef RecipeLines()
{
    return {.fileName = "RecipeLines.DB",
            .subsystem = "catalog",
            .purpose = "ordered ingredient, sub-recipe and comment lines of a recipe",
            .fields = RecipeLineFields(),
            .primaryKey = {"Owner Transaction Number", "Sequence Number"},
            .indexes = {NameIgnoringCase("by Ingredient Short Name", "Ingredient Short Name"),
                        NameIgnoringCase("by Sub-Recipe Short Name", "Sub-Recipe Short Name")}};
}

// With "Run Id" in front of the key, the copies made for one run lie together and can be ranged
// on. A recipe may be copied once per run: recipe 12 can stand under runs 5 and 6, but not twice
// under run 5.
vdb::TableDef RecipeHeadersScaled()
{
    return {.fileName = "RecipeHeadersScaled.DB",
            .subsystem = "catalog",
            .purpose = "scaled copies of recipes while a recipe report run prints",
            // "Session Id" names the printing program, so a later run can clear the rows of one
            // that died mid-print.
            .fields = Join({RecipeHeaderFields(), RunId(), {{"Session Id", String, 32}}}),
            .primaryKey = {"Run Id", "Transaction Number"},
            .indexes = {}};
}

// Has the run but no "Session Id", so the lines left by a session are found through the run ids in
// its RecipeHeadersScaled rows. Clean-up that removes the headers first loses that way to the
// lines.
vdb::TableDef RecipeLinesScaled()
{
    return {.fileName = "RecipeLinesScaled.DB",
            .subsystem = "catalog",
            .purpose = "scaled copies of recipe lines while a recipe report run prints",
            .fields = Join({RecipeLineFields(), RunId()}),
            .primaryKey = {"Run Id", "Owner Transaction Number", "Sequence Number"},
            .indexes = {}};
}

// The supplier columns of Ingredients are as wide as "Supplier Short Name", so a short name that
// fits here fits there. The index on it ignores letter case, while the one on "Company Name" does
// not ask for that.
vdb::TableDef Suppliers()
{
    return {.fileName = "Suppliers.db",
            .subsystem = "catalog",
            .purpose = "suppliers of ingredients",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Supplier Short Name", String, ShortNameWidth},
                             {"Company Name", String, NameWidth},
                             {"Address", Memo},
                             {"Salesperson", String, NameWidth},
                             {"Accounting Contact", String, NameWidth}},
                            FormattedText("Notes"),
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Company Name", .fields = {"Company Name"}},
                        NameIgnoringCase("by Supplier Short Name", "Supplier Short Name")}};
}

// Shared by the current, register and history headers. The register and the history add their own
// fields behind these, so the common columns stay the same in all three and a bar can be copied
// across field by field. The room is held both as a number and as a short name, and code that
// changes one has to keep the other in step.
std::vector<vdb::FieldDef> EventBarHeaderFields()
{
    return Join(
        {{{"Transaction Number", Integer}, {"Bar Number", Integer}, {"Order Number", Integer}, {"Bar Type", SmallInt}},
         FormattedText("Description"),
         {{"Function Date", Date},
          {"Room Facility", Integer},
          {"Room Short Name", String, ShortNameWidth},
          {"Bar Set-Up Time", Time},
          {"Bar Service Time", Time},
          {"Bar Close Time", Time},
          {"Bartender", String, NameWidth},
          {"Expected Guests", Integer},
          {"Price List", SmallInt}},
         FormattedText("Notes"),
         {{"Customer Number", Integer},
          {"Company Name", String, NameWidth},
          {"Charge Corkage", Boolean},
          {"Corkage Fee", Currency},
          {"Total Corkage Bottles", Integer},
          {"Total Corkage Fees", Currency},
          {"Total Sales", Currency},
          {"Total Costs", Currency},
          {"Sales", Blob},
          {"Costs", Blob}},
         AuditFields()});
}

// Shared by EventBarDetailLines and its register. The quantities are Currency, as in templates and
// catalog items, whereas recipe quantities are Float. The sales and costs distributions are Memo
// here but Blob in TemplateDetails and Catalog, so code that moves them between these tables must
// allow for the different field types.
std::vector<vdb::FieldDef> EventBarLineFields()
{
    return Join({{{"Transaction Number", Integer},
                  {"Owner Transaction Number", Integer},
                  {"Sequence Number", Integer},
                  {"Catalog Short Name", String, ShortNameWidth}},
                 FormattedText("Title"),
                 FormattedText("Description"),
                 {{"Quantity Start", Currency},    {"Quantity Add", Currency},
                  {"Quantity Close", Currency},    {"Quantity Consumed", Currency},
                  {"Guest Multiplier", Currency},  {"Guest Multiplier Rounding", SmallInt},
                  {"Unit Price", Currency},        {"Unit Cost", Currency},
                  {"Extended Price", Currency},    {"Extended Cost", Currency},
                  {"Charge Corkage", Boolean},     {"Sales Category", SmallInt},
                  {"Item Type", SmallInt},         {"Work Order Category", SmallInt},
                  {"Contract Category", SmallInt}, {"Tax 1 Category", SmallInt},
                  {"Tax 2 Category", SmallInt},    {"Calculate Service Charge", Boolean},
                  {"Synchronize", Boolean},        {"Sales Distribution", Memo},
                  {"Costs Distribution", Memo},    {"Template Transaction No", Integer}},
                 PrintOnFlags(),
                 AuditFields()});
}

// Orders bars by day and, within a day, by set-up time, so a range on the date alone gives that
// day's bars in the order they are set up. The current and the register headers share it.
vdb::IndexDef ByDateAndSetupTime()
{
    return {.name = "by Date & Setup time", .fields = {"Function Date", "Bar Set-Up Time"}};
}
// Shared by the current and the history headers; the register has no index on the room.
vdb::IndexDef ByRoomShortName()
{
    return {.name = "by Room Short Name", .fields = {"Room Short Name"}};
}

// Of the three header tables, this one alone has indexes on the order number and on the bar type.
// It has no "State" field either, which the register and the history add, so code meant for all
// three cannot count on finding that field.
vdb::TableDef EventBarHeaders()
{
    return {.fileName = "EventBarHeaders.DB",
            .subsystem = "catalog",
            .purpose = "current (unposted) event bars of orders with their corkage and totals",
            .fields = EventBarHeaderFields(),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Bar Type & Date", .fields = {"Bar Type", "Function Date"}},
                        ByDateAndSetupTime(),
                        {.name = "by Order Number", .fields = {"Order Number"}},
                        ByTransactionNumber(),
                        ByRoomShortName()}};
}

vdb::TableDef EventBarDetailLines()
{
    return {.fileName = "EventBarDetailLines.DB",
            .subsystem = "catalog",
            .purpose = "ordered lines of the current event bars with their stock counts",
            .fields = EventBarLineFields(),
            .primaryKey = {"Owner Transaction Number", "Sequence Number"},
            .indexes = {ByCatalogShortName()}};
}

// The bar's transaction number is the whole key, so the mirror holds one row per bar: saving a bar
// again has to update its row, since inserting a second one would break the key.
vdb::TableDef EventBarHeadersRegister()
{
    return {.fileName = "EventBarHeadersRegister.DB",
            .subsystem = "catalog",
            .purpose = "mirror of every event bar ever saved, with its state",
            .fields = Join({EventBarHeaderFields(), {{"State", Integer}}}),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByTransactionNumber(), ByDateAndSetupTime()}};
}

vdb::TableDef EventBarDetailLinesRegister()
{
    // The transaction number ends the key so that mirror writes never collide on a renumbering.
    return {.fileName = "EventBarDetailLinesRegister.DB",
            .subsystem = "catalog",
            .purpose = "mirror of every event bar line ever saved",
            .fields = EventBarLineFields(),
            .primaryKey = {"Owner Transaction Number", "Sequence Number", "Transaction Number"},
            .indexes = {}};
}

// Adds the posting date to the "State" that the register has too. Its one index is on the room, so
// finding posted bars by order number or date has no index to lean on.
vdb::TableDef EventBarHeadersHistory()
{
    return {.fileName = "EventBarHeadersHistory.DB",
            .subsystem = "catalog",
            .purpose = "posted event bars",
            .fields = Join({EventBarHeaderFields(), {{"State", Integer}, {"Posted Date", Date}}}),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByRoomShortName()}};
}

// The index starts with the template type, so it serves a search for a name within a known type
// and lists the templates of that type by name. TemplateDetails refers to a nested template by its
// short name, not by its transaction number.
vdb::TableDef TemplateHeaders()
{
    return {.fileName = "TemplateHeaders.DB",
            .subsystem = "catalog",
            .purpose = "templates (menus and packages) with their package pricing",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Template Short Name", String, ShortNameWidth},
                             {"Title", String, TitleWidth}},
                            FormattedText("Description"),
                            {{"Template Type", SmallInt},
                             {"Show In Pick List", Boolean},
                             {"Package Pricing", Integer},
                             {"Package Prices", Blob}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Type and Name", .fields = {"Template Type", "Template Short Name"}}}};
}

// The indexes on the catalog item and on the sub-template answer the reverse question: which
// templates use a given item or include a given template. That is what a rename has to follow,
// because both are held by name. The transaction number is not in the primary key, so its own
// index is the direct way to a single line.
vdb::TableDef TemplateDetails()
{
    return {
        .fileName = "TemplateDetails.DB",
        .subsystem = "catalog",
        .purpose = "ordered lines of a template: direct lines, catalog items and sub-templates",
        .fields = Join(
            {{{"Transaction Number", Integer},
              {"Owner Transaction Number", Integer},
              {"Sequence Number", Integer},
              {"Line Type", SmallInt}},
             FormattedText("Title"),
             FormattedText("Description"),
             {{"Work Order Note", Memo},
              {"Catalog Short Name", String, ShortNameWidth},
              {"Sub Template Short Name", String, ShortNameWidth},
              {"Item Type", SmallInt},
              {"Contract Category", SmallInt},
              {"Work Order Category", SmallInt},
              {"Sales Category", SmallInt},
              {"Tax 1 Category", SmallInt},
              {"Tax 2 Category", SmallInt},
              {"Quantity", Currency},
              {"Guest Multiplier", Currency},
              {"Guest Multiplier Rounding", SmallInt},
              {"Include In Gratuity", Boolean},
              {"Add To Price Per Person", Boolean},
              {"Suppress Price/Quantity", Boolean},
              {"Use Formula", Boolean}},
             PrintOnFlags(),
             {{"Prices", Blob}, {"Unit Cost", Currency}, {"Sales Distribution", Blob}, {"Costs Distribution", Blob}},
             AuditFields()}),
        .primaryKey = {"Owner Transaction Number", "Sequence Number"},
        .indexes = {ByCatalogShortName(),
                    {.name = "by Sub Template Name", .fields = {"Sub Template Short Name"}},
                    ByTransactionNumber()}};
}

// Keyed by the number of the price list, with no transaction number, so a list has one definition
// at a time and an earlier one is overwritten, not kept beside it.
vdb::TableDef PriceListDefinitions()
{
    return {.fileName = "PriceListDefinitions.db",
            .subsystem = "catalog",
            .purpose = "how each of the twenty price lists computes its prices",
            .fields = Join({{{"Price List Number", Integer},
                             {"Name", String, NameWidth},
                             {"Method Of Calculation", SmallInt},
                             {"Method Of Rounding", SmallInt},
                             {"Based On", Integer},
                             {"Percentage", Currency},
                             {"Premium", Currency}},
                            FormattedText("Note"),
                            AuditFields()}),
            .primaryKey = {"Price List Number"},
            .indexes = {}};
}

// The recipe name, quantity and unit tie an item to a recipe. When that recipe's cost changes, the
// costing finds the items through "by Recipe Short Name" and rewrites "Unit Cost" as the cost of
// the stated quantity; an item whose quantity or unit is empty keeps the cost it has. "Prices" is
// one Blob for all price lists, so no index or range can reach a single price.
vdb::TableDef Catalog()
{
    return {.fileName = "Catalog.DB",
            .subsystem = "catalog",
            .purpose = "catalog items with their prices per price list, categories and recipe",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Catalog Short Name", String, ShortNameWidth},
                             {"External Id", String, ReferenceWidth}},
                            FormattedText("Title"),
                            {{"TitleString", String, TitleWidth}},
                            FormattedText("Description"),
                            {{"Work Order Note", Memo},
                             {"Item Type", SmallInt},
                             {"Contract Category", SmallInt},
                             {"Work Order Category", SmallInt},
                             {"Sales Category", SmallInt},
                             {"Tax 1 Category", SmallInt},
                             {"Tax 2 Category", SmallInt},
                             {"Default Quantity", Currency},
                             {"Default Guest Multiplier", Currency},
                             {"Default Guest Mult Round", SmallInt},
                             {"Minimum Order Quantity", Currency},
                             {"Unit Cost", Currency},
                             {"Prices", Blob},
                             {"Apply Service Charge", Boolean},
                             {"Add To Price Per Person", Boolean},
                             {"Suppress Price/Quantity", Boolean},
                             {"Use Formula", Boolean}},
                            PrintOnFlags(),
                            {{"Recipe Short Name", String, ShortNameWidth},
                             {"Recipe Quantity", Float},
                             {"Recipe Quantity UOM", String, UnitNameWidth},
                             {"Is Controlled Item", Boolean},
                             {"Synchronize", Boolean},
                             {"Returnable Item", Boolean},
                             {"Sales Distribution", Blob},
                             {"Costs Distribution", Blob}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {NameIgnoringCase("by Short Name", "Catalog Short Name"),
                        {.name = "by Item Type", .fields = {"Item Type", "Catalog Short Name"}},
                        NameIgnoringCase("by Recipe Short Name", "Recipe Short Name")}};
}

// The effective date is the key, so a date has at most one row. The descending index suits a
// search for the rates in force on a day, which is the newest row not later than that day: with
// rows for 1 January and 1 July, 15 March takes the January row.
vdb::TableDef TaxDefinitions()
{
    // Gives ten columns, "Tax 1 Rate 0" to "Tax 1 Rate 4" and then the same five for tax 2. Each
    // arg() call fills the lowest-numbered marker still left, so the tax has to be passed before
    // the rate.
    std::vector<vdb::FieldDef> rates;
    for (int tax = 1; tax <= 2; ++tax)
        for (int rate = 0; rate <= 4; ++rate)
            rates.push_back({QString("Tax %1 Rate %2").arg(tax).arg(rate), Currency});
    return {.fileName = "TaxDefinitions.DB",
            .subsystem = "catalog",
            .purpose = "tax and gratuity rates in force from an effective date",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Effective Date", Date},
                             {"Locked", Boolean},
                             {"Tax 1 Enabled", Boolean},
                             {"Tax 2 Enabled", Boolean}},
                            rates,
                            {{"Tax 1 Print Registration", Boolean},
                             {"Tax 2 Print Registration", Boolean},
                             {"Tax 2 Calc Method", Boolean},
                             {"Site Gratuity Rate", Currency},
                             {"Gratuity Tax 1 Rate", Integer},
                             {"Gratuity Tax 2 Rate", Integer}},
                            AuditFields()}),
            .primaryKey = {"Effective Date"},
            .indexes = {{.name = "by Reverse Effective Date", .fields = {"Effective Date"}, .descending = true},
                        ByTransactionNumber()}};
}

// Shared by the weekly and the period table, so both end in the same total columns. The quantity
// and the percentage are Float and the amounts Currency.
std::vector<vdb::FieldDef> ItemRequirementTotals()
{
    return {{"Quantity Total", Float},
            {"Sales Total", Currency},
            {"Costs Total", Currency},
            {"Average Unit Price Total", Currency},
            {"Product Cost % Total", Float}};
}

// Shared by the weekly and the period table. Categories, texts and room stand in the row itself,
// so a report can sort, group and print from this table alone. "Title" and "Description" are
// single Memo fields here, while the catalog and template tables declare them through
// FormattedText.
std::vector<vdb::FieldDef> ItemRequirementLineFields()
{
    return {{"Order Number", Integer},
            {"Item Type", SmallInt},
            {"Contract Category", SmallInt},
            {"Work Order Category", SmallInt},
            {"Sales Category", SmallInt},
            {"Has Recipe", Boolean},
            {"Catalog Short Name", String, ShortNameWidth},
            {"Title", Memo},
            {"Description", Memo},
            {"Room Facility", Integer},
            {"Room Short Name", String, ShortNameWidth}};
}

// Rows of a run in insertion order; every index leads with "Run Id" so a range selects one run.
vdb::IndexDef RunByCatalogShortName()
{
    // Has the same name as the index from ByCatalogShortName() but one more field in front, so a
    // search written for that index does not fit this one. No table uses both.
    return {.name = "by Catalog Short Name", .fields = {"Run Id", "Catalog Short Name"}};
}

// Has no primary key, because an item can occur on many detail lines of a run and each line keeps
// a row of its own. Nothing stops a line from being written twice, so the code that fills the
// table has to write each line once.
vdb::TableDef WeeklyItemRequirements()
{
    // Kept as two lists because the dates go before the item fields and the daily figures after
    // them. One loop fills both, giving 7 dates and 35 figures.
    std::vector<vdb::FieldDef> dates;
    std::vector<vdb::FieldDef> days;
    for (int day = 1; day <= 7; ++day) {
        dates.push_back({QString("Date Day %1").arg(day), Date});
        days.push_back({QString("Quantity Day %1").arg(day), Float});
        days.push_back({QString("Sales Day %1").arg(day), Currency});
        days.push_back({QString("Costs Day %1").arg(day), Currency});
        days.push_back({QString("Average Unit Price Day %1").arg(day), Currency});
        // The first percent sign is followed by a space, so arg() leaves it as text and replaces
        // only %1: day 3 becomes "Product Cost % Day 3".
        days.push_back({QString("Product Cost % Day %1").arg(day), Float});
    }
    return {.fileName = "WeeklyItemRequirements.DB",
            .subsystem = "catalog",
            .purpose = "catalog item requirements of a week, one row per detail line of a report run",
            .fields = Join({RunId(), dates, ItemRequirementLineFields(), days, ItemRequirementTotals()}),
            .primaryKey = {},
            .indexes = {RunByCatalogShortName()}};
}

// Has the same run, line and total columns as the weekly table and leaves out the columns per day.
// It has no primary key either, so filling it again under the same run id adds rows and does not
// replace the earlier ones.
vdb::TableDef PeriodItemRequirements()
{
    return {.fileName = "PeriodItemRequirements.DB",
            .subsystem = "catalog",
            .purpose = "catalog item requirements of a period, one row per detail line of a report run",
            .fields = Join({RunId(), ItemRequirementLineFields(), ItemRequirementTotals()}),
            .primaryKey = {},
            .indexes = {RunByCatalogShortName()}};
}

// Unlike the weekly and period tables, this one holds one row per ingredient and run. The code
// that fills it has to add each further need to the row already there: 3 for one order and 2 for
// another must end up as a single row of 5.
vdb::TableDef IngredientRequirements()
{
    return {.fileName = "IngredientRequirements.db",
            .subsystem = "catalog",
            .purpose = "ingredient quantities and costs that the orders of a period need, per report run",
            .fields = Join({RunId(),
                            {{"Ingredient Short Name", String, ShortNameWidth}},
                            FormattedText("Ingredient Title"),
                            {{"Ingredient Type", SmallInt},
                             {"Base UOM", String, UnitNameWidth},
                             {"Base Quantity", Float},
                             {"Purchase UOM", String, UnitNameWidth},
                             {"Purchase Quantity", Float},
                             {"Cost", Currency}}}),
            .primaryKey = {"Run Id", "Ingredient Short Name"},
            .indexes = {}};
}

} // namespace

// A new table needs its own function above and an entry in this list; without the entry, callers
// never see it.
const std::vector<vdb::TableDef>& CatalogTables()
{
    // Built by the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const std::vector<vdb::TableDef> tables{Catalog(),
                                                   TemplateHeaders(),
                                                   TemplateDetails(),
                                                   PriceListDefinitions(),
                                                   TaxDefinitions(),
                                                   UnitsOfMeasure(),
                                                   Ingredients(),
                                                   RecipeHeaders(),
                                                   RecipeLines(),
                                                   Suppliers(),
                                                   EventBarHeaders(),
                                                   EventBarDetailLines(),
                                                   EventBarHeadersRegister(),
                                                   EventBarDetailLinesRegister(),
                                                   EventBarHeadersHistory(),
                                                   RecipeHeadersScaled(),
                                                   RecipeLinesScaled(),
                                                   WeeklyItemRequirements(),
                                                   PeriodItemRequirements(),
                                                   IngredientRequirements()};
    return tables;
}
