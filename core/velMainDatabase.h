#pragma once

#include "components/mxTable.h"
#include "platform/base/Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class TAppSetting;
class TCodeLists;
class THeldLocks;
class TLockWaiter;

namespace vdb {
class AliasFile;
class Database;
class Query;
class Session;
class Table;
} // namespace vdb

// The program's own errors that a user can meet, shown with their text.
class velmoraException : public std::runtime_error {
public:
    explicit velmoraException(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// True when the data set has a field of that name, letter case ignored.
bool HasField(const vdb::Table& dataSet, const QString& fieldName);

// The data module every part of the main program shares: both sessions and databases, one table
// per shared table file with the business rules of that file, the query for set-based updates and
// the code lists. Forms open tables of their own on the same files and name the matching table of
// this module as their monitor, so the rules run whichever form posts.
class TMainDatabase final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* DefaultAlias = "Velmora";
    static constexpr int MaxNumberDraws = 300;

    // Opens the alias named by the first parameter ("Velmora" without one) in both sessions,
    // each with its private directory; creates the missing tables and code-list files, so a new
    // site starts from an empty but complete database; opens every table. Raises the engine's
    // error when the alias or the database cannot be opened.
    TMainDatabase(const vdb::AliasFile& aliases, const QStringList& parameters, QObject* owner = nullptr);
    ~TMainDatabase() override;

    TMainDatabase(const TMainDatabase&) = delete;
    TMainDatabase& operator=(const TMainDatabase&) = delete;

    // The alias's directory, without a trailing separator.
    const QString& DatabaseDirectory() const { return m_directory; }
    bool DatabasesOpened() const { return m_databasesOpened; }

    vdb::Session& MainSession_1() const { return *m_mainSession; }
    vdb::Session& ReportsSession() const { return *m_reportsSession; }
    vdb::Database& db() const { return *m_db; }
    vdb::Database& dbReports() const { return *m_dbReports; }
    vdb::Query& Query1() const { return *m_query1; }
    TCodeLists& CodeLists() const { return *m_codeLists; }

    void OpenAllTables();
    void CloseAllTables();
    // Every table of the module, in the module's order.
    std::vector<moxTable*> AllTables();

    // Runs the statement the caller has put into Query1, with its parameters. A failure is shown
    // as "Query update failure. " + the message in double quotes; false then. Query1 is left
    // closed and unprepared in every case.
    bool ExecUpdateQuery();

    // True when any other row of the table's file holds the value in that field (text compared
    // without regard to letter case); the table stands on the record being edited or inserts a
    // new one. True also when the file cannot be searched, so the value is treated as taken.
    bool IsValueUsedElsewhere(const vdb::Table& table, const QString& fieldName, const vbase::Variant& value);

    // Every field of the destination that the source also has takes the source's value, blobs
    // byte for byte; the destination is in edit or insert state.
    static void CopyRecordFields(const vdb::Table& source, vdb::Table& destination);

    // Deletes every row of the named table whose "Owner Transaction Number" is the owner.
    static void DeleteOwnedRows(vdb::Database& database, const QString& tableFileName, int ownerTransactionNumber);

    // Record numbers, before post.
    void ClientsBeforePost(vdb::Table& dataSet);
    void OrdersBeforePost(vdb::Table& dataSet);
    void QuotesBeforePost(vdb::Table& dataSet);
    void BookingsBeforePost(vdb::Table& dataSet);
    void GroupsBeforePost(vdb::Table& dataSet);
    void SalesCreditsBeforePost(vdb::Table& dataSet);
    void EventBarsBeforePost(vdb::Table& dataSet);
    void SpecialEventsBeforePost(vdb::Table& dataSet);
    void CatalogBeforePost(vdb::Table& dataSet);

    // Registers, after post and before delete.
    void OrdersAfterPost(vdb::Table& dataSet);
    void QuotesAfterPost(vdb::Table& dataSet);
    void DetailLinesAfterPost(vdb::Table& dataSet);
    void BookingsAfterPost(vdb::Table& dataSet);
    void GroupsAfterPost(vdb::Table& dataSet);
    void SalesCreditsAfterPost(vdb::Table& dataSet);
    void EventBarsAfterPost(vdb::Table& dataSet);
    void EventBarLinesAfterPost(vdb::Table& dataSet);
    // Inside the line's delete, so line and register copy go together.
    void DetailLinesWhileDeleting(vdb::Table& dataSet);
    void EventBarLinesBeforeDelete(vdb::Table& dataSet);
    void OrdersBeforeDelete(vdb::Table& dataSet);
    void GuestListsBeforeDelete(vdb::Table& dataSet);
    void ClientsBeforeDelete(vdb::Table& dataSet);

    // Defaults of new records.
    void ClientsAssignDefaults(moxTable& dataSet);
    void ClientContactsAssignDefaults(moxTable& dataSet);
    void PhoneNumbersAssignDefaults(moxTable& dataSet);
    void MailingListsAssignDefaults(moxTable& dataSet);
    void OrdersAssignDefaults(moxTable& dataSet);
    void QuotesAssignDefaults(moxTable& dataSet);
    void DetailLinesAssignDefaults(moxTable& dataSet);
    void TemplateLinesAssignDefaults(moxTable& dataSet);
    void EventBarLinesAssignDefaults(moxTable& dataSet);
    void CatalogAssignDefaults(moxTable& dataSet);
    void PriceListDefinitionsAssignDefaults(moxTable& dataSet);
    void TemplatesAssignDefaults(moxTable& dataSet);
    void PackageFormulasAssignDefaults(moxTable& dataSet);
    void TaxDefsAssignDefaults(moxTable& dataSet);
    void RoomsAssignDefaults(moxTable& dataSet);
    void SeatingCapacitiesAssignDefaults(moxTable& dataSet);
    void BookingsAssignDefaults(moxTable& dataSet);
    void BookVectorAssignDefaults(moxTable& dataSet);
    void WaitListEntriesAssignDefaults(moxTable& dataSet);
    void GuestListsAssignDefaults(moxTable& dataSet);
    void HostsAssignDefaults(moxTable& dataSet);
    void GuestsAssignDefaults(moxTable& dataSet);
    void TablesAssignDefaults(moxTable& dataSet);
    void UnitsOfMeasureAssignDefaults(moxTable& dataSet);
    void SuppliersAssignDefaults(moxTable& dataSet);
    void IngredientsAssignDefaults(moxTable& dataSet);
    void RecipesAssignDefaults(moxTable& dataSet);
    void RecipeLinesAssignDefaults(moxTable& dataSet);
    void EventBarsAssignDefaults(moxTable& dataSet);
    void DepositsAssignDefaults(moxTable& dataSet);
    void SalesCreditsAssignDefaults(moxTable& dataSet);
    void OrderRegisterAssignDefaults(moxTable& dataSet);
    void QuoteRegisterAssignDefaults(moxTable& dataSet);
    void RoomBookRegisterAssignDefaults(moxTable& dataSet);
    void ReportLayoutsAssignDefaults(moxTable& dataSet);

    // Change cascades. Each form table through which clients, catalog items, templates, rooms,
    // units, ingredients or recipes are edited calls the before-edit and before-insert captures with
    // itself; the after-post cascades compare what it captured with what it posted and carry
    // changed keys and names into the referring tables. A cascade that failed part-way keeps the
    // captured values for that row, so that its next save carries the change through.
    void ClientsBeforeEdit(vdb::Table& dataSet);
    void ClientsBeforeInsert(vdb::Table& dataSet);
    void ClientsAfterPost(vdb::Table& sender);   // never raises
    void CatalogBeforeEdit(vdb::Table& dataSet);
    void CatalogBeforeInsert(vdb::Table& dataSet);
    void CatalogAfterPost(vdb::Table& sender);
    void TemplatesBeforeEdit(vdb::Table& dataSet);
    void TemplatesBeforeInsert(vdb::Table& dataSet);
    void TemplatesAfterPost(vdb::Table& sender);
    void RoomsBeforeEdit(vdb::Table& dataSet);
    void RoomsBeforeInsert(vdb::Table& dataSet);
    void RoomsAfterPost(vdb::Table& sender);
    void UnitsOfMeasureBeforeEdit(vdb::Table& dataSet);
    void UnitsOfMeasureBeforeInsert(vdb::Table& dataSet);
    void UnitsOfMeasureAfterPost(vdb::Table& sender);
    void IngredientsBeforeEdit(vdb::Table& dataSet);
    void IngredientsBeforeInsert(vdb::Table& dataSet);
    void IngredientsAfterPost(vdb::Table& sender);   // reports its own failure
    void RecipesBeforeEdit(vdb::Table& dataSet);
    void RecipesBeforeInsert(vdb::Table& dataSet);
    void RecipesAfterPost(vdb::Table& sender);
    // Every row of target whose keyField holds oldValue (exactly; a blank value selects none) takes
    // source's sourceField in targetField, and its format block when both tables have a companion
    // "Fmt" field; each row is posted through target, so target's own rules run. The walk uses the
    // index named (the primary one when empty) and restores target's index and position after.
    void RenameKeyInTable(const vdb::Table& source, moxTable& target, const vbase::Variant& oldValue,
                          const QString& targetField, const QString& sourceField, const QString& keyField,
                          const QString& indexName);

    // Note descriptions. Every table that can own notes describes its records through
    // OnGetNoteDescription; "Attached To" of tblNotes is the owner table's description of the
    // note's record, "**Unknown**" for a file the module lacks or a description that fails.
    void tblNotesCalcFields(vdb::Table& dataSet);

    // Per-user display settings: one row of UserDisplaySettings per user and setting name, the
    // value stored as its text and a zero byte. Failures reach the caller; a failed save leaves
    // the table in browse state. A restore without a row leaves the setting as it is.
    void AppSettingsUserSave(const TAppSetting& setting);
    void AppSettingsUserRestore(TAppSetting& setting);

    // Named locks.
    // True when this program now holds the upper-cased key (a row of "Locks.db"); the key is
    // added to the list. A key this program holds already is granted at once to a list; a row
    // whose holder's session is gone is cleared. Otherwise waits behind the wait window until the
    // key is free (true) or the user stops waiting (false).
    bool AcquireSemaphore(QStringList* lockList, const QString& key, const QString& waitText);
    // Deletes the key's row when this program stored it or its holder is gone; forgets the key.
    void ReleaseSemaphore(const QString& key);
    // Releases the list's keys and empties it; a row goes with the last list holding its key.
    void ReleaseSemaphores(QStringList& lockList);
    // The wait window and the pause between tries (tests give one that does not wait).
    void SetLockWaiter(std::unique_ptr<TLockWaiter> waiter);

    moxTable Clients{this};
    moxTable ClientContacts{this};
    moxTable PhoneNumbers{this};
    moxTable Catalog{this};
    moxTable PriceListDefinitions{this};
    moxTable Templates{this};
    moxTable MailingLists{this};
    moxTable Groups{this};
    moxTable Orders{this};
    moxTable Quotes{this};
    moxTable TemplateLines{this};
    moxTable DetailLines{this};
    moxTable Rooms{this};
    moxTable TaxDefs{this};
    moxTable Deposits{this};
    moxTable AlsoBooks{this};
    moxTable BookVector{this};
    moxTable Bookings{this};
    moxTable WaitListEntries{this};
    moxTable GuestLists{this};
    moxTable SeatingCapacities{this};
    moxTable Hosts{this};
    moxTable Guests{this};
    moxTable Tables{this};
    moxTable UnitsOfMeasure{this};
    moxTable Suppliers{this};
    moxTable Ingredients{this};
    moxTable Recipes{this};
    moxTable RecipeLines{this};
    moxTable EventBars{this};
    moxTable EventBarLines{this};
    moxTable RoomBookRegister{this};
    moxTable OrderRegister{this};
    moxTable QuoteRegister{this};
    moxTable ReportLayouts{this};
    moxTable ReportDataViews{this};
    moxTable CodeListFields{this};
    moxTable DetailLinesRegister{this};
    moxTable InvoiceRegister{this};
    moxTable EventBarsRegister{this};
    moxTable EventBarLinesRegister{this};
    moxTable UserDisplaySettings{this};
    moxTable PercentFields{this};
    moxTable UserList{this};
    moxTable Semaphors{this};
    moxTable GroupsHistory{this};
    moxTable GroupRegister{this};
    moxTable SalesCredits{this};
    moxTable SalesCreditsRegister{this};
    moxTable SalesCreditsHistory{this};
    moxTable EventBarHistory{this};
    moxTable SpecialEvents{this};
    moxTable PackageFormulas{this};
    moxTable OrderHistory{this};
    moxTable SalesHistory{this};
    // On the reports database.
    moxTable tblNotes{this};

private:
    void BindTables();
    void BindRules();
    void BindNoteDescriptions();
    // The tables first: they must not outlive their databases.
    void CloseDatabases();
    // Gives the record being posted the first number of the counter that no row of its own file
    // holds; a positive number is kept.
    void SearchedDraw(vdb::Table& dataSet, const QString& fieldName, const QString& counterName);
    // The live row of dataSet into its register row of the same transaction number; the fields
    // only the register has keep their values.
    void Mirror(vdb::Table& dataSet, moxTable& registerTable, bool newRowIsOpen = false);
    void DeleteRegisterRow(vdb::Table& dataSet, moxTable& registerTable);
    void UpdateGuestListOfOrder(vdb::Table& order);
    void UpdateEventBarsOfOrder(vdb::Table& order);
    void AssignOrderOrQuoteDefaults(moxTable& dataSet, const QString& numberField);
    // Binds the captures and after-post cascades of the master tables; after-post handlers bound
    // before run first.
    void BindCascades();

    QString m_directory;
    std::unique_ptr<vdb::Session> m_mainSession;
    std::unique_ptr<vdb::Session> m_reportsSession;
    vdb::Database* m_db = nullptr;
    vdb::Database* m_dbReports = nullptr;
    std::unique_ptr<vdb::Query> m_query1;
    std::unique_ptr<TCodeLists> m_codeLists;
    bool m_databasesOpened = false;
    enum class LockRowsDeleted { StaleOnly, OwnOrStale };
    std::unique_ptr<THeldLocks> m_heldLocks;   // made at the first acquisition
    std::unique_ptr<TLockWaiter> m_lockWaiter;
    TLockWaiter& LockWaiter();
    // True when the key's row was there and deleted.
    bool DeleteLockRow(const QString& key, LockRowsDeleted rows);
    // Every key this program still holds, before the tables close; never raises.
    void ReleaseAllLocks();
    QString LockHolderText(const QString& key);
};

// The module of the run; nullptr before it is made and once it is gone.
TMainDatabase* MainDatabase();
// The module of the run for the windows and routines made only while it lives: raises
// std::logic_error when there is none, which is a program error.
TMainDatabase& RequireMainDatabase();
