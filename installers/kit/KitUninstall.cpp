/*
 * Turns a product's uninstall records in the registry store into a plan, and carries that plan
 * out. ReadUninstallPlan changes nothing, and Describe lists what a run would touch for a given
 * database choice. RunUninstall then takes files, menu folders, aliases, file types, store keys
 * and databases in that order, and the records last. The failures it meets are collected and the
 * remaining steps still run, so the result can hold removed, kept and failed items side by side.
 */
#include "installers/kit/KitUninstall.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstallDesktopType.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TInstallRegistry.h"

#include "platform/db/Aliases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace vkit {
namespace {

using vos::RegistryRoot;

const QString kUninstallRoot = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

QString Read(const QString& key, const QString& name)
{
    return Platform().Registry().ReadString(RegistryRoot::LocalMachine, key, name, QString());
}

// The slash stops "/data/db" from claiming "/data/db2/x". This compares text only, so both paths
// must be spelled the same way.
bool Inside(const QString& path, const QStringList& folders)
{
    return std::any_of(folders.begin(), folders.end(),
                       [&](const QString& folder) { return path == folder || path.startsWith(folder + u'/'); });
}

// Removes now-empty folders from path's up to (and including) top.
void RemoveEmptyParents(const QString& path, const QString& top, TUninstallResult& result)
{
    QString folder = QFileInfo(path).absolutePath();
    // With top "/opt/app" and the file "/opt/app/lib/a.so", "/opt/app/lib" goes first, then
    // "/opt/app"; "/opt" fails the test and ends the climb. An empty top removes nothing.
    while (!top.isEmpty() && (folder == top || folder.startsWith(top + u'/'))) {
        // QDir::isEmpty does not count hidden entries by default, but rmdir refuses a folder that
        // still holds some. Either answer ends the climb, since the parents cannot be empty then.
        if (!QDir(folder).isEmpty() || !QDir().rmdir(folder))
            return;
        result.Removed.append(folder);
        folder = QFileInfo(folder).absolutePath();
    }
}

} // namespace

QStringList TUninstallPlan::Describe(bool removeDatabase) const
{
    QStringList lines;
    for (const QString& file : Files) {
        // RunUninstall skips files by the same test, so the two must change together or the list
        // no longer matches the run.
        if (!Inside(file, DatabaseFolders) || removeDatabase)
            lines.append(QStringLiteral("File %1").arg(file));
    }
    for (const QString& folder : Folders)
        lines.append(QStringLiteral("Menu folder %1").arg(folder));
    for (const FileType& type : FileTypes)
        lines.append(QStringLiteral("File type %1").arg(type.MimeType));
    for (const Alias& alias : Aliases)
        lines.append(QStringLiteral("Database alias %1 in %2").arg(alias.Name, alias.File));
    for (const StoreKey& key : Keys)
        lines.append(QStringLiteral("Settings %1").arg(key.Key));
    for (const QString& folder : DatabaseFolders)
        lines.append(removeDatabase ? QStringLiteral("Database %1 and every file in it").arg(folder)
                                    : QStringLiteral("Database %1 is kept").arg(folder));
    return lines;
}

