#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace e2e {

// The site's database as another reader sees it (the program's commits only), for asserting what a
// save stored.
class Site final {
public:
    explicit Site(QString databaseFile) : m_file(std::move(databaseFile)) {}
    // The rows of a query, each its columns as text; empty when the database is not there yet.
    QList<QStringList> Rows(const QString& sql) const;
    // The first column of the first row, or empty.
    QString Value(const QString& sql) const;
    int Count(const QString& table, const QString& where = QString()) const;

private:
    QString m_file;
};

} // namespace e2e
