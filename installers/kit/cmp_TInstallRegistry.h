/*
 * Lets an install script state registry values as typed entries, and gives other code direct
 * functions for the same store. A TCustomInstallRegistry owns its entries, and each entry points
 * back to it so that a path specifier can be resolved for that object. The key is either given
 * outright or derived from the current TInstall, depending on the key specifier type. Execute does
 * the writing and WriteUninstallInfo the recording, and both take the key from GetKeyPath.
 */
#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include "platform/os/RegistryStore.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vkit {

class TCustomPathSpecifier;

// Thrown by WriteRegistryString and WriteRegistryInteger; the read functions turn the same
// failures into the default value.
class EIRCannotWriteValue : public IException {
public:
    using IException::IException;
};
// Thrown by Execute when an entry's key or value cannot be written; it names the component and the
// key path.
class IERegistryEntry : public IException {
public:
    using IException::IException;
};
class IERegistryEntries : public IException {
public:
    using IException::IException;
};
// Thrown when a key derived from the company, product or version is wanted but there is no current
// TInstall.
class IEInstallRegistry : public IException {
public:
    using IException::IException;
};

// In the order the kit numbers them.
enum class TRootKeys { hkClassesRoot, hkCurrentConfig, hkCurrentUser, hkDynData, hkLocalMachine, hkUsers };
int RootKeyNumber(TRootKeys root);

// Where a root lives in the registry store: the machine root, the user's, or the classes below the
// machine root's "Software\Classes". The roots the store has no place for give no key.
struct StoreKey {
    vos::RegistryRoot root;
    // The caller's key unchanged for the machine and user roots; rebuilt only for hkClassesRoot.
    QString key;
};
std::optional<StoreKey> StoreKeyOf(TRootKeys root, const QString& key);

void WriteRegistryString(TRootKeys root, const QString& key, const QString& name, const QString& value);
void WriteRegistryInteger(TRootKeys root, const QString& key, const QString& name, int value);
QString ReadRegistryString(TRootKeys root, const QString& key, const QString& name, const QString& defaultValue);
int ReadRegistryInteger(TRootKeys root, const QString& key, const QString& name, int defaultValue);
void DeleteRegistryTree(TRootKeys root, const QString& key);
bool AddRunOnce(const QString& name, const QString& commandLine, bool unique);
QString ReadIniString(const QString& file, const QString& section, const QString& name);
void SetUniqueName(TComponent& component, const QString& name);

enum class TRegistryEntryType { retText, retInteger, retBoolean };
// From ksCompanyName to ksVersion each type adds one level to the key path.
enum class TKeySpecifier { ksAbsolute, ksCompanyName, ksProductName, ksVersion };

class TCustomInstallRegistry;

class TRegistryEntry {
public:
    explicit TRegistryEntry(TCustomInstallRegistry& registry);

    QString Ident;
    TRegistryEntryType EntryType() const { return m_type; }
    QString Text() const { return m_text; }
    void SetText(const QString& text);
    int Integer() const { return m_integer; }
    void SetInteger(int value);
    bool Boolean() const { return m_boolean; }
    void SetBoolean(bool value);
    TCustomPathSpecifier* PathSpecifier() const { return m_specifier; }
    void SetPathSpecifier(TCustomPathSpecifier* specifier);
    void SpecifierGone(TCustomPathSpecifier* specifier);
    // The text with "%p" put in, or the number for the other kinds, as the uninstaller records it.
    QString ExpandedText() const;

private:
    // The component handed to the specifier for Validate and GetPath; not owned.
    TCustomInstallRegistry* m_registry;
    // Decides which of the three values below counts. The setters change it and leave the other
    // values as they were.
    TRegistryEntryType m_type = TRegistryEntryType::retText;
    QString m_text;
    int m_integer = 0;
    bool m_boolean = false;
    // Not owned. SpecifierGone must clear it before the specifier is destroyed.
    TCustomPathSpecifier* m_specifier = nullptr;
};

// Writes registry values as the install script states them, and records them for the uninstaller.
class TCustomInstallRegistry : public TInstallObject {
public:
    using BeforeWriteEvent = std::function<void(TCustomInstallRegistry&, TRegistryEntry&, bool& proceed)>;

    explicit TCustomInstallRegistry(TScript& owner);
    QString ClassName() const override { return QStringLiteral("TInstallRegistry"); }
    int OrderCode() const override { return 8500; }

    TRootKeys RootKey = TRootKeys::hkLocalMachine;
    QString Key() const { return m_key; }
    void SetKey(const QString& key);
    TKeySpecifier KeySpecifierType() const { return m_keyType; }
    void SetKeySpecifierType(TKeySpecifier type);
    TRegistryEntry& AddEntry();
    std::vector<TRegistryEntry>& Entries() { return m_entries; }
    // Called before each entry is written. proceed starts as true; setting it to false skips that
    // entry and the loop goes on.
    BeforeWriteEvent OnBeforeWriteEntry;

    QString GetKeyPath() const;
    void Execute() override;
    void WriteUninstallInfo(const QString& key) override;
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    void SpecifierGone(TCustomPathSpecifier* specifier) override;

private:
    // Used only with ksAbsolute; choosing another type clears it.
    QString m_key = QStringLiteral("\\SOFTWARE\\MyStuff");
    TKeySpecifier m_keyType = TKeySpecifier::ksAbsolute;
    std::vector<TRegistryEntry> m_entries;
};
using TInstallRegistry = TCustomInstallRegistry;

} // namespace vkit
