/*
 * Turns a filter text into an SQL condition in two stages: Tokenize splits the whole text first,
 * then Parser walks the tokens by recursive descent, from "or" through "and" and "not" down to a
 * single comparison. Each comparison is reduced to two operands, and Compare writes its SQL, with
 * literals bound as values and field names quoted by the backend. The conditions are built so that
 * blanks give true or false rather than SQL's unknown, which "not" relies on. Errors in the text
 * leave as FilterError, and nesting and comparison counts are limited along the way.
 */
#include "platform/db/FilterExpression.h"
#include "platform/db/Errors.h"
#include "platform/db/IndexOrder.h"
#include "platform/db/Values.h"

#include <optional>

namespace vdb {
namespace {

using vbase::Variant;

enum class TokenKind { Word, Bracketed, Quoted, Number, Operator, Open, Close, End };

struct Token {
    TokenKind kind;
    // Held without quotes or brackets, so only kind tells the quoted text 'true' from the word
    // true; empty for End.
    QString text;
};

// Works on characters alone and knows no keywords or fields: "and", "null" and a bare field name
// are all Word tokens. The End token that closes the list lets the parser look at the next token
// without checking bounds.
std::vector<Token> Tokenize(const QString& text)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            tokens.push_back({c == QLatin1Char('(') ? TokenKind::Open : TokenKind::Close, QString(c)});
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text.at(i) == c) {
                    // A doubled quote stands for one quote character, so 'O''Brien' yields
                    // O'Brien. The other kind of quote needs no doubling, because only the opening
                    // character c can close the text.
                    if (i + 1 < n && text.at(i + 1) == c) { // doubled quote
                        value += c;
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                throw FilterError(QStringLiteral("a quoted text is not closed"));
            tokens.push_back({TokenKind::Quoted, value});
        } else if (c == QLatin1Char('[')) {
            // The first closing bracket ends the name; there is no escape for one inside it.
            // Brackets let a field be named whatever it is called, even "or" or "null".
            const int end = static_cast<int>(text.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0)
                throw FilterError(QStringLiteral("a field name in brackets is not closed"));
            tokens.push_back({TokenKind::Bracketed, text.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text.at(i + 1).isDigit())) {
            const int start = i;
            // Takes digits and points greedily without judging them: 1.2.3 becomes one token,
            // which Number later rejects.
            while (i < n && (text.at(i).isDigit() || text.at(i) == QLatin1Char('.')))
                ++i;
            tokens.push_back({TokenKind::Number, text.mid(start, i - start)});
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_')))
                ++i;
            tokens.push_back({TokenKind::Word, text.mid(start, i - start)});
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('!') ||
                   c == QLatin1Char('-')) {
            QString op(c);
            // Two characters are tried before one, so "<=" is not split into "<" and "=". In
            // "a=-1" the pair "=-" is no operator, so "=" and "-" become separate tokens and the
            // minus is left to ParseOperand.
            if (i + 1 < n) {
                const QString two = text.mid(i, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
                    two == QLatin1String("!="))
                    op = two;
            }
            if (op == QLatin1String("!"))
                throw FilterError(QStringLiteral("unexpected character '!'"));
            tokens.push_back({TokenKind::Operator, op});
            i += int(op.size());
        } else {
            throw FilterError(QStringLiteral("unexpected character '%1'").arg(c));
        }
    }
    tokens.push_back({TokenKind::End, QString()});
    return tokens;
}

// A default Operand, with field -1 and an empty literal, stands for null; both the word null and
// "is null" use it.
struct Operand {
    int field = -1; // a field of the table, or -1 for a literal
    Variant literal;
};

enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// The operator to use once the two sides are swapped: 5 < [A] becomes [A] > 5. Equality and
// inequality read the same both ways and stay as they are.
Op Flip(Op op)
{
    switch (op) {
    case Op::Less: return Op::Greater;
    case Op::LessEqual: return Op::GreaterEqual;
    case Op::Greater: return Op::Less;
    case Op::GreaterEqual: return Op::LessEqual;
    default: return op;
    }
}

// Holds references to the table and backend, so it must not outlive them. Tokenizing happens in
// the constructor, so a malformed token anywhere is reported before any grammar error.
class Parser {
public:
    Parser(const QString& text, const TableDef& table, const Backend& backend)
        : m_tokens(Tokenize(text)), m_table(table), m_backend(backend)
    {
    }

