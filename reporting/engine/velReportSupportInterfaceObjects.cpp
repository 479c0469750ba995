/*
 * The interface objects here supply report windows with the tables, ranges and filters of a report
 * class. RunReport packs an object's settings and callbacks into a parameter block and hands it to
 * the installed runner; the callbacks lead back into the object's own methods. GetTables typically
 * adds detail tables, children of the object that are found again by name, and SetRanges narrows
 * the main table and filters the lines. UseCount pairs those GetTables calls with releases, and
 * the tables are given back only at the last one. A runner must be installed before the first
 * RunReport.
 */
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include "components/data/mxCodeList.h"
#include "components/data/mxSubTable.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "reporting/engine/velOrderDocuments.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

namespace {

// The function-local static is built at first use, so installing a runner does not depend on the
// order in which source files initialise their globals.
velReportWindowRunner& WindowRunner()
{
    static velReportWindowRunner runner;
    return runner;
}

} // namespace

// Replaces the one runner all interface objects share. An empty function uninstalls it, and
// RunReport then throws.
void SetReportWindowRunner(velReportWindowRunner runner)
{
    WindowRunner() = std::move(runner);
}

velReportSupportInterfaceObject::velReportSupportInterfaceObject(QObject* owner, QString reportClass, bool showOptions)
    : QObject(owner), ReportClass(std::move(reportClass)), ShowOptions(showOptions)
{
}

void velReportSupportInterfaceObject::RunReport(QObject& caller)
{
    // A copy, so the call stays valid even if SetReportWindowRunner replaces the shared runner
    // while this one is running.
    const velReportWindowRunner runner = WindowRunner();
    if (!runner)
        throw std::logic_error("the report window's runner is not installed");
    mogGeneralPParameters parameters;
    parameters.ReportClass = ReportClass;
    // One flag drives three switches, so palette, index selector and range selectors are all on or
    // all off.
    parameters.SetShowRangePalette(ShowOptions);
    parameters.SetShowIndexSelector(ShowOptions);
    parameters.SetShowRangeSelectors(ShowOptions);
    // The callbacks capture this and not a copy, so the object must live as long as the window can
    // still call them. Main table and lists arrive by reference, so what a method changes is
    // changed in the caller's variables.
    parameters.OnGetBookmarks = [this](TGeneralReportHost& sender, moxTable*& main, std::vector<int>& numbers) {
        GetBookmarks(sender, main, numbers);
    };
    parameters.OnGetTables = [this](TGeneralReportHost& sender, moxTable*& main, std::vector<moxTable*>& tables) {
        GetTables(sender, main, tables);
    };
    parameters.OnReleaseTables = [this](TGeneralReportHost& sender, moxTable*& main, std::vector<moxTable*>& tables) {
        ReleaseTables(sender, main, tables);
    };
    parameters.OnSetRanges = [this](TGeneralReportHost& sender) { SetRanges(sender); };
    parameters.EMailPrefix = EMailPrefix;
    parameters.EMailToTNo = EMailToTNo;
    parameters.EMailSubject = EMailSubject;
    runner(caller, parameters);
}

// Without a handler both output arguments stay as the host passed them.
void velReportSupportInterfaceObject::GetBookmarks(TGeneralReportHost& sender, moxTable*& mainTable,
                                                   std::vector<int>& recordNumbers)
{
    if (OnGetBookmarks)
        OnGetBookmarks(sender, mainTable, recordNumbers);
}

void velReportSupportInterfaceObject::GetTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>&)
{
}

// Takes one use away and deletes tables only when none is left. After two counted GetTables calls
// the first release goes from 2 to 1 and returns; the second reaches 0 and deletes.
void velReportSupportInterfaceObject::ReleaseTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>& tables)
{
    if (--UseCount > 0)
        return;
    // A release without a counted use takes the count to -1; the reset lets the next GetTables
    // start from zero again.
    UseCount = 0;
    // Only the tables this object made are its children.
    for (moxTable*& table : tables) {
        if (table && table->parent() == this) {
            delete table;
            // The slot becomes null and is not erased, so the other entries keep their positions.
            // Code that walks these lists must therefore expect null entries. The deleted table
            // also leaves this object's children, so DetailTable makes a new one next time.
            table = nullptr;
        }
    }
}

void velReportSupportInterfaceObject::SetRanges(TGeneralReportHost&)
{
}

// The name must match exactly, unlike in ListTable, which ignores case. Null means that the list
// holds no such table.
moxTable* velReportSupportInterfaceObject::FindTablesTable(const std::vector<moxTable*>& tables)
{
    const auto found = std::find_if(tables.begin(), tables.end(), [](const moxTable* table) {
        return table && table->objectName() == QLatin1String("tblTables");
    });
    return found == tables.end() ? nullptr : *found;
}

