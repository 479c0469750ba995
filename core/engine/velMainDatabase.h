#pragma once

#include "components/data/mxTable.h"
#include "platform/base/Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

class TCodeLists;

namespace vcore {
class ChangeCascades;
class NamedLocks;
class NewRecordDefaults;
class NoteDescriptions;
class RegisterMirrors;
class UserSettings;
} // namespace vcore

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
// per shared table file, the query for set-based updates and the code lists. The business rules
// of the files are families of their own (record numbers, registers, defaults of new records,
// change cascades, named locks, note descriptions, per-user settings), each made with the module
// and bound to its tables' events. Forms open tables of their own on the same files and name the
// matching table of this module as their monitor, so the rules run whichever form posts.
class TMainDatabase final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* DefaultAlias = "Velmora";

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
    // After a lost server connection: every database of both sessions connects again
    // (vdb::Database::Reconnect). While the module is open, an error shown through vui::ShowError
    // that is a lost connection asks the user "Reconnect to the database server now?" and does it
    // on Yes.
    void Reconnect();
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

    // The rule families of the tables, made with the module and bound to its tables' events.
    vcore::NamedLocks& Locks() const { return *m_locks; }
    vcore::ChangeCascades& Cascades() const { return *m_cascades; }
    vcore::NoteDescriptions& Notes() const { return *m_notes; }
    vcore::UserSettings& Settings() const { return *m_settings; }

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
    // Ties the rule families to the events of the tables.
    void BindRules();
    // The tables first: they must not outlive their databases.
    void CloseDatabases();

    QString m_directory;
    std::unique_ptr<vdb::Session> m_mainSession;
    std::unique_ptr<vdb::Session> m_reportsSession;
    vdb::Database* m_db = nullptr;
    vdb::Database* m_dbReports = nullptr;
    std::unique_ptr<vdb::Query> m_query1;
    std::unique_ptr<TCodeLists> m_codeLists;
    bool m_databasesOpened = false;
    std::unique_ptr<vcore::RegisterMirrors> m_registers;
    std::unique_ptr<vcore::NewRecordDefaults> m_defaults;
    std::unique_ptr<vcore::ChangeCascades> m_cascades;
    std::unique_ptr<vcore::NamedLocks> m_locks;
    std::unique_ptr<vcore::NoteDescriptions> m_notes;
    std::unique_ptr<vcore::UserSettings> m_settings;
};

// The module of the run; nullptr before it is made and once it is gone.
TMainDatabase* MainDatabase();
// The module of the run for the windows and routines made only while it lives: raises
// std::logic_error when there is none, which is a program error.
TMainDatabase& RequireMainDatabase();
