/*
 * Holds the program's shipped report setup as lists in code and writes the missing part of it to
 * the site's tables. Three lists cover the layouts, the data views those layouts read and the
 * fields printed through code lists; each is built on first use and then shared unchanged. For
 * layouts and data views the writer first collects the report classes that already have rows, then
 * appends the shipped rows of the others, so a class with rows is left alone. Coded fields are
 * checked one by one. A layout's text comes from a resource or from a builder that runs as its row
 * is written.
 */
#include "reporting/engine/velReportDefaults.h"

#include "components/data/mxTable.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "reporting/engine/velOrderDocuments.h"

#include <QFile>
#include <QSet>

#include <tuple>

namespace {

// Reads a layout from the program's Qt resources, which the ":/" prefix addresses. A file that
// does not open throws instead of giving empty text: empty text would be stored as a blank layout,
// and that row would then count as the class's own on the next run.
QByteArray ResourceText(const QString& name)
{
    QFile file(QStringLiteral(":/layouts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The shipped layout " + name.toStdString() + " is missing.");
    return file.readAll();
}

// Gives the text for the "Report Layout" field, whichever way the layout is made. An unset build
// function tests false and selects the resource; a set one wins, even if a resource were named as
// well.
QByteArray LayoutText(const ShippedLayout& shipped)
{
    if (!shipped.build)
        return ResourceText(shipped.resource);
    // The report lives only for this call: the builder fills it, SaveLayout turns it into text,
    // and the text is all that remains. Layouts made in code thus reach the table in the same
    // field as the resource ones.
    vrep::Report report;
    shipped.build(report);
    return vrep::SaveLayout(report);
}

// Wraps the builder in a function that holds the document kind by value, so it stays valid after
// this call and inside the static list. Nothing is laid out until LayoutText calls it, which
// happens only for a row being written.
std::function<void(vrep::Report&)> Document(OrderDocument document)
{
    return [document](vrep::Report& report) { BuildOrderDocumentLayout(document, report); };
}

// The captured kind decides between an order's invoice and a group's invoice, two layouts of the
// one class "Invoice Register".
std::function<void(vrep::Report&)> Invoice(InvoiceDocument document)
{
    return [document](vrep::Report& report) { BuildInvoiceLayout(document, report); };
}

// The open kind serves two classes, "Sales Credits" and "Sales Credit Register"; the issued kind
// serves "Sales Credits History".
std::function<void(vrep::Report&)> Credit(CreditDocument document)
{
    return [document](vrep::Report& report) { BuildCreditLayout(document, report); };
}

// Letter case is ignored, so a stored class "ORDERS" counts as the shipped class "Orders" and
// keeps the shipped rows out.
bool ClassHasRows(moxTable& table, const QString& reportClass)
{
    return table.Locate(QStringLiteral("Report Class"), reportClass, {.caseInsensitive = true});
}

// The classes of the rows that have no row of their own in the table.
template <class Row>
QSet<QString> ClassesWithRows(moxTable& table, const std::vector<Row>& rows)
{
    // Collects the shipped classes that are found in the table, upper-cased so that callers can
    // test a name in one spelling. A class listed several times is looked up each time but held
    // once. Callers must take this set before they append anything: "Stick-On Notes" ships two
    // layouts, and a test made after the first was posted would find the class and skip the
    // second.
    QSet<QString> classes;
    for (const Row& row : rows) {
        if (ClassHasRows(table, row.reportClass))
            classes.insert(row.reportClass.toUpper());
    }
    return classes;
}

} // namespace

// A row gives the class, report name, resource and description; a layout made in code leaves the
// resource empty and adds its builder in last place. Class and report name together form the
// stored unique name, so a pair should not occur twice here. A class may ship several layouts, but
// one added later reaches only tables in which that class has no row yet.
const std::vector<ShippedLayout>& ShippedLayouts()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference and the rows behind it.
    static const std::vector<ShippedLayout> layouts{
        {"ZZSYSTEM", "<EMPTY>", "EmptyTemplate.layout", {}},
        {"Letterheads", "Standard Letterhead", "StandardLetterhead.layout", "The site's name across the top"},
        {"Stick-On Notes", "Notes List", "StickOnNotesList.layout",
         "Every note with its tickle date, subject and text"},
        {"Stick-On Notes", "Note", "StickOnNote.layout", "Each note in full, with its owner and tickle time"},
        {"Orders",
         "Contract",
         {},
         "The client's contract: event, rooms, lines by category, totals, terms and signatures",
         Document(OrderDocument::Contract)},
        {"Orders",
         "Work Order",
         {},
         "The kitchen's lines by work-order category, with quantities and no prices",
         Document(OrderDocument::WorkOrder)},
        {"Quotes",
         "Quote",
         {},
         "The quotation: event, rooms, lines by category, totals and terms",
         Document(OrderDocument::Quote)},
        {"Catalog", "Catalog Items", "Catalog.layout", "Every item by item type, with its categories and unit cost"},
        {"Price Lists", "Price Lists", "PriceLists.layout", "How each price list computes its prices"},
        {"Templates", "Templates", "Templates.layout", "Each template with its lines"},
        {"Tax Definitions", "Tax Definitions", "TaxDefinitions.layout", "The tax and gratuity rates by effective date"},
        {"Ingredients", "Ingredient List", "Ingredients.layout",
         "Each ingredient with its type, cost per costing unit and primary supplier"},
        {"Recipes", "Recipe Card", "Recipes.layout",
         "Each recipe with its yield, ingredients with quantities, units and costs, allowances, instructions and notes"},
        {"Scaled Recipes", "Scaled Recipe Card", "ScaledRecipes.layout",
         "A recipe scaled to the servings asked for, with its scaled quantities and costs"},
        {"Suppliers", "Supplier List", "Suppliers.layout", "Each supplier with its contacts, phone and notes"},
        {"Units Of Measure", "Units Of Measure", "UnitsOfMeasure.layout",
         "Each unit with its type, system, base units and equivalents"},
        {"Clients", "Client List", "Clients.layout", "Each client with its contact, address and phone numbers"},
        {"Client Contacts", "Contacts With Clients", "ClientContacts.layout",
         "The contacts with each client, newest first"},
        {"Mailing Lists", "Mailing List", "MailingListMembers.layout",
         "The members of the mailing lists by company, with contact, address and phone"},
        {"Mailing Lists", "Mailing List Labels", "MailingLabels.layout",
         "Address labels of the members, thirty to a Letter page (2 5/8 by 1 inch)"},
        {"Rooms", "Room List", "Rooms.layout", "The rooms of each facility with their area and rental price"},
        {"Room Book", "Room Bookings", "RoomBook.layout", "The bookings of each day by start time"},
        {"Room Book Register", "Booking Register", "RoomBookRegister.layout",
         "Every booking posted, by day and start time, with its void"},
        {"Room Book Wait List", "Wait List", "RoomBookWaitList.layout", "The wait list by date"},
        {"Special Events", "Special Events", "SpecialEvents.layout", "The special events by date"},
        {"Report Layouts", "Report Layouts", "ReportLayouts.layout", "The layouts of each report class"},
        {"Data Views", "Data Views", "DataViews.layout", "The tables each report class reads"},
        {"Order Register", "Order Register", "OrderRegister.layout", "Every order saved, with its state and total"},
        {"Voided Orders", "Voided Orders", "VoidedOrders.layout", "The voided orders with their void reason"},
        {"Invoiced Orders", "Invoiced Orders", "InvoicedOrders.layout",
         "The invoiced orders with their invoice, total and balance"},
        {"Quote Register", "Quote Register", "QuoteRegister.layout", "Every quote saved, with its state and total"},
        {"Voided Quotes", "Voided Quotes", "VoidedQuotes.layout", "The voided quotes with their void reason"},
        {"Groups", "Group Sheet", "GroupSheet.layout",
         "Each group with its client, days and totals, its contracts, quotes, meeting rooms and guest rooms"},
        {"Groups", "Group List", "GroupList.layout", "The current groups by their first day, with their totals"},
        {"Groups Register", "Group Register", "GroupRegister.layout", "Every group saved, with its state and total"},
        {"Groups History", "Group History", "GroupHistory.layout", "The invoiced groups with their totals"},
        {"Invoice Register",
         "Invoice",
         {},
         "An order's invoice: bill-to, event, lines by category, discounts, service charge and taxes, deposits "
         "applied, balance due and terms",
         Invoice(InvoiceDocument::Order)},
        {"Invoice Register",
         "Invoice For A Group",
         {},
         "A group's invoice: each order with its day, room and lines, then the group's totals, deposits applied "
         "and balance due",
         Invoice(InvoiceDocument::Group)},
        {"Event Bars", "Bar Count Sheet", "EventBarCountSheet.layout",
         "Each current bar with its lines and empty start, additions and closing columns to count into"},
        {"Event Bars", "Pre-Closing Sheet", "EventBarPreClosing.layout",
         "Each current bar with its counts, consumption, prices and totals before it is posted"},
        {"Event Bars Register", "Event Bar Register", "EventBarRegister.layout",
         "Every bar saved, with its state and sales"},
        {"Event Bars History", "Posted Event Bars", "EventBarHistory.layout",
         "The posted bars with their posting date and sales"},
        {"Weekly Item Requirements", "Weekly Item Requirements", "WeeklyItemRequirements.layout",
         "Each item's lines by day of the week, with its totals, average price and cost percentage"},
        {"Period Item Requirements", "Period Item Requirements", "PeriodItemRequirements.layout",
         "Each item's lines over the period, with its totals, average price and cost percentage"},
        {"Ingredient Requirements", "Ingredient Requirements", "IngredientRequirements.layout",
         "Each ingredient the period needs in its base and purchase units, with its cost and the total"},
        {"Deposits", "Deposits", "Deposits.layout",
         "Every deposit by order or group (a group under minus its number), with its amount and whether it is locked"},
        {"Guest Lists", "Seating Chart", "GuestListSeatingChart.layout",
         "Each table of the list with its guests by seat"},
        {"Guest Lists", "Guest List", "GuestListNames.layout",
         "The attending guests in alphabetical order, with their table and seat"},
        {"Guest Lists", "Hosts By Status", "GuestListHosts.layout",
         "The hosts attending, wait listed, cancelled and not shown, each with their guests"},
        {"Aged AR", "Aged Receivables", "AgedAR.layout",
         "Each client's open entries in the four age buckets of the run, with client and grand totals"},
        {"AR Change In Position", "Change In A/R Position", "ARChangeInPosition.layout",
         "The period's sales, receipts and other movements with debit, credit and net, by section and in total"},
        {"AR Statements", "Customer Statements", "ARStatements.layout",
         "Each client's statement: letterhead, address, period, transactions with a running balance, the deposits "
         "and the balance due"},
        {"AR Batch", "A/R Batch", "ARBatch.layout", "The unposted entries by client, with their applications"},
        {"AR Journal", "A/R Journal", "ARJournal.layout",
         "The ledger rows with their applications, and the debit and credit totals"},
        {"Sales Credits",
         "Sales Credit",
         {},
         "An open credit: client, invoice credited, lines printed on credits, service charge, taxes and total",
         Credit(CreditDocument::Open)},
        {"Sales Credits History",
         "Credit Note",
         {},
         "An issued credit note: its issue number and date, client, invoice credited, lines, service charge, taxes "
         "and total",
         Credit(CreditDocument::Issued)},
        {"Sales Credit Register", "Sales Credit Register", "SalesCreditRegister.layout",
         "Every credit saved, with its invoice, state, issue date and total"},
        {"Sales Credit Register",
         "Sales Credit",
         {},
         "One credit of the register, issued or voided, with the lines it keeps",
         Credit(CreditDocument::Open)},
    };
    return layouts;
}