// Replaces characters one for one, so the length stays the same. The first character must be an
// ASCII letter; digits and underscores are kept only after it. "2nd Bar" becomes "_nd_Bar", while
// "A/V" and "A-V" both become "A_V", so different texts can end up with the same name. Empty text
// stays empty.
QString velReportSupportInterfaceObject::SanitizeComponentName(const QString& text)
{
    QString name = text;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool letter =
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool allowed = i == 0 ? letter : letter || c.isDigit() || c == QLatin1Char('_');
        if (!allowed)
            name[i] = QLatin1Char('_');
    }
    return name;
}

velRSIOStickOnNotes::velRSIOStickOnNotes(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("Stick-On Notes"), showOptions)
{
}

// Hands out the main database's own notes table and makes no child. Only the first use adds it to
// the list and remembers its index; further uses just set mainTable and count, so a later index
// change cannot overwrite the remembered one.
void velRSIOStickOnNotes::GetTables(TGeneralReportHost&, moxTable*& mainTable, std::vector<moxTable*>& tables)
{
    moxTable& notes = RequireMainDatabase().tblNotes;
    if (notes.objectName().isEmpty())
        notes.setObjectName(QStringLiteral("tblNotes"));
    mainTable = &notes;
    if (UseCount == 0) {
        m_indexName = notes.IndexName();
        tables.push_back(&notes);
    }
    ++UseCount;
}

// The notes table belongs to the main database, so its list entries are set to null and nothing is
// deleted. The last release switches filtering off, drops the record filter, puts the remembered
// index back and cancels the range; a closed table is left alone. Testing the count before
// lowering it keeps it from going below zero.
void velRSIOStickOnNotes::ReleaseTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>& tables)
{
    if (UseCount > 0)
        --UseCount;
    if (UseCount > 0)
        return;
    moxTable& notes = RequireMainDatabase().tblNotes;
    std::replace(tables.begin(), tables.end(), &notes, static_cast<moxTable*>(nullptr));
    if (notes.Active()) {
        notes.SetFiltered(false);
        notes.SetOnFilterRecord({});
        notes.SetIndexName(m_indexName);
        notes.CancelRange();
    }
}

// ---- shared steps of the interface objects ----

moxSubTable* velReportSupportInterfaceObject::DetailTable(const QString& name, const QString& fileName, moxTable* owner,
                                                          const QString& linkFields, const QString& indexName,
                                                          const QString& filterText)
{
    // The name is the table's identity within this object. File, index and filter text are applied
    // only when the table is made, so a later call with the same name but other values gets the
    // existing table, with at most its link changed.
    auto* table = findChild<moxSubTable*>(name, Qt::FindDirectChildrenOnly);
    if (!table) {
        table = new moxSubTable(this);
        table->setObjectName(name);
        table->SetDatabase(&RequireMainDatabase().dbReports());
        table->SetTableName(fileName);
        table->SetIndexName(indexName);
        table->SetFilter(filterText);
        // The filter text is stored but not yet in force. The SetRanges methods switch filtering
        // on later, directly or through FilterOnPrintFlag.
        table->SetFiltered(false);
    }
    // The owner may be a table of data views made again since the last call.
    if (table->LinkOwner() != owner) {
        table->SetLinkOwnerFields(linkFields);
        table->SetLinkOwner(owner);
    }
    return table;
}

// Makes one table for each distinct name, not for each code. Codes whose descriptions sanitise to
// the same name share a table with their conditions joined: if codes 2 and 5 both give "A_V" for
// the field "Contract Category", the filter is 'Contract Category'=2 or 'Contract Category'=5.
void velReportSupportInterfaceObject::CategoryTables(std::vector<moxTable*>& tables, const QString& prefix,
                                                     moxCodeList& codes, const QString& categoryField,
                                                     const QString& fileName, moxTable* owner)
{
    std::map<QString, QStringList> filters; // table name -> its codes' conditions
    QStringList names;
    const int used = codes.UsedEntries();
    for (int code = 0; code < used; ++code) {
        CodeListEntry entry;
        // Preset to the unused text, so an entry that GetEntry leaves untouched is skipped below
        // like one marked as unused.
        entry.description = moxCodeList::NotUsedText();
        codes.GetEntry(code, entry);
        if (entry.description.isEmpty() || entry.description == moxCodeList::NotUsedText())
            continue;
        const QString name = prefix + SanitizeComponentName(entry.description);
        // The separate list keeps the order of each name's first code, which the map, sorted by
        // name, would lose.
        if (!filters.contains(name))
            names << name;
        filters[name] << QStringLiteral("'%1'=%2").arg(categoryField).arg(code);
    }
    for (const QString& name : names) {
        moxSubTable* table = DetailTable(name, fileName, owner);
        // Set on every call, because DetailTable applies a filter text only to a table it has just
        // made, and the codes behind a name can change between calls.
        table->SetFilter(filters[name].join(QStringLiteral(" or ")));
        tables.push_back(table);
    }
}

