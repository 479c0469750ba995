/*
 * Implements the built-in functions of formulas and finds them by name. A call starts at
 * FindFunction, which searches one table, and goes on through the entry's function pointer with
 * the argument expressions still unevaluated. The functions share a few helpers that walk or
 * convert the arguments and hand an error back as the result. They index args directly, so the
 * caller must have checked the argument count against minArgs and maxArgs before the call.
 */
#include "platform/sheet/Functions.h"

#include "platform/sheet/DecimalRound.h"
#include "platform/sheet/Evaluator.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Limits.h"

#include <algorithm>
#include <cmath>

namespace vsheet {

namespace {

using Args = std::vector<Expr>;

// The numbers of the arguments as SUM takes them: from references only numbers count (texts,
// logical values and empty cells are passed over); any other argument is converted, so "3" is
// 3, TRUE is 1 and "x" is #VALUE!. The first error found is the result.
template <typename Visit>
std::optional<ErrorCode> ForEachNumber(Evaluator& evaluator, const Args& args, Visit visit)
{
    // visit may already have run for earlier numbers when an error turns up, so a caller must
    // discard what it has gathered once a code is returned.
    std::optional<ErrorCode> error;
    for (const Expr& arg : args) {
        evaluator.ForEachArgumentValue(arg, [&](const Value& value, bool fromReference) {
            if (value.IsError()) {
                error = value.AsError();
                return false;
            }
            if (fromReference) {
                if (value.Kind() == ValueKind::Number)
                    visit(value.AsNumber());
                return true;
            }
            const Value number = value.ToNumber();
            if (number.IsError()) {
                error = number.AsError();
                return false;
            }
            visit(number.AsNumber());
            return true;
        });
        // The lambda's return value concerns only the argument being walked. This check keeps
        // later arguments from being read and from replacing the error already found.
        if (error)
            return error;
    }
    return std::nullopt;
}

Value Sum(Evaluator& evaluator, const Args& args)
{
    double sum = 0;
    if (const auto error = ForEachNumber(evaluator, args, [&](double x) { sum += x; }))
        return Value::Error(*error);
    return Value::Number(sum);
}

Value Average(Evaluator& evaluator, const Args& args)
{
    double sum = 0;
    qint64 count = 0;
    if (const auto error = ForEachNumber(evaluator, args, [&](double x) {
            sum += x;
            ++count;
        }))
        return Value::Error(*error);
    // count holds only the numbers visited: references to 2, 4 and a text give 6 / 2 = 3, while
    // references without any number end here instead of dividing by zero.
    if (count == 0)
        return Value::Error(ErrorCode::Div0);
    return Value::Number(sum / double(count));
}

template <typename Pick>
Value Extreme(Evaluator& evaluator, const Args& args, Pick pick)
{
    // Empty until the first number arrives, so that no starting value joins the comparison:
    // MAX(-5, -3) is -3, not 0. Only when there was no number at all is the result 0.
    std::optional<double> best;
    if (const auto error = ForEachNumber(evaluator, args, [&](double x) { best = best ? pick(*best, x) : x; }))
        return Value::Error(*error);
    return Value::Number(best.value_or(0));
}

Value Min(Evaluator& evaluator, const Args& args)
{
    return Extreme(evaluator, args, [](double a, double b) { return std::min(a, b); });
}

Value Max(Evaluator& evaluator, const Args& args)
{
    return Extreme(evaluator, args, [](double a, double b) { return std::max(a, b); });
}

Value NumberArg(Evaluator& evaluator, const Expr& arg)
{
    return evaluator.Evaluate(arg).ToNumber();
}

Value Rounded(Evaluator& evaluator, const Args& args, RoundMode mode)
{
    const Value number = NumberArg(evaluator, args[0]);
    if (number.IsError())
        return number;
    // Digits are cut toward zero, so 2.9 means 2 places and -1.7 means -1. The clamp has to come
    // before the cast, because converting a double outside the range of int is undefined.
    const Value digits = NumberArg(evaluator, args[1]);
    if (digits.IsError())
        return digits;
    // Beyond 400 digits either way every double rounds the same.
    const int places = int(std::clamp(std::trunc(digits.AsNumber()), -400.0, 400.0));
    return Value::Number(RoundDecimal(number.AsNumber(), places, mode));
}

Value Round(Evaluator& evaluator, const Args& args)
{
    return Rounded(evaluator, args, RoundMode::HalfAwayFromZero);
}
Value RoundUp(Evaluator& evaluator, const Args& args)
{
    return Rounded(evaluator, args, RoundMode::AwayFromZero);
}
Value RoundDown(Evaluator& evaluator, const Args& args)
{
    return Rounded(evaluator, args, RoundMode::TowardZero);
}

Value Int(Evaluator& evaluator, const Args& args)
{
    const Value number = NumberArg(evaluator, args[0]);
    // floor goes toward minus infinity, so INT(-2.5) is -3, where cutting toward zero would give
    // -2.
    return number.IsError() ? number : Value::Number(std::floor(number.AsNumber()));
}

Value Abs(Evaluator& evaluator, const Args& args)
{
    const Value number = NumberArg(evaluator, args[0]);
    return number.IsError() ? number : Value::Number(std::fabs(number.AsNumber()));
}

Value If(Evaluator& evaluator, const Args& args)
{
    const Value condition = evaluator.Evaluate(args[0]).ToBoolean();
    if (condition.IsError())
        return condition;
    if (condition.AsBoolean())
        return evaluator.Evaluate(args[1]);
    // Without a third argument a false condition gives FALSE.
    return args.size() > 2 ? evaluator.Evaluate(args[2]) : Value::Boolean(false);
}

// AND and OR: from references logical values and numbers count, texts are passed over; other
// arguments must convert to a logical value. No logical value at all is #VALUE!.
template <typename Combine>
Value Logical(Evaluator& evaluator, const Args& args, bool start, Combine combine)
{
    bool result = start;
    bool any = false;
    std::optional<Value> error;
    for (const Expr& arg : args) {
        evaluator.ForEachArgumentValue(arg, [&](const Value& value, bool fromReference) {
            if (fromReference && value.Kind() == ValueKind::Text)
                return true;
            const Value logical = value.ToBoolean();
            if (logical.IsError()) {
                error = logical;
                return false;
            }
            // There is no early exit once the result is settled: after a FALSE, AND still reads
            // the remaining arguments, and one that does not convert turns the result into an
            // error.
            result = combine(result, logical.AsBoolean());
            any = true;
            return true;
        });
        if (error)
            return *error;
    }
    if (!any)
        return Value::Error(ErrorCode::Value);
    return Value::Boolean(result);
}

Value And(Evaluator& evaluator, const Args& args)
{
    // The start value must be neutral for the operator, true for && and false for ||, or it would
    // decide the result by itself.
    return Logical(evaluator, args, true, [](bool a, bool b) { return a && b; });
}

Value Or(Evaluator& evaluator, const Args& args)
{
    return Logical(evaluator, args, false, [](bool a, bool b) { return a || b; });
}

Value Not(Evaluator& evaluator, const Args& args)
{
    const Value logical = evaluator.Evaluate(args[0]).ToBoolean();
    return logical.IsError() ? logical : Value::Boolean(!logical.AsBoolean());
}

constexpr int Many = limits::MaxArguments;

// The minimum counts protect the fixed indexes into args: ROUND reads args[1] and so needs 2. IF
// is the one entry with an optional argument and tests args.size() itself. A changed count must be
// matched in the function.
const FunctionDef Functions[] = {
    {u"SUM", 1, Many, Sum},
    {u"MIN", 1, Many, Min},
    {u"MAX", 1, Many, Max},
    {u"AVERAGE", 1, Many, Average},
    {u"ROUND", 2, 2, Round},
    {u"ROUNDUP", 2, 2, RoundUp},
    {u"ROUNDDOWN", 2, 2, RoundDown},
    {u"INT", 1, 1, Int},
    {u"ABS", 1, 1, Abs},
    {u"IF", 2, 3, If},
    {u"AND", 1, Many, And},
    {u"OR", 1, Many, Or},
    {u"NOT", 1, 1, Not},
};

} // namespace

const FunctionDef* FindFunction(QStringView name)
{
    // The table is static, so the returned pointer stays valid for the whole run.
    for (const FunctionDef& def : Functions) {
        if (name.compare(def.name, Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

} // namespace vsheet