// Describes the tables each class's reports read: one main row of type 1 and, where needed, detail
// rows of type 2 that name an owner pipeline and the owner's linking fields. An owner is pushed
// before the rows that follow it; keep that order when adding rows. Pipeline names are reused
// between classes, as "Client" is, so a row is identified by class and pipeline together.
const std::vector<ShippedDataView>& ShippedDataViews()
{
    // This lambda is called on the spot, and only the first time the function runs. It lets the
    // rows be put together with helpers and loops while the finished list stays const.
    static const std::vector<ShippedDataView> views = [] {
        std::vector<ShippedDataView> rows;
        // Adds the rows of a document class: the header as main table, its client, the rooms
        // booked on its day, the room names, and one lines pipeline for each entry of the list.
        // "Orders" passes two line pipelines and gets 1 + 3 + 2 = 6 rows, "Quotes" passes one and
        // gets 5.
        const auto document = [&rows](const QString& reportClass, const QString& header, const QString& headerTable,
                                      const QStringList& lines) {
            rows.push_back({reportClass, header, headerTable, "by Transaction Number", 1, {}, {}, true});
            // Detail rows stop before the last member, which then keeps its default of false, so
            // the header alone counts as the main data set.
            rows.push_back({reportClass, "Client", "ClientList.DB", {}, 2, header, "Customer Number"});
            // The rooms of the event's day by start time; the documents keep the event's own among them.
            rows.push_back({reportClass, "Rooms", "RoomBook.DB", "by Date and Time", 2, header, "Function Date"});
            // Each booking's room from the room list, so the documents print its name.
            rows.push_back(
                {reportClass, RoomPipelineName(), "RoomList.DB", "by Room Short Name", 2, "Rooms", "Room Short Name"});
            // Every pipeline of the list reads the same table over the same link; only the name
            // differs, so that the contract and the work order each find their lines under their
            // own.
            for (const QString& pipeline : lines)
                rows.push_back({reportClass, pipeline, "DetailLines.DB", {}, 2, header, "Transaction Number"});
        };
        // The pipeline names come from functions instead of literals, so a name changed there also
        // changes in the rows written from here. The class has one header row, named after the
        // contract, for both of its documents.
        document("Orders", HeaderPipelineName(OrderDocument::Contract), "OrderHeaders.DB",
                 {LinesPipelineName(OrderDocument::Contract), LinesPipelineName(OrderDocument::WorkOrder)});
        document("Quotes", HeaderPipelineName(OrderDocument::Quote), "QuoteHeaders.DB",
                 {LinesPipelineName(OrderDocument::Quote)});
        // The list classes: the main table under the name the windows' range handlers look for
        // ("tbl" + the pipeline), on the order of the list window, and the details it prints.
        const auto list = [&rows](const QString& reportClass, const QString& pipeline, const QString& tableName,
                                  const QString& indexName) {
            // Type 1, no owner and the main flag set. The flag is also what brings the class into
            // ShippedReportClasses.
            rows.push_back({reportClass, pipeline, tableName, indexName, 1, {}, {}, true});
        };
        // The index belongs to the detail table, while the fields are those of the owner that the
        // link starts from; several fields are separated by semicolons. The owner is given by its
        // pipeline name, not its table name, and has to be a pipeline of the same class.
        const auto detail = [&rows](const QString& reportClass, const QString& pipeline, const QString& tableName,
                                    const QString& indexName, const QString& owner, const QString& fields) {
            rows.push_back({reportClass, pipeline, tableName, indexName, 2, owner, fields});
        };
        list("Catalog", "Catalog", "Catalog.DB", "by Item Type");
        list("Price Lists", "PriceLists", "PriceListDefinitions.db", {});
        list("Templates", "Templates", "TemplateHeaders.DB", "by Type and Name");
        detail("Templates", "TemplateLines", "TemplateDetails.DB", {}, "Templates", "Transaction Number");
        list("Tax Definitions", "TaxDefinitions", "TaxDefinitions.DB", "by Reverse Effective Date");
        list("Ingredients", "Ingredients", "Ingredients.DB", "by Ingredient Short Name");
        list("Recipes", "Recipes", "RecipeHeaders.DB", "by Recipe Short Name");
        detail("Recipes", "RecipeLines", "RecipeLines.DB", {}, "Recipes", "Transaction Number");
        // A run's rows alone: the window ranges the main table on its "Run Id".
        list("Scaled Recipes", "ScaledRecipes", "RecipeHeadersScaled.DB", {});
        // Links on two fields, so a line belongs to a scaled recipe only if the run and the
        // transaction number both agree. With the transaction number alone, lines of another run
        // could be taken in.
        detail("Scaled Recipes", "ScaledLines", "RecipeLinesScaled.DB", {}, "ScaledRecipes",
               "Run Id;Transaction Number");
        list("Suppliers", "Suppliers", "Suppliers.db", "by Company Name");
        list("Units Of Measure", "UnitsOfMeasure", "UnitsOfMeasure.DB", "by Unit Name");
        list("Clients", "Clients", "ClientList.DB", "by Company Name");
        // Phones hang on the client's transaction number but contacts on its customer number, so
        // the two details of one client start from different owner fields.
        detail("Clients", "Phones", "PhoneNumbers.DB", "by Owner", "Clients", "Transaction Number");
        detail("Clients", "Contacts", "ClientContacts.DB", {}, "Clients", "Customer Number");
        list("Client Contacts", "ClientContacts", "ClientContacts.DB", {});
        // The reverse of the link in the "Clients" class: here the contact is the main row and
        // looks up the client it belongs to.
        detail("Client Contacts", "Client", "ClientList.DB", {}, "ClientContacts", "Customer Number");
        list("Mailing Lists", "MailingList", "MailingListEntries.DB", "by Company Name");
        detail("Mailing Lists", "Client", "ClientList.DB", {}, "MailingList", "Customer Number");
        list("Rooms", "Rooms", "RoomList.DB", "by Facility");
        list("Room Book", "RoomBook", "RoomBook.DB", "by Date and Time");
        list("Room Book Register", "RoomBookRegister", "RoomBookRegister.DB", "by Date and Time");
        list("Room Book Wait List", "RoomBookWaitList", "RoomBookWaitList.DB", {});
        list("Special Events", "SpecialEvents", "SpecialEvents.db", "by Date");
        list("Report Layouts", "ReportLayouts", "ReportLayouts.DB", "by Report Class and Name");
        list("Data Views", "DataViews", "ReportDataViews.DB", {});
        // Both classes get the same table, pipeline and index. A data-view row has no place for a
        // condition, so these rows alone do not tell voided orders from the rest.
        for (const char* reportClass : {"Order Register", "Voided Orders"})
            list(QString::fromLatin1(reportClass), "Order", "OrderHeadersRegister.DB", "by Date & Time");
        list("Invoiced Orders", "Order", "OrderHeadersHistory.DB", {});
        for (const char* reportClass : {"Quote Register", "Voided Quotes"})
            list(QString::fromLatin1(reportClass), "Quote", "QuoteHeadersRegister.DB", "by Date & Time");
        list("Groups", "Group", "GroupHeaders.DB", "by Start Date");
        // The four details of a group stand side by side. Contracts, quotes and bookings are found
        // by the group number, the guest rooms by the group's transaction number.
        detail("Groups", "Contracts", "OrderHeaders.DB", "by Group", "Group", "Group Number");
        detail("Groups", "Quotes", "QuoteHeaders.DB", "by Group", "Group", "Group Number");
        detail("Groups", "Bookings", "RoomBook.DB", "by Group", "Group", "Group Number");
        detail("Groups", "GuestRooms", "GroupGuestRooms.db", {}, "Group", "Transaction Number");
        list("Groups Register", "Group", "GroupHeadersRegister.DB", "by Start Date");
        list("Groups History", "Group", "GroupHeadersHistory.DB", {});
        // An invoice follows its register row: the bill-to client, the orders of the history that
        // carry its number, and their lines as the line register froze them.
        const InvoicePipelines& invoice = InvoicePipelineNames();
        list("Invoice Register", invoice.invoice, "InvoiceRegister.db", {});
        detail("Invoice Register", invoice.client, "ClientList.DB", {}, invoice.invoice, "Invoice Customer Number");
        detail("Invoice Register", invoice.orders, "OrderHeadersHistory.DB", "by Invoice Number", invoice.invoice,
               "Invoice Number");
        // The owner changes here: lines and room hang on the orders, not on the invoice. For a
        // group invoice with three orders, the lines therefore follow the order currently being
        // read, and each order shows its own.
        detail("Invoice Register", invoice.lines, "DetailLinesRegister.DB", {}, invoice.orders, "Transaction Number");
        detail("Invoice Register", invoice.room, "RoomList.DB", "by Room Short Name", invoice.orders,
               "Room Short Name");
        list("Event Bars", "EventBars", "EventBarHeaders.DB", "by Date & Setup time");
        detail("Event Bars", "BarLines", "EventBarDetailLines.DB", {}, "EventBars", "Transaction Number");
        list("Event Bars Register", "EventBarsRegister", "EventBarHeadersRegister.DB", "by Date & Setup time");
        // The pipeline keeps the name it has in the "Event Bars" class, while the table behind it
        // is the register's.
        detail("Event Bars Register", "BarLines", "EventBarDetailLinesRegister.DB", {}, "EventBarsRegister",
               "Transaction Number");
        list("Event Bars History", "EventBarsHistory", "EventBarHeadersHistory.DB", {});
        // A run's rows alone: the windows range the main table on their "Run Id".
        list("Weekly Item Requirements", "WeeklyItemRequirements", "WeeklyItemRequirements.DB",
             "by Catalog Short Name");
        list("Period Item Requirements", "PeriodItemRequirements", "PeriodItemRequirements.DB",
             "by Catalog Short Name");
        list("Ingredient Requirements", "IngredientRequirements", "IngredientRequirements.db", {});
        // By order, a group's deposits under minus its number.
        list("Deposits", "Deposits", "DepositRegister.DB", {});
        // A list with its tables; the report interface adds the guests and hosts under them.
        list("Guest Lists", "GuestLists", "GuestLists.db", "by Transaction Number");
        detail("Guest Lists", "Tables", "GuestListTables.db", {}, "GuestLists", "Transaction Number");
        list("AR Change In Position", "ARChangeInPosition", "ARChangeInPosReport.db", {});
        list("Aged AR", "AgedAR", "ARAgedData.DB", {});
        list("AR Statements", "ARStatements", "ARStatementsHeader.db", {});
        detail("AR Statements", "Client", "ClientList.DB", {}, "ARStatements", "Customer Number");
        // Transactions and deposits link on run and customer together, so a statement takes only
        // the rows of its own run even if the same customer occurs in several.
        detail("AR Statements", "Transactions", "ARStatementsTransactions.db", {}, "ARStatements",
               "Run Id;Customer Number");
        detail("AR Statements", "Deposits", "ARStatementsDeposits.db", {}, "ARStatements", "Run Id;Customer Number");
        list("AR Batch", "ARBatch", "AccountsReceivableBatch.DB", "by Customer Number");
        detail("AR Batch", "Applications", "AccountsReceivableBatchDetails.DB", {}, "ARBatch", "Transaction Number");
        // The posting run ranges the main table on its batch number.
        list("AR Journal", "ARJournal", "AccountsReceivableJournal.DB", {});
        detail("AR Journal", "Applications", "AccountsReceivableJournalDetails.DB", {}, "ARJournal",
               "Transaction Number");
        // Reads the journal table a second time, one level further down. The owner is the
        // application, whose target number leads to another ledger entry, so the path runs from an
        // entry to its applications and from each of them to the entry it was applied to.
        detail("AR Journal", "Target", "AccountsReceivableJournal.DB", "by Transaction Number", "Applications",
               "Target Transaction Number");
        // A credit and its client; its lines are the table the credits' report interface adds.
        const CreditPipelines& credit = CreditPipelineNames();
        // The three credit classes differ only in table and index, so one pass each gives a main
        // row and a client detail, six rows in all, under the same two pipeline names. The
        // literals become plain character pointers in the tuples, which gives all three tuples one
        // type and lets them share a list; hence the conversions to QString below.
        for (const auto& [reportClass, tableName, indexName] :
             {std::tuple{"Sales Credits", "SalesCreditHeaders.db", "by Transaction Number"},
              std::tuple{"Sales Credits History", "SalesCreditHeadersHistory.db", "by Issue Number"},
              std::tuple{"Sales Credit Register", "SalesCreditHeadersRegister.DB", "by Transaction Number"}}) {
            list(QString::fromLatin1(reportClass), credit.credit, QString::fromLatin1(tableName),
                 QString::fromLatin1(indexName));
            detail(QString::fromLatin1(reportClass), credit.client, "ClientList.DB", {}, credit.credit,
                   "Customer Number");
        }
        return rows;
    }();
    return views;
}