// Belongs at the end of a GetTables, exactly once, because ReleaseTables takes one use away per
// call: a missing count would delete tables still in use, an extra one would keep them. The form
// refresh happens only when the owner is a widget.
void velReportSupportInterfaceObject::TablesAdded()
{
    ++UseCount;
    if (parent() && parent()->isWidgetType())
        RefreshFormTables(*parent());
}

// DetailTable makes its tables as children of this object, so the parent tells them from the other
// tables in the host's list. Null entries left by a release are dropped as well.
std::vector<moxTable*> velReportSupportInterfaceObject::OwnTables(const std::vector<moxTable*>& tables) const
{
    std::vector<moxTable*> own;
    std::copy_if(tables.begin(), tables.end(), std::back_inserter(own),
                 [this](const moxTable* table) { return table && table->parent() == this; });
    return own;
}

// The order of steps matters: the bounds are key values of the index, so the index is chosen
// first, and First moves to the start of the range so that the text callback reads a record inside
// it. Equal bounds, such as 57 and 57, select a single number. Without a main table neither range
// nor limits text is set.
void velReportSupportInterfaceObject::RangeMainTable(TGeneralReportHost& sender, const QString& indexName, int first,
                                                     int last, const std::function<QString(moxTable& main)>& text)
{
    moxTable* main = sender.MainTable();
    if (!main)
        return;
    main->SetIndexName(indexName);
    main->SetRange({vbase::Variant(first)}, {vbase::Variant(last)});
    main->First();
    sender.SetLimitsText(text(*main));
}

// Lets a line through only when its flag field is true; flag 2 reads "Print On Flag 2". The
// handler takes the place of an earlier one, while a filter text already on the table, such as a
// category condition, stays and applies together with it.
void velReportSupportInterfaceObject::FilterOnPrintFlag(moxTable& table, int flag)
{
    const QString field = QStringLiteral("Print On Flag %1").arg(flag);
    // The field name is captured by value because the table calls the handler after this method
    // has returned.
    table.SetOnFilterRecord([field](vdb::Table& line, bool& accept) {
        // A missing or unreadable flag keeps the line off the document.
        try {
            const vdb::Field* value = line.FindField(field);
            accept = value && !value->IsNull() && value->AsBoolean();
        } catch (const std::exception&) {
            accept = false;
        }
    });
    table.SetFiltered(true);
}

