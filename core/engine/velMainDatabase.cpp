/*
 * Opens the program's central tables, wires their business rules to table events, and tears it all
 * down again in a fixed order. The Catalogue drives this: binding, opening, closing and unbinding
 * all walk the same rows. Construction builds two sessions on one data location, then the helper
 * objects, then binds tables and rules, and publishes the module through a global pointer before
 * the tables open. From then on, table events reach the helpers through handlers bound here, and a
 * lost connection is routed back to Reconnect. CloseDatabases undoes this, letting go of
 * everything that uses a database before the sessions go.
 */
#include "core/engine/velMainDatabase.h"

#include "components/data/mxPostItNotes.h"
#include "components/data/mxTypSupPrompts.h"
#include "core/engine/ChangeCascades.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/NewRecordDefaults.h"
#include "core/engine/NoteDescriptions.h"
#include "core/engine/RecordNumbers.h"
#include "core/engine/RegisterMirrors.h"
#include "core/engine/UserSettings.h"
#include "core/tables/velSchema.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velCodeListsDefaults.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/db/Values.h"
#include "platform/base/Feedback.h"

#include <array>
#include <utility>

namespace {

// Not an owner. The constructor sets it once tables and rules are bound, and CloseDatabases clears
// it, so it is null before and after that span.
TMainDatabase* g_mainDatabase = nullptr;

// Picks the session a table runs on: Work goes through the main session, Reports through the
// reports session. Both databases are opened on the same location.
enum class OnDatabase { Work, Reports };

// Uses a pointer to member rather than a table address, so the list can be constexpr and exist
// without a module; the row is applied to an instance with this->*entry.member.
struct CentralTable {
    moxTable TMainDatabase::*member;
    const char* fileName;
    const char* indexName;
    OnDatabase database = OnDatabase::Work;
};

// The row order is also the order in which tables are opened and closed. The size must match the
// number of rows: a larger one would still compile, but the surplus rows would hold null member
// pointers, which BindTables would then apply to the module. A new table needs its row here to be
// bound, opened and closed with the others.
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

// Tells whether a field holds the wanted value, with text compared regardless of letter case, to
// agree with the case-insensitive Locate in IsValueUsedElsewhere. A null text field matches
// nothing, not even an empty wanted text.
bool SameValue(const vdb::Field& field, const vbase::Variant& wanted)
{
    if (vdb::IsTextType(field.DataType()))
        return !field.IsNull() && field.AsString().compare(wanted.AsString(), Qt::CaseInsensitive) == 0;
    // The wanted value is first coerced to the field's own definition, so both sides are compared
    // in the same form.
    return field.AsVariant() == vdb::Coerce(field.Definition(), wanted);
}

// A lost server connection shown to the user: offered a reconnect rather than an end.
bool OfferReconnect(const std::exception& error)
{
    // False leaves the error to the caller: it is some other kind of error, or there is no open
    // module to reconnect.
    if (!dynamic_cast<const vdb::ConnectionLost*>(&error) || !g_mainDatabase)
        return false;
    const QString question =
        QString::fromUtf8(error.what()) + QStringLiteral("\n\nReconnect to the database server now?");
    // A refusal still returns true, since the user has already read the error text as part of the
    // question.
    if (vbase::Ask(question, vbase::NoticeKind::Error, vbase::Choices::YesNo) != vbase::Answer::Yes)
        return true;
    // A failed attempt is shown with a plain Ok and not asked again here. Only database errors are
    // caught; others travel on to the caller.
    try {
        g_mainDatabase->Reconnect();
    } catch (const vdb::DatabaseError& again) {
        vbase::Ask(again.Message(), vbase::NoticeKind::Error, vbase::Choices::Ok);
    }
    return true;
}

} // namespace

// The text is stored as UTF-8, which is what toStdString produces, so a reader of what() has to
// decode it as UTF-8, as OfferReconnect does.
velmoraException::velmoraException(const QString& message) : std::runtime_error(message.toStdString())
{
}

