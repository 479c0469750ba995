/*
 * Decides whether a new file should replace an existing one, by recorded version, by date or by a
 * fixed rule. Both public checks end in Decide, which compares versions field by field and, under
 * the date rules, turns to CompareDates. An object of the class just holds the version recorded
 * for one file.
 */
#include "installers/kit/cmp_TVersionResource.h"

#include "installers/kit/KitDates.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/routines_Strings.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

namespace vkit {
namespace {

bool Opens(const QString& path)
{
    QFile file(path);
    return !path.trimmed().isEmpty() && file.open(QIODevice::ReadOnly);
}

int CompareDates(std::optional<double> newDate, const QString& destPath)
{
    // Without a date for the new file or a readable destination, which covers a missing one too,
    // there is nothing to compare.
    if (!newDate || !Opens(destPath))
        return 0;
    const std::optional<double> existing = FileDateTime(destPath);
    if (!existing)
        return 0;
    // Both sides went through whole milliseconds; compare those, not the doubles' last bits.
    const qint64 a = MSecsFromDateTime(*newDate);
    const qint64 b = MSecsFromDateTime(*existing);
    return a > b ? 2 : a == b ? 1 : 3;
}

int Decide(const QString& newVersion, std::optional<double> newDate, const QString& destPath, TOverwriteType mode)
{
    const bool destExists = !destPath.trimmed().isEmpty() && QFile::exists(destPath);
    switch (mode) {
    case TOverwriteType::owAlways: return 2;
    case TOverwriteType::owNever: return destExists ? 3 : 2;
    case TOverwriteType::owVersion: {
        if (!destExists)
            return 2;
        const int order = TVersionResource::CompareVersions(newVersion, Platform().RecordedFileVersion(destPath));
        // The two scales differ: a newer new file is 1 from CompareVersions but 2 here, and a
        // newer existing file is 2 there but 3 here.
        return order == 0 ? 1 : order == 1 ? 2 : 3;
    }
    case TOverwriteType::owDate: return CompareDates(newDate, destPath);
    case TOverwriteType::owVersionDate: {
        const QString existing = destExists ? Platform().RecordedFileVersion(destPath) : QString();
        const int order = TVersionResource::CompareVersions(newVersion, existing);
        if (order == 1)
            return 2;
        if (order == 2)
            return 3;
        return CompareDates(newDate, destPath);
    }
    }
    return 0;
}

bool IsInteger(const QString& part)
{
    bool ok = false;
    // Digits too large for 64 bits also fail here, so such a part is compared as text.
    part.toLongLong(&ok);
    return ok;
}

} // namespace

TVersionResource::TVersionResource(const QString& fileName)
    : m_fileName(fileName.isEmpty() ? QCoreApplication::applicationFilePath() : fileName)
{
    Load();
}

void TVersionResource::SetFileName(const QString& fileName)
{
    m_fileName = fileName;
    Load();
}

void TVersionResource::Load()
{
    // Starting from an empty record keeps the previous file's values from staying.
    m_info = TVersionInfo();
    m_info.FileVersion = Platform().RecordedFileVersion(m_fileName);
    m_info.ProductVersion = m_info.FileVersion;
}

int TVersionResource::CompareVersions(const QString& a, const QString& b)
{
    for (int n = 1;; ++n) {
        const QString partA = GetField(a, n, u'.');
        const QString partB = GetField(b, n, u'.');
        // The version that runs out first is the older: 1.2 against 1.2.0 gives 2. This is also
        // the loop's only way out for equal versions.
        if (partA.isEmpty() || partB.isEmpty())
            return partA.isEmpty() && partB.isEmpty() ? 0 : partA.isEmpty() ? 2 : 1;
        if (IsInteger(partA) && IsInteger(partB)) {
            const qlonglong x = partA.toLongLong();
            const qlonglong y = partB.toLongLong();
            if (x != y)
                return x < y ? 2 : 1;
            continue;
        }
        // One part that is not a number makes both compare as text, so 10b sorts before 9, while
        // 1.10 is newer than 1.9.
        const int order = QString::compare(partA, partB, Qt::CaseSensitive);
        if (order != 0)
            return order < 0 ? 2 : 1;
    }
}

int TVersionResource::IsFileNewer(const QString& newVersion, const QString& destPath, TOverwriteType mode,
                                  double newDate)
{
    return Decide(newVersion, newDate, destPath, mode);
}

int TVersionResource::IsFileNewerByName(const QString& newPath, const QString& destPath, TOverwriteType mode)
{
    const bool dateRule = mode == TOverwriteType::owDate || mode == TOverwriteType::owVersionDate;
    // Only the date rules need the new file to open; the others go on without that check.
    if (dateRule && !Opens(newPath))
        return 0;
    return Decide(Platform().RecordedFileVersion(newPath), FileDateTime(newPath), destPath, mode);
}

} // namespace vkit
