/*
 * Describes the receivables tables as data: their files, fields, keys and indexes. One function
 * builds each definition, and ReceivableTables gathers them into the list that callers get. Field
 * groups that several tables share come from helpers such as SalesCreditFields and
 * TaxClassAmounts, and Join puts them together with a table's own fields. Keys and indexes refer
 * to fields by their text, as does the code that reads the tables, so renaming a field means
 * changing every place that spells it.
 */
#include "receivables/tables/velReceivableTables.h"

#include "components/tables/velFieldGroups.h"

using namespace velFields;
using enum vdb::FieldType;

namespace {

// The index helpers keep the name and the fields of a common index alike in the tables that use
// it, since readers select an index by its name. Where the primary key already is the transaction
// number, this gives the same order a name that can be selected.
vdb::IndexDef ByTransactionNumber()
{
    return {.name = "by Transaction Number", .fields = {"Transaction Number"}};
}
// Can be used only in a table that has the "Room Short Name" field. The invoice register, the
// three credit header tables and the sales history do; the credit tables get it through
// SalesCreditFields.
vdb::IndexDef ByRoomShortName()
{
    return {.name = "by Room Short Name", .fields = {"Room Short Name"}};
}
// Shared by the batch and the journal. The deposit register needs no such index, as its primary
// key begins with the order number.
vdb::IndexDef ByOrderNumber()
{
    return {.name = "by Order Number", .fields = {"Order Number"}};
}
// The credit register indexes the same field under another name, "by Group", so code that selects
// by name cannot use one name for both.
vdb::IndexDef ByGroupNumber()
{
    return {.name = "by Group Number", .fields = {"Group Number"}};
}
// Shared by the batch and the journal, where several entries can name one invoice. In the invoice
// register the number is the primary key instead.
vdb::IndexDef ByInvoiceNumber()
{
    return {.name = "by Invoice Number", .fields = {"Invoice Number"}};
}

// Turns a list of names into currency fields and keeps their order. It saves writing the type
// beside each name, so it suits only groups made up of amounts.
std::vector<vdb::FieldDef> Money(std::initializer_list<const char*> names)
{
    std::vector<vdb::FieldDef> fields;
    for (const char* name : names)
        fields.push_back({name, Currency});
    return fields;
}

// Makes ten fields, all rates of tax 1 before those of tax 2: "Amount Tax 1 Rate 0" to "Amount Tax
// 1 Rate 4", then "Amount Tax 2 Rate 0" to "Amount Tax 2 Rate 4". Code that builds these names
// must count the same way.
std::vector<vdb::FieldDef> TaxClassAmounts()
{
    std::vector<vdb::FieldDef> fields;
    // Taxes count from 1 but rates from 0, so two taxes with five rates each fill the ten fields.
    // Raising either limit adds fields to the invoice register, the sales history and the three
    // credit header tables at once.
    for (int tax = 1; tax <= 2; ++tax)
        for (int rate = 0; rate <= 4; ++rate)
            fields.push_back({QString("Amount Tax %1 Rate %2").arg(tax).arg(rate), Currency});
    return fields;
}

// Shared by the invoice register and the sales history, so a name added here appears in both and
// an amount can go from one to the other under the same name. The credit tables do not have these
// fields.
std::vector<vdb::FieldDef> ExcludedAndPackageAmounts()
{
    return Money({"Amount Ex Net", "Amount Ex Gratuity", "Amount Ex Tax 1", "Amount Ex Tax 2", "Amount Ex Total",
                  "Amount PP Net", "Amount PP Gratuity", "Amount PP Tax 1", "Amount PP Tax 2", "Amount PP Total",
                  "Amount PP Net Each", "Amount PP Total Each"});
}

// "Is Debit", "Amount Debit", "Amount Credit": the sign split that SetDebitCredit makes.
std::vector<vdb::FieldDef> DebitCreditSplit()
{
    // The batch, the journal and the detail tables of both carry this split beside their signed
    // amount. The two forms say the same thing twice, so whoever changes the amount has to set the
    // split again.
    return {{"Is Debit", Boolean}, {"Amount Debit", Currency}, {"Amount Credit", Currency}};
}

// Entries waiting to be posted. The credit is called "Credit Number" here but "Credit Note Number"
// in the journal, so posting cannot carry it over by equal field names alone.
vdb::TableDef AccountsReceivableBatch()
{
    // "by Customer Number" also holds the date, so a range on one client comes out in date order.
    // The index of the same name on the credit headers has the customer number alone.
    return {.fileName = "AccountsReceivableBatch.DB",
            .subsystem = "receivables",
            .purpose = "unposted A/R entries: invoices, deposits, credits, payments and adjustments",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Source Transaction Number", Integer},
                             {"Journal Transaction No", Integer},
                             {"Entry Type", Integer},
                             {"Customer Number", Integer},
                             {"Company Name", String, NameWidth},
                             {"Transaction Date", Date},
                             {"Settlement Type", Integer},
                             {"Reference", String, NameWidth},
                             {"Notes", Memo},
                             {"Invoice Number", Integer},
                             {"Credit Number", Integer},
                             {"Order Number", Integer},
                             {"Group Number", Integer},
                             {"Amount", Currency},
                             {"Amount Applied", Currency},
                             {"Amount UnApplied", Currency}},
                            DebitCreditSplit(),
                            {{"Ready To Post", Boolean}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Source Trans Number", .fields = {"Source Transaction Number"}},
                        {.name = "by Customer Number", .fields = {"Customer Number", "Transaction Date"}},
                        ByOrderNumber(),
                        ByGroupNumber(),
                        ByInvoiceNumber()}};
}

