#pragma once

#include "platform/sheet/CellFormat.h"
#include "platform/sheet/CellRef.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Value.h"

#include <optional>

namespace vsheet {

enum class CellKind : quint8 { Empty, Number, Text, Formula };

// What a cell holds, as stored and copied.
struct CellContent {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QString text;
    std::optional<vsheet::Formula> formula;

    bool IsEmpty() const { return kind == CellKind::Empty; }
    // As the cell editor shows it: "=SUM(B7:B262)", "12.5", "abc".
    QString Entry() const;

    // Read as a user types: "=..." is a formula, what reads as a number is one, anything else is
    // text, "" is empty. Raises SheetError for a bad formula or an overlong text.
    static CellContent FromEntry(const QString& entry);
    static CellContent OfNumber(double number);           // std::invalid_argument when it is not finite
    static CellContent OfText(const QString& text);       // "" is empty; SheetError when overlong
    static CellContent OfFormula(const QString& formula); // SheetError
};

struct Cell {
    CellContent content;
    CellFormat format;
    Value result; // a formula's value at the last recalculation

    // The value formulas see in this cell.
    Value Current() const;
    bool IsBlank() const { return content.IsEmpty() && format == CellFormat(); }
};

} // namespace vsheet