    SqlFragment Parse()
    {
        // An empty or all-space text has only the End token and means no filtering.
        if (Peek().kind == TokenKind::End)
            return SqlFragment::True();
        SqlFragment result = ParseOr();
        // ParseOr stops at the first token it cannot use, so leftovers must be refused here: in "a
        // = 1 b = 2" it stops at b, which would otherwise be dropped silently along with the rest.
        if (Peek().kind != TokenKind::End)
            throw FilterError(QStringLiteral("unexpected '%1'").arg(Peek().text));
        return result;
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }
    // Steps past the token whatever its kind. Callers that may take End throw when they get it, so
    // m_pos is never used beyond the list.
    Token Take() { return m_tokens[m_pos++]; }
    bool IsWord(const char* word) const
    {
        return Peek().kind == TokenKind::Word && Peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // The loosest level: since each term is a whole "and" chain, a = 1 or b = 2 and c = 3 groups
    // as a = 1 or (b = 2 and c = 3).
    SqlFragment ParseOr()
    {
        std::vector<SqlFragment> terms{ParseAnd()};
        while (IsWord("or")) {
            Take();
            terms.push_back(ParseAnd());
        }
        return SqlFragment::AnyOf(std::move(terms));
    }

    SqlFragment ParseAnd()
    {
        std::vector<SqlFragment> terms{ParseNot()};
        while (IsWord("and")) {
            Take();
            terms.push_back(ParseNot());
        }
        return SqlFragment::AllOf(std::move(terms));
    }

    // Each "not" and each parenthesis nests one level deeper, in the parser and in the SQL.
    SqlFragment ParseNot()
    {
        const Nesting nesting(*this);
        if (IsWord("not")) {
            Take();
            // Recursing here rather than into ParseOr binds "not" to the next term only: not a = 1
            // and b = 2 means (not a = 1) and b = 2.
            return SqlFragment::Not(ParseNot());
        }
        if (Peek().kind == TokenKind::Open) {
            Take();
            // Starts again at the loosest level, so a parenthesis can hold any expression; the
            // closing one is taken here, not by the inner call.
            SqlFragment inner = ParseOr();
            if (Take().kind != TokenKind::Close)
                throw FilterError(QStringLiteral("a parenthesis is not closed"));
            return inner;
        }
        return ParseComparison();
    }

    // Counts the ParseNot calls under way, and so bounds the recursion. The destructor takes the
    // count back on return, which keeps terms side by side from adding up. If the constructor
    // throws, the destructor does not run, but the whole parse is abandoned then.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : m_parser(parser)
        {
            if (++m_parser.m_depth > MaxNesting)
                throw FilterError(
                    QStringLiteral("parentheses and \"not\" are nested more than %1 deep").arg(MaxNesting));
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    SqlFragment ParseComparison()
    {
        // The storage's work to prepare a condition grows faster than its length.
        if (++m_comparisons > MaxComparisons)
            throw FilterError(QStringLiteral("the filter has more than %1 comparisons").arg(MaxComparisons));
        const Operand left = ParseOperand(true);
        if (IsWord("is")) {
            Take();
            bool negate = false;
            if (IsWord("not")) {
                Take();
                negate = true;
            }
            if (!IsWord("null"))
                throw FilterError(QStringLiteral("'is' must be followed by null"));
            Take();
            // "is null" and "is not null" become ordinary comparisons with a null operand, so they
            // give the same SQL as "= null" and "<> null".
            return Compare(left, negate ? Op::NotEqual : Op::Equal, Operand{});
        }
        const Token op = Take();
        // The tokenizer makes "-" an operator too, but it is only a sign, so it cannot join two
        // operands.
        if (op.kind != TokenKind::Operator || op.text == QLatin1String("-"))
            throw FilterError(QStringLiteral("a comparison operator is missing"));
        const Operand right = ParseOperand(false);
        return Compare(left, OperatorOf(op.text), right);
    }

    static Op OperatorOf(const QString& text)
    {
        if (text == QLatin1String("="))
            return Op::Equal;
        if (text == QLatin1String("<>") || text == QLatin1String("!="))
            return Op::NotEqual;
        if (text == QLatin1String("<"))
            return Op::Less;
        if (text == QLatin1String("<="))
            return Op::LessEqual;
        if (text == QLatin1String(">"))
            return Op::Greater;
        // Only ">=" is left, as ParseComparison has already refused "-".
        return Op::GreaterEqual;
    }

    int FieldOrFail(const QString& name) const
    {
        const int field = FieldPosition(m_table, name);
        if (field < 0)
            throw FilterError(QStringLiteral("field '%1' not found").arg(name));
        return field;
    }

    // left says which side of the comparison is read, and matters only for quoted text.
    Operand ParseOperand(bool left)
    {
        const Token token = Take();
        switch (token.kind) {
        case TokenKind::Bracketed: return Operand{FieldOrFail(token.text), {}};
        case TokenKind::Quoted:
            // In 'State' = 'City' the left side is the field State if the table has one, while the
            // right side is the text City even if a field has that name. A left text that names no
            // field stays a literal instead of failing.
            if (left && FieldPosition(m_table, token.text) >= 0)
                return Operand{FieldPosition(m_table, token.text), {}};
            return Operand{-1, Variant(token.text)};
        case TokenKind::Number: return Operand{-1, Number(token.text, false)};
        case TokenKind::Operator:
            // A minus counts only directly before a number token, so -5 and - 5 are accepted, but
            // a minus before a field falls through to the error below.
            if (token.text == QLatin1String("-") && Peek().kind == TokenKind::Number)
                return Operand{-1, Number(Take().text, true)};
            break;
        case TokenKind::Word:
            // These three words win over fields of the same name; such a field has to be written
            // in brackets.
            if (token.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return Operand{-1, Variant(true)};
            if (token.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return Operand{-1, Variant(false)};
            if (token.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return Operand{};
            return Operand{FieldOrFail(token.text), {}};
        default: break;
        }
        throw FilterError(token.kind == TokenKind::End ? QStringLiteral("the text ends too early")
                                                       : QStringLiteral("unexpected '%1'").arg(token.text));
    }

    static Variant Number(const QString& text, bool negative)
    {
        bool ok = false;
        // Whole numbers stay exact as qint64. One too large for it, such as 9223372036854775808,
        // fails toLongLong and falls through to double, which may round it.
        if (!text.contains(QLatin1Char('.'))) {
            const qint64 value = text.toLongLong(&ok);
            if (ok)
                return Variant(negative ? -value : value);
        }
        const double value = text.toDouble(&ok);
        if (!ok)
            throw FilterError(QStringLiteral("'%1' is not a number").arg(text));
        return Variant(negative ? -value : value);
    }

    SqlFragment Compare(Operand left, Op op, Operand right) const
    {
        // Puts the field on the left, so the code below handles only field against field and field
        // against literal.
        if (left.field < 0 && right.field >= 0) {
            std::swap(left, right);
            op = Flip(op);
        }
        if (left.field < 0) { // two literals
            // No field gives the literals a type, so each is bound by its own kind, left before
            // right to match the order of the placeholders.
            const std::vector<StoredValue> values{ToStoredLiteral(left.literal), ToStoredLiteral(right.literal)};
            if (op == Op::Equal || op == Op::NotEqual)
                return SqlFragment(m_backend.Same(QStringLiteral("?"), QStringLiteral("?"), op == Op::Equal), values);
            // Comparing with NULL yields NULL in SQL, and NOT NULL is still NULL; coalesce makes
            // it FALSE, so an enclosing "not" gives true. The two-field case below does the same.
            return SqlFragment(QStringLiteral("coalesce(? %1 ?, FALSE)").arg(SqlOperator(op)), values);
        }
        const FieldDef& field = m_table.fields[std::size_t(left.field)];
        const QString column = m_backend.Quote(field.name);
        if (right.field >= 0) {
            const QString other = m_backend.Quote(m_table.fields[std::size_t(right.field)].name);
            if (op == Op::Equal || op == Op::NotEqual)
                return SqlFragment(m_backend.Same(column, other, op == Op::Equal));
            return SqlFragment(QStringLiteral("coalesce(%1 %2 %3, FALSE)").arg(column, SqlOperator(op), other));
        }
        StoredValue value;
        try {
            // The literal is converted to the field's type before binding, so the storage compares
            // like with like, and text that does not fit the field fails here instead of reaching
            // the SQL.
            value = ToStored(field.type, Coerce(field, right.literal));
        } catch (const DatabaseError& error) {
            QString reason = error.Message();
            // Drops the closing full stop, since the other FilterError reasons raised here carry
            // none.
            if (reason.endsWith(QLatin1Char('.')))
                reason.chop(1);
            throw FilterError(reason);
        }
        return CompareField(field, column, op, value);
    }

    // Builds the SQL for a field against a value already in stored form. A null value needs its
    // own SQL in each case, because comparing with a bound NULL would never be true.
    SqlFragment CompareField(const FieldDef& field, const QString& column, Op op, const StoredValue& value) const
    {
        const bool isNull = std::holds_alternative<std::monostate>(value);
        const QString isNullSql = column + QStringLiteral(" IS NULL");
        const QString notNullSql = column + QStringLiteral(" IS NOT NULL");
        const bool text = IsTextType(field.type);
        const QString ordered = text ? m_backend.Ordered(column, false) : column;
        // Column and placeholder must get the same treatment, or the two sides of a text
        // comparison would be ordered by different rules.
        const QString mark = text ? m_backend.Ordered(QStringLiteral("?"), false) : QStringLiteral("?");
        // For conditions a blank row should pass: there the comparison is NULL, and NULL OR TRUE
        // is TRUE. So "< 5" gives (column < ? OR column IS NULL).
        const auto orNull = [&](const QString& sql) {
            return SqlFragment(QLatin1Char('(') + sql + QStringLiteral(" OR ") + isNullSql + QLatin1Char(')'), {value});
        };
        // For conditions a blank row should fail: NULL AND FALSE is FALSE, where the comparison
        // alone would leave NULL and also fail under "not".
        const auto notNull = [&](const QString& sql) {
            return SqlFragment(QLatin1Char('(') + sql + QStringLiteral(" AND ") + notNullSql + QLatin1Char(')'),
                               {value});
        };
        // Blank is the smallest value, and every comparison is true or false (never unknown), so
        // "not" means what it says.
        switch (op) {
        case Op::Equal:
            return isNull ? SqlFragment(isNullSql)
                          : SqlFragment(m_backend.Same(column, QStringLiteral("?"), true), {value});
        case Op::NotEqual: return isNull ? SqlFragment(notNullSql) : orNull(column + QStringLiteral(" <> ?"));
        // With blank as the smallest value, nothing is below null, only blanks are <= null, every
        // non-blank is > null, and every row is >= null.
        case Op::Less: return isNull ? SqlFragment::False() : orNull(ordered + QStringLiteral(" < ") + mark);
        case Op::LessEqual: return isNull ? SqlFragment(isNullSql) : orNull(ordered + QStringLiteral(" <= ") + mark);
        case Op::Greater: return isNull ? SqlFragment(notNullSql) : notNull(ordered + QStringLiteral(" > ") + mark);
        case Op::GreaterEqual: return isNull ? SqlFragment::True() : notNull(ordered + QStringLiteral(" >= ") + mark);
        }
        return SqlFragment::False();
    }

    static QString SqlOperator(Op op)
    {
        switch (op) {
        case Op::Equal: return QStringLiteral("=");
        case Op::NotEqual: return QStringLiteral("<>");
        case Op::Less: return QStringLiteral("<");
        case Op::LessEqual: return QStringLiteral("<=");
        case Op::Greater: return QStringLiteral(">");
        case Op::GreaterEqual: return QStringLiteral(">=");
        }
        return QStringLiteral("=");
    }

    // Booleans are bound as 1 or 0. The parser makes only integer, float, boolean, text and null
    // literals, so the default branch serves null.
    static StoredValue ToStoredLiteral(const Variant& value)
    {
        switch (value.kind()) {
        case Variant::Kind::Integer: return value.AsInteger();
        case Variant::Kind::Float: return value.AsFloat();
        case Variant::Kind::Boolean: return qint64(value.AsBoolean() ? 1 : 0);
        case Variant::Kind::String: return value.AsString();
        default: return std::monostate{};
        }
    }

    // Far beyond any filter a person writes, well within what the storage parses and prepares at once.
    static constexpr int MaxNesting = 32;
    static constexpr int MaxComparisons = 1000;

    // Ends with an End token and does not change after construction; m_pos only moves forward, so
    // no token is read again once taken.
    std::vector<Token> m_tokens;
    std::size_t m_pos = 0;
    int m_depth = 0;
    int m_comparisons = 0;
    const TableDef& m_table;
    const Backend& m_backend;
};

} // namespace

SqlFragment ParseFilter(const QString& text, const TableDef& table, const Backend& backend)
{
    // The parser lives only for this statement, so its references to the caller's table and
    // backend stay valid throughout.
    return Parser(text, table, backend).Parse();
}

} // namespace vdb
