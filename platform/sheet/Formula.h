#pragma once

#include "platform/sheet/CellRef.h"
#include "platform/sheet/Value.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vsheet {

enum class Operator : quint8 {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
};

// A node of a parsed formula. The operands of one precedence level form one flat chain, so the
// depth of the tree follows the nesting of brackets, calls and signs, never the formula's length.
struct Expr {
    enum class Kind : quint8 {
        Number,
        Text,
        Boolean,
        Error,
        Ref,
        Range,
        Name,
        Paren,
        Negate,
        Plus,
        Percent,
        Chain,
        Call,
    };

    Kind kind = Kind::Number;
    double number = 0;
    bool boolean = false;
    ErrorCode error = ErrorCode::Value;
    QString text;               // Text: the literal; Name: the name; Call: the function, upper case
    QString sheet;              // Ref and Range: the sheet named, empty for the formula's own
    CellAddress first;          // Ref and Range
    CellAddress last;           // Range
    std::vector<Operator> ops;  // Chain: ops[i] joins children[i] and children[i + 1]
    std::vector<Expr> children; // Paren, Negate, Plus, Percent: one; Chain: operands; Call: arguments
};

// A parsed formula; copies share the immutable tree.
class Formula final {
public:
    // Text with or without the leading "=". Raises SheetError naming the fault, also for a formula
    // longer than limits::MaxFormulaLength or nested deeper than limits::MaxNestingDepth.
    static Formula Parse(QStringView text);

    const Expr& Root() const { return *m_root; }
    // The formula as it is shown and stored, without the "=".
    QString ToString() const;

    // Relative rows and columns moved by the offset, as a copy to another cell moves them; a
    // reference pushed off the sheet becomes #REF!. Raises SheetError when the result would be
    // longer than a formula may be.
    Formula Moved(int rows, int cols) const;
    // nullopt when the formula does not name the sheet (letter case ignored).
    std::optional<Formula> WithSheetRenamed(const QString& from, const QString& to) const;
    // References into the sheet become #REF!; nullopt when there are none.
    std::optional<Formula> WithSheetRemoved(const QString& name) const;

private:
    explicit Formula(Expr root);
    // Rebuilds with every Ref and Range node passed through map; nullopt when none changed.
    std::optional<Formula> MapReferences(const std::function<std::optional<Expr>(const Expr&)>& map) const;
    static void CheckLength(const QString& text);

    std::shared_ptr<const Expr> m_root;
};

// True for a name a formula can write without quotes.
bool IsPlainSheetName(QStringView name);

} // namespace vsheet