bool HasField(const vdb::Table& dataSet, const QString& fieldName)
{
    return dataSet.FindField(fieldName) != nullptr;
}

// May return null, so callers that can run before opening or after closing must test the result.
// RequireMainDatabase is the variant that throws instead.
TMainDatabase* MainDatabase()
{
    return g_mainDatabase;
}

// For code that cannot work without the module: throws std::logic_error rather than handing back a
// null to dereference.
TMainDatabase& RequireMainDatabase()
{
    if (!g_mainDatabase)
        throw std::logic_error("The central data module is not open.");
    return *g_mainDatabase;
}

// The first parameter, if there is one, names the alias to open; otherwise DefaultAlias is used. A
// failure before the global pointer is set leaves no module published, and the members built so
// far are freed by normal unwinding.
TMainDatabase::TMainDatabase(const vdb::AliasFile& aliases, const QStringList& parameters, QObject* owner)
    : QObject(owner)
{
    const vbase::BusyScope hourGlass;
    const QString alias = parameters.isEmpty() ? QString::fromLatin1(DefaultAlias) : parameters.first();
    m_directory = aliases.Resolve(alias);

    // The reports session looks for its private directory from the main session's number on.
    m_mainSession = std::make_unique<vdb::Session>(QStringLiteral("MainSession_1"));
    m_reportsSession =
        std::make_unique<vdb::Session>(QStringLiteral("sessReports"), m_mainSession->PrivateDirectoryNumber());
    SetFieldInfoFile(m_directory + QStringLiteral("/FieldInfo.INI"));

    const vdb::DatabaseLocation location = aliases.Location(alias);
    // The table schema is ensured before the two steps that write missing code lists and message
    // texts into the same database.
    m_db = &m_mainSession->OpenDatabase(QStringLiteral("Work"), location);
    m_db->EnsureTables(VelmoraTables());
    WriteMissingCodeListFiles(*m_db);
    AddMissingMessageTexts(*m_db);
    m_dbReports = &m_reportsSession->OpenDatabase(QStringLiteral("WorkReports"), location);
    // The query and the code lists are tied to the Work database, which is why CloseDatabases
    // drops them before the sessions.
    m_query1 = std::make_unique<vdb::Query>(*m_db);
    m_codeLists = std::make_unique<TCodeLists>(*m_db);
    m_registers = std::make_unique<vcore::RegisterMirrors>(*this);
    // The helpers take the whole module, not a database, and are built while the tables are still
    // unbound. They must exist before BindRules, whose handlers call into them.
    m_defaults = std::make_unique<vcore::NewRecordDefaults>(*this);
    m_cascades = std::make_unique<vcore::ChangeCascades>(*this);
    m_locks = std::make_unique<vcore::NamedLocks>(*this);
    m_notes = std::make_unique<vcore::NoteDescriptions>(*this);
    m_settings = std::make_unique<vcore::UserSettings>(*this);

    BindTables();
    BindRules();
    m_databasesOpened = true;
    // Published before the tables open, so code that runs during opening can already find the
    // module, and OfferReconnect can act on a connection lost at that point.
    g_mainDatabase = this;
    vbase::SetErrorOffer(OfferReconnect);
    // A constructor that throws does not get its destructor run, so the global pointer, the error
    // offer and the open tables must be undone here before the error goes on.
    try {
        OpenAllTables();
        // Has to follow OpenAllTables, because it is handed the PriceListDefinitions table to work
        // with.
        DefineMissingPriceLists(m_codeLists->clPriceList, PriceListDefinitions);
    } catch (...) {
        CloseDatabases();
        throw;
    }
}

TMainDatabase::~TMainDatabase()
{
    CloseDatabases();
}

