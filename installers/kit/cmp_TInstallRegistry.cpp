/*
 * Writes registry values that an install script states and records them so that the uninstaller
 * can find them again. StoreKeyOf maps a kit root and key to a place in the registry store, and
 * the free functions and TCustomInstallRegistry all go through it. Execute works out one key path,
 * offers each entry to the event and writes it in the form its type asks for. WriteUninstallInfo
 * builds the same path again and stores it with the expanded entries under a numbered key. Key
 * paths other than absolute ones need a current TInstall for the company, product and version.
 */
#include "installers/kit/cmp_TInstallRegistry.h"

#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/routines_Strings.h"

#include "platform/os/IniFile.h"

#include <stdexcept>

namespace vkit {
namespace {

const QString kRunOnce = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");

// Strips all leading backslashes, so that a key joins onto "\Software\Classes\" with a single
// separator: "\.txt" and ".txt" give the same path.
QString WithoutLeadingSeparator(const QString& key)
{
    QString trimmed = key;
    while (trimmed.startsWith(u'\\'))
        trimmed.remove(0, 1);
    return trimmed;
}

// Works depth first: the keys below are deleted before their parent. An exception from the store
// ends the walk and passes up to DeleteRegistryTree.
void DeleteTree(vos::RegistryStore& store, const StoreKey& at)
{
    for (const QString& sub : store.SubKeys(at.root, at.key))
        DeleteTree(store, StoreKey{at.root, at.key + u'\\' + sub});
    store.DeleteKey(at.root, at.key);
}

} // namespace

// The number is the position in the enum, so hkLocalMachine gives 4. WriteUninstallInfo stores it,
// so reordering TRootKeys would change what existing records mean.
int RootKeyNumber(TRootKeys root)
{
    return static_cast<int>(root);
}

std::optional<StoreKey> StoreKeyOf(TRootKeys root, const QString& key)
{
    switch (root) {
    case TRootKeys::hkLocalMachine: return StoreKey{vos::RegistryRoot::LocalMachine, key};
    case TRootKeys::hkCurrentUser: return StoreKey{vos::RegistryRoot::CurrentUser, key};
    case TRootKeys::hkClassesRoot:
        return StoreKey{vos::RegistryRoot::LocalMachine,
                        QStringLiteral("\\Software\\Classes\\") + WithoutLeadingSeparator(key)};
    case TRootKeys::hkCurrentConfig:
    case TRootKeys::hkDynData:
    case TRootKeys::hkUsers: break;
    }
    // Callers treat an empty result in their own way: the writers throw, the readers give the
    // default and DeleteRegistryTree does nothing.
    return std::nullopt;
}

void WriteRegistryString(TRootKeys root, const QString& key, const QString& name, const QString& value)
{
    const auto at = StoreKeyOf(root, key);
    try {
        // Thrown inside the try on purpose: a root without a place and a failing store reach the
        // caller as the same EIRCannotWriteValue.
        if (!at)
            throw std::runtime_error("no such root");
        Platform().Registry().WriteString(at->root, at->key, name, value);
    } catch (const std::runtime_error&) {
        throw EIRCannotWriteValue(QStringLiteral("Cannot install into registry. Key: %s Ident: %s Value %s"),
                                  {key, name, value});
    }
}

void WriteRegistryInteger(TRootKeys root, const QString& key, const QString& name, int value)
{
    const auto at = StoreKeyOf(root, key);
    try {
        if (!at)
            throw std::runtime_error("no such root");
        Platform().Registry().WriteInteger(at->root, at->key, name, value);
    } catch (const std::runtime_error&) {
        throw EIRCannotWriteValue(key);
    }
}

// Also gives the default when the root has no place or the store throws, so a caller cannot tell a
// failed read from a missing value.
QString ReadRegistryString(TRootKeys root, const QString& key, const QString& name, const QString& defaultValue)
{
    const auto at = StoreKeyOf(root, key);
    try {
        return at ? Platform().Registry().ReadString(at->root, at->key, name, defaultValue) : defaultValue;
    } catch (const std::runtime_error&) {
        return defaultValue;
    }
}

int ReadRegistryInteger(TRootKeys root, const QString& key, const QString& name, int defaultValue)
{
    const auto at = StoreKeyOf(root, key);
    try {
        return at ? Platform().Registry().ReadInteger(at->root, at->key, name, defaultValue) : defaultValue;
    } catch (const std::runtime_error&) {
        return defaultValue;
    }
}

// Makes a best effort and reports nothing. An error part way through leaves the rest of the tree
// in place.
void DeleteRegistryTree(TRootKeys root, const QString& key)
{
    const auto at = StoreKeyOf(root, key);
    if (!at)
        return;
    try {
        DeleteTree(Platform().Registry(), *at);
    } catch (const std::exception&) {
    }
}

// Reports a store failure by returning false instead of throwing. Without unique the name is used
// as it stands, whether or not a value already has it.
bool AddRunOnce(const QString& name, const QString& commandLine, bool unique)
{
    try {
        vos::RegistryStore& store = Platform().Registry();
        QString valueName = name;
        // Numbers are added to the original name, not to the last attempt: with "Setup" and
        // "Setup1" taken, the third check tries "Setup2".
        for (int n = 1; unique && store.ValueExists(vos::RegistryRoot::LocalMachine, kRunOnce, valueName); ++n)
            valueName = name + QString::number(n);
        store.WriteString(vos::RegistryRoot::LocalMachine, kRunOnce, valueName, commandLine);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

QString ReadIniString(const QString& file, const QString& section, const QString& name)
{
    // The empty string is the default, so an absent value and an empty one look alike to the
    // caller.
    return vos::IniFile(file).ReadString(section, name, QString());
}

void SetUniqueName(TComponent& component, const QString& name)
{
    if (component.SetName(name))
        return;
    // There is no upper limit: the loop ends when SetName accepts a name, so the base name must be
    // one that a number can make acceptable.
    for (int n = 1;; ++n) {
        if (component.SetName(name + QString::number(n)))
            return;
    }
}

TRegistryEntry::TRegistryEntry(TCustomInstallRegistry& registry) : m_registry(&registry)
{
}

// Also makes the entry a text entry. A specifier set earlier stays, so "%p\bin" set here still
// expands with its path.
void TRegistryEntry::SetText(const QString& text)
{
    m_text = text;
    m_type = TRegistryEntryType::retText;
}

void TRegistryEntry::SetInteger(int value)
{
    m_integer = value;
    m_type = TRegistryEntryType::retInteger;
}

void TRegistryEntry::SetBoolean(bool value)
{
    m_boolean = value;
    m_type = TRegistryEntryType::retBoolean;
}

void TRegistryEntry::SetPathSpecifier(TCustomPathSpecifier* specifier)
{
    // Validate comes before the assignment, so a specifier it rejects by throwing leaves the entry
    // unchanged.
    if (specifier)
        specifier->Validate(m_registry);
    m_specifier = specifier;
    // Replaces earlier text and makes the entry a text entry. To add to the path, call SetText
    // after this; clearing the specifier with null keeps the text.
    if (specifier)
        SetText(QStringLiteral("%p"));
}

void TRegistryEntry::SpecifierGone(TCustomPathSpecifier* specifier)
{
    if (m_specifier == specifier)
        m_specifier = nullptr;
}

QString TRegistryEntry::ExpandedText() const
{
    switch (m_type) {
    case TRegistryEntryType::retInteger: return QString::number(m_integer);
    case TRegistryEntryType::retBoolean: return m_boolean ? QStringLiteral("1") : QStringLiteral("0");
    case TRegistryEntryType::retText: break;
    }
    // Without a specifier the text goes out unchanged, including a literal "%p".
    return m_specifier ? ExpandPathVariable(m_text, m_specifier->GetPath(m_registry)) : m_text;
}

TCustomInstallRegistry::TCustomInstallRegistry(TScript& owner) : TInstallObject(owner)
{
}

// Ignored without an error for the other key types, whose path comes from the TInstall. Switch to
// ksAbsolute first, then set the key.
void TCustomInstallRegistry::SetKey(const QString& key)
{
    if (m_keyType == TKeySpecifier::ksAbsolute)
        m_key = key;
}

void TCustomInstallRegistry::SetKeySpecifierType(TKeySpecifier type)
{
    if (type != TKeySpecifier::ksAbsolute) {
        // Checked before anything is changed, so the object keeps its old key and type when this
        // throws.
        if (!CurrentInstall())
            throw IEInstallRegistry(QStringLiteral("There is no TInstall component in your project"));
        // The old key is lost here: going back to ksAbsolute later leaves an empty key until
        // SetKey is called.
        m_key.clear();
        RootKey = TRootKeys::hkLocalMachine;
    }
    m_keyType = type;
}

// The reference points into a vector, and a later AddEntry may move the entries. Fill in one entry
// before adding the next.
TRegistryEntry& TCustomInstallRegistry::AddEntry()
{
    m_entries.emplace_back(*this);
    return m_entries.back();
}

QString TCustomInstallRegistry::GetKeyPath() const
{
    if (m_keyType == TKeySpecifier::ksAbsolute) {
        QString key = m_key;
        // Drops one trailing backslash, so "\SOFTWARE\MyStuff\" becomes "\SOFTWARE\MyStuff".
        return key.endsWith(u'\\') ? key.chopped(1) : key;
    }
    const TInstall* install = CurrentInstall();
    if (!install)
        throw IEInstallRegistry(QStringLiteral("There is no TInstall component in your project"));
    // Each level needs the one above it: company C, product P and version 1.0 give
    // "\SOFTWARE\C\P\1.0" for ksVersion and "\SOFTWARE\C\P" for ksProductName.
    QString path = QStringLiteral("\\SOFTWARE\\") + install->Information.CompanyName;
    if (m_keyType == TKeySpecifier::ksProductName || m_keyType == TKeySpecifier::ksVersion)
        path += u'\\' + install->Information.ProductName;
    if (m_keyType == TKeySpecifier::ksVersion)
        path += u'\\' + install->Information.Version;
    return path;
}

void TCustomInstallRegistry::Execute()
{
    // Built before the loop, so a missing TInstall throws before anything is written. Entries
    // written before a later failure stay in the store.
    const QString keyPath = GetKeyPath();
    for (TRegistryEntry& entry : m_entries) {
        bool proceed = true;
        // The handler gets the entry by reference and may change it, but must not add entries:
        // that could move the vector this loop is walking.
        if (OnBeforeWriteEntry)
            OnBeforeWriteEntry(*this, entry, proceed);
        if (!proceed)
            continue;
        // Looked up after the event, so a RootKey changed by the handler applies to this entry.
        // The key path itself is already fixed.
        const auto at = StoreKeyOf(RootKey, keyPath);
        try {
            if (!at)
                throw std::runtime_error("no such root");
            vos::RegistryStore& store = Platform().Registry();
            store.CreateKey(at->root, at->key);
            if (entry.EntryType() == TRegistryEntryType::retText)
                store.WriteString(at->root, at->key, entry.Ident, entry.ExpandedText());
            else if (entry.EntryType() == TRegistryEntryType::retInteger)
                store.WriteInteger(at->root, at->key, entry.Ident, entry.Integer());
            else
                store.WriteInteger(at->root, at->key, entry.Ident, entry.Boolean() ? 1 : 0);
        } catch (const std::runtime_error&) {
            throw IERegistryEntry(QStringLiteral("%s cannot create the key %s in the registry"), {Name(), keyPath});
        }
    }
    TInstallObject::Execute();
}

void TCustomInstallRegistry::WriteUninstallInfo(const QString& key)
{
    vos::RegistryStore& store = Platform().Registry();
    const auto machine = vos::RegistryRoot::LocalMachine;
    const QString records = key + QStringLiteral("\\RegistryKeys");
    // The count is kept as text. The first object reads the default "0" and becomes RegistryKey1;
    // with "1" stored, the next becomes RegistryKey2.
    const int n = store.ReadString(machine, records, QStringLiteral("Entries"), QStringLiteral("0")).toInt() + 1;
    store.WriteString(machine, records, QStringLiteral("Entries"), QString::number(n));
    const QString own = records + QStringLiteral("\\RegistryKey%1").arg(n);
    store.WriteString(machine, own, QStringLiteral("Key"), GetKeyPath());
    store.WriteInteger(machine, own, QStringLiteral("Root"), RootKeyNumber(RootKey));
    // Created explicitly so that the subkey is there even when the object has no entries.
    store.CreateKey(machine, own + QStringLiteral("\\Entries"));
    // Values of all types are recorded as strings here, a boolean as "1" or "0", although Execute
    // writes numbers and booleans as integers.
    for (const TRegistryEntry& entry : m_entries)
        store.WriteString(machine, own + QStringLiteral("\\Entries"), entry.Ident, entry.ExpandedText());
}

void TCustomInstallRegistry::ComponentCall(TInstallContainer* container, int call, TKitObject* po)
{
    // This object runs on -968, while links and the program group answer to codes of their own.
    // The base class gets the call in either case.
    if (call == -968)
        Process();
    TInstallObject::ComponentCall(container, call, po);
}

void TCustomInstallRegistry::SpecifierGone(TCustomPathSpecifier* specifier)
{
    TInstallObject::SpecifierGone(specifier);
    // Entries hold plain pointers to specifiers, so each must drop a specifier that is going away
    // or ExpandedText would use a dangling pointer.
    for (TRegistryEntry& entry : m_entries)
        entry.SpecifierGone(specifier);
}

} // namespace vkit
