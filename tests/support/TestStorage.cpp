/*
 * Hands out copies of a site that is built only when MadeOnce calls for it. For SQLite the copied
 * files are the whole site. For PostgreSQL the made site also has a database, whose connection
 * text is kept in a file next to the site's files and read back to create each copy. The file
 * helpers throw on failure, so a half-copied site is not returned.
 */
#include "tests/support/TestStorage.h"

#include "tests/support/RunShared.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace vtest {
namespace {

// Takes only the files directly in the directory. QFile::copy does not overwrite, so a name
// already present in the target throws.
void CopyFiles(const QString& from, const QString& to)
{
    const QDir source(from);
    for (const QString& file : source.entryList(QDir::Files)) {
        // It names the made site itself, which no copy may reach.
        if (file == QLatin1String("aliases.ini"))
            continue;
        if (!QFile::copy(source.filePath(file), to + QLatin1Char('/') + file))
            throw std::runtime_error(("cannot copy the site's " + file + " into " + to).toStdString());
    }
}

QString ReadText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + fileName).toStdString());
    return QString::fromUtf8(file.readAll());
}

void WriteText(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    // The flush brings out a failed buffered write here, where it can still be reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.flush())
        throw std::runtime_error(("cannot write " + fileName).toStdString());
}

} // namespace

std::optional<vdb::DatabaseLocation> NewSiteDatabase(Storage storage, const QString& directory, const QString& site,
                                                     const std::function<void(const vdb::DatabaseLocation&)>& make)
{
    if (storage == Storage::Sqlite) {
        // The suffix keeps the two storages of one site name apart.
        CopyFiles(MadeOnce(RunDirectory(), site + QStringLiteral("-sqlite"),
                           [&](const QString& made) { make(vdb::DatabaseLocation(made)); }),
                  directory);
        return vdb::DatabaseLocation(directory);
    }
    PgTestServer* server = PgTestServer::Instance();
    if (!server)
        return std::nullopt;
    // Kept with the server: its databases are gone with it.
    const QString made = MadeOnce(server->Directory(), site + QStringLiteral("-postgres"), [&](const QString& at) {
        // A subdirectory of its own keeps the connection file below out of what CopyFiles hands to
        // callers.
        const QString files = at + QStringLiteral("/files");
        if (!QDir().mkpath(files))
            throw std::runtime_error(("cannot make " + files).toStdString());
        const QString connection = server->NewDatabase();
        make(vdb::DatabaseLocation(files, connection));
        // Copied by every case of the run: a template, so that no process drops it when it ends.
        vdb::PgConnection(connection)
            .Execute(QStringLiteral("DO $$BEGIN EXECUTE format('ALTER DATABASE %I IS_TEMPLATE true', "
                                    "current_database()); END$$"));
        // Saved for later callers, which do not run this function and learn the database from the
        // file.
        WriteText(at + QStringLiteral("/database"), connection);
    });
    CopyFiles(made + QStringLiteral("/files"), directory);
    return vdb::DatabaseLocation(directory, server->NewDatabase(ReadText(made + QStringLiteral("/database"))));
}

} // namespace vtest
