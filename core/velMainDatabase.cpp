/*
 * Builds and tears down the shared data module. The constructor resolves the alias, opens both
 * sessions on one directory, completes the files, points each table member at its file, attaches
 * the rule handlers and opens the tables. Catalogue drives the binding and, through AllTables, the
 * opening, closing and detaching. CloseDatabases takes everything down again, for the destructor
 * and for a constructor that fails while opening tables. The other methods serve callers: the
 * shared update query, a test for values already in use, record copying and the deletion of owned
 * rows.
 */
#include "core/velMainDatabase.h"

#include "components/mxPostItNotes.h"
#include "components/mxTypSupPrompts.h"
#include "core/tables/velSchema.h"
#include "core/velCodeLists.h"
#include "core/velCodeListsDefaults.h"
#include "core/velMainDatabaseRules.h"
#include "core/velNamedLocks.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/db/Values.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"

#include <array>

namespace {

// Owns nothing: the constructor sets it and CloseDatabases clears it.
TMainDatabase* g_mainDatabase = nullptr;

enum class OnDatabase { Work, Reports };

struct CentralTable {
    // A member pointer names the table without needing a module object, so the list can be a
    // compile-time constant; BindTables and AllTables apply it to their own object.
    moxTable TMainDatabase::*member;
    const char* fileName;
    const char* indexName;
    OnDatabase database = OnDatabase::Work;
};

// A new table member needs a line here, or the module does not bind, open or close it, and the
// length must grow with it. Too many lines do not compile; with too few, the spare elements are
// zero-filled and BindTables would follow a null member pointer. The order of the lines is the
// order of opening and closing.
constexpr std::array<CentralTable, 56> Catalogue{{
    {&TMainDatabase::Clients, "ClientList.DB", "by Company Name"},
    {&TMainDatabase::ClientContacts, "ClientContacts.DB", ""},
    {&TMainDatabase::PhoneNumbers, "PhoneNumbers.DB", ""},
    {&TMainDatabase::Catalog, "Catalog.DB", "by Short Name"},
    {&TMainDatabase::PriceListDefinitions, "PriceListDefinitions.db", ""},
    {&TMainDatabase::Templates, "TemplateHeaders.db", ""},
    {&TMainDatabase::MailingLists, "MailingListEntries.DB", "by Customer Number"},
    {&TMainDatabase::Groups, "GroupHeaders.DB", ""},
    {&TMainDatabase::Orders, "OrderHeaders.DB", ""},
    {&TMainDatabase::Quotes, "QuoteHeaders.DB", ""},
    {&TMainDatabase::TemplateLines, "TemplateDetails.DB", ""},
    {&TMainDatabase::DetailLines, "DetailLines.DB", ""},
    {&TMainDatabase::Rooms, "RoomList.DB", ""},
    {&TMainDatabase::TaxDefs, "TaxDefinitions.db", ""},
    {&TMainDatabase::Deposits, "DepositRegister.db", ""},
    {&TMainDatabase::AlsoBooks, "RoomAlsoBooksList.db", ""},
    {&TMainDatabase::BookVector, "RoomBookVectors.DB", ""},
    {&TMainDatabase::Bookings, "RoomBook.DB", ""},
    {&TMainDatabase::WaitListEntries, "RoomBookWaitList.DB", ""},
    {&TMainDatabase::GuestLists, "GuestLists.db", ""},
    {&TMainDatabase::SeatingCapacities, "RoomSeatingCapacities.DB", ""},
    {&TMainDatabase::Hosts, "GuestListHosts.DB", ""},
    {&TMainDatabase::Guests, "GuestListGuests.DB", ""},
    {&TMainDatabase::Tables, "GuestListTables.db", ""},
    {&TMainDatabase::UnitsOfMeasure, "UnitsOfMeasure.db", ""},
    {&TMainDatabase::Suppliers, "Suppliers.db", ""},
    {&TMainDatabase::Ingredients, "Ingredients.DB", ""},
    {&TMainDatabase::Recipes, "RecipeHeaders.DB", ""},
    {&TMainDatabase::RecipeLines, "RecipeLines.db", ""},
    {&TMainDatabase::EventBars, "EventBarHeaders.db", "by Bar Type & Date"},
    {&TMainDatabase::EventBarLines, "EventBarDetailLines.db", ""},
    {&TMainDatabase::RoomBookRegister, "RoomBookRegister.DB", ""},
    {&TMainDatabase::OrderRegister, "OrderHeadersRegister.DB", ""},
    {&TMainDatabase::QuoteRegister, "QuoteHeadersRegister.DB", ""},
    {&TMainDatabase::ReportLayouts, "ReportLayouts.db", "by Report Class and Name"},
    {&TMainDatabase::ReportDataViews, "ReportDataViews.DB", ""},
    {&TMainDatabase::CodeListFields, "CodeListFields.db", ""},
    {&TMainDatabase::DetailLinesRegister, "DetailLinesRegister.DB", "by Transaction Number"},
    {&TMainDatabase::InvoiceRegister, "InvoiceRegister.db", ""},
    {&TMainDatabase::EventBarsRegister, "EventBarHeadersRegister.DB", "by Transaction Number"},
    {&TMainDatabase::EventBarLinesRegister, "EventBarDetailLinesRegister.DB", ""},
    {&TMainDatabase::UserDisplaySettings, "UserDisplaySettings.db", ""},
    {&TMainDatabase::PercentFields, "PercentFields.db", ""},
    {&TMainDatabase::UserList, "UserList.DB", ""},
    {&TMainDatabase::Semaphors, "Locks.db", ""},
    {&TMainDatabase::GroupsHistory, "GroupHeadersHistory.DB", ""},
    {&TMainDatabase::GroupRegister, "GroupHeadersRegister.DB", ""},
    {&TMainDatabase::SalesCredits, "SalesCreditHeaders.db", ""},
    {&TMainDatabase::SalesCreditsRegister, "SalesCreditHeadersRegister.db", ""},
    {&TMainDatabase::SalesCreditsHistory, "SalesCreditHeadersHistory.db", ""},
    {&TMainDatabase::EventBarHistory, "EventBarHeadersHistory.DB", ""},
    {&TMainDatabase::SpecialEvents, "SpecialEvents.db", ""},
    {&TMainDatabase::PackageFormulas, "PackagePriceAllocationFormulas.db", ""},
    {&TMainDatabase::OrderHistory, "OrderHeadersHistory.DB", ""},
    {&TMainDatabase::SalesHistory, "SalesHistory.DB", ""},
    {&TMainDatabase::tblNotes, "StickOnNotes.DB", "", OnDatabase::Reports},
}};

// Decides whether a row holds the wanted value, by the field's type. Text matches without regard
// to letter case, so "Smith" equals "SMITH", and a null text field matches nothing. For other
// types the wanted value is first coerced to the field's definition, so that both sides are
// compared in the same type.
bool SameValue(const vdb::Field& field, const vbase::Variant& wanted)
{
    if (vdb::IsTextType(field.DataType()))
        return !field.IsNull() && field.AsString().compare(wanted.AsString(), Qt::CaseInsensitive) == 0;
    return field.AsVariant() == vdb::Coerce(field.Definition(), wanted);
}

} // namespace

