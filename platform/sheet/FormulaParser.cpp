/*
 * Parses formula text into an Expr tree by recursive descent. ParseExpression starts at the
 * loosest level, the comparisons, and passes down through joining, adding, multiplying and powers
 * to signs, percents and single operands; brackets and call arguments lead back to it. The methods
 * share one position in the text and one depth counter, and an error leaves the parser as a
 * SheetError that gives the position. Formula::Parse runs the parser between two length checks.
 */
#include "platform/sheet/Formula.h"

#include "platform/sheet/Functions.h"
#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

#include <utility>

namespace vsheet {

namespace {

bool IsNumberDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool IsWordStart(QChar c)
{
    // "$" counts as a word character so that "$B$5" is read in one piece and handed to
    // CellAddress::Parse.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'$';
}
bool IsWordChar(QChar c)
{
    return IsWordStart(c) || IsNumberDigit(c) || c == u'.';
}

// Function names, unquoted sheet names and bare names must pass this; it refuses words with a "$",
// which ReadWord lets through.
bool IsIdentifier(QStringView word)
{
    return !word.contains(u'$') && IsPlainSheetName(word);
}

using OperatorToken = std::pair<QStringView, Operator>;

// Longer tokens first, so "<=" is not read as "<".
constexpr OperatorToken ComparisonOps[] = {{u"<>", Operator::NotEqual},     {u"<=", Operator::LessEqual},
                                           {u">=", Operator::GreaterEqual}, {u"=", Operator::Equal},
                                           {u"<", Operator::Less},          {u">", Operator::Greater}};
// One table stands for one precedence level, and the operators in it bind equally and are taken
// from left to right.
constexpr OperatorToken ConcatOps[] = {{u"&", Operator::Concat}};
constexpr OperatorToken AdditiveOps[] = {{u"+", Operator::Add}, {u"-", Operator::Subtract}};
constexpr OperatorToken TermOps[] = {{u"*", Operator::Multiply}, {u"/", Operator::Divide}};
constexpr OperatorToken PowerOps[] = {{u"^", Operator::Power}};

// Parse methods start at m_pos and leave it just behind what they have read. Where a word was read
// but turns out wrong, m_pos is set back before Fail so that the message points to its start.
class Parser {
public:
    explicit Parser(QStringView text) : m_text(text) {}

