#pragma once

#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstallContainer.h"

#include <QString>
#include <QStringList>

namespace vkit {

VKIT_ERROR(IEInstallShellLink, IException)
VKIT_ERROR(IEShellLinkGroup, IException)

enum class TMethodType { mtAutoDetect, mtShellLinkInterface, mtProgramManager };

// The linked object's installed path: a file's full destination, another object's folder.
class TpsObjectLink : public TStandardPathSpecifier {
public:
    using TStandardPathSpecifier::TStandardPathSpecifier;
    QString DefaultName() const override { return QStringLiteral("psObjectLink"); }
    QString Description() const override
    {
        return QStringLiteral("Path of the file or file group in the ObjectLink property");
    }
    QString GetPath(TComponent* object) override;
    void Validate(TComponent* object) override;
};

// A shortcut, written as a desktop entry: an application entry running the target with each
// parameter its own argument, or, for a ".url" name, a link entry. The name rules keep the file's
// extension ".desktop".
class TCustomInstallShellLink : public TInstallObject {
public:
    explicit TCustomInstallShellLink(TScript& owner);
    ~TCustomInstallShellLink() override;
    void Created(const QString& name) override;
    int OrderCode() const override { return 8000; }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    void ForgetHelper(TInstallContainer* destroyed) override;

    QString LinkName() const { return m_linkName; }
    void SetLinkName(const QString& name);
    TInstallContainer* ObjectLink() const { return m_objectLink; }
    void SetObjectLink(TInstallContainer* object);
    QString ObjectLocation() const { return m_objectLocation; }
    void SetObjectLocation(const QString& location);
    TCustomPathSpecifier* ObjectLocationType() const { return m_objectLocationType; }
    void SetObjectLocationType(TCustomPathSpecifier* type);
    void SpecifierGone(TCustomPathSpecifier* specifier) override;

    QString Parameters;
    QString WorkingDir;
    QString IconFilePath;
    int IconIndex = 0;
    int HotKey = 0;
    TMethodType Method = TMethodType::mtAutoDetect;
    // A menu entry's categories; the program group adds its own.
    QString Categories;
    // A document's entry: it opens the target in the desktop's viewer for its type.
    bool OpensInViewer = false;

    bool IsInternetShortcut() const;
    // The entry's file: the destination folder and the link name, ".url" written as ".desktop".
    QString FullLinkPath();
    QString Target();
    // The entry's Exec value: the target and each parameter quoted as desktop entries require.
    QString ExecLine();

    void Execute() override;
    void WriteUninstallInfo(const QString& key) override;

protected:
    virtual QString MenuCategories() const { return Categories; }
    // Desktop links are made executable, as file managers require of them.
    virtual bool MakesExecutable() const;

private:
    void WriteEntry();

    QString m_linkName;
    TInstallContainer* m_objectLink = nullptr;
    QString m_objectLocation;
    TCustomPathSpecifier* m_objectLocationType = nullptr;
};

class TInstallShellLink : public TCustomInstallShellLink {
public:
    using TCustomInstallShellLink::TCustomInstallShellLink;
    QString ClassName() const override { return QStringLiteral("TInstallShellLink"); }
};

// The product's program group, a submenu of the applications menu: a folder of entries, a
// directory entry naming it and a menu file placing it.
class TMainLinkGroup : public TInstallObject {
public:
    explicit TMainLinkGroup(TScript& owner);
    ~TMainLinkGroup() override;
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TMainLinkGroup"); }
    int OrderCode() const override { return 7000; }
    void SetDestDirType(TCustomPathSpecifier* type) override;
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;

    // The submenu's name and the category its entries carry.
    QString MenuName() const;
    QString MenuCategory() const;
    QString DirectoryEntryPath() const;
    QString MenuFilePath() const;

    void Execute() override;
    void WriteUninstallInfo(const QString& key) override;
};

// An entry inside the program group.
class TInstallMainLink : public TCustomInstallShellLink {
public:
    explicit TInstallMainLink(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TInstallMainLink"); }
    void SetContainer(TInstallContainer* container) override;

protected:
    QString MenuCategories() const override;
    bool MakesExecutable() const override { return false; }
};

TMainLinkGroup* MainLinkGroup();

// Quotes one argument of an Exec value: reserved characters inside double quotes, escaped, and
// "%" doubled.
QString QuoteExecArgument(const QString& argument);

} // namespace vkit
