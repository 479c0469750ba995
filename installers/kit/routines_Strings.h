#pragma once

#include <QString>
#include <QStringList>

namespace vkit {

// The "backslash" routines work on the platform's separator, "/": script texts may still write
// "\", which PlatformPath turns into it.
inline constexpr QChar kPathSeparator = u'/';

QString PlatformPath(const QString& scriptPath);
QString IncludeTrailingBackslash(const QString& text);
QString ExcludeTrailingBackslash(const QString& text);
// Joins a folder and a relative part with one separator; an empty folder gives the part alone.
QString JoinPath(const QString& folder, const QString& relative);

// Fields count from 1; a text with fewer than n-1 separators gives an empty field.
QString GetField(const QString& text, int n, QChar separator);
int FieldCount(const QString& text, QChar separator);
void SplitFields(const QString& text, QChar separator, QStringList& list);
// Without a colon result keeps what it held.
void AfterColon(const QString& text, QString& result);
QString CleanFileName(const QString& text);

} // namespace vkit
