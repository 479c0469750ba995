/*
 * Credits one invoice in full. MakeQuickCredit finds the invoice's register row, posts a credit
 * header whose amounts are the invoice's with the sign turned, then adds a detail line for each
 * sales category that has a price or a cost, all in one transaction. CreditExistsForInvoice and
 * QuickCreditQuestion serve the caller beforehand: MakeQuickCredit calls neither, so asking the
 * user and looking for an earlier credit must happen before it.
 */
#include "receivables/engine/velQuickCredits.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTypSupFormat.h"
#include "components/data/mxTypSupValues.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "receivables/engine/SalesCreditRows.h"
#include "receivables/engine/velSalesCredits.h"

namespace {

using credrows::MoneyIn;
using vbase::Currency;

// Each name is used twice, to read the invoice row and to write the credit header, so a name added
// here must exist in both tables.
constexpr const char* NegatedAmounts[] = {
    "Amount Sub Total",    "Amount % Discounts",   "Amount Flat Discount", "Amount Tax 1",        "Amount Tax 1 Rate 0",
    "Amount Tax 1 Rate 1", "Amount Tax 1 Rate 2",  "Amount Tax 1 Rate 3",  "Amount Tax 1 Rate 4", "Amount Tax 2",
    "Amount Tax 2 Rate 0", "Amount Tax 2 Rate 1",  "Amount Tax 2 Rate 2",  "Amount Tax 2 Rate 3", "Amount Tax 2 Rate 4",
    "Amount Total",        "Amount Total Gratuity"};

// A pair for a value that goes over unchanged: "to" is a field of the credit header, "from" one of
// the invoice register.
struct CopiedField {
    const char* to;
    const char* from;
};

// Only the last three pairs differ in name: the invoice's "Invoice Customer Number", for one,
// becomes the credit's "Customer Number".
constexpr CopiedField CopiedFields[] = {{"Bill To Account", "Bill To Account"},
                                        {"Group Number", "Group Number"},
                                        {"Invoice Number", "Invoice Number"},
                                        {"Purchase Order Number", "Purchase Order Number"},
                                        {"Room Facility", "Room Facility"},
                                        {"Room Short Name", "Room Short Name"},
                                        {"Tax 1 Exemption", "Tax 1 Exemption"},
                                        {"Tax 2 Exemption", "Tax 2 Exemption"},
                                        {"Company Name", "Invoice Company Name"},
                                        {"Contact Name", "Invoice Contact Name"},
                                        {"Customer Number", "Invoice Customer Number"}};

// One field's copy; its failure names the field.
template <typename Work>
void Assign(const char* name, Work&& assign)
{
    try {
        assign();
    } catch (const std::exception&) {
        // The caught error's own text is not carried over; the new message holds the field name
        // alone.
        throw velmoraException(QStringLiteral("Error assigning field ") + QString::fromLatin1(name));
    }
}

// Reads a blob of amounts, one for each sales category, and turns every sign: 120.00 becomes
// -120.00. Zero stays zero, which lets the line loop still recognise categories the invoice did
// not use.
SalesCategoryAmounts Negated(const vdb::Field& blob)
{
    SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(blob.AsBytes());
    for (Currency& value : amounts.values)
        value = -value;
    return amounts;
}

// Returns a cursor standing on the invoice's row, owned by the caller. A number not on file
// throws, so callers need no null check.
std::unique_ptr<moxTable> InvoiceRow(TMainDatabase& module, int invoiceNumber)
{
    std::unique_ptr<moxTable> invoice = credrows::Cursor(module, module.InvoiceRegister);
    if (!invoice->Locate(QStringLiteral("Invoice Number"), invoiceNumber))
        throw velmoraException(QStringLiteral("Invoice #%1 is not on file.").arg(invoiceNumber));
    return invoice;
}

} // namespace

// A credit may be in the history or still in the live table, so both are searched. The amount is
// not looked at: a credit for part of the invoice also gives true.
bool CreditExistsForInvoice(TMainDatabase& module, int invoiceNumber)
{
    for (moxTable* central : {&module.SalesCreditsHistory, &module.SalesCredits}) {
        const std::unique_ptr<moxTable> credits = credrows::Cursor(module, *central);
        if (credits->Locate(QStringLiteral("Invoice Number"), invoiceNumber))
            return true;
    }
    return false;
}

QString QuickCreditQuestion(const vdb::Table& invoice)
{
    // The number fills %1 first; the three texts then go in through a single arg call, so a "%2"
    // inside a company name is not taken for a placeholder. The amount is shown with the invoice's
    // own sign.
    return QStringLiteral("Credit entire amount of invoice %1 for %2. Event held %3 Client %4?")
        .arg(invoice.FieldByName(QStringLiteral("Invoice Number")).AsInteger())
        .arg(FormatNumeric(moxNumericTypes::ntCurrency, MoneyIn(invoice, "Amount Total")),
             vbase::FormatDateAs(invoice.FieldByName(QStringLiteral("Function Date")).AsDateTime(),
                                 QStringLiteral("d-MMM-yyyy")),
             ReverseBackslashParts(invoice.FieldByName(QStringLiteral("Function Company Name")).AsString()));
}