// Finds a table by name without regard to case. Callers pass the result straight on as a link
// owner, so a name missing from the list gives their detail tables a null owner.
moxTable* velReportSupportInterfaceObject::ListTable(const std::vector<moxTable*>& tables, const QString& name)
{
    const auto found = std::find_if(tables.begin(), tables.end(), [&name](const moxTable* table) {
        return table && table->objectName().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == tables.end() ? nullptr : *found;
}

namespace {

// A field that is not found gives empty text, so a limits text then ends after its prefix, as in
// "Group #".
QString FieldText(const moxTable& table, const QString& field)
{
    const vdb::Field* value = table.FindField(field);
    return value ? value->AsString() : QString();
}

moxCodeList& ContractCategories()
{
    return RequireMainDatabase().CodeLists().clContractCategory;
}

moxCodeList& WorkOrderCategories()
{
    return RequireMainDatabase().CodeLists().clWorkOrderCats;
}

// The name must keep its "tblWo" start: FilterLines and velRSIOGroups::SetRanges recognise
// work-order tables by it and would otherwise filter this one on the flag of the ordinary lines.
const QString WorkOrderDetails = QStringLiteral("tblWorkOrderDetails");
const QString DetailLinesFile = QStringLiteral("DetailLines.DB");
const QString DetailLinesRegisterFile = QStringLiteral("DetailLinesRegister.DB");
const QString ByTransactionNumber = QStringLiteral("by Transaction Number");

} // namespace

// ---- documents of header and lines ----

velRSIOLineDocument::velRSIOLineDocument(QObject* owner, QString reportClass, bool showOptions, Shape shape)
    : velReportSupportInterfaceObject(owner, std::move(reportClass), showOptions), m_shape(std::move(shape))
{
}

// The fixed detail tables, the contract categories and the optional work-order categories all read
// the same detail file and link to the main table. The two prefixes keep equal category names of
// the two code lists apart; without them DetailTable would return one table for both.
void velRSIOLineDocument::GetTables(TGeneralReportHost&, moxTable*& mainTable, std::vector<moxTable*>& tables)
{
    for (const QString& name : m_shape.detailTables)
        tables.push_back(DetailTable(name, m_shape.detailFile, mainTable));
    CategoryTables(tables, QStringLiteral("tblCCat_"), ContractCategories(), QStringLiteral("Contract Category"),
                   m_shape.detailFile, mainTable);
    if (m_shape.workOrderCategories)
        CategoryTables(tables, QStringLiteral("tblWOrd_"), WorkOrderCategories(), QStringLiteral("Work Order Category"),
                       m_shape.detailFile, mainTable);
    TablesAdded();
}

// The main table is ranged and the lines are filtered before FollowDocumentRows gets the data
// views, so it meets tables that are already narrowed.
void velRSIOLineDocument::SetRanges(TGeneralReportHost& sender)
{
    RangeToNumber(sender);
    FilterLines(sender);
    if (m_shape.documentRows)
        FollowDocumentRows(sender.DataViews());
}

// Zero means that no single document was asked for, and the main table keeps the range it has.
// Otherwise the number selects one transaction, and the text shows the document's own number:
// transaction 57 with Order Number 1204 prints "Pending Order #1204" for velRSIOOrders.
void velRSIOLineDocument::RangeToNumber(TGeneralReportHost& sender)
{
    if (TransactionNumber == 0)
        return;
    RangeMainTable(sender, ByTransactionNumber, TransactionNumber, TransactionNumber,
                   [this](moxTable& main) { return m_shape.rangeText + FieldText(main, m_shape.numberField); });
}

void velRSIOLineDocument::FilterLines(TGeneralReportHost& sender) const
{
    for (moxTable* table : OwnTables(sender.DataTables())) {
        // Ignoring case makes five characters enough for both "tblWorkOrderDetails" and the
        // "tblWOrd_" category tables.
        const bool workOrders = table->objectName().left(5).compare(QStringLiteral("tblWo"), Qt::CaseInsensitive) == 0;
        // A negative flag means that the document has no print flag for work orders, so such
        // tables keep the filter state they have.
        if (workOrders && m_shape.workOrderFlag < 0)
            continue;
        FilterOnPrintFlag(*table, workOrders ? m_shape.workOrderFlag : m_shape.lineFlag);
    }
}

velRSIOOrders::velRSIOOrders(QObject* owner, bool showOptions)
    : velRSIOOrders(owner, QStringLiteral("Orders"), showOptions, DetailLinesFile, QStringLiteral("Pending Order #"))
{
}

// The braces must name the members in the order in which Shape declares them. Order lines print on
// flag 0 and work-order lines on flag 1. The register classes below reuse this shape and change
// only class, detail file and range text.
velRSIOOrders::velRSIOOrders(QObject* owner, QString reportClass, bool showOptions, QString detailFile,
                             QString rangeText)
    : velRSIOLineDocument(owner, std::move(reportClass), showOptions,
                          {.detailFile = std::move(detailFile),
                           .detailTables = {QStringLiteral("tblOrderDetails"), WorkOrderDetails},
                           .workOrderCategories = true,
                           .rangeText = std::move(rangeText),
                           .numberField = QStringLiteral("Order Number"),
                           .lineFlag = 0,
                           .workOrderFlag = 1,
                           .documentRows = true})
{
}

velRSIOOrderRegister::velRSIOOrderRegister(QObject* owner, bool showOptions)
    : velRSIOOrderRegister(owner, QStringLiteral("Order Register"), showOptions)
{
}

velRSIOOrderRegister::velRSIOOrderRegister(QObject* owner, QString reportClass, bool showOptions)
    : velRSIOOrders(owner, std::move(reportClass), showOptions, DetailLinesRegisterFile, QStringLiteral("Order #"))
{
}

velRSIOVoidedOrders::velRSIOVoidedOrders(QObject* owner, bool showOptions)
    : velRSIOOrderRegister(owner, QStringLiteral("Voided Orders"), showOptions)
{
}

// The base call ranges the main table and filters the lines; the filter text then keeps only
// records with State 1. It is set whether or not a transaction number was given, so it also holds
// for a report over many orders.
void velRSIOVoidedOrders::SetRanges(TGeneralReportHost& sender)
{
    velRSIOOrderRegister::SetRanges(sender);
    if (moxTable* main = sender.MainTable()) {
        main->SetFilter(QStringLiteral("'State' = 1"));
        main->SetFiltered(true);
    }
}

velRSIOInvoicedOrders::velRSIOInvoicedOrders(QObject* owner, bool showOptions)
    : velRSIOOrderRegister(owner, QStringLiteral("Invoiced Orders"), showOptions)
{
}

velRSIOQuotes::velRSIOQuotes(QObject* owner, bool showOptions)
    : velRSIOQuotes(owner, QStringLiteral("Quotes"), showOptions, DetailLinesFile)
{
}

// Only contract categories are made beside the quote lines. No table of this shape starts with
// "tblWo", so every line table is filtered on flag 0 and workOrderFlag has no effect.
velRSIOQuotes::velRSIOQuotes(QObject* owner, QString reportClass, bool showOptions, QString detailFile)
    : velRSIOLineDocument(owner, std::move(reportClass), showOptions,
                          {.detailFile = std::move(detailFile),
                           .detailTables = {QStringLiteral("tblQuoteDetails")},
                           .workOrderCategories = false,
                           .rangeText = QStringLiteral("Quote #"),
                           .numberField = QStringLiteral("Quote Number"),
                           .lineFlag = 0,
                           .workOrderFlag = 1,
                           .documentRows = true})
{
}

velRSIOQuoteRegister::velRSIOQuoteRegister(QObject* owner, bool showOptions)
    : velRSIOQuoteRegister(owner, QStringLiteral("Quote Register"), showOptions)
{
}

velRSIOQuoteRegister::velRSIOQuoteRegister(QObject* owner, QString reportClass, bool showOptions)
    : velRSIOQuotes(owner, std::move(reportClass), showOptions, DetailLinesRegisterFile)
{
}

velRSIOVoidedQuotes::velRSIOVoidedQuotes(QObject* owner, bool showOptions)
    : velRSIOQuoteRegister(owner, QStringLiteral("Voided Quotes"), showOptions)
{
}

// Works like velRSIOVoidedOrders::SetRanges: first range and line filters, then the State
// condition on the main table.
void velRSIOVoidedQuotes::SetRanges(TGeneralReportHost& sender)
{
    velRSIOQuoteRegister::SetRanges(sender);
    if (moxTable* main = sender.MainTable()) {
        main->SetFilter(QStringLiteral("'State' = 1"));
        main->SetFiltered(true);
    }
}

velRSIOEventBars::velRSIOEventBars(QObject* owner, bool showOptions)
    : velRSIOEventBars(owner, QStringLiteral("Event Bars"), showOptions, QStringLiteral("EventBarDetailLines.DB"))
{
}

// Bar lines print on flag 5, while work-order lines use flag 1 as in orders. documentRows is not
// named and keeps the default of Shape.
velRSIOEventBars::velRSIOEventBars(QObject* owner, QString reportClass, bool showOptions, QString detailFile)
    : velRSIOLineDocument(owner, std::move(reportClass), showOptions,
                          {.detailFile = std::move(detailFile),
                           .detailTables = {QStringLiteral("tblBarDetails"), WorkOrderDetails},
                           .workOrderCategories = true,
                           .rangeText = QStringLiteral("Event Bar #"),
                           .numberField = QStringLiteral("Bar Number"),
                           .lineFlag = 5,
                           .workOrderFlag = 1})
{
}

velRSIOEventBarsHistory::velRSIOEventBarsHistory(QObject* owner, bool showOptions)
    : velRSIOEventBars(owner, QStringLiteral("Event Bars History"), showOptions,
                       QStringLiteral("EventBarDetailLines.DB"))
{
}

velRSIOEventBarsRegister::velRSIOEventBarsRegister(QObject* owner, bool showOptions)
    : velRSIOEventBars(owner, QStringLiteral("Event Bars Register"), showOptions,
                       QStringLiteral("EventBarDetailLinesRegister.DB"))
{
}

void velRSIOEventBarsRegister::SetRanges(TGeneralReportHost& sender)
{
    // A filter text, so the window's record filter of the limits keeps working beside it.
    if (moxTable* main = sender.MainTable()) {
        // Without PostedOnly the text is emptied, which undoes an earlier run that had it on.
        // Filtered itself is left alone then, because switching it off would also stop a record
        // filter set by the window.
        main->SetFilter(PostedOnly ? QStringLiteral("'State' = 1") : QString());
        if (PostedOnly)
            main->SetFiltered(true);
    }
    // Called after the filter is set, so First and the limits text in RangeMainTable already work
    // on the filtered records.
    velRSIOEventBars::SetRanges(sender);
}

velRSIOSalesCredits::velRSIOSalesCredits(QObject* owner, bool showOptions)
    : velRSIOSalesCredits(owner, QStringLiteral("Sales Credits"), showOptions, DetailLinesFile)
{
}

// The range text is empty because RangeToNumber of this class builds its text from
// m_oneCreditText. Lines print on flag 3; the -1 tells FilterLines that there is no work-order
// flag.
velRSIOSalesCredits::velRSIOSalesCredits(QObject* owner, QString reportClass, bool showOptions, QString detailFile)
    : velRSIOLineDocument(owner, std::move(reportClass), showOptions,
                          {.detailFile = std::move(detailFile),
                           .detailTables = {QStringLiteral("tblCreditDetails")},
                           .workOrderCategories = false,
                           .rangeText = {},
                           .numberField = QStringLiteral("Credit Number"),
                           .lineFlag = 3,
                           .workOrderFlag = -1,
                           .documentRows = true})
{
}

// FirstNumber decides: when it is zero no range is set, even if LastNumber is not. 10 and 0 select
// credit 10 alone and print its number; 10 and 20 select 10 through 20 under a fixed text. Both
// are key values of m_indexName, not necessarily transaction numbers.
void velRSIOSalesCredits::RangeToNumber(TGeneralReportHost& sender)
{
    if (FirstNumber == 0)
        return;
    if (LastNumber != 0) {
        RangeMainTable(sender, m_indexName, FirstNumber, LastNumber,
                       [](moxTable&) { return QStringLiteral("Selected Sales Credits"); });
        return;
    }
    RangeMainTable(sender, m_indexName, FirstNumber, FirstNumber,
                   [this](moxTable& main) { return m_oneCreditText + FieldText(main, m_shape.numberField); });
}

velRSIOSalesCreditsHistory::velRSIOSalesCreditsHistory(QObject* owner, bool showOptions)
    // An issued credit's lines stay only as their register copies.
    : velRSIOSalesCredits(owner, QStringLiteral("Sales Credits History"), showOptions, DetailLinesRegisterFile)
{
    // With another index the same FirstNumber and LastNumber are looked up as issue numbers. Both
    // members belong to the base class, so they can only be assigned in the body.
    m_indexName = QStringLiteral("by Issue Number");
    m_oneCreditText = QStringLiteral("Sales Credit Issue #");
}

velRSIOSalesCreditRegister::velRSIOSalesCreditRegister(QObject* owner, bool showOptions)
    : velRSIOSalesCredits(owner, QStringLiteral("Sales Credit Register"), showOptions, DetailLinesRegisterFile)
{
}

// ---- the invoice register ----

velRSIOInvoices::velRSIOInvoices(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("Invoice Register"), showOptions)
{
}

void velRSIOInvoices::GetTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>& tables)
{
    // The lines hang on the host's "tblOrder" and not on the main table, so that table must
    // already be in the list when this runs.
    moxTable* order = ListTable(tables, QStringLiteral("tblOrder"));
    tables.push_back(DetailTable(QStringLiteral("tblOrderDetails"), DetailLinesRegisterFile, order));
    CategoryTables(tables, QStringLiteral("tblCCat_"), ContractCategories(), QStringLiteral("Contract Category"),
                   DetailLinesRegisterFile, order);
    TablesAdded();
}

void velRSIOInvoices::SetRanges(TGeneralReportHost& sender)
{
    if (FirstInvoiceNumber != 0 || LastInvoiceNumber != 0) {
        // One end alone prints that one invoice.
        const int first = FirstInvoiceNumber != 0 ? FirstInvoiceNumber : LastInvoiceNumber;
        // With 0 and 120 both ends become 120 and the text is "Invoice #120"; with 100 and 120 it
        // is "Invoice #100 Through 120".
        const int last = LastInvoiceNumber != 0 ? LastInvoiceNumber : FirstInvoiceNumber;
        RangeMainTable(sender, {}, first, last, [first, last](moxTable&) {
            QString text = QStringLiteral("Invoice #%1").arg(first);
            if (last != first)
                text += QStringLiteral(" Through %1").arg(last);
            return text;
        });
    }
    for (moxTable* table : sender.DataTables()) {
        if (!table)
            continue;
        // The whole list is walked, not OwnTables, because "tblGroupContractDetails" is not made
        // by this object. The category tables are recognised by their filter text, and flag 2
        // applies to them all.
        const bool own = table->parent() == this && !table->Filter().isEmpty();
        const bool named = table->objectName() == QLatin1String("tblOrderDetails") ||
                           table->objectName() == QLatin1String("tblGroupContractDetails");
        if (own || named)
            FilterOnPrintFlag(*table, 2);
    }
    FollowDocumentRows(sender.DataViews());
}

// ---- sales reports ----

velRSIOSalesReports::velRSIOSalesReports(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("Sales Reports"), showOptions)
{
}

// ---- the A/R journal ----

velRSIOARJournal::velRSIOARJournal(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("AR Journal"), showOptions)
{
}

void velRSIOARJournal::GetTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>& tables)
{
    moxTable* journal = ListTable(tables, QStringLiteral("tblARJournal"));
    // Two links form a chain: the details follow the journal, and the target table follows the
    // details through "Target Transaction Number". The details table must be made first, since it
    // is the link owner of the second.
    moxSubTable* details = DetailTable(QStringLiteral("tblARJournalDetails"),
                                       QStringLiteral("AccountsReceivableJournalDetails.DB"), journal);
    tables.push_back(details);
    tables.push_back(DetailTable(QStringLiteral("tblARJournalDetailsTarget"),
                                 QStringLiteral("AccountsReceivableJournal.DB"), details,
                                 QStringLiteral("Target Transaction Number"), ByTransactionNumber));
    TablesAdded();
}

