/*
 * Checks how a database is found by name: alias files that map a name to a place, and sessions
 * that keep opened databases under their names. Both look names up without regard to letter case.
 * The alias tests write small files in a temporary folder, load them and compare what is resolved,
 * changed and saved again. One of them layers a machine-wide file under the user's own, where
 * saving may change the user's file only.
 */
#include "platform/db/Aliases.h"
#include "platform/db/Errors.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Aliases, ResolveWithoutRegardToCaseAndStripTheSeparator)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aliases.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Covers the spellings a file may have: a path with and without the final slash, a key in
    // upper and lower case, and a section with no path at all. That last alias exists but cannot
    // be resolved, so it throws like an unknown one.
    file.write("[Velmora]\nPATH=/srv/velmora/data/\nLOCALSHARE=TRUE\n[Site2]\npath = /srv/site2\n[Empty]\n");
    file.close();

    const vdb::AliasFile aliases(path);
    EXPECT_EQ(aliases.Resolve(QStringLiteral("VELMORA")), QStringLiteral("/srv/velmora/data"));
    EXPECT_EQ(aliases.Resolve(QStringLiteral("site2")), QStringLiteral("/srv/site2"));
    EXPECT_EQ(aliases.Parameters(QStringLiteral("velmora")).at(QStringLiteral("LOCALSHARE")), QStringLiteral("TRUE"));
    EXPECT_THROW(aliases.Resolve(QStringLiteral("Empty")), vdb::DatabaseError);
    try {
        aliases.Resolve(QStringLiteral("Nowhere"));
        FAIL();
    } catch (const vdb::DatabaseError& error) {
        // The message repeats the name as the caller spelled it.
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown alias 'Nowhere'."));
    }
}

TEST(Aliases, WrittenAliasesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aliases.ini"));
    vdb::AliasFile written(path);
    // The file does not exist yet. Loading it gives an empty list instead of an error, and Save
    // creates it.
    EXPECT_TRUE(written.Aliases().isEmpty());
    written.SetAlias(QStringLiteral("Velmora"), dir.path());
    const vdb::DatabaseLocation server(dir.path(), QStringLiteral("host=db.example.org dbname=velmora"));
    written.SetAlias(QStringLiteral("Server"), server);
    written.SetAlias(QStringLiteral("Moved"), server);
    written.Save();
    // This alias has already been saved with a server. Setting it to a plain directory must drop
    // the server part from the file too, or reading it back would still lead to the server.
    written.SetAlias(QStringLiteral("Moved"), dir.path());
    written.Save();
    const vdb::AliasFile read(path);
    // The names come back sorted, not in the order Velmora, Server, Moved in which they were set.
    EXPECT_EQ(read.Aliases(),
              (QStringList{QStringLiteral("Moved"), QStringLiteral("Server"), QStringLiteral("Velmora")}));
    EXPECT_EQ(read.Resolve(QStringLiteral("velmora")), dir.path());
    EXPECT_EQ(read.Location(QStringLiteral("server")), server);
    EXPECT_EQ(read.Location(QStringLiteral("Moved")), vdb::DatabaseLocation(dir.path())) << "set to a directory alone";
}

TEST(Sessions, DatabasesAreFoundBySessionAndDatabaseName)
{
    QTemporaryDir dir;
    vdb::Session reports(QStringLiteral("sessReports"));
    // Session names are unique without regard to case, so a second session differing only in case
    // is refused while the first one lives.
    EXPECT_THROW(vdb::Session(QStringLiteral("SESSREPORTS")), vdb::DatabaseError);
    EXPECT_EQ(vdb::Session::Find(QStringLiteral("sessreports")), &reports);
    EXPECT_EQ(vdb::Session::Find(QString()), &vdb::Session::Default());
    vdb::Database& db = reports.OpenDatabase(QStringLiteral("WorkReports"), dir.path());
    // Opening the same name and folder again gives the database already open. Neither the letter
    // case of the name nor a final slash on the path makes it a different one.
    EXPECT_EQ(&reports.OpenDatabase(QStringLiteral("workreports"), dir.path() + QLatin1Char('/')), &db);
    EXPECT_EQ(reports.FindDatabase(QStringLiteral("WORKREPORTS")), &db);
    EXPECT_EQ(vdb::Session::Default().FindDatabase(QStringLiteral("WorkReports")), nullptr);
    // Closing takes the database out of the session, so the reference db is not used from here on.
    reports.CloseDatabase(QStringLiteral("WorkReports"));
    EXPECT_EQ(reports.FindDatabase(QStringLiteral("WorkReports")), nullptr);
    EXPECT_THROW(vdb::Database(dir.filePath(QStringLiteral("missing"))), vdb::DatabaseError);
}

} // namespace

namespace {

// Makes the missing folders first, since the machine file lies two levels down in a directory that
// does not exist yet.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Aliases, TheMachineFileComesAfterTheUsersAndIsNeverWrittenThroughIt)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user.ini"));
    const QString machine = dir.filePath(QStringLiteral("etc/velmora/aliases.ini"));
    WriteText(user, "[Velmora]\nPATH=/home/ann/velmora\n");
    WriteText(machine, "[VELMORA]\nPATH=/var/lib/velmora/Play\nSHARED=TRUE\n[Site2]\nPATH=/var/lib/velmora/site2\n");
    const QByteArray machineBefore = ReadText(machine);

    vdb::AliasFile aliases(user);
    aliases.AddMachineFile(machine);
    // A machine file that is missing is accepted quietly, so a computer without one needs no
    // special case.
    aliases.AddMachineFile(dir.filePath(QStringLiteral("missing.ini")));
    EXPECT_EQ(aliases.Resolve(QStringLiteral("velmora")), QStringLiteral("/home/ann/velmora"));
    // The user's entry replaces the machine's as a whole. The machine file says SHARED=TRUE for
    // the same name, but that parameter is not mixed in.
    EXPECT_FALSE(aliases.IsShared(QStringLiteral("Velmora")));
    EXPECT_FALSE(aliases.IsMachineAlias(QStringLiteral("Velmora")));
    EXPECT_EQ(aliases.Resolve(QStringLiteral("SITE2")), QStringLiteral("/var/lib/velmora/site2"));
    EXPECT_TRUE(aliases.IsMachineAlias(QStringLiteral("site2")));
    // An alias that comes from the machine file cannot be removed through the user's list, and the
    // result says so.
    EXPECT_FALSE(aliases.RemoveAlias(QStringLiteral("Site2")));

    aliases.SetParameter(QStringLiteral("Velmora"), QStringLiteral("default driver"), QStringLiteral("PARADOX"));
    aliases.Save();
    EXPECT_EQ(ReadText(machine), machineBefore);
    const vdb::AliasFile reread(user);
    // Site2 could be resolved through the list that was saved, yet it is not copied into the
    // user's file.
    EXPECT_EQ(reread.Aliases(), QStringList{QStringLiteral("Velmora")});
    EXPECT_EQ(reread.Parameters(QStringLiteral("Velmora")).at(QStringLiteral("DEFAULT DRIVER")),
              QStringLiteral("PARADOX"));

    // The machine file written on its own, as the installer does: a removed alias leaves it.
    vdb::AliasFile installer(machine);
    EXPECT_TRUE(installer.RemoveAlias(QStringLiteral("site2")));
    // The second call finds nothing left to remove and returns false.
    EXPECT_FALSE(installer.RemoveAlias(QStringLiteral("site2")));
    installer.Save();
    EXPECT_EQ(vdb::AliasFile(machine).Aliases(), QStringList{QStringLiteral("VELMORA")});
}

} // namespace