// One row for each application, owned by the batch entry that makes it. The target number is not
// enough to find the target: "Target In Journal" tells whether it is a ledger row or another
// entry.
vdb::TableDef AccountsReceivableBatchDetails()
{
    // The primary key begins with the owner, so the applications of one entry lie together. The
    // two indexes serve the other direction, from a target to the entries applied to it; the
    // longer one also orders them by owner and amount.
    return {.fileName = "AccountsReceivableBatchDetails.DB",
            .subsystem = "receivables",
            .purpose = "applications of unposted A/R entries against ledger rows or other entries",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Target Transaction Number", Integer},
                             {"Target In Journal", Boolean},
                             {"Amount Applied", Currency}},
                            DebitCreditSplit(),
                            {{"Application Date", Date}},
                            AuditFields()}),
            .primaryKey = {"Owner Transaction Number", "Transaction Number"},
            .indexes = {{.name = "by Target Owner Amount",
                         .fields = {"Target Transaction Number", "Owner Transaction Number", "Amount Applied"}},
                        {.name = "by Target Transaction No", .fields = {"Target Transaction Number"}}}};
}

// The posted entries. The client balance is the sum of "Amount UnApplied" here, read by
// LedgerTotal through the index "by Client # & Date", so renaming either one breaks the rebuild of
// the balances.
vdb::TableDef AccountsReceivableJournal()
{
    // The primary key and "by Transaction Number" cover the same field, the second under a name
    // that can be selected. The batch number and the posting date exist only on this side, not in
    // the batch, and both have an index.
    return {
        .fileName = "AccountsReceivableJournal.DB",
        .subsystem = "receivables",
        .purpose = "the A/R ledger: posted entries with their open amounts",
        .fields = Join({{{"Transaction Number", Integer},
                         {"Journal Transaction No", Integer},
                         {"Batch Number", Integer},
                         {"Posted Date", Date},
                         {"Entry Type", Integer},
                         {"Settlement Type", Integer},
                         {"Transaction Date", Date},
                         {"Reference", String, NameWidth},
                         {"Customer Number", Integer},
                         {"Company Name", String, NameWidth},
                         {"Invoice Number", Integer},
                         {"Credit Note Number", Integer},
                         {"Order Number", Integer},
                         {"Group Number", Integer},
                         {"Amount", Currency}},
                        DebitCreditSplit(),
                        {{"Amount Applied", Currency}, {"Amount UnApplied", Currency}, {"Notes", Memo}},
                        AuditFields()}),
        .primaryKey = {"Transaction Number"},
        .indexes = {
            ByTransactionNumber(),
            {.name = "by Client # & Date", .fields = {"Customer Number", "Transaction Date"}},
            {.name = "by Batch Number", .fields = {"Batch Number"}},
            // Ranged on one client, newest first.
            {.name = "by Desc. Client # & Date", .fields = {"Customer Number", "Transaction Date"}, .descending = true},
            ByOrderNumber(),
            ByGroupNumber(),
            ByInvoiceNumber(),
            {.name = "by Company Name & Date", .fields = {"Company Name", "Transaction Date"}},
            {.name = "by Posted Date", .fields = {"Posted Date"}}}};
}

