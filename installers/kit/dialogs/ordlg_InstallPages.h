#pragma once

#include "installers/kit/dialogs/cmp_DialogManager.h"

#include <QStringList>

class QFileSystemModel;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTextEdit;
class QTreeView;

namespace vkit {

class TMainLinkGroup;

// The licence agreement page of the before-install phase.
class TLicenseForm : public TBaseInstallForm {
public:
    explicit TLicenseForm(QWidget* owner);
    QTextEdit* Agreement = nullptr;
};
class TLicenseDlg : public TCustomBaseInstallDlg {
public:
    explicit TLicenseDlg(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TLicenseDlg"); }
    TBaseInstallForm* MakeForm(QWidget* owner) override { return new TLicenseForm(owner); }
    void AssignDialogProperties() override;
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    QStringList LicenseAgreement;
};

// The destination page: the install's main directory, typed or browsed for.
class TSelectDestinationForm : public TBaseInstallForm {
public:
    explicit TSelectDestinationForm(QWidget* owner);
    void UpdatePage() override;
    QGroupBox* DestinationGroup = nullptr;
    QLineEdit* Destination = nullptr;
    QPushButton* BrowseBtn = nullptr;
    // The folder browser; a test answers for the user. Empty: cancelled.
    static std::function<QString(QWidget* parent, const QString& start)>& Browser();

private:
    void Browse();
    bool m_updating = false;
};
class TSelectDestinationDlg : public TCustomBaseInstallDlg {
public:
    explicit TSelectDestinationDlg(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TSelectDestinationDlg"); }
    TBaseInstallForm* MakeForm(QWidget* owner) override { return new TSelectDestinationForm(owner); }
    bool ShowDialog() override;
};

// The program-folder page: the submenu the program group becomes.
class TSelectFolderForm : public TBaseInstallForm {
public:
    explicit TSelectFolderForm(QWidget* owner);
    bool SkipPage() override;
    void UpdatePage() override;
    QLineEdit* Folder = nullptr;
    QListWidget* Existing = nullptr;

private:
    bool m_updating = false;
};
class TSelectFolderDlg : public TCustomBaseInstallDlg {
public:
    explicit TSelectFolderDlg(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TSelectFolderDlg"); }
    TBaseInstallForm* MakeForm(QWidget* owner) override { return new TSelectFolderForm(owner); }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
};

// The reboot page: whether the machine restarts after the install.
class TRebootForm : public TBaseInstallForm {
public:
    explicit TRebootForm(QWidget* owner);
    void UpdatePage() override;
    QRadioButton* Yes = nullptr;
    QRadioButton* No = nullptr;
};
class TRebootDlg : public TCustomBaseInstallDlg {
public:
    explicit TRebootDlg(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TRebootDlg"); }
    TBaseInstallForm* MakeForm(QWidget* owner) override { return new TRebootForm(owner); }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
};

// The page after an install that went wrong.
class TBadInstallForm : public TBaseInstallForm {
public:
    explicit TBadInstallForm(QWidget* owner);
};
class TBadInstallationDlg : public TCustomBaseInstallDlg {
public:
    explicit TBadInstallationDlg(TScript& owner);
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TBadInstallationDlg"); }
    TBaseInstallForm* MakeForm(QWidget* owner) override { return new TBadInstallForm(owner); }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
};

// The status window: the install's messages as a stack, the top one shown, none hidden.
class TInstallStatusDlg : public TInstallObject {
public:
    explicit TInstallStatusDlg(TScript& owner);
    ~TInstallStatusDlg() override;
    QString ClassName() const override { return QStringLiteral("TInstallStatusDlg"); }
    int OrderCode() const override { return 9000; }
    void ComponentCall(TInstallContainer* container, int call, TKitObject* po) override;
    QWidget* Window() const { return m_window; }
    QLabel* Text() const { return m_text; }

private:
    void Show(const QString& text);
    QStringList m_messages;
    QWidget* m_window = nullptr;
    QLabel* m_text = nullptr;
};

// The file-copy progress window: the file, its progress and the total, and Cancel.
class TCopyFileForm : public TBaseDuringCopyForm {
public:
    explicit TCopyFileForm(QWidget* owner = nullptr);
    // Copying: the overall and file shares and the file's name; downloading: the download's share
    // and name.
    void ShowProgress(const TFileStatusParameter* file, const TDownloadStatusParameter* download) override;
    QLabel* FileName = nullptr;
    QProgressBar* FileProgress = nullptr;
    QProgressBar* TotalProgress = nullptr;
    QLabel* Transfer = nullptr;
    QPushButton* CancelBtn = nullptr;
};
// Places the copy window of its phase's manager, by its size and position.
class TCopyFileDlg : public TCustomBaseInstallDlg {
public:
    explicit TCopyFileDlg(TScript& owner);
    ~TCopyFileDlg() override;
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TCopyFileDlg"); }
    TBaseInstallForm* MakeForm(QWidget*) override { return nullptr; } // a window, not a page
    void PlaceWindow(QWidget& window) override;
    int Height = 146;
    int Width = 474;
    TCobblewayDialogPosition Position = TCobblewayDialogPosition::BottomCenter;
    int RelativeLeftOffset = 0;
    int RelativeTopOffset = 30;

private:
    TCopyWindowEntry* m_window = nullptr;
};

// The disk-change window: where the next disk of the distribution is, typed or browsed for.
class TChangeDiskForm : public TBaseChangeDiskForm {
public:
    explicit TChangeDiskForm(QWidget* owner = nullptr);
    void UpdatePage() override;
    QLabel* Prompt = nullptr;
    QLineEdit* Path = nullptr;
    QPushButton* BrowseBtn = nullptr;
    QPushButton* ProceedBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void Browse();
};
class TChangeDiskDlg : public TCustomBaseInstallDlg {
public:
    explicit TChangeDiskDlg(TScript& owner);
    ~TChangeDiskDlg() override;
    void Created(const QString& name) override;
    QString ClassName() const override { return QStringLiteral("TChangeDiskDlg"); }
    TBaseInstallForm* MakeForm(QWidget*) override { return nullptr; } // a window, not a page

private:
    TChangeDiskEntry* m_window = nullptr;
};

// The folder browser's window.
class TFolderBrowser : public QDialog {
public:
    TFolderBrowser(QWidget* parent, const QString& title, bool createButton, bool pathEdit);
    // Selects the folder, or its nearest existing parent.
    void Select(const QString& path);
    QString SelectedPath() const;
    // The path chosen: the selected folder's, or the one typed last.
    QString Chosen() const { return m_chosen; }
    // Makes the typed path when it does not exist, else asks for a name and makes that folder below
    // the selected one; selects what it made.
    void MakeFolder();
    // OK: a typed path that does not exist is made first.
    void accept() override;
    QTreeView* Tree = nullptr;
    QLineEdit* PathEdit = nullptr;       // none without the path edit
    QPushButton* NewFolderBtn = nullptr; // none without the create button
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Asks for a new folder's name (empty: cancelled) and tells what failed; tests answer here.
    static std::function<QString(QWidget* parent, const QString& title)>& NameAsker();
    static std::function<void(QWidget* parent, const QString& message)>& Warn();

private:
    void Choose(const QString& path);
    bool Make(const QString& path);
    QFileSystemModel* m_model = nullptr;
    QString m_chosen;
    bool m_typing = false;
};

// The folder browser: the folder tree, and unless turned off a button that makes a folder and an
// edit that shows the chosen path and takes a typed one.
class TOpenFolderDialog {
public:
    QString Directory; // where it starts, and the folder chosen
    bool CreateButton = true;
    bool PathEdit = true;
    QString Title = QStringLiteral("Browse for Folder");
    // True when a folder was chosen; a typed path that does not exist is made.
    bool Execute(QWidget* parent);
    // Called with the browser before it shows (tests drive it here).
    static std::function<void(class TFolderBrowser&)>& OnReady();
};

} // namespace vkit
