/*
 * Adds the uninstaller program to an install and records in the registry the name and command by
 * which the product can be removed. The constructor fixes the file's names, and WriteUninstallInfo
 * depends on the current TInstall for the product name.
 */
#include "installers/kit/cmp_TUninstallEXE.h"

#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallShellLink.h"

namespace vkit {

QString UninstallCommand(const QString& program, const QString& product)
{
    return QuoteExecArgument(program) + u' ' + QuoteExecArgument(product.trimmed());
}

TUninstallEXE::TUninstallEXE(TScript& owner) : TCustomInstallFile(owner)
{
    Net = true;
    SetFileName(QStringLiteral("uninstall.exe"));
    SetDestName(QStringLiteral("uninstall.exe"));
}

TUninstallEXE::~TUninstallEXE()
{
    // There may be no current install when this object goes, so the flag is cleared only if one is
    // found.
    if (TInstall* install = CurrentInstall())
        install->BuildInfo.AddUninstallOnCreate = false;
}

void TUninstallEXE::WriteUninstallInfo(const QString& key)
{
    TInstall* install = CurrentInstall();
    // Checked before the base class is called, so without a TInstall this call writes nothing to
    // the registry.
    if (!install)
        throw IEUninstallEXE(QStringLiteral("%s could not write information about the uninstall to the registry "
                                            "because there was no TInstall component"),
                             {Name()});
    TCustomInstallFile::WriteUninstallInfo(key);
    vos::RegistryStore& store = Platform().Registry();
    const QString product = install->Information.ProductName.trimmed();
    store.WriteString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("DisplayName"), product);
    store.WriteString(vos::RegistryRoot::LocalMachine, key, QStringLiteral("UninstallString"),
                      UninstallCommand(FullDestPath(), product));
}

} // namespace vkit