// Restores both sessions first and reports afterwards, so messages appear only once both are back.
// An error from either session leaves at once, before any news is shown; OfferReconnect displays
// it if it is a database error.
void TMainDatabase::Reconnect()
{
    std::vector<vdb::LostRecord> lost = m_mainSession->Reconnect();
    const std::vector<vdb::LostRecord> ofReports = m_reportsSession->Reconnect();
    lost.insert(lost.end(), ofReports.begin(), ofReports.end());
    // A save whose answer went with the connection: the user must not guess whether it is stored.
    for (vdb::Database* db : {m_db, m_dbReports}) {
        // Asked of each database separately, so up to two messages can follow. An empty result
        // means there is no interrupted save to report.
        const std::optional<vdb::CommitOutcome> outcome = db->TakeLostCommitNews();
        if (!outcome)
            continue;
        const QString text =
            *outcome == vdb::CommitOutcome::Stored
                ? QStringLiteral("The connection is back. The save under way when it was lost was stored.")
            : *outcome == vdb::CommitOutcome::NotStored
                ? QStringLiteral("The connection is back. The save under way when it was lost was not stored; "
                                 "save it again.")
                : QStringLiteral("The connection is back, but the server cannot tell whether the save under way "
                                 "when it was lost was stored. Look at the record before saving it again.");
        vbase::Ask(text, vbase::NoticeKind::Information, vbase::Choices::Ok);
    }
    // Records other users locked meanwhile: the changes made to them cannot be saved.
    if (lost.empty())
        return;
    QString text = QStringLiteral("The connection is back, but other users locked these records while it was lost. "
                                  "Changes made to them cannot be saved; cancel them and open the records again:");
    // Adds one line for each record, such as "ClientList.DB, 1042: locked by USER2". The three
    // texts go in through a single arg call, so a key that happens to contain "%3" is not itself
    // replaced.
    for (const vdb::LostRecord& record : lost)
        text += QStringLiteral("\n%1, %2: locked by %3").arg(record.tableName, record.key, record.userName);
    vbase::Ask(text, vbase::NoticeKind::Warning, vbase::Choices::Ok);
}

// The order matters: unpublish the module, release locks, close tables, detach them, and only then
// free the sessions. Called by the destructor and by the constructor's failure path.
void TMainDatabase::CloseDatabases()
{
    // Closing a module that is not the published one leaves the global pointer and the error offer
    // of the other in place.
    if (g_mainDatabase == this) {
        g_mainDatabase = nullptr;
        vbase::SetErrorOffer({});
    }
    // Done while the databases and tables are still open, since the lock object works through this
    // module.
    m_locks->ReleaseAllLocks();
    // The toolbars' shared notes table lives on these databases.
    ReleaseNotesTable();
    CloseAllTables();
    // The table objects are members and outlive the sessions freed below, so they must not keep
    // pointers to those sessions' databases.
    for (moxTable* table : AllTables())
        table->SetDatabase(nullptr);
    // Users of the Work database go first, then the sessions in the reverse of the order they were
    // made.
    m_codeLists.reset();
    m_query1.reset();
    m_reportsSession.reset();
    m_mainSession.reset();
    m_databasesOpened = false;
}

// Gives each table its database, file and index from the Catalogue without opening it. Both m_db
// and m_dbReports must already be set.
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

// Returns addresses of this module's own members in Catalogue order; they stay valid only as long
// as the module does.
std::vector<moxTable*> TMainDatabase::AllTables()
{
    std::vector<moxTable*> tables;
    tables.reserve(Catalogue.size());
    for (const CentralTable& entry : Catalogue)
        tables.push_back(&(this->*entry.member));
    return tables;
}

// Stops at the first table that fails and lets the error out; the constructor then closes those
// already open.
void TMainDatabase::OpenAllTables()
{
    for (moxTable* table : AllTables())
        table->Open();
}

// The Active test lets this run after a partial opening: if the tenth table failed to open, the
// nine before it are closed and the rest skipped.
void TMainDatabase::CloseAllTables()
{
    for (moxTable* table : AllTables()) {
        if (table->Active())
            table->Close();
    }
}

