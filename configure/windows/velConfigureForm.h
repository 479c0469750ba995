#pragma once

#include "configure/engine/velAccountMap.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/mail/SmtpSend.h"
#include "platform/ui/Form.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TAccountsGrid;
class TMainDatabase;
class TSequenceNumbersGrid;
class TSmtpTest;
class moxColorComboBox;
class moxNumericEdit;
class moxToolBar;

// The window of the configuration program: the site settings the main program reads at its start,
// the next numbers of the visible counters, the interfaces with their account map, and the e-mail
// settings with a test message. Close saves: the keys this window changed (over the file as it is
// then), the account map, and the first administrator when security is switched on for a site
// without users; the counters are written as they are edited. Any other way of closing asks first
// when something changed.
class TConfigureForm final : public vui::Form {
    Q_OBJECT

public:
    static constexpr int HelpContextNumber = 10;

    TConfigureForm(TMainDatabase& module, const QString& productWord, QWidget* parent = nullptr);
    ~TConfigureForm() override;

    // The settings as the controls show them, over the ones read at start.
    VelmoraGlobals EditedSettings() const;
    bool HasChanges() const;
    // Close: every step of the save, then the window closes; false (the window stays open) when a
    // step failed or the first administrator was not given.
    bool SaveAndClose();
    const TAccountMap& AccountMap() const { return m_accountMap; }

    // Where the e-mail test gets the account and password when the server asks for them: the kept
    // ones, else the sign-in dialog. Tests replace it.
    std::function<std::optional<vmail::SmtpCredentials>(const QString& host, const QString& account)> SignIn;

    moxToolBar* ToolBar = nullptr;
    QTabWidget* Pages = nullptr;
    QLabel* lblRestartNotice = nullptr;
    // General
    QWidget* tsGeneral = nullptr;
    QPlainTextEdit* Address = nullptr;
    QLineEdit* PhoneNumber = nullptr;
    QLineEdit* TollFree = nullptr;
    QLineEdit* FaxNumber = nullptr;
    QLineEdit* WebPage = nullptr;
    QCheckBox* UseSecurity = nullptr;
    // Sequence Numbers
    QWidget* tsSequenceNumbers = nullptr;
    TSequenceNumbersGrid* grdCounters = nullptr;
    // User Defined Fields
    QWidget* tsUserFields = nullptr;
    QLineEdit* StringFieldPrompt = nullptr;
    QLineEdit* CodedFieldPrompt = nullptr;
    QLineEdit* DateFieldPrompt = nullptr;
    // General Defaults
    QWidget* tsGeneralDefaults = nullptr;
    moxNumericEdit* defGuestMult = nullptr;
    QCheckBox* defIsControlled = nullptr;
    QCheckBox* defSynchronized = nullptr;
    QCheckBox* defReturnable = nullptr;
    QCheckBox* defAddToPPP = nullptr;
    QCheckBox* defSuppressQty = nullptr;
    QCheckBox* defApplyServiceCharge = nullptr;
    QCheckBox* defMakeQOForBook = nullptr;
    moxNumericEdit* defServiceCharge = nullptr;
    QCheckBox* defCloseOnSaveCancel = nullptr;
    QComboBox* defFontName = nullptr;
    QSpinBox* defFontSize = nullptr;
    moxColorComboBox* defFontColor = nullptr;
    QComboBox* defFontStyle = nullptr;
    moxColorComboBox* defFontBColor = nullptr;
    QComboBox* defFontAlignment = nullptr;
    // Recipes
    QWidget* tsRecipes = nullptr;
    moxNumericEdit* defSpiceAllow = nullptr;
    moxNumericEdit* defGarnishAllow = nullptr;
    moxNumericEdit* defOtherAllow = nullptr;
    // Guest Lists
    QWidget* tsGuestLists = nullptr;
    QSpinBox* defGListCutOff = nullptr;
    QSpinBox* defGListSeatsPerTable = nullptr;
    // Event Bars
    QWidget* tsEventBars = nullptr;
    QCheckBox* defEBChargeCorkage = nullptr;
    moxNumericEdit* defEBCorkFee = nullptr;
    // EMail
    QWidget* tsEMail = nullptr;
    QCheckBox* EMailEnabled = nullptr;
    QComboBox* EMailType = nullptr;
    QLabel* lblEMailTypeNotice = nullptr;
    QLineEdit* SMTPHost = nullptr;
    QLineEdit* SMTPPort = nullptr;
    QLineEdit* SMTPSignOn = nullptr;
    QComboBox* SMTPSecurity = nullptr;
    QCheckBox* SMTPAuthentication = nullptr;
    QLineEdit* DefaultEMail = nullptr;
    QPlainTextEdit* SMTPTestLog = nullptr;
    QPushButton* btnSMTPTest = nullptr;
    TSmtpTest* SmtpTest = nullptr;
    // Interfaces
    QWidget* tsInterfaces = nullptr;
    QLineEdit* ClientImportFileName = nullptr;
    QPushButton* btnSelectImportFile = nullptr;
    QComboBox* ClientImportFormat = nullptr;
    QCheckBox* AutoClientImport = nullptr;
    QPushButton* btnSetExternalIds = nullptr;
    QLineEdit* ARExportFName = nullptr;
    QPushButton* btnSelectExportFile = nullptr;
    QComboBox* ARExportFormat = nullptr;
    QCheckBox* AutoARExport = nullptr;
    QCheckBox* ARExportKeepTrans = nullptr;
    QLineEdit* ARExportKeepDir = nullptr;
    QPushButton* btnSelectKeepDir = nullptr;
    QLabel* lblARExportNotice = nullptr;
    // Interface Accounts
    QWidget* tsInterfaceAccounts = nullptr;
    TAccountsGrid* grdAccounts = nullptr;

private:
    void BuildGeneral();
    void BuildSequenceNumbers();
    void BuildUserFields();
    void BuildGeneralDefaults();
    void BuildRecipesGuestsBars();
    void BuildEMail();
    void BuildInterfaces();
    void BuildInterfaceAccounts();

    void SettingsToControls(const VelmoraGlobals& settings);
    void ControlsToSettings(VelmoraGlobals& settings) const;
    void CommitGridEdits();
    bool Save();
    void FormCloseQuery(bool& canClose);

    void ApplyARExportState();
    void ApplyEMailState();
    void SetExternalIds();
    void SmtpTestClicked();
    void ShowTestLog();
    void SelectFile(QLineEdit* edit, const QString& title);
    void SelectKeepDirectory();

    TMainDatabase& m_module;
    QString m_productWord;
    VelmoraGlobals m_loaded;
    TAccountMap m_accountMap;
    TAccountMap m_loadedMap;
    bool m_saved = false;
};
