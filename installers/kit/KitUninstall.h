#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vkit {

// What the uninstaller removes for one product: everything its install recorded in the store.
struct TUninstallPlan {
    struct Alias {
        QString Name;
        QString File;
    };
    struct StoreKey {
        int Root = 0; // a TRootKeys number
        QString Key;
        QStringList Values;
    };
    struct FileType {
        QString MimeType;
        QString Defaults; // the mimeapps.list naming the default application
        QString Entry;
        QString Data; // the data folder whose caches are refreshed
    };
    std::vector<FileType> FileTypes;
    QString Product;
    QString Key;             // the product's uninstall key; empty when nothing is recorded
    QString InstallLocation; // emptied folders below it go, then it when empty
    QStringList Files;
    QStringList Folders;
    std::vector<Alias> Aliases;
    std::vector<StoreKey> Keys;
    // Database folders the install made: kept unless their removal is chosen.
    QStringList DatabaseFolders;

    bool Empty() const { return Key.isEmpty(); }
    // One line per thing to remove, for the list shown before asking.
    QStringList Describe(bool removeDatabase) const;
};

// The product's records, read from the platform's store; an empty plan when there are none.
TUninstallPlan ReadUninstallPlan(const QString& product);

struct TUninstallResult {
    QStringList Removed;
    QStringList Kept;     // shared files still used, the database kept
    QStringList Failures; // what could not be removed, and why
};

// Removes what the plan lists and then the product's records, so a second run finds nothing.
TUninstallResult RunUninstall(const TUninstallPlan& plan, bool removeDatabase);

} // namespace vkit
