/*
 * Holds the sign rules of the receivables: which entry types are debits or credits, and how a
 * signed amount splits into debit and credit columns, with an empty field read as 0.
 */
#include "receivables/engine/velARRecords.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"

bool IsDebitType(int entryType)
{
    return entryType == arInvoice || entryType == arMiscDebit || entryType == arInterest;
}

bool IsCreditType(int entryType)
{
    return entryType == arDeposit || entryType == arPayment || entryType == arMiscCredit || entryType == arSalesCredit;
}

vbase::Currency MoneyOf(const vdb::Field& field)
{
    return field.IsNull() ? vbase::Currency() : field.AsCurrency();
}

void SetDebitCredit(vdb::Table& dataSet, const QString& amountFieldName)
{
    if (!dataSet.Editing())
        dataSet.Edit();
    const vbase::Currency amount = MoneyOf(dataSet.FieldByName(amountFieldName));
    const bool debit = amount >= vbase::Currency();
    // All three fields are written, so no earlier side remains: -25 gives a credit of 25 and a
    // debit of 0.
    dataSet.FieldByName(QStringLiteral("Is Debit")).SetAsBoolean(debit);
    dataSet.FieldByName(QStringLiteral("Amount Debit")).SetAsCurrency(debit ? amount : vbase::Currency());
    dataSet.FieldByName(QStringLiteral("Amount Credit")).SetAsCurrency(debit ? vbase::Currency() : -amount);
}

vbase::Currency Size(vbase::Currency amount)
{
    return amount < vbase::Currency() ? -amount : amount;
}
