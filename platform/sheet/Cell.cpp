/*
 * Turns typed text into the stored content of a cell, and that content back into editor text or
 * into the value formulas read. FromEntry picks a kind and hands over to OfNumber, OfText or
 * OfFormula. Entry and Current switch on the same kind, so it must agree with the member that is
 * filled.
 */
#include "platform/sheet/Cell.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

#include <cmath>
#include <stdexcept>

namespace vsheet {

QString CellContent::Entry() const
{
    switch (kind) {
    case CellKind::Number: return NumberText(number);
    case CellKind::Text: return text;
    case CellKind::Formula: return u'=' + formula->ToString();
    case CellKind::Empty: break;
    }
    return QString();
}

CellContent CellContent::FromEntry(const QString& entry)
{
    // The "=" test comes first, so a bad formula raises an error here and does not end up as text.
    if (entry.startsWith(u'='))
        return OfFormula(entry);
    if (const auto number = ParseNumber(entry))
        return OfNumber(*number);
    return OfText(entry);
}

CellContent CellContent::OfNumber(double number)
{
    if (!std::isfinite(number))
        throw std::invalid_argument("a cell cannot hold a number that is not finite");
    CellContent content;
    content.kind = CellKind::Number;
    // Negative zero also compares equal to 0 and is stored as plain 0.0.
    content.number = number == 0 ? 0.0 : number;
    return content;
}

CellContent CellContent::OfText(const QString& text)
{
    if (text.size() > limits::MaxTextLength)
        throw SheetError(QStringLiteral("A cell cannot hold more than %1 characters.").arg(limits::MaxTextLength));
    CellContent content;
    // Empty text leaves the kind at Empty, so an emptied entry counts as no content.
    if (!text.isEmpty()) {
        content.kind = CellKind::Text;
        content.text = text;
    }
    return content;
}

CellContent CellContent::OfFormula(const QString& formula)
{
    CellContent content;
    content.kind = CellKind::Formula;
    content.formula = Formula::Parse(formula);
    return content;
}

Value Cell::Current() const
{
    switch (content.kind) {
    case CellKind::Number: return Value::Number(content.number);
    case CellKind::Text: return Value::Text(content.text);
    case CellKind::Formula: return result;
    case CellKind::Empty: break;
    }
    return Value();
}

} // namespace vsheet
