/*
 * Computes the value of a formula by walking its expression tree. Evaluate recurses through the
 * nodes, ReadCell fetches the current value of a referenced cell, and Apply combines two operands.
 * Faults in the formula travel as error values, while running out of the shared StepBudget throws
 * and abandons the walk. Functions get the evaluator itself and call back into Evaluate or
 * ForEachArgumentValue for their arguments.
 */
#include "platform/sheet/Evaluator.h"

#include "platform/sheet/Functions.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/Workbook.h"

#include <cmath>

namespace vsheet {

namespace {

Value Arithmetic(Operator op, double x, double y)
{
    switch (op) {
    case Operator::Add: return Value::Number(x + y);
    case Operator::Subtract: return Value::Number(x - y);
    case Operator::Multiply: return Value::Number(x * y);
    case Operator::Divide:
        if (y == 0)
            return Value::Error(ErrorCode::Div0);
        return Value::Number(x / y);
    case Operator::Power:
        // Both zero cases are caught before std::pow: 0^0 gives Num, and 0 to a negative power
        // gives Div0 because it is a division by zero.
        if (x == 0 && y == 0)
            return Value::Error(ErrorCode::Num);
        if (x == 0 && y < 0)
            return Value::Error(ErrorCode::Div0);
        return Value::Number(std::pow(x, y));
    // Apply handles Concat and the comparisons itself, so only the arithmetic operators arrive
    // here.
    default: return Value::Error(ErrorCode::Value);
    }
}

bool Compare(Operator op, int c)
{
    switch (op) {
    case Operator::Equal: return c == 0;
    case Operator::NotEqual: return c != 0;
    case Operator::Less: return c < 0;
    case Operator::Greater: return c > 0;
    case Operator::LessEqual: return c <= 0;
    case Operator::GreaterEqual: return c >= 0;
    default: return false;
    }
}

} // namespace

Evaluator::Evaluator(const Workbook& book, const Sheet& sheet, StepBudget& budget)
    : m_book(book), m_sheet(sheet), m_budget(budget)
{
}

const Sheet* Evaluator::ResolveSheet(const QString& name) const
{
    // An empty name means the sheet the formula stands on.
    return name.isEmpty() ? &m_sheet : m_book.FindSheet(name);
}

Value Evaluator::ReadCell(const Expr& ref)
{
    const Sheet* sheet = ResolveSheet(ref.sheet);
    if (!sheet)
        return Value::Error(ErrorCode::Ref);
    // This step comes on top of the one Evaluate spent on the node.
    m_budget.Spend(1);
    const Cell* cell = sheet->FindCell(ref.first.cell);
    // A cell that is not stored reads as an empty value, not as an error.
    return cell ? cell->Current() : Value();
}

Value Evaluator::Evaluate(const Expr& e)
{
    m_budget.Spend(1);
    switch (e.kind) {
    case Expr::Kind::Number: return Value::Number(e.number);
    case Expr::Kind::Text: return Value::Text(e.text);
    case Expr::Kind::Boolean: return Value::Boolean(e.boolean);
    case Expr::Kind::Error: return Value::Error(e.error);
    case Expr::Kind::Ref: return ReadCell(e);
    case Expr::Kind::Range:
        // Only a one-cell range has a single value.
        if (e.first.cell == e.last.cell)
            return ReadCell(e);
        return Value::Error(ErrorCode::Value);
    case Expr::Kind::Name: return Value::Error(ErrorCode::Name);
    case Expr::Kind::Paren:
    case Expr::Kind::Plus: return Evaluate(e.children.front());
    case Expr::Kind::Negate: {
        // ToNumber can itself yield an error, so the result is tested before AsNumber is used.
        const Value v = Evaluate(e.children.front()).ToNumber();
        return v.IsError() ? v : Value::Number(-v.AsNumber());
    }
    case Expr::Kind::Percent: {
        const Value v = Evaluate(e.children.front()).ToNumber();
        return v.IsError() ? v : Value::Number(v.AsNumber() / 100);
    }
    case Expr::Kind::Chain: {
        Value result = Evaluate(e.children.front());
        // Works from left to right, powers included: 2^3^2 gives 8, then 64. Later operands are
        // still evaluated after an error, and Apply keeps the error found first.
        for (size_t i = 0; i < e.ops.size(); ++i)
            result = Apply(e.ops[i], result, Evaluate(e.children[i + 1]));
        return result;
    }
    case Expr::Kind::Call: {
        const FunctionDef* def = FindFunction(e.text);
        if (!def)
            return Value::Error(ErrorCode::Name);
        // The arguments go over unevaluated, so a function can walk a whole range; Evaluate would
        // turn a range of several cells into an error.
        return def->call(*this, e.children);
    }
    }
    return Value::Error(ErrorCode::Value);
}

// Errors pass through before any conversion, the left one first, so comparing or joining with an
// error gives that error.
Value Evaluator::Apply(Operator op, const Value& left, const Value& right)
{
    if (left.IsError())
        return left;
    if (right.IsError())
        return right;
    switch (op) {
    case Operator::Concat: {
        const Value a = left.ToText();
        const Value b = right.ToText();
        return Value::Text(a.AsText() + b.AsText());
    }
    case Operator::Equal:
    case Operator::NotEqual:
    case Operator::Less:
    case Operator::Greater:
    case Operator::LessEqual:
    case Operator::GreaterEqual: return Value::Boolean(Compare(op, CompareValues(left, right)));
    default: {
        const Value a = left.ToNumber();
        if (a.IsError())
            return a;
        const Value b = right.ToNumber();
        if (b.IsError())
            return b;
        return Arithmetic(op, a.AsNumber(), b.AsNumber());
    }
    }
}

void Evaluator::ForEachArgumentValue(const Expr& arg, const std::function<bool(const Value&, bool)>& visit)
{
    // Only a bare reference is walked cell by cell. A bracketed one, such as (A1:A3), is a Paren
    // node and goes through Evaluate, which gives a Value error for several cells.
    if (arg.kind != Expr::Kind::Ref && arg.kind != Expr::Kind::Range) {
        visit(Evaluate(arg), false);
        return;
    }
    const Sheet* sheet = ResolveSheet(arg.sheet);
    if (!sheet) {
        visit(Value::Error(ErrorCode::Ref), true);
        return;
    }
    // A Ref node leaves last unset, so only first may be used. For a range the constructor sorts
    // the corners, which the formula may name in any order.
    const Range range = arg.kind == Expr::Kind::Ref ? Range(arg.first.cell) : Range(arg.first.cell, arg.last.cell);
    const qint64 cost = sheet->ForEachCell(range, [&](CellRef, const Cell& cell) {
        m_budget.Spend(1);
        const Value value = cell.Current();
        // Empty cells return true to carry on without a call to visit.
        return value.Kind() == ValueKind::Empty || visit(value, true);
    });
    // The cost ForEachCell reports is spent in addition to the step for each visited cell.
    m_budget.Spend(cost);
}

} // namespace vsheet
