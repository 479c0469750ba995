#include "platform/db/QuerySql.h"

#include "platform/db/Backend.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QSet>

#include <optional>
#include <vector>

namespace vdb {
namespace {

enum class SqlTokenKind { Word, Quoted, Parameter, Number, Symbol };
enum class Role { None, Keyword, Table, TableAlias, ColumnAlias, Qualifier, Function, Field };

struct SqlToken {
    SqlTokenKind kind;
    QString text; // Quoted: the name without its quotes
    Role role = Role::None;
    int depth = 0;                   // parentheses around it
    const TableDef* table = nullptr; // Table, and Qualifier once resolved
    const FieldDef* field = nullptr; // Field once resolved
};

// Words that shape a statement; they are never names.
const QSet<QString>& Keywords()
{
    static const QSet<QString> words = {
        "SELECT", "DISTINCT", "ALL",  "FROM",    "WHERE",     "AND",     "OR",    "NOT",    "IN",      "IS",
        "NULL",   "LIKE",     "GLOB", "BETWEEN", "ESCAPE",    "EXISTS",  "AS",    "ON",     "JOIN",    "INNER",
        "LEFT",   "RIGHT",    "FULL", "OUTER",   "CROSS",     "NATURAL", "USING", "GROUP",  "BY",      "HAVING",
        "ORDER",  "ASC",      "DESC", "LIMIT",   "OFFSET",    "UPDATE",  "SET",   "DELETE", "CASE",    "WHEN",
        "THEN",   "ELSE",     "END",  "UNION",   "INTERSECT", "EXCEPT",  "TRUE",  "FALSE",  "COLLATE", "CAST"};
    return words;
}

// Words of CAST and COLLATE that a table may also use as field names: a field wins.
const QSet<QString>& SoftKeywords()
{
    static const QSet<QString> words = {"INTEGER", "REAL", "TEXT", "BLOB", "NUMERIC", "NOCASE"};
    return words;
}

// The functions a query may call: the aggregates and letter-case functions of the program's own
// queries. Anything else (randomblob, load_extension, ...) is refused.
const QSet<QString>& Functions()
{
    static const QSet<QString> names = {"COUNT", "SUM", "MIN", "MAX", "AVG", "UPPER", "LOWER"};
    return names;
}

bool IsKeyword(const SqlToken& token)
{
    return token.kind == SqlTokenKind::Word && Keywords().contains(token.text.toUpper());
}

bool IsKeyword(const SqlToken& token, const char* word)
{
    return token.kind == SqlTokenKind::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsSymbol(const SqlToken& token, const char* symbol)
{
    return token.kind == SqlTokenKind::Symbol && token.text == QLatin1String(symbol);
}

bool IsName(const SqlToken& token)
{
    return token.kind == SqlTokenKind::Quoted || (token.kind == SqlTokenKind::Word && !IsKeyword(token));
}

[[noreturn]] void Refuse(const QString& reason)
{
    throw DatabaseError(QStringLiteral("Invalid query: %1.").arg(reason));
}

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool IsWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

std::vector<SqlToken> TokenizeSql(const QString& text)
{
    std::vector<SqlToken> tokens;
    int positional = 0;
    int depth = 0;
    const int n = int(text.size());
    int i = 0;
    const auto at = [&](int k) { return k < n ? text[k] : QChar(); };
    while (i < n) {
        const std::size_t count = tokens.size();
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = int(text.indexOf(QStringLiteral("*/"), i + 2));
            if (end < 0)
                Refuse(QStringLiteral("a comment is not closed"));
            i = end + 2;
        } else if (c == QLatin1Char('\'')) {
            Refuse(QStringLiteral("values must be passed as parameters, not written into the statement"));
        } else if (c == QLatin1Char('"')) {
            QString name;
            for (++i;; ++i) {
                if (i >= n)
                    Refuse(QStringLiteral("a quoted name is not closed"));
                if (text[i] == QLatin1Char('"')) {
                    if (at(i + 1) != QLatin1Char('"'))
                        break;
                    ++i;
                }
                name += text[i];
            }
            ++i;
            if (name.isEmpty())
                Refuse(QStringLiteral("an empty name"));
            tokens.push_back({SqlTokenKind::Quoted, name});
        } else if (c == QLatin1Char(':') && IsWordStart(at(i + 1))) {
            int end = i + 1;
            while (end < n && IsWordPart(text[end]))
                ++end;
            tokens.push_back({SqlTokenKind::Parameter, QLatin1Char(':') + text.mid(i + 1, end - i - 1).toLower()});
            i = end;
        } else if (c == QLatin1Char('?')) {
            if (at(i + 1).isDigit())
                Refuse(QStringLiteral("numbered parameters are not supported; use \"?\" or \":name\""));
            tokens.push_back({SqlTokenKind::Parameter, QStringLiteral("?%1").arg(++positional)});
            ++i;
        } else if (c.isDigit() || (c == QLatin1Char('.') && at(i + 1).isDigit())) {
            int end = i;
            while (end < n && (text[end].isDigit() || text[end] == QLatin1Char('.')))
                ++end;
            if (end < n && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
                int exponent = end + 1;
                if (exponent < n && (text[exponent] == QLatin1Char('+') || text[exponent] == QLatin1Char('-')))
                    ++exponent;
                if (exponent < n && text[exponent].isDigit()) {
                    end = exponent;
                    while (end < n && text[end].isDigit())
                        ++end;
                }
            }
            if (end < n && IsWordPart(text[end]))
                Refuse(QStringLiteral("a malformed number"));
            tokens.push_back({SqlTokenKind::Number, text.mid(i, end - i)});
            i = end;
        } else if (IsWordStart(c)) {
            int end = i;
            while (end < n && IsWordPart(text[end]))
                ++end;
            tokens.push_back({SqlTokenKind::Word, text.mid(i, end - i)});
            i = end;
        } else if (c == QLatin1Char(';')) {
            // Only a final semicolon, with nothing after it but space and comments.
            if (!TokenizeSql(text.mid(i + 1)).empty())
                Refuse(QStringLiteral("a query must be a single statement"));
            break;
        } else {
            static const QStringList pairs = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>"};
            const QString two = text.mid(i, 2);
            if (pairs.contains(two)) {
                tokens.push_back({SqlTokenKind::Symbol, two});
                i += 2;
            } else if (QStringLiteral("(),.*+-/%=<>&|~").contains(c)) {
                tokens.push_back({SqlTokenKind::Symbol, QString(c)});
                ++i;
            } else {
                Refuse(QStringLiteral("unexpected character '%1'").arg(c));
            }
        }
        if (tokens.size() > count) {
            SqlToken& token = tokens.back();
            if (IsSymbol(token, ")"))
                --depth;
            token.depth = depth;
            if (IsSymbol(token, "("))
                ++depth;
            if (depth < 0)
                Refuse(QStringLiteral("unbalanced parentheses"));
        }
    }
    if (depth != 0)
        Refuse(QStringLiteral("unbalanced parentheses"));
    return tokens;
}

struct Alias {
    QString name;
    const TableDef* table; // nullptr for a column alias
};

class Translator {
public:
    Translator(const QString& text, const Database& database)
        : m_database(database), m_backend(database.Storage()), m_tokens(TokenizeSql(text))
    {
    }

