/*
 * Fills a header from a client record, copies detail lines between tables whose fields may differ,
 * finds the client who is billed and works out a cost percentage. ApplyClientDefaults writes the
 * header's fields first and then hands over to CopyPhoneNumbers, which replaces the phone rows in
 * a transaction of its own. Header and line fields are left for the caller to post, while phone
 * rows are posted here. A line copy forgives missing or failing fields one by one; the phone copy
 * is all or nothing.
 */
#include "orders/engine/velHeaderDetailSupport.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTypSupUser.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "components/data/FieldNames.h"

#include <exception>
#include <set>

namespace {

using vfields::CustomerNumber;
using vfields::TransactionNumber;
using vorders::CopyValue;
using vorders::IsBlank;

// Skips a field either side lacks or whose copy fails.
template <typename Copy>
void TryCopy(const vdb::Table& source, vdb::Table& destination, const char* name, Copy copy)
{
    // The checks come first so that a field missing on either side costs no exception; live,
    // register and history tables need not have the same layout.
    const QString field = QString::fromLatin1(name);
    if (!HasField(source, field) || !HasField(destination, field))
        return;
    // One bad value must not stop the rest of the line from being copied. The caller gets no sign
    // of it: the destination field simply does not receive the value.
    try {
        copy(source.FieldByName(field), destination.FieldByName(field));
    } catch (const std::exception&) {
    }
}

void CopyValues(const vdb::Table& source, vdb::Table& destination, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        TryCopy(source, destination, name,
                [](const vdb::Field& from, vdb::Field& to) { to.SetAsVariant(from.AsVariant()); });
}

// A text given rewriteAlias has its merge prefixes rewritten to it.
void CopyRaw(const vdb::Table& source, vdb::Table& destination, const char* name, const QString* rewriteAlias = nullptr)
{
    TryCopy(source, destination, name, [&](const vdb::Field& from, vdb::Field& to) {
        // The contents are copied first and the prefixes rewritten in the destination, so the
        // source is only read. A null text is left null instead of being turned into an empty
        // string.
        CopyFieldContents(from, to);
        if (rewriteAlias && !to.IsNull())
            to.SetAsString(RewriteMergePrefixes(to.AsString(), *rewriteAlias));
    });
}

} // namespace

void ApplyClientDefaults(vdb::Table& header, const vdb::Table& client, moxSubTable* headerPhones)
{
    // A header already being edited or inserted keeps its pending changes; calling Edit only when
    // needed lets this run in the middle of the user's own editing.
    if (!header.Editing())
        header.Edit();
    CopyValue(client, "Company Name", header, "Customer Company Name");
    CopyValue(client, "Customer Number", header, "Customer Number");
    CopyValue(client, "Primary Contact", header, "Customer Contact");
    CopyValue(client, "Primary Contact Sal", header, "Customer Contact Sal");
    CopyValue(client, "Default Purchase Order No", header, "Purchase Order Number");
    CopyValue(client, "Tax 1 Exemption", header, "Tax 1 Exemption");
    CopyValue(client, "Tax 2 Exemption", header, "Tax 2 Exemption");
    CopyValue(client, "Billing Account Number", header, "Bill To Account");
    CopyValue(client, "Default Price List", header, "Price List");
    // The client's salesperson wins. Without one, a salesperson already in the header stays, and
    // only a header that has none gets the current user's name.
    const vdb::Field& clientSalesperson = client.FieldByName(QStringLiteral("Salesperson"));
    vdb::Field& salesperson = header.FieldByName(QStringLiteral("Salesperson"));
    if (!IsBlank(clientSalesperson))
        salesperson.SetAsString(clientSalesperson.AsString());
    else if (IsBlank(salesperson))
        salesperson.SetAsString(CurrentUserFullName());
    CopyFieldContents(client.FieldByName(QStringLiteral("Default Discount")),
                      header.FieldByName(QStringLiteral("Discounts")));
    // The phones come last, so a failure in the fields above leaves the phone rows untouched. If
    // the phones fail, their old rows return, but the header stays in edit state with the values
    // copied so far.
    CopyPhoneNumbers(header, client, headerPhones);
}

void CopyPhoneNumbers(const vdb::Table& header, const vdb::Table& client, moxSubTable* headerPhones)
{
    if (!headerPhones)
        return;
    vdb::Database& database = *headerPhones->GetDatabase();
    // The header must already have its transaction number, since each new phone row is tied to it
    // by this value.
    const int owner = header.FieldByName(TransactionNumber).AsInteger();
    vdb::Transaction transaction(database);
    // Declared after the transaction, so on failure it runs before the transaction object goes. A
    // half-filled row is cancelled first, then the deletions and posts are rolled back, and the
    // refresh makes the sub-table show the old rows again.
    const vbase::OnFailure undo([&] {
        if (headerPhones->Editing())
            headerPhones->Cancel();
        transaction.Rollback();
        headerPhones->Refresh();
    });
    if (headerPhones->Editing())
        headerPhones->Cancel();
    headerPhones->First();
    // Deletes whatever the sub-table shows until nothing is left. It must therefore be limited to
    // this header's rows beforehand, or the phones of other owners would go too.
    while (!headerPhones->IsEmpty())
        headerPhones->Delete();
    // The client's phones are in the same table under another owner, so a second cursor reads them
    // while headerPhones inserts. The range on "by Owner" takes equal ends, which leaves just this
    // client's rows.
    vdb::Table clientPhones(database, headerPhones->TableName());
    clientPhones.SetIndexName(QStringLiteral("by Owner"));
    clientPhones.Open();
    const int clientNumber = client.FieldByName(TransactionNumber).AsInteger();
    clientPhones.SetRange({clientNumber}, {clientNumber});
    for (clientPhones.First(); !clientPhones.Eof(); clientPhones.Next()) {
        headerPhones->Insert();
        headerPhones->FieldByName(QStringLiteral("Owner Transaction Number")).SetAsInteger(owner);
        for (const char* name : {"Phone Type", "Phone Number", "Note"})
            CopyValue(clientPhones, *headerPhones, name);
        headerPhones->Post();
    }
    transaction.Commit();
}