// Goes through the shipped rows in list order and posts a record for each row whose class the
// table lacked at the start. A second run adds nothing, because every shipped class is then found.
QStringList WriteMissingDataViews(moxTable& dataViews)
{
    QStringList written;
    // Taken once, before the first append. If the table were asked again for each row, "Orders"
    // would count as present as soon as its header was posted, and its other five rows would be
    // left out.
    const QSet<QString> classesWithViews = ClassesWithRows(dataViews, ShippedDataViews());
    for (const ShippedDataView& view : ShippedDataViews()) {
        // The set holds upper-case names, so the shipped name must be folded the same way.
        // Compared as written, "Orders" would not match "ORDERS", and the class would be added
        // again on each run.
        if (classesWithViews.contains(view.reportClass.toUpper()))
            continue;
        // The values set from here to Post make up one record, so Post has to stay the last step
        // for each row.
        dataViews.Append();
        dataViews.FieldByName(QStringLiteral("Report Class")).SetAsString(view.reportClass);
        // The number separates main tables (1) from details (2); for a detail the owner name and
        // fields below are filled, for a main row they stay empty.
        dataViews.FieldByName(QStringLiteral("Table Type")).SetAsInteger(view.tableType);
        dataViews.FieldByName(QStringLiteral("Pipeline Name")).SetAsString(view.pipeline);
        dataViews.FieldByName(QStringLiteral("Table Name")).SetAsString(view.tableName);
        dataViews.FieldByName(QStringLiteral("Index Name")).SetAsString(view.indexName);
        dataViews.FieldByName(QStringLiteral("Link Owner Name")).SetAsString(view.linkOwner);
        dataViews.FieldByName(QStringLiteral("Link Owner Fields")).SetAsString(view.linkOwnerFields);
        dataViews.FieldByName(QStringLiteral("Main Data Set")).SetAsBoolean(view.main);
        dataViews.Post();
        // Noted after Post, so the result names rows already handed to the table, for example
        // "Catalog:Catalog".
        written << view.reportClass + QLatin1Char(':') + view.pipeline;
    }
    return written;
}

