/*
 * Prints formula trees as text and rebuilds them when references change. Moved, WithSheetRenamed
 * and WithSheetRemoved each supply a small function to MapReferences, which copies the tree, lets
 * MapTree replace Ref and Range nodes, and checks the length of the printed result. The tree
 * behind a Formula is shared and constant, so a change yields a new Formula and leaves the other
 * holders alone.
 */
#include "platform/sheet/Formula.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

namespace vsheet {

namespace {

QStringView OperatorText(Operator op)
{
    switch (op) {
    case Operator::Add: return u"+";
    case Operator::Subtract: return u"-";
    case Operator::Multiply: return u"*";
    case Operator::Divide: return u"/";
    case Operator::Power: return u"^";
    case Operator::Concat: return u"&";
    case Operator::Equal: return u"=";
    case Operator::NotEqual: return u"<>";
    case Operator::Less: return u"<";
    case Operator::Greater: return u">";
    case Operator::LessEqual: return u"<=";
    case Operator::GreaterEqual: return u">=";
    }
    return u"?";
}

// Names that need quotes have inner apostrophes doubled, the form the parser undoes: It's is
// written 'It''s'!.
void PrintSheet(const QString& sheet, QString& out)
{
    if (sheet.isEmpty())
        return;
    if (IsPlainSheetName(sheet)) {
        out += sheet;
    } else {
        out += u'\'';
        out += QString(sheet).replace(u'\'', QStringLiteral("''"));
        out += u'\'';
    }
    out += u'!';
}

// Adds no brackets of its own: those typed by the user live on as Paren nodes. A tree built by
// hand without them could print as a formula with another meaning.
void Print(const Expr& e, QString& out)
{
    switch (e.kind) {
    case Expr::Kind::Number: out += NumberText(e.number); break;
    case Expr::Kind::Text:
        out += u'"';
        // A quote inside the literal is doubled, or it would end the text when the formula is read
        // again.
        out += QString(e.text).replace(u'"', QStringLiteral("\"\""));
        out += u'"';
        break;
    case Expr::Kind::Boolean: out += e.boolean ? u"TRUE" : u"FALSE"; break;
    case Expr::Kind::Error: out += ErrorText(e.error); break;
    case Expr::Kind::Ref:
        PrintSheet(e.sheet, out);
        out += e.first.ToString();
        break;
    case Expr::Kind::Range:
        PrintSheet(e.sheet, out);
        out += e.first.ToString();
        out += u':';
        out += e.last.ToString();
        break;
    case Expr::Kind::Name: out += e.text; break;
    case Expr::Kind::Paren:
        out += u'(';
        Print(e.children.front(), out);
        out += u')';
        break;
    case Expr::Kind::Negate:
        out += u'-';
        Print(e.children.front(), out);
        break;
    case Expr::Kind::Plus:
        out += u'+';
        Print(e.children.front(), out);
        break;
    case Expr::Kind::Percent:
        Print(e.children.front(), out);
        out += u'%';
        break;
    case Expr::Kind::Chain:
        Print(e.children.front(), out);
        for (size_t i = 0; i < e.ops.size(); ++i) {
            out += OperatorText(e.ops[i]);
            Print(e.children[i + 1], out);
        }
        break;
    case Expr::Kind::Call:
        out += e.text;
        out += u'(';
        for (size_t i = 0; i < e.children.size(); ++i) {
            if (i > 0)
                out += u',';
            Print(e.children[i], out);
        }
        out += u')';
        break;
    }
}

bool MapTree(Expr& e, const std::function<std::optional<Expr>(const Expr&)>& map)
{
    if (e.kind == Expr::Kind::Ref || e.kind == Expr::Kind::Range) {
        // The replacement is taken as it is and not searched again, so a map function cannot loop
        // on its own result.
        if (auto replacement = map(e)) {
            e = std::move(*replacement);
            return true;
        }
        return false;
    }
    bool changed = false;
    for (Expr& child : e.children)
        changed = MapTree(child, map) || changed;
    return changed;
}

// The sheet name stays empty, so a lost reference prints as the bare error with no sheet in front.
Expr RefError()
{
    Expr e;
    e.kind = Expr::Kind::Error;
    e.error = ErrorCode::Ref;
    return e;
}

// The address is changed even when it ends up outside the sheet, so on false the caller has to
// drop it. Parts marked "$" stay put.
bool MovePart(CellAddress& address, int rows, int cols)
{
    if (!address.absRow)
        address.cell.row += rows;
    if (!address.absCol)
        address.cell.col += cols;
    return address.cell.IsValid();
}

// A reference without a sheet name means the formula's own sheet and does not match, so renaming
// that sheet leaves it as written.
bool IsSheet(const Expr& e, const QString& name)
{
    return !e.sheet.isEmpty() && e.sheet.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

Formula::Formula(Expr root) : m_root(std::make_shared<const Expr>(std::move(root)))
{
}

QString Formula::ToString() const
{
    QString out;
    Print(*m_root, out);
    return out;
}

void Formula::CheckLength(const QString& text)
{
    if (text.size() > limits::MaxFormulaLength)
        throw SheetError(QStringLiteral("The formula is longer than %1 characters.").arg(limits::MaxFormulaLength));
}

std::optional<Formula> Formula::MapReferences(const std::function<std::optional<Expr>(const Expr&)>& map) const
{
    // The tree is copied in full because other formulas may share it.
    Expr copy = *m_root;
    if (!MapTree(copy, map))
        return std::nullopt;
    Formula result(std::move(copy));
    // A longer sheet name or row number can push a formula over the limit, so the printed text is
    // measured again.
    CheckLength(result.ToString());
    return result;
}

// A move by 2 rows and 1 column turns A1+$B$2 into B3+$B$2. A move up by one row takes A1 to row
// 0, which gives the Ref error.
Formula Formula::Moved(int rows, int cols) const
{
    auto moved = MapReferences([rows, cols](const Expr& e) -> std::optional<Expr> {
        Expr shifted = e;
        bool inside = MovePart(shifted.first, rows, cols);
        // MovePart stands first so that the second corner is moved even if the first has left the
        // sheet. One corner outside is enough to lose the whole range.
        if (e.kind == Expr::Kind::Range)
            inside = MovePart(shifted.last, rows, cols) && inside;
        if (!inside)
            return RefError();
        // Reporting no change for absolute references lets a formula made only of them go on
        // sharing its tree.
        if (shifted.first == e.first && shifted.last == e.last)
            return std::nullopt;
        return shifted;
    });
    return moved ? *moved : *this;
}

std::optional<Formula> Formula::WithSheetRenamed(const QString& from, const QString& to) const
{
    return MapReferences([&](const Expr& e) -> std::optional<Expr> {
        if (!IsSheet(e, from))
            return std::nullopt;
        Expr renamed = e;
        renamed.sheet = to;
        return renamed;
    });
}

std::optional<Formula> Formula::WithSheetRemoved(const QString& name) const
{
    return MapReferences([&](const Expr& e) -> std::optional<Expr> {
        if (!IsSheet(e, name))
            return std::nullopt;
        return RefError();
    });
}

// Accepts ASCII letters and underscores, with digits and dots after the first character. "Q1"
// passes although it looks like a cell, because the parser checks for "!" before it tries an
// address; "2024" needs quotes.
bool IsPlainSheetName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = (c >= u'0' && c <= u'9') || c == u'.';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

} // namespace vsheet