    QuerySql Run()
    {
        if (m_tokens.empty())
            Refuse(QStringLiteral("the statement is empty"));
        QuerySql result;
        const SqlToken& first = m_tokens.front();
        if (IsKeyword(first, "SELECT"))
            result.kind = QueryKind::Select;
        else if (IsKeyword(first, "UPDATE"))
            result.kind = QueryKind::Update;
        else if (IsKeyword(first, "DELETE"))
            result.kind = QueryKind::Delete;
        else
            Refuse(QStringLiteral("only SELECT, UPDATE and DELETE statements can be run"));

        AssignRoles();
        std::vector<QString> out;
        for (std::size_t i = 0; i < m_tokens.size(); ++i)
            out.push_back(Emit(i));
        result.sql = Join(out, 0, out.size());
        for (const SqlToken& token : m_tokens) {
            if (token.role == Role::Table && !result.tables.contains(token.table->fileName, Qt::CaseInsensitive))
                result.tables << token.table->fileName;
        }
        if (result.kind != QueryKind::Select)
            DescribeChange(result, out);
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            if (m_tokens[i].kind != SqlTokenKind::Parameter || result.parameterFields.count(m_tokens[i].text))
                continue;
            if (const FieldDef* field = ComparedField(i))
                result.parameterFields[m_tokens[i].text] = *field;
        }
        return result;
    }

private:
    const SqlToken* TokenAt(std::size_t i) const { return i < m_tokens.size() ? &m_tokens[i] : nullptr; }