// Runs the statement the caller has already placed in m_query1. A standard exception is shown to
// the user and turned into false, so callers must check the result rather than expect a throw.
bool TMainDatabase::ExecUpdateQuery()
{
    bool done = false;
    try {
        m_query1->Prepare();
        m_query1->ExecSql();
        done = true;
    } catch (const std::exception& error) {
        vbase::ShowError(error, QStringLiteral("Query update failure. \""), QStringLiteral("\""));
    }
    // Reached after success and after a reported failure alike, so the shared query is left
    // unprepared for its next user.
    m_query1->Unprepare();
    return done;
}

// Answers whether a record other than the table's current one holds the value, ignoring letter
// case. It searches through a second table object, so the caller's position, filter and edit state
// are not disturbed.
bool TMainDatabase::IsValueUsedElsewhere(const vdb::Table& table, const QString& fieldName, const vbase::Variant& value)
{
    try {
        vdb::Table other(*table.GetDatabase(), table.TableName());
        // Both tables run on the same index, as their bookmarks are compared below.
        other.SetIndexName(table.IndexName());
        other.Open();
        if (!other.Locate(fieldName, value, vdb::LocateOptions{.caseInsensitive = true}))
            return false;
        // With no bookmark there is no current record to exclude, so the holder just found must be
        // another one. The same goes for a bookmark that differs from the table's own.
        const vdb::Bookmark own = table.GetBookmark();
        if (own.IsNull() || other.GetBookmark() != own)
            return true;
        // The first holder is the record itself; any second one counts.
        other.SetOnFilterRecord([&fieldName, &value](vdb::Table& candidate, bool& accept) {
            accept = SameValue(candidate.FieldByName(fieldName), value);
        });
        // Counts the holders. If the value is only in the current record the count is 1 and the
        // answer is false; with a second holder it is 2 and the answer is true.
        other.SetFiltered(true);
        return other.RecordCount() > 1;
    } catch (...) {
        // A check that could not be completed counts as "used", so an error cannot let a duplicate
        // through.
        return true;
    }
}