    Expr ParseAll()
    {
        Expr root = ParseExpression();
        SkipSpaces();
        // Whatever no operator could join is an error: "1 2" stops at the 2.
        if (m_pos < m_text.size())
            Fail(QStringLiteral("unexpected \"%1\"").arg(m_text[m_pos]));
        return root;
    }

private:
    // Counts a level of nesting for as long as the object lives, so that early returns also give
    // the level back. The limit bounds the recursion of the parser and of the code that later
    // walks the tree.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : m_parser(parser)
        {
            // If this throws, the destructor does not run and m_depth stays raised. That has no
            // effect, as the exception ends the parse.
            if (++m_parser.m_depth > limits::MaxNestingDepth)
                m_parser.FailTooDeep();
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    [[noreturn]] void Fail(const QString& what) const
    {
        // The position counts from 1 in the text after the leading "=", which Formula::Parse has
        // removed.
        throw SheetError(QStringLiteral("Error in formula at character %1: %2.").arg(m_pos + 1).arg(what));
    }

    [[noreturn]] void FailTooDeep() const
    {
        Fail(QStringLiteral("nested more than %1 levels deep").arg(limits::MaxNestingDepth));
    }

    void SkipSpaces()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool AtChar(char16_t c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void Expect(char16_t c)
    {
        SkipSpaces();
        if (!AtChar(c))
            Fail(m_pos < m_text.size() ? QStringLiteral("\"%1\" expected").arg(QChar(c))
                                       : QStringLiteral("\"%1\" missing at the end").arg(QChar(c)));
        ++m_pos;
    }

    // Returns the first token that matches, so the order within a table matters. Spaces are
    // skipped even when no operator follows.
    template <size_t N>
    std::optional<Operator> AcceptOperator(const OperatorToken (&ops)[N])
    {
        SkipSpaces();
        for (const auto& [token, op] : ops) {
            if (m_text.mid(m_pos).startsWith(token)) {
                m_pos += token.size();
                return op;
            }
        }
        return std::nullopt;
    }

    // Reads operands of the next tighter level joined by operators of this one. "1+2-3" becomes
    // one chain with three children and two operators; a lone operand is returned bare, so plain
    // values do not get wrapped once per level.
    template <size_t N>
    Expr ParseChain(Expr (Parser::*operand)(), const OperatorToken (&ops)[N])
    {
        Expr first = (this->*operand)();
        auto op = AcceptOperator(ops);
        if (!op)
            return first;
        Expr chain;
        chain.kind = Expr::Kind::Chain;
        chain.children.push_back(std::move(first));
        // The loop adds to the same node and does not recurse, so a long sum does not deepen the
        // tree.
        for (; op; op = AcceptOperator(ops)) {
            chain.ops.push_back(*op);
            chain.children.push_back((this->*operand)());
        }
        return chain;
    }

    Expr ParseExpression()
    {
        // Only this method and the signs open a level. The whole formula is therefore level 1, and
        // a bracket or call argument adds one more.
        Nesting nesting(*this);
        return ParseChain(&Parser::ParseConcat, ComparisonOps);
    }
    Expr ParseConcat() { return ParseChain(&Parser::ParseAdditive, ConcatOps); }
    Expr ParseAdditive() { return ParseChain(&Parser::ParseTerm, AdditiveOps); }
    Expr ParseTerm() { return ParseChain(&Parser::ParsePower, TermOps); }
    Expr ParsePower() { return ParseChain(&Parser::ParseUnary, PowerOps); }

    // A sign binds tighter than "^": -2^2 is 4.
    Expr ParseUnary()
    {
        SkipSpaces();
        if (AtChar(u'-') || AtChar(u'+')) {
            const bool minus = AtChar(u'-');
            ++m_pos;
            // Signs recurse, so a row of them such as "---5" has to count towards the depth. The
            // level stays open until the operand behind the sign is read.
            Nesting nesting(*this);
            return Wrap(minus ? Expr::Kind::Negate : Expr::Kind::Plus, ParseUnary());
        }
        Expr operand = ParsePrimary();
        int percents = 0;
        // Percent signs belong to the operand and bind tighter than a sign before it: -50% is the
        // negation of 50%.
        for (SkipSpaces(); AtChar(u'%'); SkipSpaces()) {
            ++m_pos;
            // The loop does not recurse, but "5%%%" still builds three nested nodes, so the
            // percents are added to the current depth for the limit.
            if (m_depth + ++percents > limits::MaxNestingDepth)
                FailTooDeep();
            operand = Wrap(Expr::Kind::Percent, std::move(operand));
        }
        return operand;
    }

    static Expr Wrap(Expr::Kind kind, Expr child)
    {
        Expr e;
        e.kind = kind;
        e.children.push_back(std::move(child));
        return e;
    }

    Expr ParsePrimary()
    {
        SkipSpaces();
        if (m_pos >= m_text.size())
            Fail(QStringLiteral("the formula ends too early"));
        const QChar c = m_text[m_pos];
        // A point starts a number only with a digit behind it, so ".5" is read and a lone "." is
        // refused.
        if (IsNumberDigit(c) || (c == u'.' && m_pos + 1 < m_text.size() && IsNumberDigit(m_text[m_pos + 1])))
            return ParseNumberLiteral();
        if (c == u'"')
            return ParseTextLiteral();
        if (c == u'#')
            return ParseErrorLiteral();
        if (c == u'(') {
            ++m_pos;
            Expr inner = ParseExpression();
            Expect(u')');
            // The brackets are kept as a node because Formula::ToString needs them to print the
            // formula with the same meaning.
            return Wrap(Expr::Kind::Paren, std::move(inner));
        }
        // The inner call runs first and takes the name together with its "!", so ParseReference
        // starts at the cell.
        if (c == u'\'')
            return ParseReference(ParseQuotedSheetName());
        if (IsWordStart(c))
            return ParseWord();
        Fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    Expr ParseNumberLiteral()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && IsNumberDigit(m_text[m_pos]))
            ++m_pos;
        if (AtChar(u'.')) {
            ++m_pos;
            while (m_pos < m_text.size() && IsNumberDigit(m_text[m_pos]))
                ++m_pos;
        }
        // The exponent is taken only when a digit follows. In "2e" the number ends after the 2,
        // and the "e" is then reported as unexpected.
        if (AtChar(u'e') || AtChar(u'E')) {
            qsizetype at = m_pos + 1;
            if (at < m_text.size() && (m_text[at] == u'+' || m_text[at] == u'-'))
                ++at;
            if (at < m_text.size() && IsNumberDigit(m_text[at])) {
                m_pos = at;
                while (m_pos < m_text.size() && IsNumberDigit(m_text[m_pos]))
                    ++m_pos;
            }
        }
        // The scan above only finds where the literal ends; ParseNumber makes the value.
        const auto number = ParseNumber(m_text.mid(start, m_pos - start));
        if (!number)
            Fail(QStringLiteral("the number is out of range"));
        Expr e;
        e.kind = Expr::Kind::Number;
        e.number = *number;
        return e;
    }

    Expr ParseTextLiteral()
    {
        ++m_pos;
        Expr e;
        e.kind = Expr::Kind::Text;
        for (;;) {
            if (m_pos >= m_text.size())
                Fail(QStringLiteral("the text has no closing quote"));
            if (m_text[m_pos] == u'"') {
                // Two quotes in a row stand for one inside the text, so "a""b" holds a"b. A single
                // quote ends the literal.
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'"') {
                    e.text += u'"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return e;
            }
            e.text += m_text[m_pos++];
        }
    }

    Expr ParseErrorLiteral()
    {
        // Relies on the codes running from 0 up to Calc without a gap. An error code added behind
        // Calc would not be read here.
        for (int code = 0; code <= int(ErrorCode::Calc); ++code) {
            const QString text = ErrorText(ErrorCode(code));
            if (m_text.mid(m_pos).startsWith(text, Qt::CaseInsensitive)) {
                m_pos += text.size();
                Expr e;
                e.kind = Expr::Kind::Error;
                e.error = ErrorCode(code);
                return e;
            }
        }
        Fail(QStringLiteral("unknown error value"));
    }

    // Starts at the opening quote and ends behind the "!", with doubled apostrophes turned into
    // single ones. No space may stand between the closing quote and the "!".
    QString ParseQuotedSheetName()
    {
        ++m_pos;
        QString name;
        for (;;) {
            if (m_pos >= m_text.size())
                Fail(QStringLiteral("the sheet name has no closing quote"));
            if (m_text[m_pos] == u'\'') {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\'') {
                    name += u'\'';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            name += m_text[m_pos++];
        }
        if (name.isEmpty())
            Fail(QStringLiteral("the sheet name is empty"));
        if (!AtChar(u'!'))
            Fail(QStringLiteral("\"!\" expected after the sheet name"));
        ++m_pos;
        return name;
    }

    // The word may come back empty, for instance after "Sheet!" at the end of the text;
    // CellAddress::Parse then returns nullopt and the caller fails.
    QStringView ReadWord()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && IsWordChar(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // A cell or a range, after "Sheet!" when sheet is not empty.
    Expr ParseReference(const QString& sheet)
    {
        const qsizetype start = m_pos;
        const auto first = CellAddress::Parse(ReadWord());
        if (!first) {
            m_pos = start;
            Fail(QStringLiteral("a cell reference was expected"));
        }
        return FinishReference(sheet, *first);
    }

    // The colon must follow the first cell directly. The sheet applies to both corners, so the
    // second one is read as a bare address, and the corners keep the order in which they were
    // typed.
    Expr FinishReference(const QString& sheet, const CellAddress& first)
    {
        Expr e;
        e.kind = Expr::Kind::Ref;
        e.sheet = sheet;
        e.first = first;
        if (AtChar(u':')) {
            ++m_pos;
            const qsizetype start = m_pos;
            const auto last = CellAddress::Parse(ReadWord());
            if (!last) {
                m_pos = start;
                Fail(QStringLiteral("the range has no valid end"));
            }
            e.kind = Expr::Kind::Range;
            e.last = *last;
        }
        return e;
    }

    Expr ParseWord()
    {
        const qsizetype start = m_pos;
        const QStringView word = ReadWord();
        // What follows the word is tested before the word itself. LOG10 followed by "(" is thus a
        // call although it has the shape of an address, and Q1 followed by "!" is a sheet.
        if (AtChar(u'(')) {
            if (!IsIdentifier(word)) {
                m_pos = start;
                Fail(QStringLiteral("invalid function name"));
            }
            // Upper case is used for the lookup and kept in the tree, so "sum(A1)" prints as
            // "SUM(A1)".
            return ParseCall(word.toString().toUpper());
        }
        if (AtChar(u'!')) {
            if (!IsIdentifier(word)) {
                m_pos = start;
                Fail(QStringLiteral("invalid sheet name"));
            }
            ++m_pos;
            return ParseReference(word.toString());
        }
        if (const auto address = CellAddress::Parse(word))
            return FinishReference(QString(), *address);
        if (word.compare(u"TRUE", Qt::CaseInsensitive) == 0 || word.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
            Expr e;
            e.kind = Expr::Kind::Boolean;
            e.boolean = word.compare(u"TRUE", Qt::CaseInsensitive) == 0;
            return e;
        }
        if (!IsIdentifier(word)) {
            m_pos = start;
            Fail(QStringLiteral("invalid reference \"%1\"").arg(word));
        }
        Expr e;
        // An unknown name is no parse error: the formula is accepted, and evaluating this node
        // gives the Name error.
        e.kind = Expr::Kind::Name;
        e.text = word.toString();
        return e;
    }

    Expr ParseCall(QString name)
    {
        // Counting back by the length works because IsIdentifier admits only ASCII, which keeps
        // its length in upper case.
        const qsizetype nameStart = m_pos - name.size();
        ++m_pos; // "("
        Expr call;
        call.kind = Expr::Kind::Call;
        call.text = std::move(name);
        SkipSpaces();
        // An empty argument list needs its own branch, as ParseExpression would fail at the ")".
        // For the same reason "SUM(1,)" is refused.
        if (AtChar(u')')) {
            ++m_pos;
        } else {
            for (;;) {
                // Tested before the next argument is read, so exactly MaxArguments are still
                // accepted.
                if (call.children.size() == size_t(limits::MaxArguments))
                    Fail(QStringLiteral("more than %1 arguments").arg(limits::MaxArguments));
                call.children.push_back(ParseExpression());
                SkipSpaces();
                if (AtChar(u',')) {
                    ++m_pos;
                    continue;
                }
                Expect(u')');
                break;
            }
        }
        // The count can be checked only for a known function. An unknown one is kept as typed,
        // apart from its case, and gives the Name error when evaluated.
        if (const FunctionDef* def = FindFunction(call.text)) {
            const int count = int(call.children.size());
            if (count < def->minArgs || count > def->maxArgs) {
                m_pos = nameStart;
                Fail(QStringLiteral("wrong number of arguments for %1").arg(call.text));
            }
        }
        return call;
    }

    // A view, not a copy: the caller's text has to outlive the parser.
    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

Formula Formula::Parse(QStringView text)
{
    // Only one "=" is dropped, so "==1" fails at the second.
    if (text.startsWith(u'='))
        text = text.mid(1);
    // The length is tested before parsing to bound the work on long input.
    if (text.size() > limits::MaxFormulaLength)
        throw SheetError(QStringLiteral("The formula is longer than %1 characters.").arg(limits::MaxFormulaLength));
    Formula formula(Parser(text).ParseAll());
    // The stored form is printed anew from the tree and can differ in length from what was typed,
    // as "1 + 2" becomes "1+2", so it has to meet the limit as well.
    CheckLength(formula.ToString());
    return formula;
}

} // namespace vsheet
