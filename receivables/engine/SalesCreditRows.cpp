/*
 * Gives the sales credit routines their cursors, their line lookup, their tax engine and a
 * transaction to work in. The cursors open the files of the module's central tables, which are set
 * as their monitors. Lookups raise when a credit or line has gone, so work run inside
 * InOneTransaction is abandoned as a whole.
 */
#include "receivables/engine/SalesCreditRows.h"

#include "core/engine/velMainDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace credrows {

vbase::Currency MoneyIn(const vdb::Table& row, const char* name)
{
    const vdb::Field& field = row.FieldByName(QString::fromLatin1(name));
    return field.IsNull() ? vbase::Currency{} : field.AsCurrency();
}

std::unique_ptr<moxTable> Cursor(TMainDatabase& module, moxTable& central)
{
    auto table = std::make_unique<moxTable>(module.db(), central.TableName());
    table->SetMonitor(&central);
    table->Open();
    return table;
}

std::unique_ptr<moxTable> OpenCredit(TMainDatabase& module, int credit)
{
    std::unique_ptr<moxTable> header = Cursor(module, module.SalesCredits);
    if (!header->Locate(Tno, credit))
        throw velmoraException(QStringLiteral("Sales credit TNo #%1 is no longer open.").arg(credit));
    return header;
}

Lines::Lines(TMainDatabase& module, moxTable& header) : moxOrderedTable(module.db(), module.DetailLines.TableName())
{
    SetMonitor(&module.DetailLines);
    SetLinkOwner(&header);
    SetLinkOwnerFields(Tno);
    Open();
    Relink();
}

void Lines::Find(int line)
{
    if (!Locate(Tno, line))
        throw velmoraException(QStringLiteral("Line TNo #%1 is no longer on the sales credit.").arg(line));
}

Calculator::Calculator(TMainDatabase& module) : m_taxDefs(Cursor(module, module.TaxDefs))
{
    m_taxDefs->SetIndexName(QStringLiteral("by Reverse Effective Date"));
    m_engine.SetTaxTable(m_taxDefs.get());
}

Calculator::~Calculator()
{
    // The engine was given a plain pointer, so it is detached while the tax table still exists;
    // the members are destroyed only after this body.
    m_engine.SetTaxTable(nullptr);
}

void InOneTransaction(TMainDatabase& module, const std::function<void()>& work)
{
    try {
        // Declared inside the try so that it is gone, and its work rolled back, before the handler
        // reads the tables again.
        vdb::Transaction transaction(module.db());
        work();
        transaction.Commit();
    } catch (...) {
        for (moxTable* table : module.AllTables())
            try {
                // A table that cannot be refreshed is passed over, so the others still are and the
                // first error is the one raised.
                table->Refresh();
            } catch (const std::exception&) {
            }
        throw;
    }
}

} // namespace credrows
