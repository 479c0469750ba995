#pragma once

#include "installers/kit/cmp_TInstallContainer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

namespace vkit {

class TCustomPathSpecifier;

VKIT_ERROR(IEInstallAlias, IException)
VKIT_ERROR(IEAliasBDEOpenError, IEInstallAlias)
VKIT_ERROR(IEAliasBDEDuplicate, IEInstallAlias)
VKIT_ERROR(IEAliasBDEIsContainer, IEInstallAlias)

enum class TAliasOptions { aoRaiseExceptions, aoRaiseOnDuplicate };
using AliasOptionSet = std::set<TAliasOptions>;

struct TAliasParam {
    QString Ident = QStringLiteral("NewIdent");
    // The value's "%p" is this folder for the alias; none keeps the value as it is.
    TCustomPathSpecifier* PathSpecifier = nullptr;
    QString Value;
};

// A database alias the install writes into the alias file of the platform (the user's, or the
// machine-wide one the programs read after it), in the alias pass.
class TInstallAlias : public TInstallObject {
public:
    using AliasExistsEvent =
        std::function<void(TInstallAlias& alias, const QString& path, const QStringList& parameters)>;
    using ContinueEvent = std::function<void(TInstallAlias& alias, bool& proceed)>;

    explicit TInstallAlias(TScript& owner);
    QString ClassName() const override { return QStringLiteral("TInstallAlias"); }
    int OrderCode() const override { return 3000; }
    void SetContainer(TInstallContainer* container) override;
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    void SpecifierGone(TCustomPathSpecifier* specifier) override;

    QString AliasName = QStringLiteral("NewAlias");
    QString Driver = QStringLiteral("DBase");
    AliasOptionSet Options{TAliasOptions::aoRaiseExceptions};
    bool ReplaceExisting = false;
    AliasExistsEvent OnAliasExists;
    ContinueEvent OnCannotOpenBDE;

    const std::vector<TAliasParam>& Params() const { return m_params; }
    // Each specifier is validated for the alias.
    void SetParams(const std::vector<TAliasParam>& params);
    // "IDENT:value" per item, joined by ";".
    QString ParameterText();

    void Execute() override;
    void WriteUninstallInfo(const QString& key) override;

private:
    // True when done; false asks for another pass.
    bool AddAlias();
    QString ExpandedValue(const TAliasParam& param);

    std::vector<TAliasParam> m_params{TAliasParam{QStringLiteral("PATH"), nullptr, QStringLiteral("ChangeThis")}};
};

} // namespace vkit
