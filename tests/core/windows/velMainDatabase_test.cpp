/*
 * Exercises the main database module against a real site in a temporary directory. The fixture's
 * aliases map a name to a directory, the module opens that site, and the tests then look at its
 * sessions, tables and helper functions. Tests that need another site, or the same site opened
 * again, first reset m_module and only then construct the next one. Direct vdb::Table objects on
 * Db() are used beside the module's own tables to check what is stored.
 */
#include "core/engine/velMainDatabase.h"

#include "components/data/mxPostItNotes.h"
#include "components/data/mxTypSupPrompts.h"
#include "core/tables/velSchema.h"
#include "core/engine/velCodeLists.h"
#include "platform/base/Currency.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace {

using vtest::MainDatabaseTest;

TEST_F(MainDatabaseTest, TheAliasGivesTheDirectoryWithoutItsTrailingSeparator)
{
    EXPECT_EQ(Module().DatabaseDirectory(), m_dir.path());
    // Compared as QDir objects, so a trailing separator makes no difference here, whereas the
    // check above compares the raw strings and would fail on one.
    EXPECT_EQ(QDir(Db().Directory()), QDir(m_dir.path()));
    EXPECT_EQ(MainDatabase(), &Module());
    EXPECT_TRUE(Module().DatabasesOpened());
}

TEST_F(MainDatabaseTest, TheFirstParameterNamesTheAlias)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The reset must come first: make_unique runs before the assignment destroys the old module,
    // so otherwise two modules with the same session names would be alive at once.
    m_module.reset();
    m_aliases->SetAlias(QStringLiteral("SITE2"), other.path() + QStringLiteral("/"));
    // The extra "x" shows that a second parameter has no influence on the alias chosen.
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{QStringLiteral("SITE2"), QStringLiteral("x")});
    // The alias was registered with a trailing slash, while other.path() has none, so equality
    // proves the slash was removed.
    EXPECT_EQ(Module().DatabaseDirectory(), other.path());
    EXPECT_EQ(QDir(Module().dbReports().Directory()), QDir(other.path()));
}