// toStdString writes UTF-8 and Message() reads UTF-8 back, so accented text survives the trip
// through what().
velmoraException::velmoraException(const QString& message) : std::runtime_error(message.toStdString()) {}

bool HasField(const vdb::Table& dataSet, const QString& fieldName)
{
    return dataSet.FindField(fieldName) != nullptr;
}

TMainDatabase* MainDatabase()
{
    return g_mainDatabase;
}

TMainDatabase& RequireMainDatabase()
{
    if (!g_mainDatabase)
        throw std::logic_error("The central data module is not open.");
    return *g_mainDatabase;
}

TMainDatabase::TMainDatabase(const vdb::AliasFile& aliases, const QStringList& parameters, QObject* owner)
    : QObject(owner)
{
    const vui::HourGlass hourGlass;
    const QString alias = parameters.isEmpty() ? QString::fromLatin1(DefaultAlias) : parameters.first();
    m_directory = aliases.Resolve(alias);

    // The reports session looks for its private directory from the main session's number on.
    m_mainSession = std::make_unique<vdb::Session>(QStringLiteral("MainSession_1"));
    m_reportsSession = std::make_unique<vdb::Session>(QStringLiteral("sessReports"),
                                                      m_mainSession->PrivateDirectoryNumber());
    SetFieldInfoFile(m_directory + QStringLiteral("/FieldInfo.INI"));

    // The order matters for a new site: the missing tables and code-list files are written before
    // the code lists are built and before OpenAllTables needs them. Both databases use the same
    // directory, so one pass through the main database serves the reports side too.
    m_db = &m_mainSession->OpenDatabase(QStringLiteral("Work"), m_directory);
    m_db->EnsureTables(VelmoraTables());
    WriteMissingCodeListFiles(*m_db);
    m_dbReports = &m_reportsSession->OpenDatabase(QStringLiteral("WorkReports"), m_directory);
    m_query1 = std::make_unique<vdb::Query>(*m_db);
    m_codeLists = std::make_unique<TCodeLists>(*m_db);

    // Files and handlers are set before the first Open, so the tables already have their rules
    // when they become active.
    BindTables();
    BindRules();
    m_databasesOpened = true;
    // Set before the tables open, so code reached during opening can already find the module
    // through MainDatabase().
    g_mainDatabase = this;
    // C++ does not run the destructor of an object whose constructor throws, so the clean-up has
    // to be called here before the error goes on to the caller.
    try {
        OpenAllTables();
    } catch (...) {
        CloseDatabases();
        throw;
    }
}

