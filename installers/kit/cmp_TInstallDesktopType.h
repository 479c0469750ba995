#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include <QString>

namespace vkit {

class TCustomInstallFile;

VKIT_ERROR(IEInstallFileType, IException)

// A file type and the program that opens it, as the desktop knows them: the shared MIME package
// (the pattern and the description), the program's desktop entry naming the type, the program made
// the type's default application, and the desktop's caches refreshed. All of it is recorded for
// the uninstaller. A cache tool that is missing or fails is a failure of the run, not an error:
// the desktop refreshes its caches itself at the next log-in.
class TInstallDesktopType : public TInstallObject {
public:
    using TInstallObject::TInstallObject;
    QString ClassName() const override { return QStringLiteral("TInstallDesktopType"); }
    int OrderCode() const override { return 8500; }

    QString Extension;   // ".raf"
    QString MimeType;    // "application/x-velmora-raf"
    QString Description; // "Archived Report"
    TCustomInstallFile* Program = nullptr;
    QString ProgramName; // the desktop entry's name
    QString IconName;
    QString EntryFile; // the entry's file name; empty: made from ProgramName

    QString PackagePath() const;
    QString EntryPath() const;
    QString DefaultsFile() const;
    QString EntryId() const;

    void Execute() override;
    void WriteUninstallInfo(const QString& key) override;
};

// Runs a desktop cache tool by its argument array, no shell; empty when it ran and exited 0, else
// why not.
QString RunDesktopTool(const QString& tool, const QStringList& arguments);

// Makes entryId the default application of mimeType in the mimeapps.list file, or, with an empty
// entryId, takes away the default that names previous.
void SetDefaultApplication(const QString& file, const QString& mimeType, const QString& entryId,
                           const QString& previous = QString());

} // namespace vkit
