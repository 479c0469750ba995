#pragma once

#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "platform/base/Currency.h"

#include <QString>

#include <functional>
#include <memory>

class TMainDatabase;

// The files of sales credits and the cursors the credit routines share.
namespace credrows {

inline const QString Tno = QStringLiteral("Transaction Number");

// A money field, empty read as 0.
vbase::Currency MoneyIn(const vdb::Table& row, const char* name);

// A cursor on the central table's file, monitored by it so its rules run; open.
std::unique_ptr<moxTable> Cursor(TMainDatabase& module, moxTable& central);
// The open credit of that transaction number, current in a new cursor; raises when it is gone.
std::unique_ptr<moxTable> OpenCredit(TMainDatabase& module, int credit);

// The lines of the header, in their order, following it.
class Lines final : public moxOrderedTable {
public:
    Lines(TMainDatabase& module, moxTable& header);
    // On the line of that transaction number; raises when the credit has no such line.
    void Find(int line);
};

// The totals engine over the tax definitions, newest first.
class Calculator final {
public:
    explicit Calculator(TMainDatabase& module);
    ~Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;
    moxTaxCalculator& Engine() { return m_engine; }
    moxTable& TaxDefs() { return *m_taxDefs; }

private:
    std::unique_ptr<moxTable> m_taxDefs;
    moxTaxCalculator m_engine;
};

// The work as one transaction of the module's database, committed when it returns; on a failure
// rolled back, the central tables read again and the error raised on.
void InOneTransaction(TMainDatabase& module, const std::function<void()>& work);

} // namespace credrows