TEST_F(MainDatabaseTest, FieldPromptsComeFromTheDatabaseDirectory)
{
    m_module.reset();
    // Written while no module exists, so the module built next finds the file already in place.
    QFile file(m_dir.filePath(QStringLiteral("FieldInfo.INI")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Prompts]\nCustomer Number=Member No\n");
    // QFile buffers its writes; closing puts the lines on disk before the module is constructed.
    file.close();
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    // The prompt from the INI file takes precedence over the text passed as second argument.
    EXPECT_EQ(GetFieldPrompt(QStringLiteral("Customer Number"), QStringLiteral("Customer #")),
              QStringLiteral("Member No"));
}

TEST_F(MainDatabaseTest, AnUnknownAliasIsRefused)
{
    m_module.reset();
    EXPECT_THROW(TMainDatabase(*m_aliases, QStringList{QStringLiteral("NOSUCH")}), vdb::DatabaseError);
    // The constructor threw, so no module exists; a pointer registered before the failure and left
    // behind would dangle.
    EXPECT_EQ(MainDatabase(), nullptr);
}

TEST_F(MainDatabaseTest, BothSessionsOpenEveryCentralTableWithItsPrivateDirectory)
{
    EXPECT_EQ(Module().db().DatabaseName(), QStringLiteral("Work"));
    EXPECT_EQ(Module().dbReports().DatabaseName(), QStringLiteral("WorkReports"));
    // Sessions are looked up by name, and the addresses are compared to make sure the name leads
    // to this module's own session.
    EXPECT_EQ(vdb::Session::Find(QStringLiteral("MainSession_1")), &Module().MainSession_1());
    EXPECT_EQ(vdb::Session::Find(QStringLiteral("sessReports")), &Module().ReportsSession());
    EXPECT_TRUE(QFileInfo(Module().MainSession_1().PrivateDirectory()).isDir());
    EXPECT_TRUE(QFileInfo(Module().ReportsSession().PrivateDirectory()).isDir());
    // The two sessions must not share a private directory, even though both belong to one program.
    EXPECT_NE(Module().MainSession_1().PrivateDirectory(), Module().ReportsSession().PrivateDirectory());
    EXPECT_GE(Module().ReportsSession().PrivateDirectoryNumber(), Module().MainSession_1().PrivateDirectoryNumber());

    const std::vector<moxTable*> tables = Module().AllTables();
    // A fixed count, so adding a table to AllTables() or removing one requires a change here as
    // well.
    EXPECT_EQ(tables.size(), 56u);
    for (moxTable* table : tables) {
        // Puts the table's name into the message of a failing check, which would otherwise not
        // tell which pass of the loop failed.
        SCOPED_TRACE(table->TableName().toStdString());
        EXPECT_TRUE(table->Active());
        // The notes table is the one exception: it belongs to the reports database, while the
        // others are on the main one.
        EXPECT_EQ(table->GetDatabase(), table == &Module().tblNotes ? &Module().dbReports() : &Module().db());
    }
    EXPECT_EQ(Module().Clients.IndexName(), QStringLiteral("by Company Name"));
    EXPECT_EQ(Module().EventBars.IndexName(), QStringLiteral("by Bar Type & Date"));
    EXPECT_EQ(Module().DetailLinesRegister.IndexName(), QStringLiteral("by Transaction Number"));
    // The report layouts table is expected to be its own monitor.
    EXPECT_EQ(Module().ReportLayouts.Monitor(), &Module().ReportLayouts);
}

TEST_F(MainDatabaseTest, ANewSiteStartsWithEveryTableAndTheCodeListFiles)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    m_module.reset();
    // Points the alias at a directory with nothing in it, so whatever is found afterwards was
    // created by opening the module.
    m_aliases->SetAlias(QStringLiteral("NEW"), empty.path());
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{QStringLiteral("NEW")});
    for (const vdb::TableDef& def : VelmoraTables())
        EXPECT_TRUE(Db().TableExists(def.fileName)) << def.fileName.toStdString();
    const QString voidReasons = QDir(empty.path()).filePath(Module().CodeLists().clVoidReasons.FileName());
    EXPECT_TRUE(QFileInfo::exists(voidReasons)) << voidReasons.toStdString();
    // Existence alone is not enough: the code list must also come with entries, not as an empty
    // file.
    EXPECT_GT(Module().CodeLists().clVoidReasons.UsedEntries(), 0);
}

// Takes the storage from the test parameter, so the same expectations are run against each storage
// the suite is instantiated with.
class SitePriceListsTest : public MainDatabaseTest, public ::testing::WithParamInterface<vtest::Storage> {
protected:
    vtest::Storage SiteStorage() const override { return GetParam(); }

    // The defaulted comparison covers name, method and percentage, which lets whole maps of
    // definitions be compared in a single check.
    struct Definition {
        QString name;
        int method = 0;
        vbase::Currency percentage;
        bool operator==(const Definition&) const = default;
    };

    // The stored definitions by list number.
    std::map<int, Definition> Definitions()
    {
        // Uses a table of its own, so reading does not move the current record of the module's
        // PriceListDefinitions table.
        vdb::Table rows(Db(), QStringLiteral("PriceListDefinitions.db"));
        rows.Open();
        // Keyed by list number: should two rows carry the same number, the later one replaces the
        // earlier and the map shows one entry.
        std::map<int, Definition> definitions;
        for (rows.First(); !rows.Eof(); rows.Next())
            definitions[rows.FieldByName(QStringLiteral("Price List Number")).AsInteger()] = {
                rows.FieldByName(QStringLiteral("Name")).AsString(),
                rows.FieldByName(QStringLiteral("Method Of Calculation")).AsInteger(),
                rows.FieldByName(QStringLiteral("Percentage")).AsCurrency()};
        return definitions;
    }
};