// Matches fields by name, not position, so the two tables may differ in layout. Destination fields
// unknown to the source keep their values. It neither starts an edit nor posts; both are up to the
// caller.
void TMainDatabase::CopyRecordFields(const vdb::Table& source, vdb::Table& destination)
{
    for (int i = 0; i < destination.FieldCount(); ++i) {
        vdb::Field& target = destination.Fields(i);
        // Calculated fields get their values from calculation, not from a copy.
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

// Works through its own table object, so module tables open on the same file are not moved and
// their event handlers bound here do not run for these deletes.
void TMainDatabase::DeleteOwnedRows(vdb::Database& database, const QString& tableFileName, int ownerTransactionNumber)
{
    vdb::Table rows(database, tableFileName);
    rows.Open();
    // Searches afresh after each delete, so it does not depend on where the cursor lands. It ends
    // when no row of the owner is left, which for an owner without rows is at once.
    while (rows.Locate(QStringLiteral("Owner Transaction Number"), ownerTransactionNumber))
        rows.Delete();
}

// Plain assignments come first and chained ones last, because an assignment replaces whatever an
// event held. A new plain assignment to a chained event must therefore go above the cascade loop.
void TMainDatabase::BindRules()
{
    using D = vcore::NewRecordDefaults;
    using N = vcore::RecordNumbers;
    using R = vcore::RegisterMirrors;
    using C = vcore::ChangeCascades;
    // The handler is called on whatever m_defaults holds when the event fires, so the helper must
    // live as long as the tables can raise events. Unary * binds tighter than .*, so the call
    // reads as (*m_defaults).*handler.
    const auto defaults = [this](moxTable& table, void (D::*handler)(moxTable&)) {
        table.AssignDefaults = [this, handler](moxTable& dataSet) { (*m_defaults.*handler)(dataSet); };
    };
    // Replaces the event's content, unlike cascade below, so it must run before anything is
    // chained onto the same event.
    const auto registers = [this](vdb::Table::NotifyEvent& event, void (R::*handler)(vdb::Table&)) {
        event = [this, handler](vdb::Table& dataSet) { (*m_registers.*handler)(dataSet); };
    };
    // After whatever the event already does.
    const auto cascade = [this](vdb::Table::NotifyEvent& event, void (C::*handler)(vdb::Table&)) {
        vdb::Table::NotifyEvent next = [this, handler](vdb::Table& dataSet) { (*m_cascades.*handler)(dataSet); };
        if (!event) {
            event = std::move(next);
            return;
        }
        // The earlier handler is moved into the new one rather than referred to; a reference to
        // the event would make the handler call itself endlessly. If the first handler throws, the
        // second does not run.
        event = [first = std::move(event), next = std::move(next)](vdb::Table& dataSet) {
            first(dataSet);
            next(dataSet);
        };
    };

    defaults(Clients, &D::ClientsAssignDefaults);
    defaults(ClientContacts, &D::ClientContactsAssignDefaults);
    defaults(PhoneNumbers, &D::PhoneNumbersAssignDefaults);
    defaults(Catalog, &D::CatalogAssignDefaults);
    defaults(PriceListDefinitions, &D::PriceListDefinitionsAssignDefaults);
    defaults(Templates, &D::TemplatesAssignDefaults);
    defaults(MailingLists, &D::MailingListsAssignDefaults);
    defaults(Orders, &D::OrdersAssignDefaults);
    defaults(Quotes, &D::QuotesAssignDefaults);
    defaults(TemplateLines, &D::TemplateLinesAssignDefaults);
    defaults(DetailLines, &D::DetailLinesAssignDefaults);
    defaults(Rooms, &D::RoomsAssignDefaults);
    defaults(TaxDefs, &D::TaxDefsAssignDefaults);
    defaults(Deposits, &D::DepositsAssignDefaults);
    defaults(BookVector, &D::BookVectorAssignDefaults);
    defaults(Bookings, &D::BookingsAssignDefaults);
    defaults(WaitListEntries, &D::WaitListEntriesAssignDefaults);
    defaults(GuestLists, &D::GuestListsAssignDefaults);
    defaults(SeatingCapacities, &D::SeatingCapacitiesAssignDefaults);
    defaults(Hosts, &D::HostsAssignDefaults);
    defaults(Guests, &D::GuestsAssignDefaults);
    defaults(Tables, &D::TablesAssignDefaults);
    defaults(UnitsOfMeasure, &D::UnitsOfMeasureAssignDefaults);
    defaults(Suppliers, &D::SuppliersAssignDefaults);
    defaults(Ingredients, &D::IngredientsAssignDefaults);
    defaults(Recipes, &D::RecipesAssignDefaults);
    defaults(RecipeLines, &D::RecipeLinesAssignDefaults);
    defaults(EventBars, &D::EventBarsAssignDefaults);
    defaults(EventBarLines, &D::EventBarLinesAssignDefaults);
    defaults(RoomBookRegister, &D::RoomBookRegisterAssignDefaults);
    defaults(OrderRegister, &D::OrderRegisterAssignDefaults);
    defaults(QuoteRegister, &D::QuoteRegisterAssignDefaults);
    defaults(ReportLayouts, &D::ReportLayoutsAssignDefaults);
    defaults(SalesCredits, &D::SalesCreditsAssignDefaults);
    defaults(PackageFormulas, &D::PackageFormulasAssignDefaults);
    // Before-insert events do not travel the monitor chain: only rows inserted here get these.
    SpecialEvents.OnNewRecord = D::SpecialEventsBeforeInsert;

    Clients.BeforePost = N::ClientsBeforePost;
    Catalog.BeforePost = N::CatalogBeforePost;
    Groups.BeforePost = N::GroupsBeforePost;
    Orders.BeforePost = N::OrdersBeforePost;
    // History orders share the handler of live orders, here and in AfterPost below, so a change to
    // either handler affects both tables.
    OrderHistory.BeforePost = N::OrdersBeforePost;
    Quotes.BeforePost = N::QuotesBeforePost;
    Bookings.BeforePost = N::BookingsBeforePost;
    EventBars.BeforePost = N::EventBarsBeforePost;
    SalesCredits.BeforePost = N::SalesCreditsBeforePost;
    SpecialEvents.BeforePost = N::SpecialEventsBeforePost;
    WaitListEntries.BeforePost = N::WaitListEntriesBeforePost;

    registers(Groups.AfterPost, &R::GroupsAfterPost);
    registers(Orders.AfterPost, &R::OrdersAfterPost);
    registers(OrderHistory.AfterPost, &R::OrdersAfterPost);
    registers(Quotes.AfterPost, &R::QuotesAfterPost);
    registers(DetailLines.AfterPost, &R::DetailLinesAfterPost);
    registers(Bookings.AfterPost, &R::BookingsAfterPost);
    registers(EventBars.AfterPost, &R::EventBarsAfterPost);
    registers(EventBarLines.AfterPost, &R::EventBarLinesAfterPost);
    registers(SalesCredits.AfterPost, &R::SalesCreditsAfterPost);
    // The delete rules are bound to events raised before or during the delete, while the record's
    // values can still be read.
    registers(Clients.BeforeDelete, &R::ClientsBeforeDelete);
    registers(Orders.BeforeDelete, &R::OrdersBeforeDelete);
    registers(DetailLines.WhileDeleting, &R::DetailLinesWhileDeleting);
    registers(EventBarLines.BeforeDelete, &R::EventBarLinesBeforeDelete);
    registers(GuestLists.BeforeDelete, &R::GuestListsBeforeDelete);

    // The captures and after-post cascades of the master tables, after the registers' handlers.
    struct MasterRules {
        // A reference, so the loop below changes the events of the module's own tables and not of
        // copies.
        moxTable& table;
        void (C::*beforeEdit)(vdb::Table&);
        void (C::*beforeInsert)(vdb::Table&);
        void (C::*afterPost)(vdb::Table&);
    };
    const MasterRules masters[] = {
        {Clients, &C::ClientsBeforeEdit, &C::ClientsBeforeInsert, &C::ClientsAfterPost},
        {Catalog, &C::CatalogBeforeEdit, &C::CatalogBeforeInsert, &C::CatalogAfterPost},
        {Templates, &C::TemplatesBeforeEdit, &C::TemplatesBeforeInsert, &C::TemplatesAfterPost},
        {Rooms, &C::RoomsBeforeEdit, &C::RoomsBeforeInsert, &C::RoomsAfterPost},
        {UnitsOfMeasure, &C::UnitsOfMeasureBeforeEdit, &C::UnitsOfMeasureBeforeInsert, &C::UnitsOfMeasureAfterPost},
        {Ingredients, &C::IngredientsBeforeEdit, &C::IngredientsBeforeInsert, &C::IngredientsAfterPost},
        {Recipes, &C::RecipesBeforeEdit, &C::RecipesBeforeInsert, &C::RecipesAfterPost},
    };
    // Each master table gets all three handlers as a set: the two that run before an edit or
    // insert and the one that runs after the post. A new master table needs one row above.
    for (const MasterRules& rules : masters) {
        cascade(rules.table.BeforeEdit, rules.beforeEdit);
        cascade(rules.table.BeforeInsert, rules.beforeInsert);
        cascade(rules.table.AfterPost, rules.afterPost);
    }
    // Kept last, so that none of the plain assignments above can overwrite an event it has bound.
    m_notes->Bind();
}

#include "moc_velMainDatabase.cpp"