// Ties a table's field to the code list that its values are printed through. Table and field
// together are the key: "State" leads to clQuoteOrderStates in the order, quote, group and sales
// credit registers but to clEventBarStates in the event bar register. A field that occurs in
// several tables therefore needs a row for each, as "Booking Type" has for the room book, its
// register and the wait list.
const std::vector<ShippedCodedField>& ShippedCodedFields()
{
    static const std::vector<ShippedCodedField> fields{
        {"Catalog.DB", "Item Type", "clCatalogItemType"},
        {"Catalog.DB", "Contract Category", "clContractCategory"},
        {"Catalog.DB", "Work Order Category", "clWorkOrderCats"},
        {"PriceListDefinitions.db", "Method Of Calculation", "clPriceCalcMethods"},
        {"PriceListDefinitions.db", "Method Of Rounding", "clPriceCalcRounding"},
        {"TemplateHeaders.DB", "Template Type", "clTemplateTypes"},
        {"TemplateDetails.DB", "Line Type", "clTemplateLineType"},
        {"TemplateDetails.DB", "Contract Category", "clContractCategory"},
        {"Ingredients.DB", "Ingredient Type", "clIngredientTypes"},
        {"UnitsOfMeasure.DB", "Measure Type", "clMeasureTypes"},
        {"UnitsOfMeasure.DB", "System Of Measure", "clSystemsOfMeasure"},
        {"ClientList.DB", "Customer Category", "clCustomerCategory"},
        {"ClientList.DB", "Customer Type", "clCustomerType"},
        {"PhoneNumbers.DB", "Phone Type", "clPhoneTypes"},
        {"ClientContacts.DB", "Contact Type", "clClientContact"},
        {"ClientContacts.DB", "Contact Response", "clClientResponse"},
        {"RoomList.DB", "Facility", "clFacilities"},
        {"RoomBook.DB", "Booking Type", "clBookingTypes"},
        {"RoomBookRegister.DB", "Booking Type", "clBookingTypes"},
        {"RoomBookRegister.DB", "Void Reason", "clVoidReasons"},
        {"RoomBookWaitList.DB", "Booking Type", "clBookingTypes"},
        {"SpecialEvents.db", "Event Type", "clSpecialEventTypes"},
        {"ReportDataViews.DB", "Table Type", "clDataViewTableTypes"},
        {"OrderHeadersRegister.DB", "State", "clQuoteOrderStates"},
        {"OrderHeadersRegister.DB", "Void Reason", "clVoidReasons"},
        {"QuoteHeadersRegister.DB", "State", "clQuoteOrderStates"},
        {"QuoteHeadersRegister.DB", "Void Reason", "clVoidReasons"},
        {"GroupHeadersRegister.DB", "State", "clQuoteOrderStates"},
        {"GroupGuestRooms.db", "Room Type", "clGuestRoom"},
        {"EventBarHeadersRegister.DB", "State", "clEventBarStates"},
        {"DepositRegister.DB", "Settlement Type", "clSettlementType"},
        {"AccountsReceivableBatch.DB", "Entry Type", "clAREntryTypes"},
        {"AccountsReceivableJournal.DB", "Entry Type", "clAREntryTypes"},
        {"SalesCreditHeadersRegister.DB", "State", "clQuoteOrderStates"},
    };
    return fields;
}