// An application between ledger rows 7 and 9 is stored twice, once with owner 7 and target 9 and
// once with owner 9 and target 7. Either row thus finds its applications by owner alone, and no
// index on the target is needed. Both copies must be written and removed together, and a sum over
// the whole table counts each application twice.
vdb::TableDef AccountsReceivableJournalDetails()
{
    // The date stands before the transaction number in the key, so the applications of one owner
    // read in date order. "by Application Date" begins with the owner too, so it does not order
    // the whole table by date.
    return {.fileName = "AccountsReceivableJournalDetails.DB",
            .subsystem = "receivables",
            .purpose = "posted applications, stored once under each of the two ledger rows",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Owner Transaction Number", Integer},
                             {"Target Transaction Number", Integer},
                             {"Application Date", Date},
                             {"Amount Applied", Currency}},
                            DebitCreditSplit(),
                            AuditFields()}),
            .primaryKey = {"Owner Transaction Number", "Application Date", "Transaction Number"},
            .indexes = {{.name = "by Application Date", .fields = {"Owner Transaction Number", "Application Date"}}}};
}

// The sequence number is the only key and there is no other index, so finding a row by its source
// transaction or reference means reading through the table.
vdb::TableDef AccountsReceivableExportLog()
{
    return {.fileName = "AccountsReceivableExportLog.DB",
            .subsystem = "receivables",
            .purpose = "documents handed to the A/R export, one row per tracking number",
            .fields = Join({{{"Sequence Number", Integer},
                             {"Source Transaction No", Integer},
                             {"Reference", String, NameWidth},
                             {"Exported On", DateTime},
                             // The document's records, committed with it and sent once they are
                             // stamped; the place in the transfer file of a send under way.
                             {"Transaction Records", Blob},
                             {"Transfer Offset", Float}},
                            AuditFields()}),
            .primaryKey = {"Sequence Number"},
            .indexes = {}};
}

// Orders and groups share one field: a deposit on group 12 has -12 as its "Order Number", so it
// cannot be mixed up with one on order 12. A reader has to look at the sign before it looks up the
// order.
vdb::TableDef DepositRegister()
{
    // The key begins with the order number, so the deposits of one order or group lie together.
    // The index on the transaction number finds a single deposit when the order is not known.
    return {.fileName = "DepositRegister.DB",
            .subsystem = "receivables",
            .purpose = "deposits received on orders and groups (a group deposit has minus the group number)",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Order Number", Integer},
                             {"Customer Number", Integer},
                             {"Company Name", String, NameWidth},
                             {"Deposit Date", Date},
                             {"Amount", Currency},
                             {"Settlement Type", Integer},
                             {"Reference", String, NameWidth},
                             {"Locked", Boolean}},
                            AuditFields()}),
            .primaryKey = {"Order Number", "Transaction Number"},
            .indexes = {ByTransactionNumber()}};
}