    // Tables, aliases, qualifiers, functions and fields, from where each name stands.
    void AssignRoles()
    {
        std::vector<bool> fromList{false}; // per depth: inside a FROM list
        bool expectTable = false;
        bool expectAlias = false;
        enum class AfterAs { No, ColumnAlias, TableAlias };
        AfterAs pendingAs = AfterAs::No;
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            SqlToken& token = m_tokens[i];
            const SqlToken* next = TokenAt(i + 1);
            if (IsSymbol(token, "(")) {
                if (expectTable)
                    Refuse(QStringLiteral("a table is named, not selected by a subquery"));
                fromList.push_back(false);
                expectTable = expectAlias = false;
                continue;
            }
            if (IsSymbol(token, ")")) {
                fromList.pop_back();
                expectTable = expectAlias = false;
                continue;
            }
            if (IsSymbol(token, ",")) {
                expectTable = fromList.back();
                expectAlias = false;
                continue;
            }
            if (IsKeyword(token)) {
                token.role = Role::Keyword;
                const QString word = token.text.toUpper();
                if (word == "UPDATE" || word == "FROM" || word == "JOIN") {
                    expectTable = true;
                    fromList.back() = word != "UPDATE";
                } else if (word == "AS") {
                    pendingAs = expectAlias ? AfterAs::TableAlias : AfterAs::ColumnAlias;
                } else if (word != "LEFT" && word != "RIGHT" && word != "FULL" && word != "INNER" && word != "OUTER" &&
                           word != "CROSS" && word != "NATURAL") {
                    fromList.back() = false;
                    expectTable = false;
                }
                expectAlias = false;
                continue;
            }
            if (!IsName(token)) {
                expectAlias = false;
                continue;
            }
            const bool qualifies = next && IsSymbol(*next, ".");
            if (pendingAs == AfterAs::ColumnAlias && token.kind == SqlTokenKind::Word &&
                SoftKeywords().contains(token.text.toUpper())) {
                token.role = Role::Field; // the type of a CAST, resolved as such
                pendingAs = AfterAs::No;
            } else if (pendingAs != AfterAs::No) {
                const bool tableAlias = pendingAs == AfterAs::TableAlias;
                token.role = tableAlias ? Role::TableAlias : Role::ColumnAlias;
                m_aliases.push_back({token.text, tableAlias ? LastTable(i) : nullptr});
                pendingAs = AfterAs::No;
            } else if (expectTable) {
                token.role = Role::Table;
                token.table = &m_database.Definition(token.text);
                expectTable = false;
                expectAlias = true;
                continue;
            } else if (expectAlias && !qualifies && !(next && IsSymbol(*next, "("))) {
                token.role = Role::TableAlias;
                m_aliases.push_back({token.text, LastTable(i)});
            } else if (qualifies) {
                token.role = Role::Qualifier;
            } else if (next && IsSymbol(*next, "(") && token.kind == SqlTokenKind::Word) {
                if (!Functions().contains(token.text.toUpper()))
                    Refuse(QStringLiteral("the function %1 is not available").arg(token.text));
                token.role = Role::Function;
            } else {
                token.role = Role::Field;
            }
            expectAlias = false;
        }
    }

    const TableDef* LastTable(std::size_t before) const
    {
        for (std::size_t i = before; i-- > 0;) {
            if (m_tokens[i].role == Role::Table)
                return m_tokens[i].table;
        }
        return nullptr;
    }

    const Alias* FindAlias(const QString& name, bool table) const
    {
        for (const Alias& alias : m_aliases) {
            if ((alias.table != nullptr) == table && alias.name.compare(name, Qt::CaseInsensitive) == 0)
                return &alias;
        }
        return nullptr;
    }

    QString Emit(std::size_t i)
    {
        SqlToken& token = m_tokens[i];
        switch (token.role) {
        case Role::Keyword: return m_backend.QueryWord(token.text.toUpper());
        case Role::Table: return m_backend.Quote(TableStem(token.table->fileName));
        case Role::TableAlias:
        case Role::ColumnAlias: return m_backend.Quote(token.text);
        case Role::Qualifier:
            if (const Alias* alias = FindAlias(token.text, true)) {
                token.table = alias->table;
                return m_backend.Quote(alias->name);
            }
            for (const SqlToken& other : m_tokens) {
                if (other.role == Role::Table &&
                    TableStem(other.table->fileName).compare(TableStem(token.text), Qt::CaseInsensitive) == 0) {
                    token.table = other.table;
                    return m_backend.Quote(TableStem(other.table->fileName));
                }
            }
            throw TableNotFound(token.text);
        case Role::Function: return token.text;
        case Role::Field: return EmitField(i);
        case Role::None: break;
        }
        return token.text;
    }

