#pragma once

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QStringList>

namespace vtest {

// The company names on the list, in company-name order, read afresh from the file.
inline QStringList MailingListMembers(vdb::Database& database, int list)
{
    vdb::Table entries(database, QStringLiteral("MailingListEntries.DB"));
    entries.SetIndexName(QStringLiteral("by Company Name"));
    entries.Open();
    entries.SetRange({list}, {list});
    QStringList names;
    for (entries.First(); !entries.Eof(); entries.Next())
        names << entries.FieldByName(QStringLiteral("Company Name")).AsString();
    return names;
}

} // namespace vtest
