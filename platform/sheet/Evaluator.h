#pragma once

#include "platform/sheet/Formula.h"
#include "platform/sheet/Value.h"

#include <functional>

namespace vsheet {

class Sheet;
class Workbook;

// The work one recalculation may do; Spend throws StepLimitReached once it is used up.
struct StepLimitReached {};

class StepBudget final {
public:
    explicit StepBudget(qint64 steps) : m_left(steps) {}
    void Spend(qint64 steps)
    {
        m_left -= steps;
        if (m_left < 0)
            throw StepLimitReached();
    }

private:
    qint64 m_left;
};

// Evaluates the expressions of one cell's formula against the values the cells hold now. It
// never follows a reference into another formula: the recalculation orders the cells so that
// every cell read is already computed.
class Evaluator final {
public:
    Evaluator(const Workbook& book, const Sheet& sheet, StepBudget& budget);

    Value Evaluate(const Expr& e);
    // What an aggregate function takes from one argument: the value of every stored, non-empty
    // cell of a reference (fromReference true), or the argument's own value. Stops when visit
    // returns false.
    void ForEachArgumentValue(const Expr& arg,
                              const std::function<bool(const Value& value, bool fromReference)>& visit);

    // The sheet a reference names; nullptr when there is none.
    const Sheet* ResolveSheet(const QString& name) const;

private:
    Value ReadCell(const Expr& ref);
    static Value Apply(Operator op, const Value& left, const Value& right);

    const Workbook& m_book;
    const Sheet& m_sheet;
    StepBudget& m_budget;
};

} // namespace vsheet
