#pragma once

#include "installers/kit/dialogs/cmp_DialogManager.h"

#include <QStringList>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QRadioButton;
class QTextEdit;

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
class TCopyFileForm : public QWidget {
public:
    explicit TCopyFileForm(QWidget* owner = nullptr);
    // Copying: the overall and file shares and the file's name; downloading: the download's share
    // and name.
    void ShowProgress(const TFileStatusParameter* file, const struct TDownloadStatusParameter* download);
    QLabel* FileName = nullptr;
    QProgressBar* FileProgress = nullptr;
    QProgressBar* TotalProgress = nullptr;
    QLabel* Transfer = nullptr;
    QPushButton* CancelBtn = nullptr;
    // Cancel: asks the install, and on yes stops the copy and any download.
    void CancelCopy();
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_cancelled = false;
};

} // namespace vkit