// The destination must be ready to take values before the call. The alias goes into the merge
// prefixes of Title and Description alone; the formatted twins and the other raw fields are copied
// unchanged. Without withSequence the destination keeps its own sequence number, as a line placed
// among existing ones needs.
void CopyDetailLine(const vdb::Table& source, vdb::Table& destination, bool withSequence, const QString& alias)
{
    if (withSequence)
        CopyValues(source, destination, {"Sequence Number"});
    CopyValues(source, destination,
               {"Contract Category", "Work Order Category", "Item Type", "Sales Category", "Tax 1 Category",
                "Tax 2 Category", "Calculate Service Charge", "Guest Multiplier", "Guest Multiplier Rounding",
                "Quantity", "Unit Price", "Extended Price", "Unit Cost", "Extended Cost"});
    CopyRaw(source, destination, "Title", &alias);
    CopyRaw(source, destination, "TitleFmt");
    CopyRaw(source, destination, "Description", &alias);
    CopyRaw(source, destination, "DescriptionFmt");
    CopyRaw(source, destination, "Work Order Note");
    CopyValues(source, destination,
               {"Synchronize", "Print On Flag 0", "Print On Flag 1", "Print On Flag 2", "Print On Flag 3",
                "Print On Flag 4", "Print On Flag 5", "Print On Flag 6", "Print On Flag 7", "Print On Flag 8",
                "Print On Flag 9", "Add To Price Per Person", "Suppress Price/Quantity", "Use Formula",
                "Usage Start Time", "Usage End Time", "Must Be Returned"});
    CopyRaw(source, destination, "Sales Distribution");
    CopyRaw(source, destination, "Costs Distribution");
    CopyValues(source, destination, {"Catalog Short Name"});
}

namespace {

// The flag alone is not enough: with no positive parent number there is nobody to climb to.
bool InvoicesParent(const vdb::Table& client)
{
    return client.FieldByName(QStringLiteral("Invoice Parent")).AsBoolean() &&
           client.FieldByName(QStringLiteral("Parent Customer")).AsInteger() > 0;
}

// Walks up the chain and remembers the last client found. If 10 invoices 20, 20 invoices 30 and 30
// invoices no parent, it ends on 30. If 20 pointed back to 10, the set of numbers met would stop
// the walk on 20 instead of letting it circle for ever.
void ClimbToBillingCustomer(const vdb::Table& client, moxTable& billingCustomer)
{
    std::set<int> met{client.FieldByName(CustomerNumber).AsInteger()};
    int parent = client.FieldByName(QStringLiteral("Parent Customer")).AsInteger();
    vdb::Bookmark last;
    while (!met.contains(parent) && billingCustomer.Locate(CustomerNumber, parent)) {
        met.insert(parent);
        last = billingCustomer.GetBookmark();
        if (!InvoicesParent(billingCustomer))
            break;
        parent = billingCustomer.FieldByName(QStringLiteral("Parent Customer")).AsInteger();
    }
    // A Locate that finds nothing ends the loop too, so the cursor is put back on the last client
    // that was found.
    if (!last.IsNull())
        billingCustomer.GotoBookmark(last);
}

} // namespace

bool FindBillingCustomer(const vdb::Table& client, moxTable& billingCustomer)
{
    if (!InvoicesParent(client))
        return false;
    {
        // The inner block ends the update scope before RefreshControls is called, so the controls
        // are refreshed once, for the final client, not for those passed on the way.
        const moxUpdateScope quiet(billingCustomer);
        ClimbToBillingCustomer(client, billingCustomer);
    }
    billingCustomer.RefreshControls();
    return true;
}

vbase::Currency vorders::CostPricePercent(vbase::Currency extendedCost, vbase::Currency extendedPrice)
{
    // Tested first because a zero price would divide by zero.
    if (extendedPrice == vbase::Currency() || extendedCost == vbase::Currency())
        return {};
    // Works on the scaled integers and multiplies before dividing; the other way round, a cost
    // below the price would give 0. A cost of 25 against a price of 100 gives 25. Digits beyond
    // the currency's scale are cut off, not rounded.
    return vbase::Currency::FromRaw(extendedCost.Raw() * 100 * vbase::Currency::Scale / extendedPrice.Raw());
}
