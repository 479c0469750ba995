// velmora-move-database FROM TO: copies a site's database to an empty one, between a site
// directory (SQLite) and a PostgreSQL database. Each place is a directory, or a libpq connection
// URI ("postgresql://...") or key=value string that names no existing directory.
#include "platform/db/DatabaseMove.h"
#include "platform/db/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

vdb::DatabaseLocation LocationOf(const QString& place)
{
    const bool server = place.startsWith(QLatin1String("postgresql://")) ||
                        place.startsWith(QLatin1String("postgres://")) ||
                        (place.contains(QLatin1Char('=')) && !QFileInfo(place).isDir());
    return server ? vdb::DatabaseLocation(QString(), place) : vdb::DatabaseLocation(place);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList places = QCoreApplication::arguments().mid(1);
    if (places.size() != 2) {
        err << "Usage: velmora-move-database FROM TO\n"
               "  FROM, TO: a site directory, or a PostgreSQL connection (URI or key=value string)\n";
        return 2;
    }
    try {
        const vdb::MoveSummary summary =
            vdb::MoveDatabase(LocationOf(places[0]), LocationOf(places[1]), [&](const vdb::MoveProgress& step) {
                out << QStringLiteral("%1 (table %2 of %3): %4 of %5 rows\n")
                           .arg(step.table)
                           .arg(step.tableNumber)
                           .arg(step.tableCount)
                           .arg(step.rowsCopied)
                           .arg(step.rowsInTable);
                out.flush();
            });
        out << QStringLiteral("Moved %1 tables, %2 rows; every table checked.\n").arg(summary.tables).arg(summary.rows);
        return 0;
    } catch (const vdb::DatabaseError& error) {
        err << error.Message() << "\nNothing was moved.\n";
        return 1;
    }
}