void velRSIOARJournal::SetRanges(TGeneralReportHost& sender)
{
    // A batch number wins over a journal number. When neither applies, the main table keeps its
    // range and the limits text is not touched.
    if (BatchNumber != 0) {
        RangeMainTable(sender, QStringLiteral("by Batch Number"), BatchNumber, BatchNumber,
                       [this](moxTable&) { return QStringLiteral("Batch Number %1").arg(BatchNumber); });
    } else if (JournalTransactionNumber > 0) {
        RangeMainTable(
            sender, ByTransactionNumber, JournalTransactionNumber, JournalTransactionNumber, [](moxTable& main) {
                return QStringLiteral("Journal Entry #") + FieldText(main, QStringLiteral("Journal Transaction No"));
            });
    }
}

// ---- groups ----

velRSIOGroups::velRSIOGroups(QObject* owner, bool showOptions)
    : velRSIOGroups(owner, QStringLiteral("Groups"), showOptions)
{
}

velRSIOGroups::velRSIOGroups(QObject* owner, QString reportClass, bool showOptions)
    : velReportSupportInterfaceObject(owner, std::move(reportClass), showOptions)
{
}

void velRSIOGroups::GetTables(TGeneralReportHost&, moxTable*&, std::vector<moxTable*>& tables)
{
    // Two tables of the host act as link owners: contracts for order and work-order lines, quotes
    // for quote lines.
    moxTable* contracts = ListTable(tables, QStringLiteral("tblContracts"));
    moxTable* quotes = ListTable(tables, QStringLiteral("tblQuotes"));
    tables.push_back(DetailTable(QStringLiteral("tblOrderDetails"), DetailLinesRegisterFile, contracts));
    tables.push_back(DetailTable(WorkOrderDetails, DetailLinesFile, contracts));
    CategoryTables(tables, QStringLiteral("tblCCat_"), ContractCategories(), QStringLiteral("Contract Category"),
                   DetailLinesRegisterFile, contracts);
    CategoryTables(tables, QStringLiteral("tblWOrd_"), WorkOrderCategories(), QStringLiteral("Work Order Category"),
                   DetailLinesRegisterFile, contracts);
    tables.push_back(DetailTable(QStringLiteral("tblQuoteDetails"), DetailLinesRegisterFile, quotes));
    // The prefix must differ from "tblCCat_" above. With the same names DetailTable would find the
    // contracts' tables and link them to the quotes.
    CategoryTables(tables, QStringLiteral("tblQCCat_"), ContractCategories(), QStringLiteral("Contract Category"),
                   DetailLinesRegisterFile, quotes);
    TablesAdded();
}