TMainDatabase::~TMainDatabase()
{
    CloseDatabases();
}

void TMainDatabase::CloseDatabases()
{
    // Cleared first, so that code called during the teardown no longer finds this module; the test
    // leaves the pointer alone if it names another one.
    if (g_mainDatabase == this)
        g_mainDatabase = nullptr;
    // Named locks are rows of a table in this database, so they are given back while it is still
    // connected.
    ReleaseAllLocks();
    // The toolbars' shared notes table lives on these databases.
    ReleaseNotesTable();
    CloseAllTables();
    // The table members are declared before the sessions and are therefore destroyed after them.
    // Detaching them here keeps their destructors from meeting a database that is already gone.
    for (moxTable* table : AllTables())
        table->SetDatabase(nullptr);
    // The code lists and the query were built on the main database and must go before its session.
    // After the session resets, m_db and m_dbReports must not be used.
    m_codeLists.reset();
    m_query1.reset();
    m_reportsSession.reset();
    m_mainSession.reset();
    m_databasesOpened = false;
}

void TMainDatabase::BindTables()
{
    for (const CentralTable& entry : Catalogue) {
        moxTable& table = this->*entry.member;
        table.SetDatabase(entry.database == OnDatabase::Work ? m_db : m_dbReports);
        table.SetTableName(QString::fromLatin1(entry.fileName));
        table.SetIndexName(QString::fromLatin1(entry.indexName));
    }
    ReportLayouts.SetMonitor(&ReportLayouts);
}

// Gives pointers to the members themselves, in Catalogue order; they are valid as long as the
// module lives.
std::vector<moxTable*> TMainDatabase::AllTables()
{
    std::vector<moxTable*> tables;
    tables.reserve(Catalogue.size());
    for (const CentralTable& entry : Catalogue)
        tables.push_back(&(this->*entry.member));
    return tables;
}

void TMainDatabase::OpenAllTables()
{
    for (moxTable* table : AllTables())
        table->Open();
}

void TMainDatabase::CloseAllTables()
{
    for (moxTable* table : AllTables()) {
        // The check lets this follow an OpenAllTables that stopped half-way: if the tenth table
        // fails to open, the nine before it are closed and the rest are passed over.
        if (table->Active())
            table->Close();
    }
}

// The caller sets the statement and its parameters beforehand. By the time false comes back the
// user has already seen the error, so the caller need not show it again.
bool TMainDatabase::ExecUpdateQuery()
{
    bool done = false;
    try {
        m_query1->Prepare();
        m_query1->ExecSql();
        done = true;
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Query update failure. \""), QStringLiteral("\""));
    }
    // Reached after success and failure alike, because the catch above does not rethrow; the next
    // user of the shared query does not inherit a prepared statement.
    m_query1->Unprepare();
    return done;
}

