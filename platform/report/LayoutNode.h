#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace vrep {

// One element of the layout text format: a type word, an optional name, typed properties in the
// order they were set, and child elements. Reading a property of the wrong type raises FormatError.
class LayoutNode final {
public:
    enum class ValueKind { Integer, Boolean, Text };
    struct Value {
        ValueKind kind = ValueKind::Integer;
        qint64 integer = 0;
        QString text;
    };

    LayoutNode() = default;
    LayoutNode(QString type, QString name = {}) : m_type(std::move(type)), m_name(std::move(name)) {}

    const QString& Type() const { return m_type; }
    const QString& Name() const { return m_name; }

    void Set(const QString& key, int value);
    void Set(const QString& key, bool value);
    void Set(const QString& key, const QString& value);
    void Set(const QString& key, const char* value) { Set(key, QString::fromUtf8(value)); }
    void SetBytes(const QString& key, const QByteArray& value); // kept as base64 text

    bool Has(const QString& key) const { return Find(key) != nullptr; }
    int Int(const QString& key, int fallback = 0) const;
    bool Bool(const QString& key, bool fallback = false) const;
    QString Text(const QString& key, const QString& fallback = {}) const;
    QByteArray Bytes(const QString& key) const;

    const std::vector<std::pair<QString, Value>>& Properties() const { return m_properties; }
    void SetRaw(const QString& key, Value value);

    LayoutNode& AddChild(QString type, QString name = {});
    const std::vector<LayoutNode>& Children() const { return m_children; }

private:
    const Value* Find(const QString& key) const;

    QString m_type;
    QString m_name;
    std::vector<std::pair<QString, Value>> m_properties;
    std::vector<LayoutNode> m_children;
};

// The text form: a first line "velmora-report-layout <version>", then one element per line, two
// blanks of indent per level: `type` or `type "name"`, and its properties `key = value` one level
// deeper (a whole number, true or false, or a quoted text with \" \\ \n \r \t escapes).
QByteArray WriteLayoutText(const LayoutNode& root);
// Refuses (FormatError) texts longer than MaxLayoutBytes, other versions, deeper nesting than
// MaxLayoutDepth, more than MaxLayoutNodes elements and any line it cannot read.
LayoutNode ReadLayoutText(const QByteArray& text);

constexpr int LayoutFormatVersion = 1;
constexpr qsizetype MaxLayoutBytes = 16 * 1024 * 1024;
constexpr int MaxLayoutDepth = 32;
constexpr int MaxLayoutNodes = 100000;

} // namespace vrep
