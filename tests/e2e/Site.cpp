#include "tests/e2e/Site.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace e2e {
namespace {

// The program's indexes sort by collations of its own; a reader needs them by name to use those
// indexes, and their order only matters for which rows a lookup finds.
int Compare(void* blind, int aLength, const void* a, int bLength, const void* b)
{
    const QString left = QString::fromUtf8(static_cast<const char*>(a), aLength);
    const QString right = QString::fromUtf8(static_cast<const char*>(b), bLength);
    return left.compare(right, blind ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace

namespace {

// One read of the query: SQLITE_DONE with its rows, or the code and message that stopped it.
int ReadOnce(const QString& file, const QString& sql, QList<QStringList>& rows, std::string& why)
{
    rows.clear();
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(file) + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        why = "cannot open the site's database " + file.toStdString();
        sqlite3_close(db);
        return SQLITE_CANTOPEN;
    }
    sqlite3_busy_timeout(db, 5000);
    static int blind = 1;
    sqlite3_create_collation_v2(db, "vtext", SQLITE_UTF8, nullptr, Compare, nullptr);
    sqlite3_create_collation_v2(db, "vtext_nocase", SQLITE_UTF8, &blind, Compare, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    int code = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.append(value ? QString::fromUtf8(value) : QString());
            }
            rows.append(row);
        }
    }
    if (code != SQLITE_DONE)
        why = "query " + sql.toStdString() + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return code;
}

} // namespace

QList<QStringList> Site::Rows(const QString& sql) const
{
    QList<QStringList> rows;
    if (!QFile::exists(m_file))
        return rows;
    // A read the program's writing kept out is no answer (taken for one, it read as no rows): it
    // is read again while the database stays busy, a bounded number of times.
    std::string why;
    for (int attempt = 0;; ++attempt) {
        const int code = ReadOnce(m_file, sql, rows, why) & 0xff;
        if (code == SQLITE_DONE)
            return rows;
        if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || attempt == 20)
            throw std::runtime_error(why);
    }
}

QString Site::Value(const QString& sql) const
{
    const auto rows = Rows(sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

int Site::Count(const QString& table, const QString& where) const
{
    return Value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"%2")
                     .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toInt();
}

} // namespace e2e