TUninstallPlan ReadUninstallPlan(const QString& product)
{
    TUninstallPlan plan;
    plan.Product = product;
    vos::RegistryStore& store = Platform().Registry();
    const QString key = kUninstallRoot + product;
    if (!store.KeyExists(RegistryRoot::LocalMachine, key))
        return plan;
    plan.Key = key;
    plan.InstallLocation = Read(key, QStringLiteral("InstallLocation"));
    for (const QString& subKey : store.SubKeys(RegistryRoot::LocalMachine, key)) {
        const QString sub = key + u'\\' + subKey;
        // A prefix match, so several subkeys such as "Files1" and "Files2" feed one list.
        // "FileTypes" does not match, as its fifth letter is a "T", and reaches its own branch
        // below.
        if (subKey.startsWith(QStringLiteral("Files"), Qt::CaseInsensitive)) {
            // The values are numbered from 1: 3 entries mean "File1" to "File3". A missing or
            // unreadable count becomes 0 and the loop does not run.
            const int entries = Read(sub, QStringLiteral("Entries")).toInt();
            for (int n = 1; n <= entries; ++n) {
                const QString file = Read(sub, QStringLiteral("File%1").arg(n));
                // Gaps in the numbering are skipped and a repeated path is kept once; a second
                // entry would make RunUninstall release the file's shared count twice.
                if (!file.isEmpty() && !plan.Files.contains(file))
                    plan.Files.append(file);
            }
        } else if (subKey.compare(QStringLiteral("Folders"), Qt::CaseInsensitive) == 0) {
            for (const QString& name : store.ValueNames(RegistryRoot::LocalMachine, sub))
                plan.Folders.append(Read(sub, name));
        } else if (subKey.compare(QStringLiteral("Aliases"), Qt::CaseInsensitive) == 0) {
            for (const QString& alias : store.SubKeys(RegistryRoot::LocalMachine, sub))
                plan.Aliases.push_back({Read(sub + u'\\' + alias, QStringLiteral("Name")),
                                        Read(sub + u'\\' + alias, QStringLiteral("File"))});
        } else if (subKey.compare(QStringLiteral("RegistryKeys"), Qt::CaseInsensitive) == 0) {
            for (const QString& record : store.SubKeys(RegistryRoot::LocalMachine, sub)) {
                // Each record holds a root number, a key and, below "Entries", the names of the
                // values to delete. What those entries contain is not read, since deleting needs
                // the names alone.
                const QString own = sub + u'\\' + record;
                TUninstallPlan::StoreKey entry;
                entry.Root = store.ReadInteger(RegistryRoot::LocalMachine, own, QStringLiteral("Root"), 0);
                entry.Key = Read(own, QStringLiteral("Key"));
                entry.Values = store.ValueNames(RegistryRoot::LocalMachine, own + QStringLiteral("\\Entries"));
                plan.Keys.push_back(entry);
            }
        } else if (subKey.compare(QStringLiteral("FileTypes"), Qt::CaseInsensitive) == 0) {
            // The subkey's name is itself the MIME type; its values tell which files and folder
            // RunUninstall works on.
            for (const QString& type : store.SubKeys(RegistryRoot::LocalMachine, sub)) {
                const QString own = sub + u'\\' + type;
                plan.FileTypes.push_back({type, Read(own, QStringLiteral("Defaults")),
                                          Read(own, QStringLiteral("Entry")), Read(own, QStringLiteral("Data"))});
            }
        } else if (subKey.compare(QStringLiteral("Databases"), Qt::CaseInsensitive) == 0) {
            for (const QString& name : store.ValueNames(RegistryRoot::LocalMachine, sub))
                plan.DatabaseFolders.append(Read(sub, name));
        }
    }
    return plan;
}

