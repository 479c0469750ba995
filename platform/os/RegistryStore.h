#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vos {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Hierarchical keys ("Software\\Velmora\\Reprinta", backslash-separated, a leading backslash allowed)
// with named string, integer and binary values, in place of the Windows registry. Key and value
// names match without regard to letter case and keep the case they were created with; the empty
// value name is the key's default value. Each root is one file, re-read on every call so that other
// processes' writes are seen; a change is written atomically under a lock on the store.
class RegistryStore final {
public:
    // The machine-wide root lives under installPrefix ("<prefix>/etc/velmora/registry.json"); the
    // per-user root in PerUserStoreFile().
    explicit RegistryStore(const QString& installPrefix);

    // $XDG_CONFIG_HOME/velmora/registry.json, or ~/.config/velmora/registry.json.
    static QString PerUserStoreFile();
    QString StoreFile(RegistryRoot root) const;

    bool KeyExists(RegistryRoot root, const QString& key) const;
    // Opens the key, creating it and its parents when missing.
    void CreateKey(RegistryRoot root, const QString& key);
    // Deletes the key with every subkey; false when it did not exist. A root cannot be deleted
    // (std::invalid_argument).
    bool DeleteKey(RegistryRoot root, const QString& key);
    QStringList SubKeys(RegistryRoot root, const QString& key) const;
    QStringList ValueNames(RegistryRoot root, const QString& key) const;

    bool ValueExists(RegistryRoot root, const QString& key, const QString& name) const;
    // A missing key or value, or one of another type, reads as the default. Every call throws
    // std::runtime_error when the store file cannot be read or is damaged.
    QString ReadString(RegistryRoot root, const QString& key, const QString& name, const QString& defaultValue) const;
    int ReadInteger(RegistryRoot root, const QString& key, const QString& name, int defaultValue) const;
    QByteArray ReadBinary(RegistryRoot root, const QString& key, const QString& name,
                          const QByteArray& defaultValue) const;
    // Writes create the key when missing and throw std::runtime_error when the store cannot be saved.
    void WriteString(RegistryRoot root, const QString& key, const QString& name, const QString& value);
    void WriteInteger(RegistryRoot root, const QString& key, const QString& name, int value);
    void WriteBinary(RegistryRoot root, const QString& key, const QString& name, const QByteArray& value);
    // False when the value did not exist.
    bool DeleteValue(RegistryRoot root, const QString& key, const QString& name);

private:
    QString m_machineFile;
    QString m_userFile;
};

} // namespace vos