    QString EmitField(std::size_t i)
    {
        SqlToken& token = m_tokens[i];
        if (i >= 2 && m_tokens[i - 2].role == Role::Qualifier) {
            const FieldDef* field = m_tokens[i - 2].table->Field(token.text);
            if (!field)
                throw FieldNotFound(token.text);
            token.field = field;
            return m_backend.Quote(field->name);
        }
        for (const SqlToken& other : m_tokens) {
            if (other.role != Role::Table)
                continue;
            if (const FieldDef* field = other.table->Field(token.text)) {
                token.field = field;
                return m_backend.Quote(field->name);
            }
        }
        if (const Alias* alias = FindAlias(token.text, false))
            return m_backend.Quote(alias->name);
        if (token.kind == SqlTokenKind::Word && SoftKeywords().contains(token.text.toUpper()))
            return m_backend.QueryWord(token.text.toUpper());
        throw FieldNotFound(token.text);
    }

    static QString Join(const std::vector<QString>& out, std::size_t from, std::size_t to)
    {
        QStringList parts;
        for (std::size_t i = from; i < to; ++i)
            parts << out[i];
        return parts.join(QLatin1Char(' '));
    }

    // The changed table and the select of the rows the statement changes.
    void DescribeChange(QuerySql& result, const std::vector<QString>& out) const
    {
        std::optional<std::size_t> table;
        std::optional<std::size_t> set;
        std::optional<std::size_t> where;
        for (std::size_t i = 0; i < m_tokens.size(); ++i) {
            const SqlToken& token = m_tokens[i];
            if (token.role == Role::Table && !table)
                table = i;
            if (token.depth != 0)
                continue;
            if (IsKeyword(token, "SET") && !set)
                set = i;
            else if (IsKeyword(token, "WHERE") && !where)
                where = i;
            else if (IsKeyword(token, "FROM") && result.kind == QueryKind::Update)
                Refuse(QStringLiteral("an UPDATE changes one table and reads others in subqueries only"));
        }
        if (!table || (result.kind == QueryKind::Update && !set))
            Refuse(QStringLiteral("the statement names no table to change"));
        result.target = TableStem(m_tokens[*table].table->fileName);
        const std::size_t tableEnd = result.kind == QueryKind::Update ? *set : (where ? *where : out.size());
        QString select = QStringLiteral("SELECT %1 FROM %2").arg(m_backend.RowIdColumn(), Join(out, *table, tableEnd));
        if (where)
            select += QLatin1Char(' ') + Join(out, *where, out.size());
        result.affectedRowsSql = select;
    }

    static bool IsComparison(const SqlToken& token)
    {
        static const QStringList operators = {"=", "==", "<>", "!=", "<", ">", "<=", ">="};
        return (token.kind == SqlTokenKind::Symbol && operators.contains(token.text)) || IsKeyword(token, "LIKE") ||
               IsKeyword(token, "GLOB");
    }

    const FieldDef* FieldAt(std::size_t i) const
    {
        return i < m_tokens.size() && m_tokens[i].role == Role::Field ? m_tokens[i].field : nullptr;
    }

    // The field a parameter is compared with or assigned to: "field = :p", ":p = field",
    // "field [NOT] LIKE :p", "field [NOT] IN (:a, :b)", "field [NOT] BETWEEN :a AND :b".
    const FieldDef* ComparedField(std::size_t i) const
    {
        const auto before = [&](std::size_t k) -> std::size_t {
            // The field left of an operator at k, over a NOT.
            if (k >= 1 && IsKeyword(m_tokens[k - 1], "NOT"))
                --k;
            return k >= 1 ? k - 1 : m_tokens.size();
        };
        if (i >= 1 && IsComparison(m_tokens[i - 1]))
            return FieldAt(before(i - 1));
        if (i + 2 < m_tokens.size() && IsComparison(m_tokens[i + 1]))
            return FieldAt(i + 2);
        if (i >= 1 && IsKeyword(m_tokens[i - 1], "BETWEEN"))
            return FieldAt(before(i - 1));
        if (i >= 3 && IsKeyword(m_tokens[i - 1], "AND") && IsKeyword(m_tokens[i - 3], "BETWEEN"))
            return FieldAt(before(i - 3));
        std::size_t k = i;
        while (k >= 1 && (IsSymbol(m_tokens[k - 1], ",") || m_tokens[k - 1].kind == SqlTokenKind::Parameter ||
                          m_tokens[k - 1].kind == SqlTokenKind::Number))
            --k;
        if (k >= 2 && IsSymbol(m_tokens[k - 1], "(") && IsKeyword(m_tokens[k - 2], "IN"))
            return FieldAt(before(k - 2));
        return nullptr;
    }

    const Database& m_database;
    const Backend& m_backend;
    std::vector<SqlToken> m_tokens;
    std::vector<Alias> m_aliases;
};

} // namespace

QuerySql TranslateQuery(const QString& text, const Database& database)
{
    return Translator(text, database).Run();
}

} // namespace vdb