// Searches through a second table object on the same file, so the caller's cursor and unfinished
// edit are left alone. When the first match is the caller's own record, the matches are counted.
// Example: record A holds "Smith" and is found first; alone it gives a count of 1 and the answer
// false, but with a record B holding "SMITH" the count is 2 and the answer true.
bool TMainDatabase::IsValueUsedElsewhere(const vdb::Table& table, const QString& fieldName,
                                         const vbase::Variant& value)
{
    try {
        vdb::Table other(*table.GetDatabase(), table.TableName());
        other.SetIndexName(table.IndexName());
        other.Open();
        if (!other.Locate(fieldName, value, vdb::LocateOptions{.caseInsensitive = true}))
            return false;
        const vdb::Bookmark own = table.GetBookmark();
        // A null bookmark means the caller has no stored row of its own, as with a new record, so
        // the row found must be another one. A different bookmark says the same for an edited
        // record.
        if (own.IsNull() || other.GetBookmark() != own)
            return true;
        // The first holder is the record itself; any second one counts.
        other.SetOnFilterRecord([&fieldName, &value](vdb::Table& candidate, bool& accept) {
            // The filter must agree with the Locate above on what counts as equal, hence the
            // comparison without letter case in SameValue.
            accept = SameValue(candidate.FieldByName(fieldName), value);
        });
        other.SetFiltered(true);
        return other.RecordCount() > 1;
    } catch (...) {
        return true;
    }
}

// Goes through the destination's fields, so fields that exist only in the source are ignored and
// those that exist only in the destination keep their values. Key fields are copied like the
// others: a caller that wants a new record number must set it after this call.
void TMainDatabase::CopyRecordFields(const vdb::Table& source, vdb::Table& destination)
{
    for (int i = 0; i < destination.FieldCount(); ++i) {
        vdb::Field& target = destination.Fields(i);
        // A calculated field gets its value from calculation, not from storage, so there is
        // nothing to copy into it.
        if (target.IsCalculated())
            continue;
        const vdb::Field* from = source.FindField(target.FieldName());
        if (!from)
            continue;
        if (from->IsBlob())
            target.CopyBlobFrom(*from);
        else
            target.SetAsVariant(from->AsVariant());
    }
}

// Works on a table object of its own, to which none of the handlers from BindRules are attached;
// rules that must run for these rows are up to the caller.
void TMainDatabase::DeleteOwnedRows(vdb::Database& database, const QString& tableFileName, int ownerTransactionNumber)
{
    vdb::Table rows(database, tableFileName);
    rows.Open();
    // Searches afresh after each deletion instead of stepping on, so it does not matter where
    // Delete leaves the cursor. With three owned rows, the fourth search fails and ends the loop.
    while (rows.Locate(QStringLiteral("Owner Transaction Number"), ownerTransactionNumber))
        rows.Delete();
}