// The invoice number alone is the primary key, so a number can stand here only once. "Group
// Invoice" tells whether the row belongs to one order or to a whole group.
vdb::TableDef InvoiceRegister()
{
    // The client invoiced and the client of the function are kept apart, with their names stored
    // in the row. "by Rev Invoice Number" puts the highest number first. In "by Reverse Date
    // Company" the descending flag belongs to the whole index, so within a date the company names
    // run backwards as well.
    return {
        .fileName = "InvoiceRegister.db",
        .subsystem = "receivables",
        .purpose = "every invoice issued for an order or a whole group",
        .fields = Join(
            {{{"Transaction Number", Integer},
              {"Invoice Number", Integer},
              {"Invoice Date", Date},
              {"Group Invoice", Boolean},
              {"Order Number", Integer},
              {"Group Number", Integer},
              {"Function Date", Date},
              {"Invoice Customer Number", Integer},
              {"Invoice Company Name", String, NameWidth},
              {"Invoice Contact Name", String, NameWidth},
              {"Function Customer Number", Integer},
              {"Function Company Name", String, NameWidth},
              {"Function Contact Name", String, NameWidth},
              {"Tax 1 Exemption", String, ReferenceWidth},
              {"Tax 2 Exemption", String, ReferenceWidth},
              {"Purchase Order Number", String, ReferenceWidth},
              {"Bill To Account", String, ReferenceWidth},
              {"Room Facility", Integer},
              {"Room Short Name", String, ShortNameWidth},
              {"Salesperson", String, NameWidth},
              {"Guest Count", Integer},
              {"Package Pricing", Integer}},
             Money({"Amount Sub Total", "Amount % Discounts", "Amount Total Gratuity", "Amount Tax 1", "Amount Tax 2"}),
             TaxClassAmounts(),
             Money({"Amount Flat Discount", "Amount Total", "Amount Deposit Total", "Amount Balance"}),
             ExcludedAndPackageAmounts(),
             {{"Sales", Blob}, {"Costs", Blob}},
             AuditFields()}),
        .primaryKey = {"Invoice Number"},
        .indexes = {
            {.name = "by Invoice Date Company", .fields = {"Invoice Date", "Invoice Company Name"}},
            {.name = "by Reverse Date Company", .fields = {"Invoice Date", "Invoice Company Name"}, .descending = true},
            {.name = "by Rev Invoice Number", .fields = {"Invoice Number"}, .descending = true},
            ByRoomShortName()}};
}

// The common part of the open credits, their register and their history. A field added here
// reaches all three, which keeps a copy from one table to another complete. The audit fields are
// already included, so a table built on this list must not join them again.
std::vector<vdb::FieldDef> SalesCreditFields()
{
    // FormattedText gives a list of fields for the note, which is why it is joined as a group of
    // its own. The amounts include a total cost, which the invoice register has no field for, but
    // no deposit or balance.
    return Join({{{"Transaction Number", Integer}, {"Credit Number", Integer}, {"Reference", String, NameWidth}},
                 FormattedText("Note"),
                 {{"Price List", Integer},
                  {"Invoice Number", Integer},
                  {"Customer Number", Integer},
                  {"Company Name", String, NameWidth},
                  {"Contact Name", String, NameWidth},
                  {"Bill To Account", String, ReferenceWidth},
                  {"Purchase Order Number", String, ReferenceWidth},
                  {"Group Number", Integer},
                  {"Room Facility", Integer},
                  {"Room Short Name", String, ShortNameWidth},
                  {"Salesperson", String, NameWidth},
                  {"Tax 1 Exemption", String, ReferenceWidth},
                  {"Tax 2 Exemption", String, ReferenceWidth},
                  {"Sales", Blob},
                  {"Costs", Blob}},
                 Money({"Amount Sub Total", "Amount % Discounts", "Amount Total Gratuity", "Amount Tax 1",
                        "Amount Tax 2", "Amount Flat Discount", "Amount Total", "Amount Total Cost"}),
                 TaxClassAmounts(),
                 {{"Issue Date", Date}},
                 AuditFields()});
}