TQuickCreditMade MakeQuickCredit(TMainDatabase& module, int invoiceNumber, const QString& reference,
                                 const QString& note)
{
    // Checked before the transaction opens, so a refused user causes no reads or writes here.
    RequireCreditRight(2, QStringLiteral("make sales credits"));
    TQuickCreditMade made;
    credrows::InOneTransaction(module, [&] {
        const std::unique_ptr<moxTable> invoice = InvoiceRow(module, invoiceNumber);
        const std::unique_ptr<moxTable> header = credrows::Cursor(module, module.SalesCredits);
        header->Insert();
        // An invoice total of 250.00 is stored as -250.00.
        for (const char* name : NegatedAmounts)
            Assign(name,
                   [&] { header->FieldByName(QString::fromLatin1(name)).SetAsCurrency(-MoneyIn(*invoice, name)); });
        for (const CopiedField& pair : CopiedFields)
            Assign(pair.to, [&] {
                header->FieldByName(QString::fromLatin1(pair.to))
                    .SetAsVariant(invoice->FieldByName(QString::fromLatin1(pair.from)).AsVariant());
            });
        // Kept in locals because the header's blobs and the detail lines below are both made from
        // them and so agree.
        const SalesCategoryAmounts sales = Negated(invoice->FieldByName(QStringLiteral("Sales")));
        const SalesCategoryAmounts costs = Negated(invoice->FieldByName(QStringLiteral("Costs")));
        Assign("Sales", [&] { header->FieldByName(QStringLiteral("Sales")).SetAsBytes(sales.ToBytes()); });
        Assign("Costs", [&] { header->FieldByName(QStringLiteral("Costs")).SetAsBytes(costs.ToBytes()); });
        Assign("Note", [&] { header->FieldByName(QStringLiteral("Note")).SetAsString(note); });
        // Taken from the client's present record, not from the invoice; if the client is no longer
        // found, the field is cleared.
        Assign("Price List", [&] {
            const std::unique_ptr<moxTable> clients = credrows::Cursor(module, module.Clients);
            vdb::Field& priceList = header->FieldByName(QStringLiteral("Price List"));
            if (clients->Locate(QStringLiteral("Customer Number"),
                                invoice->FieldByName(QStringLiteral("Invoice Customer Number")).AsInteger()))
                priceList.SetAsVariant(clients->FieldByName(QStringLiteral("Default Price List")).AsVariant());
            else
                priceList.Clear();
        });
        // With a field size of 20, a reference of 21 characters throws before the header is
        // posted. A size of 0 means no limit is tested.
        Assign("Reference", [&] {
            vdb::Field& field = header->FieldByName(QStringLiteral("Reference"));
            // Never cut what was typed.
            if (field.Size() > 0 && reference.size() > field.Size())
                throw velmoraException(QStringLiteral("too long"));
            field.SetAsString(reference);
        });
        // Posted ahead of the lines, which store this row's transaction number as their owner.
        header->Post();

        moxCodeList& categories = RequireMainDatabase().CodeLists().clSalesCategory;
        // Numbered here, so a plain cursor of the central line table.
        const std::unique_ptr<moxTable> lineCursor = credrows::Cursor(module, module.DetailLines);
        moxTable& lines = *lineCursor;
        // Counts lines written, not categories visited, so skipped categories leave no gap: the
        // first line gets 1 * LineSpacing, the second 2 * LineSpacing.
        int lineCount = 0;
        // The index into the amounts is the category code itself; lines run from the highest code
        // down to 0.
        for (int code = SalesCategoryAmounts::Count - 1; code >= 0; --code) {
            const Currency price = sales.values[std::size_t(code)];
            const Currency cost = costs.values[std::size_t(code)];
            // Both must be zero to skip. A category with price 0 and cost -40.00 still gets its
            // line, so that the cost is credited too.
            if (price.IsZero() && cost.IsZero())
                continue;
            // With a quantity of 1 the unit and extended amounts are equal: a category sold at
            // 120.00 gives -120.00 in both price fields.
            lines.Insert();
            const auto set = [&](const char* name, const vbase::Variant& value) {
                lines.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
            };
            set("Title", categories.GetDescription(code));
            // Flags 0 to 9 are all set, except that flag 3 is off on a line with a cost but no
            // price.
            for (int flag = 0; flag <= 9; ++flag)
                set(QStringLiteral("Print On Flag %1").arg(flag).toLatin1().constData(), flag != 3 || !price.IsZero());
            set("Quantity", Currency::FromInt(1));
            for (const char* name :
                 {"Guest Multiplier", "Guest Multiplier Rounding", "Contract Category", "Item Type", "Tax 1 Category",
                  "Tax 2 Category", "Template Transaction No", "Work Order Category"})
                set(name, 0);
            for (const char* name : {"Usage Start Time", "Usage End Time"})
                lines.FieldByName(QString::fromLatin1(name)).SetAsDateTime(0);
            set("Unit Price", price);
            set("Extended Price", price);
            set("Unit Cost", cost);
            set("Extended Cost", cost);
            for (const char* name : {"Add To Price Per Person", "Calculate Service Charge", "Must Be Returned",
                                     "Suppress Price/Quantity", "Synchronize", "Use Formula"})
                set(name, false);
            set("Catalog Short Name", QString());
            set("Sales Category", code);
            set("Owner Transaction Number", header->FieldByName(credrows::Tno).AsInteger());
            set("Sequence Number", ++lineCount * moxOrderedTable::LineSpacing);
            lines.Post();
        }
        // Read while the header cursor still stands on the posted row; the cursor ends with this
        // block, and the result outlives it.
        made.transactionNumber = header->FieldByName(credrows::Tno).AsInteger();
        made.creditNumber = header->FieldByName(QStringLiteral("Credit Number")).AsInteger();
        // The text is only built here, and writing it is left to the caller. Its amount comes from
        // the invoice, so it reads 250.00 where the credit holds -250.00.
        made.logLine =
            QStringLiteral("Credit %1 for invoice %2, %3, %4")
                .arg(made.creditNumber)
                .arg(invoiceNumber)
                .arg(FormatNumeric(moxNumericTypes::ntCurrency, MoneyIn(*invoice, "Amount Total")), reference);
    });
    return made;
}
