#pragma once

#include <QString>

#include <map>

// The account map of the accounting host: "GLAccountMap.INI" in the database directory, section
// "Account Mapping", one key per account code. The file is found whatever the letter case of its
// name (it comes from Windows workstations) and read again whenever it changed, so an edit of the
// configuration program is seen by the next export.
class GLAccountMap final {
public:
    // An empty directory means no map: every account is empty.
    explicit GLAccountMap(QString directory);

    // Reads the file again when it is not the one read last (another name, inode, size or
    // modification time); each export transaction starts with it.
    void Refresh();

    // The host's account of the code as last read; empty when unmapped or when there is no map.
    QString GLAccount(int code) const;

private:
    struct Identity {
        QString fileName{};
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };

    QString m_directory;
    Identity m_read{};
    std::map<int, QString> m_accounts{};
};