// A price is typed on every list a site ships at once; a site's own definition is its own.
TEST_P(SitePriceListsTest, EveryNamedListIsDefinedAndASitesOwnDefinitionIsKept)
{
    EXPECT_EQ(Definitions(), (std::map<int, Definition>{{0, {QStringLiteral("Base Price List"), 0, {}}},
                                                        {1, {QStringLiteral("Regular Prices"), 0, {}}}}));

    // The site computes list 1 under a name of its own, lost list 0's definition and named a third.
    moxTable& definitions = Module().PriceListDefinitions;
    // Has to stop the test on failure, because Delete acts on the current record and would
    // otherwise remove whichever row that happens to be.
    ASSERT_TRUE(definitions.Locate(QStringLiteral("Price List Number"), 0));
    definitions.Delete();
    ASSERT_TRUE(definitions.Locate(QStringLiteral("Price List Number"), 1));
    definitions.Edit();
    definitions.FieldByName(QStringLiteral("Name")).SetAsString(QStringLiteral("Retail"));
    definitions.FieldByName(QStringLiteral("Method Of Calculation")).SetAsInteger(1);
    definitions.FieldByName(QStringLiteral("Percentage")).SetAsCurrency(vbase::Currency::Parse(QStringLiteral("150")));
    definitions.Post();
    // Adds the name to the code list alone. List 2 now has a name but no definition row, which is
    // the gap the next opening has to fill.
    Module().CodeLists().clPriceList.SetEntry(2, {2, {}, QStringLiteral("Wedding Prices")});

    m_module.reset();
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    // Opening the site again filled the gaps only. List 0 is back with its standard name, list 2
    // took its name from the code list with method 0, and list 1 kept Retail, method 1 and 150
    // although the code list has it under another name.
    EXPECT_EQ(Definitions(), (std::map<int, Definition>{
                                 {0, {QStringLiteral("Base Price List"), 0, {}}},
                                 {1, {QStringLiteral("Retail"), 1, vbase::Currency::Parse(QStringLiteral("150"))}},
                                 {2, {QStringLiteral("Wedding Prices"), 0, {}}}}));
}

INSTANTIATE_TEST_SUITE_P(Storages, SitePriceListsTest, vtest::Storages(), vtest::CaseName());

TEST_F(MainDatabaseTest, ClosingReleasesTheSessionsAndTheirDirectories)
{
    // Copied before the reset, since the session that knows the path is gone afterwards.
    const QString mainDirectory = Module().MainSession_1().PrivateDirectory();
    m_module.reset();
    EXPECT_EQ(MainDatabase(), nullptr);
    EXPECT_EQ(vdb::Session::Find(QStringLiteral("MainSession_1")), nullptr);
    // Closing must remove the private directory itself, not just let go of it.
    EXPECT_FALSE(QFileInfo::exists(mainDirectory));
    // And the site opens again with what it stored.
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    EXPECT_TRUE(Module().Orders.Active());
}

TEST(HasFieldTest, IgnoresLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A bare database with a single table is enough here; no module is involved.
    vdb::Database database(dir.path());
    vdb::TableDef def;
    def.fileName = QStringLiteral("Items.DB");
    def.fields = {{QStringLiteral("Item Name"), vdb::FieldType::String, 20}};
    database.EnsureTables({def});
    vdb::Table table(database, def.fileName);
    table.Open();
    EXPECT_TRUE(HasField(table, QStringLiteral("item NAME")));
    // "Item" is only the beginning of "Item Name"; the whole name has to match.
    EXPECT_FALSE(HasField(table, QStringLiteral("Item")));
}

// ---- Uniqueness

class ValueUsedElsewhereTest : public MainDatabaseTest {
protected:
    // Stores the room through the module's own table, so the separate form table in the tests
    // meets it as an existing row.
    void AddRoom(const QString& shortName)
    {
        Module().Rooms.Append();
        Module().Rooms.FieldByName(QStringLiteral("Room Short Name")).SetAsString(shortName);
        Module().Rooms.Post();
    }
};

