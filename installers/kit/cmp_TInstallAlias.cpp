/*
 * Writes a database alias (name, driver and parameters) into the platform's alias file during an
 * install, and records it in the registry for the uninstaller. A call from the container starts
 * Process, which runs Execute; that repeats AddAlias until it reports done. Parameter values are
 * expanded through their path specifiers at the moment of writing, so a specifier has to be valid
 * then, and SpecifierGone clears those that go away.
 */
#include "installers/kit/cmp_TInstallAlias.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/routines_Strings.h"

#include "platform/db/Aliases.h"
#include "platform/os/FileModes.h"

#include <QFileInfo>

#include <stdexcept>

#include <unistd.h>

namespace vkit {

TInstallAlias::TInstallAlias(TScript& owner) : TInstallObject(owner)
{
}

void TInstallAlias::SetContainer(TInstallContainer* container)
{
    // Checked before the base call, so a refused container leaves the alias where it was.
    if (container && container->ClassName().compare(QStringLiteral("TInstallBDE"), Qt::CaseInsensitive) == 0)
        throw IEAliasBDEIsContainer(QStringLiteral("Cannot have the BDE as the container for an alias"));
    TInstallObject::SetContainer(container);
}

void TInstallAlias::ComponentCall(TInstallContainer*, int call, TKitObject*)
{
    // The alias is processed on this one call; its order code of 3000 is above the 2000 that
    // CallComponents asks for.
    if (call == -972)
        Process();
}

void TInstallAlias::SpecifierGone(TCustomPathSpecifier* specifier)
{
    TInstallObject::SpecifierGone(specifier);
    for (TAliasParam& param : m_params) {
        if (param.PathSpecifier == specifier)
            param.PathSpecifier = nullptr;
    }
}

void TInstallAlias::SetParams(const std::vector<TAliasParam>& params)
{
    // The whole list is validated before the assignment, so an exception from one specifier keeps
    // the old parameters.
    for (const TAliasParam& param : params) {
        if (param.PathSpecifier)
            param.PathSpecifier->Validate(this);
    }
    m_params = params;
}

QString TInstallAlias::ExpandedValue(const TAliasParam& param)
{
    if (!param.PathSpecifier)
        return param.Value;
    return ExpandPathVariable(param.Value, param.PathSpecifier->GetPath(this));
}

QString TInstallAlias::ParameterText()
{
    QStringList items;
    // The untouched default parameter gives "PATH:ChangeThis".
    for (const TAliasParam& param : m_params)
        items.append(param.Ident.toUpper() + u':' + ExpandedValue(param));
    return items.join(u';');
}

void TInstallAlias::Execute()
{
    for (;;) {
        try {
            if (AddAlias())
                break;
        } catch (const IEInstallAlias& error) {
            // A handler takes precedence: when one is set, aoRaiseExceptions is not looked at.
            if (OnCannotOpenBDE) {
                bool proceed = true;
                OnCannotOpenBDE(*this, proceed);
                if (!proceed)
                    continue;
                break;
            }
            if (Options.count(TAliasOptions::aoRaiseExceptions))
                throw;
            break;
        }
    }
    // Reached after a swallowed error too, so the alias then still counts as processed.
    TInstallObject::Execute();
}

bool TInstallAlias::AddAlias()
{
    const QString fileName = Platform().AliasFileName();
    const QString name = AliasName.toUpper();
    try {
        vdb::AliasFile aliases(fileName);
        if (aliases.Contains(name)) {
            QStringList existing;
            for (const auto& [ident, value] : aliases.Parameters(name))
                existing.append(ident + u':' + value);
            const auto parameters = aliases.Parameters(name);
            const auto path = parameters.find(QStringLiteral("PATH"));
            // The handler runs before ReplaceExisting is read and gets the alias itself, so it can
            // still decide on replacement here.
            if (OnAliasExists)
                OnAliasExists(*this, path == parameters.end() ? QString() : path->second, existing);
            // Removal is saved at once; Execute then calls again, finds the name gone and takes
            // the adding path below.
            if (ReplaceExisting) {
                aliases.RemoveAlias(name);
                aliases.Save();
                return false; // the next pass adds it again
            }
            if (Options.count(TAliasOptions::aoRaiseOnDuplicate))
                throw IEAliasBDEDuplicate(QStringLiteral("An alias with the name %s already exists in the Borland "
                                                         "Database Engine. To overwrite aliases, set the Overwrite "
                                                         "property of the TInstallAlias component to True"),
                                          {AliasName});
            return true;
        }
        aliases.SetParameter(name, QStringLiteral("TYPE"), Driver.toUpper());
        for (const TAliasParam& param : m_params) {
            const QString value = ExpandedValue(param);
            // Only values built from a specifier are known to be paths; others are written exactly
            // as given.
            aliases.SetParameter(name, param.Ident, param.PathSpecifier ? PlatformPath(value) : value);
        }
        // Machine-wide (as root) every account reads the file; a user's own stays private.
        vos::MakeDirectory(QFileInfo(fileName).absolutePath(), geteuid() == 0 ? 0755 : 0700);
        aliases.Save();
        return true;
    } catch (const IEInstallAlias&) {
        // Keeps the duplicate error's own type, which Execute catches.
        throw;
    } catch (const std::runtime_error& error) {
        // This is the general IException, so Execute's handler does not catch it and a failed save
        // leaves Execute whatever the options say.
        throw IException(QStringLiteral("Cannot save the alias file %s: %s"),
                         {fileName, QString::fromUtf8(error.what())});
    }
}

void TInstallAlias::WriteUninstallInfo(const QString& key)
{
    // A key with or without its final backslash gives the same result: "K" and "K\" with alias
    // "Sales" both become "K\Aliases\Sales".
    const QString aliasKey =
        key + (key.endsWith(u'\\') ? QString() : QStringLiteral("\\")) + QStringLiteral("Aliases\\") + AliasName;
    Platform().Registry().WriteString(vos::RegistryRoot::LocalMachine, aliasKey, QStringLiteral("Name"), AliasName);
    // The uninstaller removes the alias from the file it went into.
    Platform().Registry().WriteString(vos::RegistryRoot::LocalMachine, aliasKey, QStringLiteral("File"),
                                      Platform().AliasFileName());
}

} // namespace vkit