// The key begins with the customer number, so giving a credit to another client changes its
// primary key. Code that knows only the transaction number has to go through the index on it.
vdb::TableDef SalesCreditHeaders()
{
    // Led by the client: the client's sub-tables follow credits through the primary index.
    return {.fileName = "SalesCreditHeaders.db",
            .subsystem = "receivables",
            .purpose = "open sales credits; their lines are rows of the detail lines",
            .fields = SalesCreditFields(),
            .primaryKey = {"Customer Number", "Transaction Number"},
            .indexes = {ByTransactionNumber(),
                        {.name = "by Company Name", .fields = {"Company Name"}},
                        {.name = "by Customer Number", .fields = {"Customer Number"}},
                        ByRoomShortName()}};
}

// Keeps a credit's row after the open one is gone: SalesCreditEdits::Void finds it by transaction
// number, sets "State" to 1 and then deletes the open header. The key begins with the credit
// number, so that search relies on the separate index.
vdb::TableDef SalesCreditHeadersRegister()
{
    // The two extra fields are joined after the shared ones and so stand behind the audit fields.
    return {.fileName = "SalesCreditHeadersRegister.DB",
            .subsystem = "receivables",
            .purpose = "mirror of every sales credit ever posted, with its state",
            .fields = Join({SalesCreditFields(), {{"State", Integer}, {"Tax Transaction Number", Integer}}}),
            .primaryKey = {"Credit Number", "Transaction Number"},
            .indexes = {{.name = "by Group", .fields = {"Group Number"}}, ByRoomShortName(), ByTransactionNumber()}};
}

// Differs from the register in carrying an issue number where the register has a state, and in
// being keyed by the transaction number alone, so a credit can be in the history only once. The
// issue number has its own index, as several credits may share one.
vdb::TableDef SalesCreditHeadersHistory()
{
    return {.fileName = "SalesCreditHeadersHistory.db",
            .subsystem = "receivables",
            .purpose = "issued sales credits with their issue number",
            .fields = Join({SalesCreditFields(), {{"Issue Number", Integer}, {"Tax Transaction Number", Integer}}}),
            .primaryKey = {"Transaction Number"},
            .indexes = {{.name = "by Customer Number", .fields = {"Customer Number"}},
                        ByRoomShortName(),
                        ByTransactionNumber(),
                        {.name = "by Issue Number", .fields = {"Issue Number"}}}};
}

