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
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown alias 'Nowhere'."));
    }
}

TEST(Aliases, WrittenAliasesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aliases.ini"));
    vdb::AliasFile written(path);
    EXPECT_TRUE(written.Aliases().isEmpty());
    written.SetAlias(QStringLiteral("Velmora"), dir.path());
    const vdb::DatabaseLocation server(dir.path(), QStringLiteral("host=db.example.org dbname=velmora"));
    written.SetAlias(QStringLiteral("Server"), server);
    written.SetAlias(QStringLiteral("Moved"), server);
    written.Save();
    written.SetAlias(QStringLiteral("Moved"), dir.path());
    written.Save();
    const vdb::AliasFile read(path);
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
    EXPECT_THROW(vdb::Session(QStringLiteral("SESSREPORTS")), vdb::DatabaseError);
    EXPECT_EQ(vdb::Session::Find(QStringLiteral("sessreports")), &reports);
    EXPECT_EQ(vdb::Session::Find(QString()), &vdb::Session::Default());
    vdb::Database& db = reports.OpenDatabase(QStringLiteral("WorkReports"), dir.path());
    EXPECT_EQ(&reports.OpenDatabase(QStringLiteral("workreports"), dir.path() + QLatin1Char('/')), &db);
    EXPECT_EQ(reports.FindDatabase(QStringLiteral("WORKREPORTS")), &db);
    EXPECT_EQ(vdb::Session::Default().FindDatabase(QStringLiteral("WorkReports")), nullptr);
    reports.CloseDatabase(QStringLiteral("WorkReports"));
    EXPECT_EQ(reports.FindDatabase(QStringLiteral("WorkReports")), nullptr);
    EXPECT_THROW(vdb::Database(dir.filePath(QStringLiteral("missing"))), vdb::DatabaseError);
}

} // namespace