// Each handler is wrapped in a lambda that holds this module's address, so the events must not
// fire after the module is gone. Binding assigns the event, so a second bind to the same event
// would replace the first handler.
void TMainDatabase::BindRules()
{
    const auto defaults = [this](moxTable& table, void (TMainDatabase::*handler)(moxTable&)) {
        table.AssignDefaults = [this, handler](moxTable& dataSet) { (this->*handler)(dataSet); };
    };
    const auto bind = [this](vdb::Table::NotifyEvent& event, void (TMainDatabase::*handler)(vdb::Table&)) {
        event = [this, handler](vdb::Table& dataSet) { (this->*handler)(dataSet); };
    };
    using T = TMainDatabase;

    // Groups, AlsoBooks and the history tables are not in this list, so a new row there gets no
    // defaults from these handlers.
    defaults(Clients, &T::ClientsAssignDefaults);
    defaults(ClientContacts, &T::ClientContactsAssignDefaults);
    defaults(PhoneNumbers, &T::PhoneNumbersAssignDefaults);
    defaults(Catalog, &T::CatalogAssignDefaults);
    defaults(PriceListDefinitions, &T::PriceListDefinitionsAssignDefaults);
    defaults(Templates, &T::TemplatesAssignDefaults);
    defaults(MailingLists, &T::MailingListsAssignDefaults);
    defaults(Orders, &T::OrdersAssignDefaults);
    defaults(Quotes, &T::QuotesAssignDefaults);
    defaults(TemplateLines, &T::TemplateLinesAssignDefaults);
    defaults(DetailLines, &T::DetailLinesAssignDefaults);
    defaults(Rooms, &T::RoomsAssignDefaults);
    defaults(TaxDefs, &T::TaxDefsAssignDefaults);
    defaults(Deposits, &T::DepositsAssignDefaults);
    defaults(BookVector, &T::BookVectorAssignDefaults);
    defaults(Bookings, &T::BookingsAssignDefaults);
    defaults(WaitListEntries, &T::WaitListEntriesAssignDefaults);
    defaults(GuestLists, &T::GuestListsAssignDefaults);
    defaults(SeatingCapacities, &T::SeatingCapacitiesAssignDefaults);
    defaults(Hosts, &T::HostsAssignDefaults);
    defaults(Guests, &T::GuestsAssignDefaults);
    defaults(Tables, &T::TablesAssignDefaults);
    defaults(UnitsOfMeasure, &T::UnitsOfMeasureAssignDefaults);
    defaults(Suppliers, &T::SuppliersAssignDefaults);
    defaults(Ingredients, &T::IngredientsAssignDefaults);
    defaults(Recipes, &T::RecipesAssignDefaults);
    defaults(RecipeLines, &T::RecipeLinesAssignDefaults);
    defaults(EventBars, &T::EventBarsAssignDefaults);
    defaults(EventBarLines, &T::EventBarLinesAssignDefaults);
    defaults(RoomBookRegister, &T::RoomBookRegisterAssignDefaults);
    defaults(OrderRegister, &T::OrderRegisterAssignDefaults);
    defaults(QuoteRegister, &T::QuoteRegisterAssignDefaults);
    defaults(ReportLayouts, &T::ReportLayoutsAssignDefaults);
    defaults(SalesCredits, &T::SalesCreditsAssignDefaults);
    defaults(PackageFormulas, &T::PackageFormulasAssignDefaults);

    bind(Clients.BeforePost, &T::ClientsBeforePost);
    bind(Catalog.BeforePost, &T::CatalogBeforePost);
    bind(Groups.BeforePost, &T::GroupsBeforePost);
    bind(Orders.BeforePost, &T::OrdersBeforePost);
    // Orders and OrderHistory share their post handlers, here and for AfterPost. Those handlers
    // must therefore work on the data set they are given and not assume it is Orders.
    bind(OrderHistory.BeforePost, &T::OrdersBeforePost);
    bind(Quotes.BeforePost, &T::QuotesBeforePost);
    bind(Bookings.BeforePost, &T::BookingsBeforePost);
    bind(EventBars.BeforePost, &T::EventBarsBeforePost);
    bind(SalesCredits.BeforePost, &T::SalesCreditsBeforePost);
    bind(SpecialEvents.BeforePost, &T::SpecialEventsBeforePost);

    bind(Groups.AfterPost, &T::GroupsAfterPost);
    bind(Orders.AfterPost, &T::OrdersAfterPost);
    bind(OrderHistory.AfterPost, &T::OrdersAfterPost);
    bind(Quotes.AfterPost, &T::QuotesAfterPost);
    bind(DetailLines.AfterPost, &T::DetailLinesAfterPost);
    bind(Bookings.AfterPost, &T::BookingsAfterPost);
    bind(EventBars.AfterPost, &T::EventBarsAfterPost);
    bind(EventBarLines.AfterPost, &T::EventBarLinesAfterPost);
    bind(SalesCredits.AfterPost, &T::SalesCreditsAfterPost);

    bind(Clients.BeforeDelete, &T::ClientsBeforeDelete);
    // OrderHistory is not bound to this one: it shares the post rules of Orders but not the delete
    // rule.
    bind(Orders.BeforeDelete, &T::OrdersBeforeDelete);
    bind(DetailLines.WhileDeleting, &T::DetailLinesWhileDeleting);
    bind(EventBarLines.BeforeDelete, &T::EventBarLinesBeforeDelete);
    bind(GuestLists.BeforeDelete, &T::GuestListsBeforeDelete);

    // Before-insert events do not travel the monitor chain: only rows inserted here get these.
    SpecialEvents.OnNewRecord = SpecialEventsBeforeInsert;
    BindCascades();
    BindNoteDescriptions();
}