void velRSIOGroups::SetRanges(TGeneralReportHost& sender)
{
    if (TransactionNumber != 0) {
        RangeMainTable(sender, ByTransactionNumber, TransactionNumber, TransactionNumber, [](moxTable& main) {
            return QStringLiteral("Group #") + FieldText(main, QStringLiteral("Group Number"));
        });
    }
    for (moxTable* table : OwnTables(sender.DataTables())) {
        const bool workOrders = table->objectName().left(5).compare(QStringLiteral("tblWo"), Qt::CaseInsensitive) == 0;
        const bool lines = !table->Filter().isEmpty() || table->objectName() == QLatin1String("tblOrderDetails") ||
                           table->objectName() == QLatin1String("tblQuoteDetails");
        // Work orders are tested first because their category tables carry a filter text too and
        // would otherwise be taken for lines and filtered on flag 0.
        if (workOrders)
            FilterOnPrintFlag(*table, 1);
        else if (lines)
            FilterOnPrintFlag(*table, 0);
    }
}

velRSIOGroupsRegister::velRSIOGroupsRegister(QObject* owner, bool showOptions)
    : velRSIOGroups(owner, QStringLiteral("Groups Register"), showOptions)
{
}

velRSIOGroupsHistory::velRSIOGroupsHistory(QObject* owner, bool showOptions)
    : velRSIOGroups(owner, QStringLiteral("Groups History"), showOptions)
{
}

