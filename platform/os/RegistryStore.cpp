/*
 * Keeps a registry-like tree of keys and typed values in two JSON files, one for the current user
 * and one below the install prefix. Nothing is cached: a read loads the whole file into a Store,
 * looks the value up and drops the Store, so it sees what other processes have saved. Changes go
 * through Modify, which holds a lock file while it loads, edits and saves. Readers take no lock
 * and rely on the file being replaced in one step. Keys are a flat list of paths, compared without
 * regard to letter case, and the tree follows from the path prefixes.
 */
#include "platform/os/RegistryStore.h"

#include "platform/os/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vos {
namespace {

// Load rejects a file whose format entry differs from this text, so changing it makes existing
// stores unreadable.
const QString kFormat = QStringLiteral("velmora-registry 1");

enum class ValueType { String, Integer, Binary };

// The type says which of text, integer and binary counts; the other two keep their defaults.
struct Value {
    QString name;
    ValueType type = ValueType::String;
    QString text;
    int integer = 0;
    QByteArray binary;
};

struct Key {
    // The components from the root down. An empty path is the root itself.
    QStringList path;
    std::vector<Value> values;
};

bool SamePath(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Strictly below: a path is not below itself, so callers that want the key too must also ask
// SamePath.
bool IsBelow(const QStringList& path, const QStringList& ancestor)
{
    return path.size() > ancestor.size() && SamePath(path.mid(0, ancestor.size()), ancestor);
}

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter, and an
// empty key means the root.
QStringList SplitKey(const QString& key)
{
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

[[noreturn]] void Damaged(const QString& fileName, const QString& reason)
{
    throw std::runtime_error("The registry store " + fileName.toStdString() +
                             " cannot be read: " + reason.toStdString());
}

// These names are stored in the file and compared by Load, so they must stay as they are for
// existing stores.
QString TypeName(ValueType type)
{
    switch (type) {
    case ValueType::String: return QStringLiteral("string");
    case ValueType::Integer: return QStringLiteral("integer");
    case ValueType::Binary: return QStringLiteral("binary");
    }
    return {};
}

class Store {
public:
    static Store Load(const QString& fileName)
    {
        Store store;
        QFile file(fileName);
        // A missing file is an empty store, which is how a first write begins. An existing file
        // that is empty fails as invalid JSON below.
        if (!file.exists())
            return store;
        if (!file.open(QIODevice::ReadOnly))
            Damaged(fileName, file.errorString());
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            Damaged(fileName, error.errorString());
        // A document that is not an object gives an empty object here, which then fails the format
        // check.
        const QJsonObject root = document.object();
        if (root.value(QStringLiteral("format")).toString() != kFormat)
            Damaged(fileName, QStringLiteral("unknown format"));
        for (const QJsonValue& keyValue : root.value(QStringLiteral("keys")).toArray()) {
            const QJsonObject keyObject = keyValue.toObject();
            // The reference points into the key vector and holds until the next Create, so the
            // loop below may add values but no keys. Two entries whose paths differ in letter case
            // alone merge into one key.
            Key& key = store.Create(SplitKey(keyObject.value(QStringLiteral("key")).toString()));
            for (const QJsonValue& item : keyObject.value(QStringLiteral("values")).toArray()) {
                const QJsonObject object = item.toObject();
                Value value;
                value.name = object.value(QStringLiteral("name")).toString();
                const QString type = object.value(QStringLiteral("type")).toString();
                const QJsonValue data = object.value(QStringLiteral("data"));
                if (type == TypeName(ValueType::String)) {
                    value.type = ValueType::String;
                    value.text = data.toString();
                } else if (type == TypeName(ValueType::Integer)) {
                    value.type = ValueType::Integer;
                    value.integer = data.toInt();
                } else if (type == TypeName(ValueType::Binary)) {
                    value.type = ValueType::Binary;
                    value.binary = QByteArray::fromBase64(data.toString().toLatin1());
                } else {
                    // Throwing beats skipping the value: the next save would write the store back
                    // without it.
                    Damaged(fileName, QStringLiteral("unknown value type ") + type);
                }
                key.values.push_back(std::move(value));
            }
        }
        return store;
    }

    void Save(const QString& fileName) const
    {
        QJsonArray keys;
        for (const Key& key : m_keys) {
            QJsonArray values;
            for (const Value& value : key.values) {
                QJsonObject object{{QStringLiteral("name"), value.name},
                                   {QStringLiteral("type"), TypeName(value.type)}};
                switch (value.type) {
                case ValueType::String: object.insert(QStringLiteral("data"), value.text); break;
                case ValueType::Integer: object.insert(QStringLiteral("data"), value.integer); break;
                case ValueType::Binary:
                    // JSON has no type for raw bytes, so they go in as Base64: the bytes 1 and 2
                    // become "AQI=", which Load turns back.
                    object.insert(QStringLiteral("data"), QString::fromLatin1(value.binary.toBase64()));
                    break;
                }
                values.append(object);
            }
            // Components come from SplitKey and so hold no backslash, which means that splitting
            // the joined text gives the same path again.
            keys.append(QJsonObject{{QStringLiteral("key"), key.path.join(QLatin1Char('\\'))},
                                    {QStringLiteral("values"), values}});
        }
        const QJsonObject root{{QStringLiteral("format"), kFormat}, {QStringLiteral("keys"), keys}};
        WriteFileAtomically(fileName, QJsonDocument(root).toJson(QJsonDocument::Indented));
    }

    // The pointer goes stale when keys are added or erased, as the vector may move its elements.
    Key* Find(const QStringList& path)
    {
        for (Key& key : m_keys) {
            if (SamePath(key.path, path))
                return &key;
        }
        return nullptr;
    }

    // The cast picks the other overload, which changes nothing; without it this function would
    // call itself without end.
    const Key* Find(const QStringList& path) const { return const_cast<Store*>(this)->Find(path); }

    // Parents first, so every key's parent is in the store.
    Key& Create(const QStringList& path)
    {
        Key* key = nullptr;
        // Depth 0 is the root, so key is set even for an empty path. For A\B the loop finds or
        // adds the root, then A, then A\B. Existing keys keep their spelling and values. The
        // pointer is taken anew in each round because adding a key may move the others.
        for (qsizetype depth = 0; depth <= path.size(); ++depth) {
            QStringList prefix = path.mid(0, depth);
            key = Find(prefix);
            if (!key) {
                m_keys.push_back(Key{std::move(prefix), {}});
                key = &m_keys.back();
            }
        }
        return *key;
    }

    // An empty path would match the root and everything below it, so RegistryStore::DeleteKey
    // refuses it beforehand. The result tells whether anything was removed.
    bool EraseTree(const QStringList& path)
    {
        const auto before = m_keys.size();
        std::erase_if(m_keys, [&](const Key& key) { return SamePath(key.path, path) || IsBelow(key.path, path); });
        return m_keys.size() != before;
    }

    QStringList Children(const QStringList& path) const
    {
        QStringList names;
        for (const Key& key : m_keys) {
            // One component longer means a direct child: for A, the key A\B counts and A\B\C does
            // not. Create stores every parent, so no level is missing from the list.
            if (key.path.size() == path.size() + 1 && IsBelow(key.path, path))
                names.append(key.path.back());
        }
        return names;
    }

private:
    std::vector<Key> m_keys;
};

// Accepts null so that the result of Find can be passed straight in. The returned pointer leads
// into the Store, which must outlive it; callers therefore keep the Store in a local variable.
const Value* FindValue(const Key* key, const QString& name)
{
    if (!key)
        return nullptr;
    for (const Value& value : key->values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

// Holds the store's lock file so that concurrent writers do not lose each other's changes.
class WriteLock {
public:
    explicit WriteLock(const QString& storeFile)
    {
        const QString directory = QFileInfo(storeFile).absolutePath();
        // The lock file is opened before the store is first saved, so the directory has to exist
        // by now.
        if (!QDir().mkpath(directory))
            throw std::runtime_error("Cannot create the directory " + directory.toStdString());
        // A separate file, because saving replaces the store file: a lock on the store itself
        // would stay with the replaced file, and the next writer would lock the new one.
        const QByteArray path = QFile::encodeName(storeFile + QStringLiteral(".lock"));
        m_fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw std::runtime_error("Cannot open " + path.toStdString() + ": " + std::strerror(errno));
        // Zeroed start and length cover the whole file, and this kind of lock requires a process
        // id of zero.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // Waits until the holder lets go; a signal may interrupt the wait, which then starts
        // again. The lock belongs to this open file, so a second WriteLock on the same store
        // within one process waits too, and nesting them in one thread would hang.
        while (fcntl(m_fd, F_OFD_SETLKW, &lock) != 0) {
            if (errno != EINTR) {
                // The destructor does not run when the constructor throws, so the file is closed
                // here, after saving errno, which close may change.
                const int error = errno;
                close(m_fd);
                throw std::runtime_error("Cannot lock " + path.toStdString() + ": " + std::strerror(error));
            }
        }
    }
    // Closing the descriptor drops the lock. The lock file itself stays for the next writer.
    ~WriteLock() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int m_fd = -1;
};

// Change gets the loaded store and returns whether it altered anything; on false the file is not
// rewritten. If it throws, nothing is saved and the lock is still released.
template <typename Change>
auto Modify(const QString& storeFile, Change change)
{
    // Must come before Load and last until after Save. Otherwise two writers could load the same
    // state, and the second save would undo the first.
    const WriteLock lock(storeFile);
    Store store = Store::Load(storeFile);
    const auto result = change(store);
    if (result)
        store.Save(storeFile);
    return result;
}

// Creates the key and its parents when missing. Writing to an existing value replaces its type as
// well as its data.
void Put(const QString& storeFile, const QString& key, Value value)
{
    Modify(storeFile, [&](Store& store) {
        Key& target = store.Create(SplitKey(key));
        for (Value& existing : target.values) {
            if (existing.name.compare(value.name, Qt::CaseInsensitive) == 0) {
                // The name keeps its first spelling: writing "PATH" over "Path" leaves "Path". It
                // has to be copied before the next statement overwrites existing.
                value.name = existing.name;
                existing = std::move(value);
                return true;
            }
        }
        target.values.push_back(std::move(value));
        return true;
    });
}

} // namespace

// Both paths are settled here, so later changes to the environment do not affect this object. No
// file is opened yet.
RegistryStore::RegistryStore(const QString& installPrefix)
    : m_machineFile(QDir(installPrefix).filePath(QStringLiteral("etc/velmora/registry.json"))),
      m_userFile(PerUserStoreFile())
{
}

QString RegistryStore::PerUserStoreFile()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative path would make the store depend on the working directory, so it is ignored like
    // an unset one.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/velmora/registry.json");
}

QString RegistryStore::StoreFile(RegistryRoot root) const
{
    return root == RegistryRoot::CurrentUser ? m_userFile : m_machineFile;
}

bool RegistryStore::KeyExists(RegistryRoot root, const QString& key) const
{
    const QStringList path = SplitKey(key);
    // The root exists even without a store file, and asking for it does not load one.
    return path.isEmpty() || Store::Load(StoreFile(root)).Find(path);
}

void RegistryStore::CreateKey(RegistryRoot root, const QString& key)
{
    Modify(StoreFile(root), [&](Store& store) {
        const QStringList path = SplitKey(key);
        // Create does not tell whether it added a key, so this check comes first and spares an
        // existing key the rewrite.
        if (store.Find(path))
            return false;
        store.Create(path);
        return true;
    });
}

bool RegistryStore::DeleteKey(RegistryRoot root, const QString& key)
{
    const QStringList path = SplitKey(key);
    if (path.isEmpty())
        throw std::invalid_argument("A root key cannot be deleted");
    // Takes the keys below along with the key. False means that there was no such key.
    return Modify(StoreFile(root), [&](Store& store) { return store.EraseTree(path); });
}

QStringList RegistryStore::SubKeys(RegistryRoot root, const QString& key) const
{
    // Gives last components, not full paths: "App" for Software\App when asked for Software. A
    // missing key gives an empty list, the same as one without children.
    return Store::Load(StoreFile(root)).Children(SplitKey(key));
}

QStringList RegistryStore::ValueNames(RegistryRoot root, const QString& key) const
{
    QStringList names;
    const Store store = Store::Load(StoreFile(root));
    if (const Key* found = store.Find(SplitKey(key))) {
        for (const Value& value : found->values)
            names.append(value.name);
    }
    return names;
}

bool RegistryStore::ValueExists(RegistryRoot root, const QString& key, const QString& name) const
{
    const Store store = Store::Load(StoreFile(root));
    return FindValue(store.Find(SplitKey(key)), name) != nullptr;
}

QString RegistryStore::ReadString(RegistryRoot root, const QString& key, const QString& name,
                                  const QString& defaultValue) const
{
    const Store store = Store::Load(StoreFile(root));
    const Value* value = FindValue(store.Find(SplitKey(key)), name);
    // A value of another type gives the default; nothing is converted, so the integer 5 does not
    // read as "5". The text is copied into the result before store goes away.
    return value && value->type == ValueType::String ? value->text : defaultValue;
}

int RegistryStore::ReadInteger(RegistryRoot root, const QString& key, const QString& name, int defaultValue) const
{
    const Store store = Store::Load(StoreFile(root));
    const Value* value = FindValue(store.Find(SplitKey(key)), name);
    return value && value->type == ValueType::Integer ? value->integer : defaultValue;
}

QByteArray RegistryStore::ReadBinary(RegistryRoot root, const QString& key, const QString& name,
                                     const QByteArray& defaultValue) const
{
    const Store store = Store::Load(StoreFile(root));
    const Value* value = FindValue(store.Find(SplitKey(key)), name);
    return value && value->type == ValueType::Binary ? value->binary : defaultValue;
}

void RegistryStore::WriteString(RegistryRoot root, const QString& key, const QString& name, const QString& value)
{
    Value entry;
    entry.name = name;
    entry.type = ValueType::String;
    entry.text = value;
    Put(StoreFile(root), key, std::move(entry));
}

void RegistryStore::WriteInteger(RegistryRoot root, const QString& key, const QString& name, int value)
{
    Value entry;
    entry.name = name;
    entry.type = ValueType::Integer;
    entry.integer = value;
    Put(StoreFile(root), key, std::move(entry));
}

void RegistryStore::WriteBinary(RegistryRoot root, const QString& key, const QString& name, const QByteArray& value)
{
    Value entry;
    entry.name = name;
    entry.type = ValueType::Binary;
    entry.binary = value;
    Put(StoreFile(root), key, std::move(entry));
}

bool RegistryStore::DeleteValue(RegistryRoot root, const QString& key, const QString& name)
{
    return Modify(StoreFile(root), [&](Store& store) {
        Key* found = store.Find(SplitKey(key));
        // Looks up without creating, so deleting from a missing key leaves the store unchanged.
        if (!found)
            return false;
        const auto before = found->values.size();
        std::erase_if(found->values,
                      [&](const Value& value) { return value.name.compare(name, Qt::CaseInsensitive) == 0; });
        // An unchanged count means that no name matched, and Modify then skips the save. The key
        // stays even when its last value is gone.
        return found->values.size() != before;
    });
}

} // namespace vos