// Holds invoices and credits side by side, so a row has a field for the invoice number and one for
// the credit number. The details of order, group and clients are stored in the row itself, and an
// analysis can read them without opening those tables.
vdb::TableDef SalesHistory()
{
    // "Price List" is a SmallInt here but an Integer on the credits, so a list number above 32767
    // would fit there and not here. Apart from the key only the room is indexed; a selection by
    // date or client has to read through the rows.
    return {.fileName = "SalesHistory.db",
            .subsystem = "receivables",
            .purpose = "one row per invoiced order or issued credit, for sales analysis",
            .fields = Join({{{"Transaction Number", Integer},
                             {"Entry Type", Integer},
                             {"Invoice Number", Integer},
                             {"Invoice Date", Date},
                             {"Order Number", Integer},
                             {"Sales Credit Number", Integer},
                             {"Reference", String, NameWidth},
                             {"Function Date", Date},
                             {"Function Type", SmallInt},
                             {"Function Category", SmallInt},
                             {"Client In At", Time},
                             {"Client Out At", Time},
                             {"Seating Style", SmallInt},
                             {"Bar Type", SmallInt},
                             {"Price List", SmallInt},
                             {"Package Pricing", Integer},
                             {"Billing Account Number", String, ReferenceWidth},
                             {"Purchase Order Number", String, ReferenceWidth},
                             {"Tax 1 Exemption", String, ReferenceWidth},
                             {"Tax 2 Exemption", String, ReferenceWidth},
                             {"Room Facility", Integer},
                             {"Room Short Name", String, ShortNameWidth},
                             {"Salesperson", String, NameWidth},
                             {"Booking Number", Integer},
                             {"Booking Confirmed", Boolean},
                             {"Booking Type", Integer},
                             {"Count Total", Integer},
                             {"Count Head Table", Integer},
                             {"Count Children", Integer},
                             {"Count Other", Integer},
                             {"Count Guaranty", Integer},
                             {"Gratuity Rate", Currency},
                             {"Group Number", Integer},
                             {"Group Type", SmallInt},
                             {"Group Name", String, NameWidth},
                             {"Invoice Customer Number", Integer},
                             {"Invoice Company Name", String, NameWidth},
                             {"Invoice Contact Name", String, NameWidth},
                             {"Invoice External Id", String, ReferenceWidth},
                             {"Order Customer Number", Integer},
                             {"Order Company Name", String, NameWidth},
                             {"Order Contact Name", String, NameWidth},
                             {"Order External Id", String, ReferenceWidth},
                             {"Order Customer Category", SmallInt},
                             {"Order Customer Language", SmallInt},
                             {"Order Customer Source", SmallInt},
                             {"Order Customer Type", SmallInt},
                             {"Order User Category", SmallInt},
                             {"Order User Date", Date},
                             {"Order User Key", String, ReferenceWidth},
                             {"Order Created By", String, UserNameWidth},
                             {"Order Created On", DateTime}},
                            Money({"Amount Sub Total", "Amount % Discounts", "Amount Total Gratuity", "Amount Tax 1",
                                   "Amount Tax 2"}),
                            TaxClassAmounts(),
                            Money({"Amount Flat Discount", "Amount Total", "Amount Total Cost", "Amount Deposit Total",
                                   "Amount Balance", "Amount Calculated PPP", "Amount Calculated CPP"}),
                            ExcludedAndPackageAmounts(),
                            {{"Sales", Blob}, {"Costs", Blob}},
                            AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {ByRoomShortName()}};
}

// One row for a client and a year, which the primary key enforces. The total is stored beside its
// two parts: own sales of 1000.00 and child sales of 250.00 go with a total of 1250.00, so a
// change to either part must also change the total.
vdb::TableDef ClientYTDSales()
{
    // The index has the same fields as the key but runs downwards, so a range on one client begins
    // with the latest year.
    return {.fileName = "ClientYTDSales.DB",
            .subsystem = "receivables",
            .purpose = "sales per client and year: own, of the sub-clients and in total",
            .fields = Join({{{"Customer Number", Integer},
                             {"Year", Integer},
                             {"Own Sales", Currency},
                             {"Child Sales", Currency},
                             {"Total Sales", Currency}},
                            AuditFields()}),
            .primaryKey = {"Customer Number", "Year"},
            .indexes = {{.name = "by Descending Year", .fields = {"Customer Number", "Year"}, .descending = true}}};
}

vdb::TableDef CreditNoteRegister()
{
    // Placeholder: shipped with the sample database, but nothing reads or writes it (credits live in
    // the sales credit tables), so it carries only a record number until a use appears.
    return {.fileName = "CreditNoteRegister.DB",
            .subsystem = "receivables",
            .purpose = "unused table kept for the sample database; credits live in the sales credit tables",
            .fields = Join({{{"Transaction Number", Integer}}, AuditFields()}),
            .primaryKey = {"Transaction Number"},
            .indexes = {}};
}

// Leads the primary key of the report tables below, so the rows of several runs can stand in one
// table, and those of one run can be read or removed by this number alone.
std::vector<vdb::FieldDef> RunId()
{
    return {{"Run Id", Integer}};
}

// The key lets a ledger row appear once in a run. Three periods part the open amounts into four
// buckets, which is why the amounts count from 0 to 3 and the periods from 1 to 3.
vdb::TableDef ARAgedData()
{
    // The date and the periods are repeated on every row, so the buckets of a row can be
    // understood without knowing how the run was started.
    return {.fileName = "ARAgedData.DB",
            .subsystem = "receivables",
            .purpose = "open ledger rows of an aged receivables run, in age buckets",
            .fields = Join({RunId(),
                            {{"Customer Number", Integer},
                             {"Company Name", String, NameWidth},
                             {"Reference", String, NameWidth},
                             {"Journal Number", Integer},
                             {"As Of", Date},
                             {"Period 1", Integer},
                             {"Period 2", Integer},
                             {"Period 3", Integer}},
                            Money({"Total", "Amount 0", "Amount 1", "Amount 2", "Amount 3"})}),
            .primaryKey = {"Run Id", "Customer Number", "Journal Number"},
            .indexes = {}};
}

// The key allows one statement for a client in a run. The lines are found in the two tables below
// by the same run and customer numbers, so a header and its lines must be written with the same
// pair.
vdb::TableDef ARStatementsHeader()
{
    return {.fileName = "ARStatementsHeader.db",
            .subsystem = "receivables",
            .purpose = "one row per client statement of a statements run",
            .fields = Join({RunId(),
                            {{"Company Name", String, NameWidth},
                             {"Customer Number", Integer},
                             {"Start Date", Date},
                             {"End Date", Date},
                             {"Statement Date", Date}}}),
            .primaryKey = {"Run Id", "Customer Number"},
            .indexes = {}};
}

// Shared by the transaction and the deposit lines, so the same code can fill or read either. The
// line number ends the key of both tables, and reading by the key therefore gives a client's lines
// in their numbered order.
std::vector<vdb::FieldDef> StatementLineFields()
{
    return Join({RunId(),
                 {{"Customer Number", Integer},
                  {"Line Number", Integer},
                  {"Caption", String, TitleWidth},
                  {"Transaction Date", Date},
                  {"Amount", Currency}}});
}

vdb::TableDef ARStatementsTransactions()
{
    return {.fileName = "ARStatementsTransactions.db",
            .subsystem = "receivables",
            .purpose = "transaction lines of the statements of a statements run",
            .fields = StatementLineFields(),
            .primaryKey = {"Run Id", "Customer Number", "Line Number"},
            .indexes = {}};
}

// Has the layout and key of the transaction lines. Only the table tells the two kinds apart, since
// the fields hold no mark for it.
vdb::TableDef ARStatementsDeposits()
{
    return {.fileName = "ARStatementsDeposits.db",
            .subsystem = "receivables",
            .purpose = "deposit lines of the statements of a statements run",
            .fields = StatementLineFields(),
            .primaryKey = {"Run Id", "Customer Number", "Line Number"},
            .indexes = {}};
}

// The lines belong to the run as a whole and not to a client, so the line number must be unique
// across the run and sets the order of the report.
vdb::TableDef ARChangeInPosReport()
{
    // "Section" has a width of its own, 20 characters, so a longer section name does not fit.
    return {.fileName = "ARChangeInPosReport.db",
            .subsystem = "receivables",
            .purpose = "report lines of a change in A/R position run",
            .fields = Join({RunId(),
                            {{"Line Number", Integer},
                             {"Start Date", Date},
                             {"End Date", Date},
                             {"Section", String, 20},
                             {"Caption", String, TitleWidth}},
                            Money({"Amount DB", "Amount CR", "Amount Net"})}),
            .primaryKey = {"Run Id", "Line Number"},
            .indexes = {}};
}

} // namespace

// The one way out of this unit for the definitions: a function for a new table has no effect until
// it is called in this list.
const std::vector<vdb::TableDef>& ReceivableTables()
{
    // Built on the first call and not at program start, and built once even if several threads
    // call together. Later calls return the same list, and the reference stays valid until the
    // program ends.
    static const std::vector<vdb::TableDef> tables{AccountsReceivableBatch(),
                                                   AccountsReceivableBatchDetails(),
                                                   AccountsReceivableJournal(),
                                                   AccountsReceivableJournalDetails(),
                                                   AccountsReceivableExportLog(),
                                                   DepositRegister(),
                                                   InvoiceRegister(),
                                                   SalesCreditHeaders(),
                                                   SalesCreditHeadersRegister(),
                                                   SalesCreditHeadersHistory(),
                                                   SalesHistory(),
                                                   ClientYTDSales(),
                                                   CreditNoteRegister(),
                                                   ARAgedData(),
                                                   ARStatementsHeader(),
                                                   ARStatementsTransactions(),
                                                   ARStatementsDeposits(),
                                                   ARChangeInPosReport()};
    return tables;
}
