/*
 * Registers a file type with a freedesktop desktop and notes what the uninstaller needs. Execute
 * checks the properties, writes the MIME package and the desktop entry, makes the entry the
 * default, and then runs the cache tools, which read the files just written. WriteUninstallInfo
 * works out the same paths again from the properties, so these must not change between the two
 * calls.
 */
#include "installers/kit/cmp_TInstallDesktopType.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TInstallShellLink.h"
#include "installers/kit/routines_API.h"
#include "installers/kit/routines_Strings.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vkit {
namespace {

const QString kDefaults = QStringLiteral("Default Applications");
constexpr int kToolMilliseconds = 60000;

QString Folder(KitPlatform::KnownFolder folder, const QString& fallback)
{
    // A folder the platform does not fix falls under GetWindowsDir(), for example its "share"
    // subfolder for the data.
    const QString fixed = Platform().FixedFolder(folder);
    return fixed.isEmpty() ? JoinPath(GetWindowsDir(), fallback) : fixed;
}

QString DataHome()
{
    return Folder(KitPlatform::KnownFolder::SharedData, QStringLiteral("share"));
}

void Write(const QString& path, const QString& text)
{
    // The target folder may not exist yet on a fresh system. The text goes out as UTF-8, which is
    // what the XML declaration promises.
    QDir().mkpath(QFileInfo(path).absolutePath());
    vos::WriteFileAtomically(path, text.toUtf8(), vos::NewFileAccess::ByUmask);
}

} // namespace

QString RunDesktopTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return QStringLiteral("%1 is not installed, so the desktop shows the change only once it refreshes its "
                              "caches itself")
            .arg(tool);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(kToolMilliseconds)) {
        // Wait again after the kill, so that the QProcess is not destroyed while its child still
        // runs.
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 did not finish: %2").arg(tool, process.errorString());
    }
    // A crashed tool has no meaningful exit code, so the exit status is tested as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed (exit status %2): %3")
            .arg(tool)
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return {};
}

void SetDefaultApplication(const QString& file, const QString& mimeType, const QString& entryId,
                           const QString& previous)
{
    vos::IniFile list(file);
    if (!entryId.isEmpty()) {
        list.WriteString(kDefaults, mimeType, entryId);
    } else {
        // Removal goes ahead when the entry still equals previous: if the list now says
        // other.desktop and previous is app.desktop, the file stays untouched.
        if (list.ReadString(kDefaults, mimeType, QString()).trimmed() != previous)
            return; // another program took the type over since
        list.DeleteKey(kDefaults, mimeType);
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    list.Save();
}

QString TInstallDesktopType::PackagePath() const
{
    // The slash would otherwise make a subfolder: application/x-raf becomes application-x-raf.xml.
    // The replacement works on a copy because QString::replace changes the string in place.
    return DataHome() + QStringLiteral("/mime/packages/") + QString(MimeType).replace(u'/', u'-') +
           QStringLiteral(".xml");
}

QString TInstallDesktopType::EntryId() const
{
    if (!EntryFile.isEmpty())
        return EntryFile;
    // "Report Viewer" gives reportviewer.desktop, provided CleanFileName leaves the name alone.
    // The result is both the file name and the value in mimeapps.list, so both must come from
    // here. An EntryFile is used as given and has to bring its own suffix.
    return CleanFileName(ProgramName).toLower().remove(u' ') + QStringLiteral(".desktop");
}

QString TInstallDesktopType::EntryPath() const
{
    return DataHome() + QStringLiteral("/applications/") + EntryId();
}

QString TInstallDesktopType::DefaultsFile() const
{
    return Folder(KitPlatform::KnownFolder::Configuration, QStringLiteral("config")) + QStringLiteral("/mimeapps.list");
}

void TInstallDesktopType::Execute()
{
    // The leading dot is required because the pattern is a star put straight before the extension:
    // ".RAF" becomes "*.raf".
    if (!Program || MimeType.trimmed().isEmpty() || !Extension.startsWith(u'.'))
        throw IEInstallFileType(QStringLiteral("%s needs a program, a MIME type and an extension such as \".raf\""),
                                {Name()});
    const QString pattern = u'*' + Extension.toLower();
    // Escaping keeps a description such as "R&D" from breaking the XML. The three values go into
    // one arg call, so a "%2" inside one of them is not replaced again.
    Write(PackagePath(),
          QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                         "  <mime-type type=\"%1\">\n    <comment>%2</comment>\n    <glob pattern=\"%3\"/>\n"
                         "  </mime-type>\n</mime-info>\n")
              .arg(MimeType.toHtmlEscaped(), Description.toHtmlEscaped(), pattern.toHtmlEscaped()));
    // Backslashes in the quoted program path are doubled because a desktop entry undoes one level
    // of escaping for string values before the Exec quoting is read.
    QStringList entry{
        QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"), QStringLiteral("Name=") + ProgramName,
        // The chosen folder's program, the opened file its one argument.
        QStringLiteral("Exec=") + QuoteExecArgument(Program->FullDestPath()).replace(u'\\', QStringLiteral("\\\\")) +
            QStringLiteral(" %f"),
        QStringLiteral("MimeType=") + MimeType + u';', QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Office;Viewer;")};
    if (!IconName.isEmpty())
        entry.append(QStringLiteral("Icon=") + IconName);
    Write(EntryPath(), entry.join(u'\n') + u'\n');
    // Comes after the entry is written, so the default does not name an entry that is not there
    // yet.
    SetDefaultApplication(DefaultsFile(), MimeType, EntryId());

    TInstall* install = CurrentInstall();
    // An empty text means success. Failures are collected and do not throw, so the second tool
    // still runs when the first one fails.
    const auto note = [install](const QString& failure) {
        if (!failure.isEmpty() && install)
            install->Failures.append(failure);
    };
    note(RunDesktopTool(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")}));
    note(RunDesktopTool(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")}));
    TInstallObject::Execute();
}

void TInstallDesktopType::WriteUninstallInfo(const QString& key)
{
    // Both files go into the common file list. If the second cannot be recorded, the entry of the
    // first remains.
    for (const QString& file : {PackagePath(), EntryPath()}) {
        if (!RecordForUninstall(key, file))
            throw IEInstallFileType(QStringLiteral("Could not record %s for the uninstaller under %s"), {file, key});
    }
    // One subkey per MIME type. Defaults and Entry, together with the type, are the arguments
    // SetDefaultApplication takes to remove the default; Data is the folder whose caches were
    // refreshed.
    const QString own = key + QStringLiteral("\\FileTypes\\") + MimeType;
    vos::RegistryStore& store = Platform().Registry();
    store.WriteString(vos::RegistryRoot::LocalMachine, own, QStringLiteral("Defaults"), DefaultsFile());
    store.WriteString(vos::RegistryRoot::LocalMachine, own, QStringLiteral("Entry"), EntryId());
    store.WriteString(vos::RegistryRoot::LocalMachine, own, QStringLiteral("Data"), DataHome());
}

} // namespace vkit