TEST_F(ValueUsedElsewhereTest, TheRecordItselfDoesNotCount)
{
    AddRoom(QStringLiteral("GARDEN"));
    AddRoom(QStringLiteral("TERRACE"));
    auto form = FormTable(Module().Rooms);
    ASSERT_TRUE(form->Locate(QStringLiteral("Room Short Name"), QStringLiteral("GARDEN")));
    form->Edit();
    // Three cases: "garden" is held only by the record being edited, so it is free; "Terrace" is
    // held by another row, found despite its letter case; "CELLAR" is held by none.
    EXPECT_FALSE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("garden")));
    EXPECT_TRUE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("Terrace")));
    EXPECT_FALSE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("CELLAR")));
}

TEST_F(ValueUsedElsewhereTest, ANewRecordFindsAnyHolder)
{
    AddRoom(QStringLiteral("GARDEN"));
    auto form = FormTable(Module().Rooms);
    // A record being inserted has no stored row of its own to leave out, so the single GARDEN row
    // already counts as another holder.
    form->Insert();
    EXPECT_TRUE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("Garden")));
    EXPECT_FALSE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("CELLAR")));
}

TEST_F(ValueUsedElsewhereTest, ADuplicateBehindTheRecordItselfIsFound)
{
    AddRoom(QStringLiteral("GARDEN"));
    // Differs from the first room in letter case only, so both rows match the value searched for
    // below.
    AddRoom(QStringLiteral("Garden"));
    auto form = FormTable(Module().Rooms);
    ASSERT_TRUE(form->Locate(QStringLiteral("Room Short Name"), QStringLiteral("GARDEN")));
    // The search may not end at its first match: that can be the record itself, with the real
    // duplicate behind it.
    EXPECT_TRUE(Module().IsValueUsedElsewhere(*form, QStringLiteral("Room Short Name"), QStringLiteral("GARDEN")));
}

TEST_F(ValueUsedElsewhereTest, ATableThatCannotBeSearchedTreatsTheValueAsTaken)
{
    auto form = FormTable(Module().Rooms);
    // An error in the search counts as "used". Answering "free" would let a duplicate through
    // whenever the lookup fails. The same holds below for a table that does not exist.
    EXPECT_TRUE(Module().IsValueUsedElsewhere(*form, QStringLiteral("No Such Field"), QStringLiteral("X")));
    vdb::Table missing(Db(), QStringLiteral("NoSuchTable.DB"));
    EXPECT_TRUE(Module().IsValueUsedElsewhere(missing, QStringLiteral("Name"), QStringLiteral("X")));
}

// ---- Record copies, owned rows, set-based updates

