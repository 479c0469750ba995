/*
 * Helpers for the paths and separated texts found in install scripts. JoinPath first brings both
 * parts to the platform's separator, then trims and joins them. SplitFields relies on FieldCount
 * and GetField agreeing on what a field is. None of them touches the file system or keeps state
 * between calls.
 */
#include "installers/kit/routines_Strings.h"

namespace vkit {

QString PlatformPath(const QString& scriptPath)
{
    QString path = scriptPath;
    path.replace(u'\\', kPathSeparator);
    return path;
}

QString IncludeTrailingBackslash(const QString& text)
{
    // Empty text stays empty; adding a separator would turn "no folder" into the root.
    if (text.isEmpty() || text.endsWith(kPathSeparator))
        return text;
    return text + kPathSeparator;
}

QString ExcludeTrailingBackslash(const QString& text)
{
    return text.endsWith(kPathSeparator) ? text.chopped(1) : text;
}

QString JoinPath(const QString& folder, const QString& relative)
{
    QString part = PlatformPath(relative);
    // A folder "\reprinta\" and a part "\bin" become "/reprinta" and "/bin", and after the loop
    // below "/reprinta/bin". An empty base returns the part with its leading separators intact.
    const QString base = ExcludeTrailingBackslash(PlatformPath(folder));
    if (base.isEmpty())
        return part;
    while (part.startsWith(kPathSeparator))
        part.remove(0, 1);
    return part.isEmpty() ? base : base + kPathSeparator + part;
}

QString GetField(const QString& text, int n, QChar separator)
{
    if (n < 1)
        return {};
    // For field 2 of "a,b,c" start moves to 2, the next comma is at 3, and mid(2, 1) gives "b".
    // The last field has no closing separator, so the length -1 takes the rest.
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

int FieldCount(const QString& text, QChar separator)
{
    // A trailing separator closes the last field and does not open another: "a,b" and "a,b," both
    // count 2, and empty text counts 0.
    int count = static_cast<int>(text.count(separator));
    if (!text.isEmpty() && !text.endsWith(separator))
        ++count;
    return count;
}

void SplitFields(const QString& text, QChar separator, QStringList& list)
{
    list.clear();
    const int count = FieldCount(text, separator);
    for (int n = 1; n <= count; ++n)
        list.append(GetField(text, n, separator));
}

void AfterColon(const QString& text, QString& result)
{
    // Only the first colon splits: "a:b:c" gives "b:c".
    const qsizetype colon = text.indexOf(u':');
    if (colon >= 0)
        result = text.mid(colon + 1);
}

QString CleanFileName(const QString& text)
{
    static const QString dropped = QStringLiteral("\"*:;<>?\\|");
    QString result;
    result.reserve(text.size());
    // A slash becomes a dash so that the words around it stay apart, while the other characters
    // vanish: "A/B: C?" gives "A-B C".
    for (const QChar c : text) {
        if (c == u'/')
            result += u'-';
        else if (!dropped.contains(c))
            result += c;
    }
    return result;
}

} // namespace vkit
