/*
 * Turns a LayoutNode tree into indented text and back, and gives typed access to a node's
 * properties. WriteLayoutText puts the format's first line in front and lets WriteNode recurse;
 * ReadLayoutText goes line by line and keeps the chain of open elements, so that the indent alone
 * decides where a line belongs. Quote and Unquote mirror each other, which keeps a text on a
 * single line. Setters and parser both store through SetRaw, so a key occurs once per node, and
 * the getters check a value's kind before using it.
 */
#include "platform/report/LayoutNode.h"

#include "platform/report/FormatError.h"

#include <QList>
#include <limits>

namespace vrep {

namespace {

const QByteArray LayoutMagic = "velmora-report-layout";

// Line feeds have to be escaped because ReadLayoutText splits at them before it looks at quotes.
// The three characters a"b become the six characters "a\"b".
QString Quote(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Types and keys go out unquoted, so they must satisfy IsWord to be read back. Properties get the
// same indent as child elements; the " = " after the key tells the two apart.
void WriteNode(const LayoutNode& node, int depth, QByteArray& out)
{
    const QByteArray indent(2 * depth, ' ');
    out += indent + node.Type().toUtf8();
    if (!node.Name().isEmpty())
        out += ' ' + Quote(node.Name()).toUtf8();
    out += '\n';
    const QByteArray inner(2 * (depth + 1), ' ');
    for (const auto& [key, value] : node.Properties()) {
        out += inner + key.toUtf8() + " = ";
        switch (value.kind) {
        case LayoutNode::ValueKind::Integer: out += QByteArray::number(value.integer); break;
        case LayoutNode::ValueKind::Boolean: out += value.integer ? "true" : "false"; break;
        case LayoutNode::ValueKind::Text: out += Quote(value.text).toUtf8(); break;
        }
        out += '\n';
    }
    for (const LayoutNode& child : node.Children())
        WriteNode(child, depth + 1, out);
}

[[noreturn]] void Refuse(int line, const QString& why)
{
    throw FormatError(QStringLiteral("The report layout cannot be read (line %1: %2).").arg(line).arg(why));
}

// Letters and digits are those of Unicode, not just ASCII. "page.1" passes; "1page" and an empty
// text do not.
bool IsWord(const QString& text)
{
    if (text.isEmpty() || !text[0].isLetter())
        return false;
    for (const QChar c : text)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('_'))
            return false;
    return true;
}

// A quoted text from the start of rest; rest keeps what follows it.
QString Unquote(QString& rest, int line)
{
    if (!rest.startsWith(QLatin1Char('"')))
        Refuse(line, QStringLiteral("a text must be quoted"));
    QString out;
    qsizetype i = 1;
    for (; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == QLatin1Char('"'))
            break;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none.
        if (++i >= rest.size())
            Refuse(line, QStringLiteral("unfinished escape"));
        switch (rest[i].unicode()) {
        case '"': out += QLatin1Char('"'); break;
        case '\\': out += QLatin1Char('\\'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: Refuse(line, QStringLiteral("unknown escape"));
        }
    }
    // The loop leaves i on the closing quote, or at the end if there was none. For "ab" followed
    // by a blank and x, i is 3, the result is ab, and rest keeps the blank and the x.
    if (i >= rest.size())
        Refuse(line, QStringLiteral("unfinished text"));
    rest = rest.mid(i + 1);
    return out;
}

// The text is taken by value because Unquote cuts the quoted part off it; whatever remains after
// the closing quote is refused.
LayoutNode::Value ParseValue(QString text, int line)
{
    LayoutNode::Value value;
    if (text.startsWith(QLatin1Char('"'))) {
        value.kind = LayoutNode::ValueKind::Text;
        value.text = Unquote(text, line);
        if (!text.isEmpty())
            Refuse(line, QStringLiteral("text after a value"));
    } else if (text == QLatin1String("true") || text == QLatin1String("false")) {
        value.kind = LayoutNode::ValueKind::Boolean;
        value.integer = text == QLatin1String("true");
    } else {
        bool ok = false;
        value.integer = text.toLongLong(&ok);
        // Values are held in 64 bits but Int returns an int, so the range is limited here:
        // 2147483647 passes and 2147483648 is refused.
        if (!ok || value.integer < std::numeric_limits<int>::min() || value.integer > std::numeric_limits<int>::max())
            Refuse(line, QStringLiteral("a value must be a whole number, true, false or a quoted text"));
    }
    return value;
}

} // namespace

// An existing key keeps its place and takes the new value, so when a text repeats a key, the last
// value counts. New keys go to the end, which gives the order of writing.
void LayoutNode::SetRaw(const QString& key, Value value)
{
    for (auto& [name, existing] : m_properties)
        if (name == key) {
            existing = std::move(value);
            return;
        }
    m_properties.emplace_back(key, std::move(value));
}

void LayoutNode::Set(const QString& key, int value)
{
    SetRaw(key, {ValueKind::Integer, value, {}});
}
void LayoutNode::Set(const QString& key, bool value)
{
    SetRaw(key, {ValueKind::Boolean, value ? 1 : 0, {}});
}
void LayoutNode::Set(const QString& key, const QString& value)
{
    SetRaw(key, {ValueKind::Text, 0, value});
}
void LayoutNode::SetBytes(const QString& key, const QByteArray& value)
{
    Set(key, QString::fromLatin1(value.toBase64()));
}

const LayoutNode::Value* LayoutNode::Find(const QString& key) const
{
    for (const auto& [name, value] : m_properties)
        if (name == key)
            return &value;
    return nullptr;
}

namespace {
// Null passes through, so a missing key leads to the caller's fallback, while a key of another
// kind raises an error: asking Int for a quoted "12" fails instead of converting it.
const LayoutNode::Value* Typed(const LayoutNode::Value* value, LayoutNode::ValueKind kind, const QString& key)
{
    if (value && value->kind != kind)
        throw FormatError(QStringLiteral("The report layout cannot be read (\"%1\" has the wrong type).").arg(key));
    return value;
}
} // namespace

int LayoutNode::Int(const QString& key, int fallback) const
{
    const Value* value = Typed(Find(key), ValueKind::Integer, key);
    return value ? static_cast<int>(value->integer) : fallback;
}
bool LayoutNode::Bool(const QString& key, bool fallback) const
{
    const Value* value = Typed(Find(key), ValueKind::Boolean, key);
    return value ? value->integer != 0 : fallback;
}
QString LayoutNode::Text(const QString& key, const QString& fallback) const
{
    const Value* value = Typed(Find(key), ValueKind::Text, key);
    return value ? value->text : fallback;
}
QByteArray LayoutNode::Bytes(const QString& key) const
{
    // A missing key gives an empty text and so an empty array. The abort option makes a stray
    // character an error; by default the decoder would skip it.
    const QByteArray base64 = Text(key).toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw FormatError(QStringLiteral("The report layout cannot be read (\"%1\" is damaged).").arg(key));
    return *decoded;
}

// The reference is valid only until the next AddChild on the same node, which may move the
// children in memory.
LayoutNode& LayoutNode::AddChild(QString type, QString name)
{
    return m_children.emplace_back(std::move(type), std::move(name));
}

QByteArray WriteLayoutText(const LayoutNode& root)
{
    QByteArray out = LayoutMagic + ' ' + QByteArray::number(LayoutFormatVersion) + '\n';
    WriteNode(root, 0, out);
    return out;
}

LayoutNode ReadLayoutText(const QByteArray& text)
{
    if (text.size() > MaxLayoutBytes)
        throw FormatError(QStringLiteral("The report layout is too large."));
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || !lines[0].startsWith(LayoutMagic + ' '))
        throw FormatError(QStringLiteral("This is not a report layout."));
    bool ok = false;
    const int version = lines[0].mid(LayoutMagic.size() + 1).toInt(&ok);
    if (!ok || version != LayoutFormatVersion)
        throw FormatError(QStringLiteral("The report layout has an unsupported version (%1).")
                              .arg(QString::fromUtf8(lines[0].mid(LayoutMagic.size() + 1))));
    LayoutNode root;
    std::vector<LayoutNode*> path; // the open element of each depth
    int nodes = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const int lineNo = static_cast<int>(n + 1);
        const QString line = QString::fromUtf8(lines[n]);
        // The newline that ends the last line makes split return one more, empty piece. Only there
        // is an empty line accepted.
        if (line.isEmpty()) {
            if (n + 1 == lines.size())
                break;
            Refuse(lineNo, QStringLiteral("empty line"));
        }
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        if (indent % 2)
            Refuse(lineNo, QStringLiteral("odd indent"));
        const int depth = static_cast<int>(indent / 2);
        QString rest = line.mid(indent);
        const QString head = rest.section(QLatin1Char(' '), 0, 0);
        // An element's name follows its type as a blank and a quote, so " = " after the first word
        // marks a property. The 3 added below skips those three characters.
        if (rest.mid(head.size()).startsWith(QLatin1String(" = ")) && IsWord(head)) {
            // The depth is that of the property's own indent, one more than its owner's: at depth
            // 2 the owner is path[1], so path must hold at least two elements.
            if (depth == 0 || depth > static_cast<int>(path.size()))
                Refuse(lineNo, QStringLiteral("a property outside an element"));
            path.resize(static_cast<size_t>(depth));
            path.back()->SetRaw(head, ParseValue(rest.mid(head.size() + 3), lineNo));
            continue;
        }
        if (!IsWord(head))
            Refuse(lineNo, QStringLiteral("not an element"));
        // An element may go one level below the deepest open one: with two open elements, depth 2
        // adds a child and depth 3 is refused. This also means that the resize below only shrinks
        // path and never fills it with null pointers.
        if (depth > static_cast<int>(path.size()) || depth >= MaxLayoutDepth)
            Refuse(lineNo, QStringLiteral("wrong nesting"));
        if (++nodes > MaxLayoutNodes)
            Refuse(lineNo, QStringLiteral("too many elements"));
        rest = rest.mid(head.size());
        QString name;
        if (rest.startsWith(QLatin1Char(' '))) {
            rest = rest.mid(1);
            name = Unquote(rest, lineNo);
        }
        if (!rest.isEmpty())
            Refuse(lineNo, QStringLiteral("text after an element"));
        // Closes the elements at this depth and deeper, which leaves the parent last. It must
        // happen before AddChild, since that may move the parent's children and path must not keep
        // a pointer to one of them.
        path.resize(static_cast<size_t>(depth));
        // The first element always lands here, because a deeper one is refused while path is
        // empty.
        if (depth == 0) {
            if (nodes != 1)
                Refuse(lineNo, QStringLiteral("a second report"));
            root = LayoutNode(head, name);
            path.push_back(&root);
        } else {
            path.push_back(&path.back()->AddChild(head, name));
        }
    }
    if (nodes == 0)
        throw FormatError(QStringLiteral("The report layout is empty."));
    return root;
}

} // namespace vrep