TEST_F(MainDatabaseTest, CopyRecordFieldsCopiesTheCommonFieldsOnlyAndBlobsByteForByte)
{
    Module().Orders.Append();
    Module().Orders.FieldByName(QStringLiteral("Function Name")).SetAsString(QStringLiteral("Gala"));
    // Zero bytes fill the middle, with 0x01 at the start and 0xff at the end. A copy made through
    // text would be cut at the first zero or alter the last byte, and a shortened one would lose
    // it.
    QByteArray blob(2048, '\0');
    blob[0] = '\x01';
    blob[2047] = '\xff';
    Module().Orders.FieldByName(QStringLiteral("Sales")).SetAsBytes(blob);
    Module().Orders.FieldByName(QStringLiteral("Amount Balance")).SetAsCurrency(vbase::Currency::FromInt(12));
    Module().Orders.Post();

    Module().QuoteRegister.Append();
    // Set before the copy, so the later check shows that the copy leaves this field alone instead
    // of clearing it.
    Module().QuoteRegister.FieldByName(QStringLiteral("Void Notes")).SetAsString(QStringLiteral("kept"));
    // The target is already in an appended record: the copy fills the fields of the current
    // record, and posting or cancelling stays with the caller.
    TMainDatabase::CopyRecordFields(Module().Orders, Module().QuoteRegister);
    EXPECT_EQ(Module().QuoteRegister.FieldByName(QStringLiteral("Function Name")).AsString(), QStringLiteral("Gala"));
    EXPECT_EQ(Module().QuoteRegister.FieldByName(QStringLiteral("Sales")).AsBytes(), blob);
    EXPECT_EQ(Module().QuoteRegister.FieldByName(QStringLiteral("Void Notes")).AsString(), QStringLiteral("kept"));
    EXPECT_EQ(Module().QuoteRegister.FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
              Module().Orders.FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    // Drops the appended quote, so nothing is stored in the register.
    Module().QuoteRegister.Cancel();
}

TEST_F(MainDatabaseTest, DeleteOwnedRowsTakesEveryRowOfTheOwnerOnly)
{
    vdb::Table guests(Db(), QStringLiteral("GuestListGuests.DB"));
    guests.Open();
    // Owner 7 has rows 1, 3 and 4, with a foreign row between them. The neighbouring rows 3 and 4
    // would expose a loop that steps on after each deletion and so skips one.
    for (const auto& [transaction, owner] : {std::pair{1, 7}, std::pair{2, 8}, std::pair{3, 7}, std::pair{4, 7}}) {
        guests.Append();
        guests.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(transaction);
        guests.FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        guests.Post();
    }
    TMainDatabase::DeleteOwnedRows(Db(), QStringLiteral("GuestListGuests.DB"), 7);
    // The rows were deleted behind this open table, which has to read again before its count can
    // be relied on.
    guests.Refresh();
    ASSERT_EQ(guests.RecordCount(), 1);
    EXPECT_EQ(guests.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(), 8);
}

TEST_F(MainDatabaseTest, ExecUpdateQueryRunsTheStatementAndShowsAFailure)
{
    // Catches the message boxes shown from here on, so the failure below can be inspected without
    // anyone answering it.
    vui::ScriptedMessageBoxes boxes;
    Module().Rooms.Append();
    Module().Rooms.FieldByName(QStringLiteral("Room Short Name")).SetAsString(QStringLiteral("OLD"));
    Module().Rooms.Post();

    // ExecUpdateQuery takes no statement; it runs whatever SQL and parameters have been put into
    // Query1.
    vdb::Query& query = Module().Query1();
    query.SetSql(QStringLiteral("UPDATE RoomList SET \"Room Short Name\" = :New WHERE \"Room Short Name\" = :Old"));
    query.SetParam(QStringLiteral("New"), QStringLiteral("NEW"));
    query.SetParam(QStringLiteral("Old"), QStringLiteral("OLD"));
    EXPECT_TRUE(Module().ExecUpdateQuery());
    // The query is left unprepared after success and after failure alike, ready for the next
    // statement.
    EXPECT_FALSE(query.Prepared());
    EXPECT_TRUE(boxes.Shown().empty());
    // Still one row: the record was changed in place, not added a second time.
    EXPECT_EQ(RowCount(QStringLiteral("RoomList.DB")), 1);
    Module().Rooms.Refresh();
    EXPECT_EQ(Module().Rooms.FieldByName(QStringLiteral("Room Short Name")).AsString(), QStringLiteral("NEW"));

    query.SetSql(QStringLiteral("UPDATE RoomList SET \"No Such Field\" = 1"));
    // The database error does not reach the caller as an exception; it becomes a false result and
    // one message box.
    EXPECT_FALSE(Module().ExecUpdateQuery());
    EXPECT_FALSE(query.Prepared());
    EXPECT_FALSE(query.Active());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Only the frame of the message is checked, since the text between the quotes comes from the
    // failure itself.
    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("Query update failure. \"")))
        << boxes.LastText().toStdString();
    EXPECT_TRUE(boxes.LastText().endsWith(QStringLiteral("\"")));
}

TEST_F(MainDatabaseTest, TheSharedNotesTableGoesWithTheModule)
{
    EXPECT_TRUE(NotesTable(Db()).Active());
    m_module.reset();
    // A next module (the next run, or a test) gets a notes table of its own database.
    m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
    // A notes table kept from the first module would still refer to that module's destroyed
    // database.
    EXPECT_NO_THROW(EXPECT_TRUE(NotesTable(Db()).Active()));
}

} // namespace