// Takes the classes in the order of the data views, so "Orders" and "Quotes" come first. A class
// with a shipped layout but no data view, such as "Letterheads", does not appear.
QStringList ShippedReportClasses()
{
    QStringList classes;
    // Detail rows are passed over. Each class has one main row at present, and the contains test
    // keeps the names distinct should a class get a second.
    for (const ShippedDataView& view : ShippedDataViews())
        if (view.main && !classes.contains(view.reportClass))
            classes << view.reportClass;
    return classes;
}

// Decides field by field, unlike the two writers that go by class: a table with some of its fields
// already listed still gets the others.
QStringList WriteMissingCodedFields(moxTable& codedFields)
{
    QStringList written;
    for (const ShippedCodedField& field : ShippedCodedFields()) {
        // The two values must stand in the order of the field names before them. The lookup runs
        // against the table as it grows, so a pair listed twice would still be written once.
        if (codedFields.Locate(QStringLiteral("Table Name;Field Name"), {field.tableName, field.fieldName},
                               {.caseInsensitive = true}))
            continue;
        codedFields.Append();
        codedFields.FieldByName(QStringLiteral("Table Name")).SetAsString(field.tableName);
        codedFields.FieldByName(QStringLiteral("Field Name")).SetAsString(field.fieldName);
        codedFields.FieldByName(QStringLiteral("Code List Name")).SetAsString(field.codeList);
        codedFields.Post();
        written << field.tableName + QLatin1Char(':') + field.fieldName;
    }
    return written;
}

