/*
 * Looks up and adds a client's mailing list entries through a table the caller supplies and has
 * already linked to the client.
 */
#include "clients/engine/ClientMailingLists.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Field.h"

namespace vclients {

bool OnMailingList(moxTable& entries, int mailingList)
{
    // A plain scan moves the cursor; on a match it stays on that entry, which a caller can then
    // use.
    for (entries.First(); !entries.Eof(); entries.Next())
        if (entries.FieldByName(QStringLiteral("Mailing List")).AsInteger() == mailingList)
            return true;
    return false;
}

void JoinMailingList(moxTable& entries, const vdb::Table& client, int mailingList)
{
    // Armed before Append, so a failure at any later step cancels the half-filled row before the
    // exception leaves.
    const vbase::OnFailure cancel([&] {
        if (entries.Editing())
            entries.Cancel();
    });
    entries.Append();
    entries.FieldByName(vfields::CustomerNumber)
        .SetAsInteger(client.FieldByName(vfields::CustomerNumber).AsInteger());
    entries.FieldByName(QStringLiteral("Company Name"))
        .SetAsString(client.FieldByName(QStringLiteral("Company Name")).AsString());
    entries.FieldByName(QStringLiteral("Contact Name"))
        .SetAsString(client.FieldByName(QStringLiteral("Primary Contact")).AsString());
    entries.FieldByName(QStringLiteral("Mailing List")).SetAsInteger(mailingList);
    entries.FieldByName(QStringLiteral("Active Entry")).SetAsBoolean(true);
    entries.Post();
}

} // namespace vclients