TUninstallResult RunUninstall(const TUninstallPlan& plan, bool removeDatabase)
{
    TUninstallResult result;
    if (plan.Empty())
        return result;
    const auto fail = [&](const QString& what, const QString& why) {
        result.Failures.append(what + u':' + u' ' + why);
    };
    for (const QString& file : plan.Files) {
        // This comes before the shared count, so the files of a kept database keep their count as
        // well.
        if (Inside(file, plan.DatabaseFolders) && !removeDatabase)
            continue;
        try {
            // A file with no count goes straight to deletion. When the release returns false the
            // file stays and is reported as kept, which is not a failure; an exception leaves the
            // file in place and is one.
            if (SharedFileCount(file) > 0 && !ReleaseSharedFile(file)) {
                result.Kept.append(QStringLiteral("%1 (still used by another product)").arg(file));
                continue;
            }
        } catch (const std::runtime_error& error) {
            fail(file, QString::fromUtf8(error.what()));
            continue;
        }
        // A file that is already gone is neither removed nor failed, so a repeated run gets past
        // what an earlier one deleted.
        QFile target(file);
        if (!target.exists())
            continue;
        if (!target.remove()) {
            fail(file, target.errorString());
            continue;
        }
        result.Removed.append(file);
        RemoveEmptyParents(file, plan.InstallLocation, result);
    }
    for (const QString& folder : plan.Folders) {
        // A missing folder counts as removed. One that exists goes only when it is empty, so
        // entries that others put into the menu folder survive.
        if (QDir(folder).exists() && !(QDir(folder).isEmpty() && QDir().rmdir(folder)))
            fail(folder, QStringLiteral("the folder is not empty"));
        else
            result.Removed.append(folder);
    }
    for (const TUninstallPlan::Alias& alias : plan.Aliases) {
        try {
            vdb::AliasFile aliases(alias.File);
            // The alias file is written only when the alias was in it. An alias that was already
            // gone is still reported as removed.
            if (aliases.RemoveAlias(alias.Name))
                aliases.Save();
            result.Removed.append(QStringLiteral("alias %1").arg(alias.Name));
        } catch (const std::exception& error) {
            fail(QStringLiteral("alias %1").arg(alias.Name), QString::fromUtf8(error.what()));
        }
    }
    for (const TUninstallPlan::FileType& type : plan.FileTypes) {
        try {
            SetDefaultApplication(type.Defaults, type.MimeType, QString(), type.Entry);
            result.Removed.append(QStringLiteral("file type %1").arg(type.MimeType));
        } catch (const std::exception& error) {
            fail(type.Defaults, QString::fromUtf8(error.what()));
        }
        // The caches forget the type once they are rebuilt; a missing tool only delays that.
        for (const QString& note :
             {RunDesktopTool(QStringLiteral("update-mime-database"), {type.Data + QStringLiteral("/mime")}),
              RunDesktopTool(QStringLiteral("update-desktop-database"),
                             {type.Data + QStringLiteral("/applications")})}) {
            // A tool's note goes to Kept and not to Failures, so it does not hold back the
            // deletion of the records at the end.
            if (!note.isEmpty())
                result.Kept.append(note);
        }
    }
    vos::RegistryStore& store = Platform().Registry();
    for (const TUninstallPlan::StoreKey& key : plan.Keys) {
        // A record whose root and key StoreKeyOf cannot place is passed over without a failure.
        const std::optional<StoreKey> at = StoreKeyOf(static_cast<TRootKeys>(key.Root), key.Key);
        if (!at)
            continue;
        try {
            // Only the recorded values go. The key follows when no value and no subkey is left: if
            // the install recorded "A" and the key also holds "B", the key stays with "B".
            for (const QString& value : key.Values)
                store.DeleteValue(at->root, at->key, value);
            if (store.KeyExists(at->root, at->key) && store.ValueNames(at->root, at->key).isEmpty() &&
                store.SubKeys(at->root, at->key).isEmpty())
                store.DeleteKey(at->root, at->key);
        } catch (const std::exception& error) {
            fail(key.Key, QString::fromUtf8(error.what()));
        }
    }
    // The file loop has already deleted the recorded database files one by one; this takes the
    // folder with everything else in it, recorded or not.
    if (removeDatabase) {
        for (const QString& folder : plan.DatabaseFolders) {
            if (QDir(folder).exists() && !QDir(folder).removeRecursively())
                fail(folder, QStringLiteral("the database folder could not be removed"));
            else
                result.Removed.append(folder);
        }
    } else {
        for (const QString& folder : plan.DatabaseFolders)
            result.Kept.append(QStringLiteral("%1 (the database)").arg(folder));
    }
    // Tried again here because RemoveEmptyParents runs only after a deleted file, and a menu or
    // database folder inside the installation may have kept it from being empty until now. A
    // refusal is not counted as a failure.
    if (!plan.InstallLocation.isEmpty() && QDir(plan.InstallLocation).exists() && QDir(plan.InstallLocation).isEmpty())
        QDir().rmdir(plan.InstallLocation);
    // With a failure the records stay, so that another run can finish the work.
    if (result.Failures.isEmpty())
        store.DeleteKey(RegistryRoot::LocalMachine, plan.Key);
    return result;
}

} // namespace vkit
