#pragma once

#include "installers/kit/cmp_TInstallFile.h"

namespace vkit {

VKIT_ERROR(IEUninstallEXE, IException)

// The install file of the uninstaller: it enters the product in the list of installed programs.
class TUninstallEXE : public TCustomInstallFile {
public:
    explicit TUninstallEXE(TScript& owner);
    ~TUninstallEXE() override;
    QString ClassName() const override { return QStringLiteral("TUninstallEXE"); }
    // "DisplayName" the product, "UninstallString" the quoted program and product, and the file
    // itself among those the uninstaller removes.
    void WriteUninstallInfo(const QString& key) override;
};

// The uninstall string of a program and a product: each quoted, so paths and names with spaces
// stay one argument each.
QString UninstallCommand(const QString& program, const QString& product);

} // namespace vkit