// ---- guest lists ----

velRSIOGuestLists::velRSIOGuestLists(QObject* owner, bool showOptions)
    : velReportSupportInterfaceObject(owner, QStringLiteral("Guest Lists"), showOptions)
{
}

void velRSIOGuestLists::GetTables(TGeneralReportHost&, moxTable*& mainTable, std::vector<moxTable*>& tables)
{
    const QString guests = QStringLiteral("GuestListGuests.DB");
    const QString hosts = QStringLiteral("GuestListHosts.DB");
    const QString byStatus = QStringLiteral("by Status & Host");
    const QString ownerAndNumber = QStringLiteral("Owner Transaction Number;Transaction Number");
    const QString byHost = QStringLiteral("by Host Number");
    const QString number = QStringLiteral("Transaction Number");
    // Collected apart and appended at the end, so FindTablesTable searches the list just as the
    // host passed it.
    std::vector<moxTable*> made;
    made.push_back(DetailTable(QStringLiteral("tblTableGuests"), guests, FindTablesTable(tables),
                               QStringLiteral("Owner Transaction Number;Table Number"),
                               QStringLiteral("by Table & Seat")));
    made.push_back(DetailTable(QStringLiteral("tblActiveGuests"), guests, mainTable, number,
                               QStringLiteral("by Status & Guest Name"), QStringLiteral("'Status'=0")));
    // Hosts are split by Status into four tables: 0 active, 1 wait list, 2 cancelled, 3 no-show.
    // Each is made before its guest table, which needs it as link owner.
    moxSubTable* active =
        DetailTable(QStringLiteral("tblHostsActive"), hosts, mainTable, number, byStatus, QStringLiteral("'Status'=0"));
    made.push_back(active);
    made.push_back(DetailTable(QStringLiteral("tblHostsActiveGuests"), guests, active, number,
                               QStringLiteral("by Host Table & Seat")));
    moxSubTable* waiting = DetailTable(QStringLiteral("tblHostsWaitList"), hosts, mainTable, number,
                                       QStringLiteral("by Wait List Priority"), QStringLiteral("'Status'=1"));
    made.push_back(waiting);
    made.push_back(DetailTable(QStringLiteral("tblHostsWaitListGuests"), guests, waiting, ownerAndNumber, byHost));
    moxSubTable* cancelled = DetailTable(QStringLiteral("tblHostsCancelled"), hosts, mainTable, number, byStatus,
                                         QStringLiteral("'Status'=2"));
    made.push_back(cancelled);
    made.push_back(DetailTable(QStringLiteral("tblHostsCancelledGuests"), guests, cancelled, ownerAndNumber, byHost));
    moxSubTable* noShow =
        DetailTable(QStringLiteral("tblHostsNoShow"), hosts, mainTable, number, byStatus, QStringLiteral("'Status'=3"));
    made.push_back(noShow);
    made.push_back(DetailTable(QStringLiteral("tblHostsNoShowGuests"), guests, noShow, ownerAndNumber, byHost));
    tables.insert(tables.end(), made.begin(), made.end());
    TablesAdded();
}

void velRSIOGuestLists::SetRanges(TGeneralReportHost& sender)
{
    if (TransactionNumber != 0) {
        RangeMainTable(sender, ByTransactionNumber, TransactionNumber, TransactionNumber, [](moxTable& main) {
            // The placeholder stays when reading the field throws, so a missing function name does
            // not stop the report. A name that is merely empty prints as empty.
            QString function = QStringLiteral("<<Function Has No Name>>");
            try {
                function = main.FieldByName(QStringLiteral("Function Name")).AsString();
            } catch (const std::exception&) {
            }
            return QStringLiteral("Guest List For Order #") + FieldText(main, QStringLiteral("Order Number")) +
                   QStringLiteral(" - ") + function;
        });
    }
    // DetailTable leaves filtering off, so without this step the four host tables would not be
    // separated by Status. Tables without a filter text are narrowed by their link alone.
    for (moxTable* table : OwnTables(sender.DataTables())) {
        if (!table->Filter().isEmpty())
            table->SetFiltered(true);
    }
}

#include "moc_velReportSupportInterfaceObjects.cpp"