// Goes by class as WriteMissingDataViews does, so a site that keeps even one layout of a class
// gets none of the shipped ones for it.
QStringList WriteMissingReportLayouts(moxTable& layouts)
{
    QStringList written;
    const QSet<QString> classesWithLayouts = ClassesWithRows(layouts, ShippedLayouts());
    for (const ShippedLayout& shipped : ShippedLayouts()) {
        if (classesWithLayouts.contains(shipped.reportClass.toUpper()))
            continue;
        // Class and report name joined, for example "Orders:Contract". The report name alone would
        // not be enough, since "Sales Credit" ships under two classes.
        const QString unique = shipped.reportClass + QLatin1Char(':') + shipped.reportName;
        layouts.Append();
        layouts.FieldByName(QStringLiteral("Report Class")).SetAsString(shipped.reportClass);
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(shipped.reportName);
        layouts.FieldByName(QStringLiteral("Unique Name")).SetAsString(unique);
        // The text is read or built only now, for a row that is really being written. A missing
        // resource throws from here, before this row's Post, and ends the run without reaching the
        // later layouts, so each resource named in the list has to be present.
        layouts.FieldByName(QStringLiteral("Report Layout")).SetAsBytes(LayoutText(shipped));
        // The template row has no description, and its field is then left unset.
        if (!shipped.description.isEmpty())
            layouts.FieldByName(QStringLiteral("Report Description")).SetAsString(shipped.description);
        // Starting values only: classes that have rows are skipped on later runs, so what a site
        // changes here afterwards is kept.
        layouts.FieldByName(QStringLiteral("Copies")).SetAsInteger(1);
        layouts.FieldByName(QStringLiteral("Read Only")).SetAsBoolean(false);
        layouts.Post();
        written << unique;
    }
    return written;
}
