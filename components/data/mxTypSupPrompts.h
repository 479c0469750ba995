#pragma once

#include <QString>

// The site's own field prompts: section "Prompts" of "FieldInfo.INI", lines "field name=prompt".

// Forgets the prompts read so far; a name whose upper-case form has no ".INI" gets ".INI"
// appended. An empty name stands for "FieldInfo.INI" in the program's folder.
void SetFieldInfoFile(const QString& name);

// The prompt for the field name (letter case ignored), or the default when the file has none or
// an empty one. The file is read once, at the first call after start or after SetFieldInfoFile;
// a missing or unreadable file has no prompts.
QString GetFieldPrompt(const QString& fieldName, const QString& defaultPrompt);
