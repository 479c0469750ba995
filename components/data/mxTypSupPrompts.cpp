/*
 * Looks up field prompts in an INI file and keeps them in one process-wide state. The first
 * GetFieldPrompt fills the cache through ReadPrompts, and SetFieldInfoFile empties it, so the next
 * lookup reads the newly named file.
 */
#include "components/data/mxTypSupPrompts.h"

#include "platform/os/FileNames.h"
#include "platform/os/IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <optional>
#include <stdexcept>

namespace {

const QString DefaultFileName = QStringLiteral("FieldInfo.INI");
const QString PromptsSection = QStringLiteral("Prompts");

struct FieldInfo {
    QString fileName;
    // No value means not read yet; an empty hash means read without finding any, so a missing file
    // is not tried again at each lookup.
    std::optional<QHash<QString, QString>> prompts; // keyed by the case-folded field name
};

FieldInfo& State()
{
    static FieldInfo state;
    return state;
}

QString FilePath()
{
    const QString& name = State().fileName;
    if (name.isEmpty())
        return vos::ResolveFileNoCase(QCoreApplication::applicationDirPath(), DefaultFileName);
    const QFileInfo info(name);
    return vos::ResolveFileNoCase(info.path(), info.fileName());
}

QHash<QString, QString> ReadPrompts()
{
    QHash<QString, QString> prompts;
    QStringList lines;
    try {
        lines = vos::IniFile(FilePath()).ReadSection(PromptsSection);
    } catch (const std::runtime_error&) {
        return prompts;
    }
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        // Lines without "=" are skipped; only the first "=" divides, so a prompt may contain
        // others.
        if (equals < 0)
            continue;
        // The first line of a name counts, as a profile lookup finds it.
        const QString key = line.left(equals).toCaseFolded();
        if (!prompts.contains(key))
            prompts.insert(key, line.mid(equals + 1));
    }
    return prompts;
}

} // namespace

void SetFieldInfoFile(const QString& name)
{
    FieldInfo& state = State();
    state.prompts.reset();
    state.fileName = name;
    if (!name.isEmpty() && !name.toUpper().contains(QStringLiteral(".INI")))
        state.fileName += QStringLiteral(".INI");
}

QString GetFieldPrompt(const QString& fieldName, const QString& defaultPrompt)
{
    FieldInfo& state = State();
    if (!state.prompts)
        state.prompts = ReadPrompts();
    // A missing name yields an empty string here, so it takes the default just like an empty
    // prompt.
    const QString prompt = state.prompts->value(fieldName.toCaseFolded());
    return prompt.isEmpty() ? defaultPrompt : prompt;
}
