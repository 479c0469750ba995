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

QList<QStringList> Site::Rows(const QString& sql) const
{
    QList<QStringList> rows;
    if (!QFile::exists(m_file))
        return rows;
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(m_file) + "?mode=ro";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open the site's database " + m_file.toStdString());
    }
    sqlite3_busy_timeout(db, 5000);
    static int blind = 1;
    sqlite3_create_collation_v2(db, "vtext", SQLITE_UTF8, nullptr, Compare, nullptr);
    sqlite3_create_collation_v2(db, "vtext_nocase", SQLITE_UTF8, &blind, Compare, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("query " + sql.toStdString() + ": " + why);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row.append(value ? QString::fromUtf8(value) : QString());
        }
        rows.append(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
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
