/*
 * Shows the site's settings on a set of tabbed pages and writes them back when the user saves. The
 * constructor builds the pages, loads the account map and the grids, and copies the settings into
 * the controls; m_loaded and m_loadedMap keep the state as last read or saved. EditedSettings lays
 * the controls over a copy of m_loaded, and HasChanges compares the two. Both ways of closing,
 * SaveAndClose and the question in FormCloseQuery, write through Save. The e-mail test and the
 * external id update work at once, apart from saving.
 */
#include "configure/windows/velConfigureForm.h"

#include "components/data/mxCodeList.h"
#include "components/editors/mxColorComboBox.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "configure/engine/velConfigureStartup.h"
#include "configure/engine/velInterfaceSettings.h"
#include "configure/windows/velClientUpdateProgress.h"
#include "configure/windows/velConfigureGrids.h"
#include "configure/windows/velSmtpTest.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velFirstAdministratorForm.h"
#include "platform/mail/SmtpAccounts.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/windows/velSmtpSignInDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

using T = moxToolBarButtonTypes;

// The two captions of btnSMTPTest: SmtpTestClicked sets the second when a test starts, and the
// Ended signal brings back the first.
constexpr char TestCaption[] = "Send Test E-Mail To Default From Address";
constexpr char StopCaption[] = "STOP TEST";
// Patterns name both letter cases, for file systems that tell them apart.
constexpr char DataFileFilter[] = "Data Files (*.DAT *.dat);;Text Files (*.TXT *.txt);;Comma Seperated Values (*.CSV "
                                  "*.csv);;All Files (*);;Printer Files (*.PRN *.prn)";
// The two bits the style list covers; StyleText reads them and ControlsToSettings writes them.
constexpr std::uint8_t BoldBit = 1;
constexpr std::uint8_t ItalicBit = 2;

// Adds the page at the end of the tabs and returns it without a layout, which the calling Build
// method must supply. A help context of 0 means the page gets none of its own.
QWidget* Page(QTabWidget* pages, const QString& title, const char* name, int helpContext)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    if (helpContext > 0)
        SetHelpContext(page, helpContext);
    pages->addTab(page, title);
    return page;
}

// Returns the pointer with its own type, so that a control is made, named and stored in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* Check(QWidget* parent, const QString& text, const char* name)
{
    return Named(new QCheckBox(text, parent), name);
}

QLineEdit* Line(QWidget* parent, const char* name)
{
    return Named(new QLineEdit(parent), name);
}

moxNumericEdit* Number(QWidget* parent, const char* name, moxNumericTypes kind, vbase::Currency lo, vbase::Currency hi)
{
    auto* edit = Named(new moxNumericEdit(parent), name);
    edit->SetNumericType(kind);
    edit->SetRangeLo(lo);
    edit->SetRangeHi(hi);
    return edit;
}

QSpinBox* Whole(QWidget* parent, const char* name, int lo, int hi)
{
    auto* edit = Named(new QSpinBox(parent), name);
    edit->setRange(lo, hi);
    return edit;
}

// A label whose mnemonic reaches an edit that shares its row with a button.
QLabel* LabelFor(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLabel* Notice(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The limits are written as text so that a value such as 999999.9999 does not pass through a
// floating-point literal.
vbase::Currency Decimal(const char* text)
{
    return vbase::Currency::Parse(QString::fromLatin1(text));
}

// The dynamic property in which ShowDecimal leaves the raw value for TakeDecimal.
constexpr char ShownValue[] = "velShownValue";

// The value goes in with four decimals; the edit remembers it, so that an untouched edit leaves its
// setting exactly as read (also one its range cannot show).
void ShowDecimal(moxNumericEdit* edit, vbase::Currency value, bool percent)
{
    if (percent)
        edit->SetAsPercent(value);
    else
        edit->SetAsQuantity(value);
    // Read back from the edit and not taken from the argument: the edit may hold the value in
    // another form, and TakeDecimal must compare like with like.
    edit->setProperty(ShownValue, QVariant::fromValue<qint64>(edit->GetAsCurrency().Raw()));
}

// Writes the setting only when the edit differs from what ShowDecimal left in it. An edit changed
// and then typed back to the shown value counts as untouched. ShowDecimal must have run on the
// edit before, or there is nothing to compare with.
void TakeDecimal(const moxNumericEdit* edit, vbase::Currency& setting)
{
    const vbase::Currency value = edit->GetAsCurrency();
    if (value.Raw() != edit->property(ShownValue).value<qint64>())
        setting = value;
}

// The index of the stored value, or none (-1) when it is not one of the entries.
int EntryOf(int value, int count)
{
    // With 3 entries a stored 2 gives 2 and a stored 3 gives -1. ControlsToSettings passes over
    // -1, so a value the list does not know outlives a save.
    return value >= 0 && value < count ? value : -1;
}

// The texts must match the entries of defFontStyle, where SettingsToControls looks them up. Other
// bits are ignored: a style of 5 holds the bold bit and one more, and reads as "Bold".
QString StyleText(std::uint8_t style)
{
    const bool bold = style & BoldBit;
    const bool italic = style & ItalicBit;
    if (bold && italic)
        return QStringLiteral("Bold Italic");
    if (italic)
        return QStringLiteral("Italic");
    if (bold)
        return QStringLiteral("Bold");
    return QStringLiteral("Regular");
}

} // namespace

// Builds first and loads afterwards, because loading fills the grids and controls that the Build
// methods create. m_loaded is a copy of the shared settings taken at this moment, so later edits
// are measured against it and the shared object stays untouched until Save.
TConfigureForm::TConfigureForm(TMainDatabase& module, const QString& productWord, QWidget* parent)
    : vui::Form(parent), m_module(module), m_productWord(productWord), m_loaded(VelmoraGlobals::Instance())
{
    setObjectName(QStringLiteral("ConfigureForm"));
    setWindowTitle(ConfigureCaption(productWord));
    SetHelpContext(this, HelpContextNumber);
    SetEscapeCancels(true);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});
    // The toolbar's close saves without asking; a close that does not come through SaveAndClose
    // meets the question in FormCloseQuery.
    ToolBar->OnClose = [this](moxToolBar&) { SaveAndClose(); };

    Pages = Named(new QTabWidget(this), "Pages");
    SetHelpContext(Pages, HelpContextNumber);
    // The order of these calls is the order of the tabs.
    BuildGeneral();
    BuildSequenceNumbers();
    BuildUserFields();
    BuildGeneralDefaults();
    BuildRecipesGuestsBars();
    BuildEMail();
    BuildInterfaces();
    BuildInterfaceAccounts();

    lblRestartNotice = Notice(this, QStringLiteral("The programs read these settings when they start: a program "
                                                   "already running keeps the settings it started with."));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    lblRestartNotice->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(lblRestartNotice);
    resize(1000, 600);

    m_accountMap.Load(TAccountMap::PathIn(m_module.DatabaseDirectory()));
    // Copied before the grid is given the map, so that m_loadedMap holds the codes as the file had
    // them.
    m_loadedMap = m_accountMap;
    TCodeLists& lists = m_module.CodeLists();
    grdAccounts->Load(lists.clSalesCategory, lists.clSettlementType, lists.clSpecialAccounts, m_accountMap);
    grdCounters->Load(m_module.db());
    // Must follow all the Build methods: it ends in ApplyARExportState and ApplyEMailState, which
    // reach across pages and ask SmtpTest whether it is running.
    SettingsToControls(m_loaded);

    // Finds the credentials for a test: those kept for the host come first, and only without them
    // is the user asked. An empty result means the user gave up, and SmtpTestClicked then starts
    // nothing.
    SignIn = [this](const QString& host, const QString& account) -> std::optional<vmail::SmtpCredentials> {
        if (auto kept = vmail::SmtpAccounts().Find(host))
            return kept;
        const auto answer = AskSmtpSignIn(this, host, account, false);
        if (!answer)
            return std::nullopt;
        if (answer->Keep) {
            try {
                vmail::SmtpAccounts().Keep(host, answer->Credentials);
            } catch (const std::exception& error) {
                // A failure to keep the password is reported but does not end the sign-in: the
                // credentials just typed still serve this test.
                vui::ShowError(error, QStringLiteral("The password could not be kept: "));
            }
        }
        return answer->Credentials;
    };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    // Whatever page was current, the form opens on the first one.
    OnShow = [this] { Pages->setCurrentWidget(tsGeneral); };
    ToolBar->Loaded();
}

TConfigureForm::~TConfigureForm() = default;

void TConfigureForm::BuildGeneral()
{
    tsGeneral = Page(Pages, QStringLiteral("General"), "tsGeneral", 20);
    Address = Named(new QPlainTextEdit(tsGeneral), "Address");
    // Tab moves on to the next control instead of putting a tab character into the address.
    Address->setTabChangesFocus(true);
    Address->setFixedHeight(90);
    PhoneNumber = Line(tsGeneral, "PhoneNumber");
    TollFree = Line(tsGeneral, "TollFree");
    FaxNumber = Line(tsGeneral, "FaxNumber");
    WebPage = Line(tsGeneral, "WebPage");
    UseSecurity = Check(tsGeneral, QStringLiteral("Use &Security"), "UseSecurity");
    // Given a text and a widget, addRow makes the label the widget's buddy, which is how the
    // letter after the ampersand reaches the edit.
    auto* form = new QFormLayout(tsGeneral);
    form->addRow(QStringLiteral("&Address"), Address);
    form->addRow(QStringLiteral("&Phone Number"), PhoneNumber);
    form->addRow(QStringLiteral("&Toll Free Number"), TollFree);
    form->addRow(QStringLiteral("&Fax Number"), FaxNumber);
    form->addRow(QStringLiteral(" &Web Page"), WebPage);
    form->addRow(QString(), UseSecurity);
}

void TConfigureForm::BuildSequenceNumbers()
{
    tsSequenceNumbers = Page(Pages, QStringLiteral("Sequence Numbers"), "tsSequenceNumbers", 40);
    // Made empty here; the constructor loads it from the database once all pages stand.
    grdCounters = Named(new TSequenceNumbersGrid(tsSequenceNumbers), "grdCounters");
    auto* layout = new QVBoxLayout(tsSequenceNumbers);
    layout->addWidget(Notice(tsSequenceNumbers,
                             QStringLiteral("Adjust these values with caution. The software presumes that sequence "
                                            "numbers will not repeat Should you lower a value, and thus cause a "
                                            "repetition, the software may not act correctly.")));
    layout->addWidget(grdCounters, 1);
}

void TConfigureForm::BuildUserFields()
{
    tsUserFields = Page(Pages, QStringLiteral("User Defined Fields"), "tsUserFields", 50);
    StringFieldPrompt = Line(tsUserFields, "StringFieldPrompt");
    CodedFieldPrompt = Line(tsUserFields, "CodedFieldPrompt");
    DateFieldPrompt = Line(tsUserFields, "DateFieldPrompt");
    auto* layout = new QVBoxLayout(tsUserFields);
    layout->addWidget(Notice(tsUserFields, QStringLiteral("There are three client fields which are provided for site "
                                                          "specific requirements. You can set the \"prompt\" text "
                                                          "which appears above the fields on entry screens, below.")));
    // This layout has no parent yet; addLayout below hands it to the page's own.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&String Field Prompt"), StringFieldPrompt);
    form->addRow(QStringLiteral("&Coded Field Prompt"), CodedFieldPrompt);
    form->addRow(QStringLiteral("&Date Field Prompt"), DateFieldPrompt);
    layout->addLayout(form);
    layout->addStretch(1);
}

void TConfigureForm::BuildGeneralDefaults()
{
    using N = moxNumericTypes;
    QWidget* page = tsGeneralDefaults = Page(Pages, QStringLiteral("General Defaults"), "tsGeneralDefaults", 60);
    defGuestMult = Number(page, "defGuestMult", N::ntQuantity, Decimal("-999999.9999"), Decimal("999999.9999"));
    defIsControlled = Check(page, QStringLiteral("Is &Controlled Item"), "defIsControlled");
    defSynchronized = Check(page, QStringLiteral("S&ynchronize"), "defSynchronized");
    defReturnable = Check(page, QStringLiteral("&Returnable Item"), "defReturnable");
    defAddToPPP = Check(page, QStringLiteral("Add To &Price Per Person"), "defAddToPPP");
    defSuppressQty = Check(page, QStringLiteral("Suppress &Quantity"), "defSuppressQty");
    defApplyServiceCharge = Check(page, QStringLiteral("Apply Ser&vice Charge"), "defApplyServiceCharge");
    defMakeQOForBook = Check(page, QStringLiteral("&Make a quote/order for each room booking"), "defMakeQOForBook");
    defServiceCharge = Number(page, "defServiceCharge", N::ntPercent, Decimal("0"), Decimal("100"));
    defCloseOnSaveCancel =
        Check(page, QStringLiteral("When Save pressed, save and c&lose form"), "defCloseOnSaveCancel");

    auto* font = new QGroupBox(QStringLiteral("Detail Line Format"), page);
    defFontName = Named(new QComboBox(font), "defFontName");
    // The list holds the fonts of this machine. A stored font that is not installed selects no
    // entry, and ControlsToSettings then keeps its name.
    defFontName->addItems(QFontDatabase::families());
    // Starts at 0 because the size is shown without its sign.
    defFontSize = Whole(font, "defFontSize", 0, 9999);
    defFontColor = Named(new moxColorComboBox(font), "defFontColor");
    defFontStyle = Named(new QComboBox(font), "defFontStyle");
    // The order matters: ControlsToSettings reads index 1 as italic, 2 as bold and 3 as both.
    defFontStyle->addItems(
        {QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"), QStringLiteral("Bold Italic")});
    defFontBColor = Named(new moxColorComboBox(font), "defFontBColor");
    defFontAlignment = Named(new QComboBox(font), "defFontAlignment");
    // The index itself is the stored alignment, so moving an entry would change the meaning of
    // settings already saved.
    defFontAlignment->addItems(
        {QStringLiteral("Left Justified"), QStringLiteral("Right Justified"), QStringLiteral("Centered")});
    auto* fontForm = new QFormLayout(font);
    fontForm->addRow(QStringLiteral("&Font"), defFontName);
    fontForm->addRow(QStringLiteral("Si&ze"), defFontSize);
    fontForm->addRow(QStringLiteral("Font C&olor"), defFontColor);
    fontForm->addRow(QStringLiteral("S&tyle"), defFontStyle);
    fontForm->addRow(QStringLiteral("&Background Color"), defFontBColor);
    fontForm->addRow(QStringLiteral("Alig&nment"), defFontAlignment);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("&Guest Multiplier"), defGuestMult);
    for (QCheckBox* box : {defIsControlled, defSynchronized, defReturnable, defAddToPPP, defSuppressQty,
                           defApplyServiceCharge, defMakeQOForBook})
        left->addRow(QString(), box);
    left->addRow(QStringLiteral("Service C&harge"), defServiceCharge);
    left->addRow(QString(), defCloseOnSaveCancel);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(font, 1, Qt::AlignTop);
}

void TConfigureForm::BuildRecipesGuestsBars()
{
    using N = moxNumericTypes;
    tsRecipes = Page(Pages, QStringLiteral("Recipes"), "tsRecipes", 70);
    // The three allowances go through ShowDecimal and TakeDecimal, so a stored value outside 0 to
    // 100 stays in the settings as long as its edit is untouched.
    defSpiceAllow = Number(tsRecipes, "defSpiceAllow", N::ntPercent, Decimal("0"), Decimal("100"));
    defGarnishAllow = Number(tsRecipes, "defGarnishAllow", N::ntPercent, Decimal("0"), Decimal("100"));
    defOtherAllow = Number(tsRecipes, "defOtherAllow", N::ntPercent, Decimal("0"), Decimal("100"));
    auto* recipes = new QFormLayout(tsRecipes);
    recipes->addRow(QStringLiteral("Allowance For &Spices"), defSpiceAllow);
    recipes->addRow(QStringLiteral("Allowance For &Garnish"), defGarnishAllow);
    recipes->addRow(QStringLiteral("Allowance for &Other"), defOtherAllow);

    tsGuestLists = Page(Pages, QStringLiteral("Guest Lists"), "tsGuestLists", 80);
    // The cut-off may be negative, the number of seats may not.
    defGListCutOff = Whole(tsGuestLists, "defGListCutOff", -999999, 999999);
    defGListSeatsPerTable = Whole(tsGuestLists, "defGListSeatsPerTable", 0, 999999);
    auto* guests = new QFormLayout(tsGuestLists);
    guests->addRow(QStringLiteral("Guest List &Cut-Off"), defGListCutOff);
    guests->addRow(QStringLiteral("&Seats Per Table"), defGListSeatsPerTable);

    tsEventBars = Page(Pages, QStringLiteral("Event Bars"), "tsEventBars", 90);
    defEBChargeCorkage = Check(tsEventBars, QStringLiteral("&Charge Corkage"), "defEBChargeCorkage");
    defEBCorkFee =
        Number(tsEventBars, "defEBCorkFee", N::ntQuantity, Decimal("-9999999999.9999"), Decimal("9999999999.9999"));
    auto* bars = new QFormLayout(tsEventBars);
    bars->addRow(QString(), defEBChargeCorkage);
    bars->addRow(QStringLiteral("Default Corkage &Fee"), defEBCorkFee);
}

void TConfigureForm::BuildEMail()
{
    tsEMail = Page(Pages, QStringLiteral("EMail"), "tsEMail", 0);
    EMailEnabled = Check(tsEMail, QStringLiteral("E-Mail &Enabled"), "EMailEnabled");
    EMailType = Named(new QComboBox(tsEMail), "EMailType");
    // The index is the stored type, and ApplyEMailState relies on the order: 0 enables the SMTP
    // controls and 1 shows the notice.
    EMailType->addItems({QStringLiteral("Direct SMTP"), QStringLiteral("Microsoft Outlook (not available)")});
    // A desktop mail program's automation has no counterpart here: the entry is shown, not chosen.
    if (auto* model = qobject_cast<QStandardItemModel*>(EMailType->model()))
        model->item(1)->setEnabled(false);
    lblEMailTypeNotice = Notice(tsEMail, QString::fromLatin1(DesktopMailUnavailableNotice));
    SMTPHost = Line(tsEMail, "SMTPHost");
    SMTPPort = Line(tsEMail, "SMTPPort");
    SMTPSignOn = Line(tsEMail, "SMTPSignOn");
    SMTPSecurity = Named(new QComboBox(tsEMail), "SMTPSecurity");
    // The entries must be spelled as vmail::SecurityText spells them, since SettingsToControls
    // looks its text up here and ControlsToSettings compares with it.
    SMTPSecurity->addItems({QStringLiteral("STARTTLS"), QStringLiteral("TLS"), QStringLiteral("None")});
    SMTPAuthentication = Check(tsEMail, QStringLiteral("SMTP &Authentication"), "SMTPAuthentication");
    DefaultEMail = Line(tsEMail, "DefaultEMail");
    SMTPTestLog = Named(new QPlainTextEdit(tsEMail), "SMTPTestLog");
    SMTPTestLog->setReadOnly(true);
    SMTPTestLog->setTabChangesFocus(true);
    btnSMTPTest = Named(new QPushButton(QString::fromLatin1(TestCaption), tsEMail), "btnSMTPTest");
    // Made before the connections below and before the first ApplyEMailState, which calls it. The
    // form is its parent and deletes it.
    SmtpTest = new TSmtpTest(this);

    auto* form = new QFormLayout;
    form->addRow(QString(), EMailEnabled);
    form->addRow(QStringLiteral("E-Mail &Type"), EMailType);
    form->addRow(QString(), lblEMailTypeNotice);
    form->addRow(QStringLiteral("SMTP &Host"), SMTPHost);
    form->addRow(QStringLiteral("&Port"), SMTPPort);
    form->addRow(QStringLiteral("Default SMTP &SignOn"), SMTPSignOn);
    form->addRow(QStringLiteral("SMTP Se&curity"), SMTPSecurity);
    form->addRow(QString(), SMTPAuthentication);
    form->addRow(QStringLiteral("Default &From E-Mail Address"), DefaultEMail);
    auto* logColumn = new QVBoxLayout;
    logColumn->addWidget(new QLabel(QStringLiteral("SMTP Test &Log"), tsEMail));
    logColumn->addWidget(SMTPTestLog, 1);
    logColumn->addWidget(btnSMTPTest);
    // Item 0 is the label added first to the column. A widget put in front of it that is no label
    // would make this cast null.
    qobject_cast<QLabel*>(logColumn->itemAt(0)->widget())->setBuddy(SMTPTestLog);
    auto* layout = new QHBoxLayout(tsEMail);
    layout->addLayout(form, 1);
    layout->addLayout(logColumn, 1);

    // The controls connected here and in the next lines are the ones ApplyEMailState reads. A
    // further condition there needs its signal here, or the test button would lag behind the page.
    connect(EMailEnabled, &QCheckBox::toggled, this, &TConfigureForm::ApplyEMailState);
    connect(EMailType, &QComboBox::currentIndexChanged, this, &TConfigureForm::ApplyEMailState);
    for (QLineEdit* edit : {SMTPHost, SMTPPort, DefaultEMail})
        connect(edit, &QLineEdit::textChanged, this, &TConfigureForm::ApplyEMailState);
    connect(btnSMTPTest, &QPushButton::clicked, this, &TConfigureForm::SmtpTestClicked);
    connect(SmtpTest, &TSmtpTest::LogChanged, this, &TConfigureForm::ShowTestLog);
    // The button stays enabled during a test so that it can stop it; when the test ends, the
    // fields decide again whether it may be pressed.
    connect(SmtpTest, &TSmtpTest::Ended, this, [this] {
        btnSMTPTest->setText(QString::fromLatin1(TestCaption));
        ApplyEMailState();
    });
}

void TConfigureForm::BuildInterfaces()
{
    QWidget* page = tsInterfaces = Page(Pages, QStringLiteral("Interfaces"), "tsInterfaces", 0);
    ClientImportFileName = Line(page, "ClientImportFileName");
    btnSelectImportFile = Named(new QPushButton(QStringLiteral("Select F&ile"), page), "btnSelectImportFile");
    ClientImportFormat = Named(new QComboBox(page), "ClientImportFormat");
    // The index is what the settings store, so a further format belongs after this one. The same
    // holds for ARExportFormat.
    ClientImportFormat->addItem(QStringLiteral("TALLIS 2000"));
    AutoClientImport = Check(page, QStringLiteral("Enable Client &Import On Startup"), "AutoClientImport");
    btnSetExternalIds =
        Named(new QPushButton(QStringLiteral("Set E&xternal Client Id to Customer Number"), page), "btnSetExternalIds");
    ARExportFName = Line(page, "ARExportFName");
    btnSelectExportFile = Named(new QPushButton(QStringLiteral("Select Fi&le"), page), "btnSelectExportFile");
    ARExportFormat = Named(new QComboBox(page), "ARExportFormat");
    ARExportFormat->addItem(QStringLiteral("TALLIS 2000"));
    AutoARExport = Check(page, QStringLiteral("Enable A/R &Export"), "AutoARExport");
    ARExportKeepTrans = Check(page, QStringLiteral("Save intermediary &transaction files"), "ARExportKeepTrans");
    ARExportKeepDir = Line(page, "ARExportKeepDir");
    btnSelectKeepDir = Named(new QPushButton(QStringLiteral("Select &Directory"), page), "btnSelectKeepDir");
    lblARExportNotice = Notice(page, QStringLiteral("You have elected to enable the A/R export interface. You must "
                                                    "provide your GL account codes. To do this use the Interface "
                                                    "Accounts tab."));
    // Puts an edit and its button on one row, with the spare width going to the edit. The row has
    // no parent until addRow takes it over.
    const auto withButton = [](QLineEdit* edit, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(button);
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Client Import Data File &Name"),
                 withButton(ClientImportFileName, btnSelectImportFile));
    form->addRow(QStringLiteral("Client Import &Format"), ClientImportFormat);
    form->addRow(QString(), AutoClientImport);
    form->addRow(QString(), btnSetExternalIds);
    form->addRow(QString(), AutoARExport);
    form->addRow(LabelFor(page, QStringLiteral("A/R Export Transfer File N&ame"), ARExportFName),
                 withButton(ARExportFName, btnSelectExportFile));
    form->addRow(QStringLiteral("A/R Export F&ormat"), ARExportFormat);
    form->addRow(QString(), ARExportKeepTrans);
    form->addRow(LabelFor(page, QStringLiteral("&Store Transaction Files In"), ARExportKeepDir),
                 withButton(ARExportKeepDir, btnSelectKeepDir));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(lblARExportNotice);

    connect(AutoARExport, &QCheckBox::toggled, this, &TConfigureForm::ApplyARExportState);
    // This signal comes only with a change, so SettingsToControls also sets the button's first
    // state itself.
    connect(AutoClientImport, &QCheckBox::toggled, btnSetExternalIds, &QWidget::setEnabled);
    connect(btnSetExternalIds, &QPushButton::clicked, this, &TConfigureForm::SetExternalIds);
    connect(btnSelectImportFile, &QPushButton::clicked, this,
            [this] { SelectFile(ClientImportFileName, QStringLiteral("Select Client Import File")); });
    connect(btnSelectExportFile, &QPushButton::clicked, this,
            [this] { SelectFile(ARExportFName, QStringLiteral("Select A/R Export Transfer File")); });
    connect(btnSelectKeepDir, &QPushButton::clicked, this, &TConfigureForm::SelectKeepDirectory);
}

void TConfigureForm::BuildInterfaceAccounts()
{
    // The tab shows only while the A/R export is enabled; ApplyARExportState hides it otherwise.
    tsInterfaceAccounts = Page(Pages, QStringLiteral("Interface Accounts"), "tsInterfaceAccounts", 0);
    grdAccounts = Named(new TAccountsGrid(tsInterfaceAccounts), "grdAccounts");
    auto* layout = new QVBoxLayout(tsInterfaceAccounts);
    layout->addWidget(Notice(tsInterfaceAccounts, QStringLiteral("Please provide General Ledger account codes "
                                                                 "(numbers) for each of the items below.")));
    layout->addWidget(Notice(tsInterfaceAccounts, QStringLiteral("Each item does not require a unique account code "
                                                                 "but all items should have a code.")));
    layout->addWidget(grdAccounts, 1);
}

// The counterpart of ControlsToSettings: a setting added to one of them needs its line in the
// other, or it would be shown and not saved, or overwritten by an empty control. Setting the
// controls already sends signals, so the Apply methods can run while the pages are half filled.
void TConfigureForm::SettingsToControls(const VelmoraGlobals& s)
{
    // The setting ends its lines with CR LF and the edit with LF alone: "A\r\nB" is shown as
    // "A\nB" and turned back on the way out. The text is copied first because replace works in
    // place and the settings are constant here.
    Address->setPlainText(QString(s.SiteAddress).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    PhoneNumber->setText(s.SitePhoneNumber);
    TollFree->setText(s.Site800Number);
    FaxNumber->setText(s.SiteFaxNumber);
    WebPage->setText(s.SiteWebPage);
    UseSecurity->setChecked(s.UseSecurity);

    StringFieldPrompt->setText(s.ClientUserKeyPrompt);
    CodedFieldPrompt->setText(s.ClientUserCodePrompt);
    DateFieldPrompt->setText(s.ClientUserDatePrompt);

    ShowDecimal(defGuestMult, s.DefaultGuestMultiplier, false);
    defIsControlled->setChecked(s.DefaultIsControlled);
    defSynchronized->setChecked(s.DefaultSynchronized);
    defReturnable->setChecked(s.DefaultReturnable);
    defAddToPPP->setChecked(s.DefaultAddToPPP);
    defSuppressQty->setChecked(s.DefaultSuppressQuantity);
    defApplyServiceCharge->setChecked(s.DefaultApplyGratuity);
    defMakeQOForBook->setChecked(s.RoomBookMakesQuotesOrders);
    ShowDecimal(defServiceCharge, s.GratuityRate, true);
    defCloseOnSaveCancel->setChecked(s.CloseOnSave);
    // MatchFixedString ignores letter case, so a font name stored in other letters is still found.
    defFontName->setCurrentIndex(defFontName->findText(s.DefaultDetailFont.Name, Qt::MatchFixedString));
    // A stored -12 is shown as 12, and ControlsToSettings leaves the -12 alone unless the number
    // is changed.
    defFontSize->setValue(std::abs(s.DefaultDetailFont.Size));
    defFontColor->SetSelectedColor(s.DefaultDetailFont.Color);
    defFontStyle->setCurrentIndex(defFontStyle->findText(StyleText(s.DefaultDetailFont.Style)));
    defFontBColor->SetSelectedColor(s.DefaultDetailBackground);
    defFontAlignment->setCurrentIndex(EntryOf(s.DefaultDetailAlignment, defFontAlignment->count()));

    ShowDecimal(defSpiceAllow, s.RecipeSpiceAllowance, true);
    ShowDecimal(defGarnishAllow, s.RecipeGarnishAllowance, true);
    ShowDecimal(defOtherAllow, s.RecipeOtherAllowance, true);
    defGListCutOff->setValue(s.GuestListCutOff);
    defGListSeatsPerTable->setValue(s.GuestListSeatsPerTable);
    defEBChargeCorkage->setChecked(s.ChargeCorkageFee);
    ShowDecimal(defEBCorkFee, s.DefaultCorkageFee, false);

    ClientImportFileName->setText(s.ClientImportFileName);
    ClientImportFormat->setCurrentIndex(EntryOf(s.ClientImportFileFormat, ClientImportFormat->count()));
    AutoClientImport->setChecked(s.ClientImportAutoRun);
    ARExportFName->setText(s.ARExportFileName);
    ARExportFormat->setCurrentIndex(EntryOf(s.ARExportFileFormat, ARExportFormat->count()));
    AutoARExport->setChecked(s.ExportARAutoRun);
    ARExportKeepTrans->setChecked(s.ARExportKeepTransactions);
    ARExportKeepDir->setText(s.ARExportKeepDirectory);
    btnSetExternalIds->setEnabled(s.ClientImportAutoRun);

    EMailEnabled->setChecked(s.EMailEnabled);
    EMailType->setCurrentIndex(EntryOf(s.EMailType, EMailType->count()));
    SMTPHost->setText(s.SMTPHostName);
    SMTPPort->setText(s.SMTPPort);
    SMTPSignOn->setText(s.SMTPSignOn);
    SMTPSecurity->setCurrentIndex(SMTPSecurity->findText(vmail::SecurityText(vmail::SecurityFromText(s.SMTPSecurity))));
    SMTPAuthentication->setChecked(s.SMTPAuthentication);
    DefaultEMail->setText(s.DefaultFromAddress);
    // Both are called outright as well, because toggled and textChanged stay silent when a control
    // already had the loaded value. By now every control they read is filled.
    ApplyARExportState();
    ApplyEMailState();
}

// Expects settings that already hold the loaded values, as EditedSettings provides. Several lines
// write only when a control was changed or has a selection, so in a fresh object those settings
// would be left at their defaults.
void TConfigureForm::ControlsToSettings(VelmoraGlobals& s) const
{
    s.SiteAddress = Address->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    s.SitePhoneNumber = PhoneNumber->text();
    s.Site800Number = TollFree->text();
    s.SiteFaxNumber = FaxNumber->text();
    s.SiteWebPage = WebPage->text();
    s.UseSecurity = UseSecurity->isChecked();

    s.ClientUserKeyPrompt = StringFieldPrompt->text();
    s.ClientUserCodePrompt = CodedFieldPrompt->text();
    s.ClientUserDatePrompt = DateFieldPrompt->text();

    TakeDecimal(defGuestMult, s.DefaultGuestMultiplier);
    s.DefaultIsControlled = defIsControlled->isChecked();
    s.DefaultSynchronized = defSynchronized->isChecked();
    s.DefaultReturnable = defReturnable->isChecked();
    s.DefaultAddToPPP = defAddToPPP->isChecked();
    s.DefaultSuppressQuantity = defSuppressQty->isChecked();
    s.DefaultApplyGratuity = defApplyServiceCharge->isChecked();
    s.RoomBookMakesQuotesOrders = defMakeQOForBook->isChecked();
    TakeDecimal(defServiceCharge, s.GratuityRate);
    s.CloseOnSave = defCloseOnSaveCancel->isChecked();
    // No selection means the stored font is not in the list; its name is kept.
    if (defFontName->currentIndex() >= 0)
        s.DefaultDetailFont.Name = defFontName->currentText();
    // The size is shown without its sign; an unchanged one keeps what was stored.
    if (defFontSize->value() != std::abs(s.DefaultDetailFont.Size))
        s.DefaultDetailFont.Size = defFontSize->value();
    s.DefaultDetailFont.Color = defFontColor->SelectedColor();
    if (const int style = defFontStyle->currentIndex(); style >= 0) {
        // Underline and strike-out have no control here and are kept.
        std::uint8_t bits = s.DefaultDetailFont.Style & ~(BoldBit | ItalicBit);
        // From a stored style of 5 the mask above leaves 4; "Italic" then makes it 6, "Bold" 5 and
        // "Regular" leaves it at 4.
        if (style == 1 || style == 3)
            bits |= ItalicBit;
        if (style == 2 || style == 3)
            bits |= BoldBit;
        s.DefaultDetailFont.Style = bits;
    }
    s.DefaultDetailBackground = defFontBColor->SelectedColor();
    if (defFontAlignment->currentIndex() >= 0)
        s.DefaultDetailAlignment = defFontAlignment->currentIndex();

    TakeDecimal(defSpiceAllow, s.RecipeSpiceAllowance);
    TakeDecimal(defGarnishAllow, s.RecipeGarnishAllowance);
    TakeDecimal(defOtherAllow, s.RecipeOtherAllowance);
    s.GuestListCutOff = defGListCutOff->value();
    s.GuestListSeatsPerTable = defGListSeatsPerTable->value();
    s.ChargeCorkageFee = defEBChargeCorkage->isChecked();
    TakeDecimal(defEBCorkFee, s.DefaultCorkageFee);

    s.ClientImportFileName = ClientImportFileName->text();
    // Without a selection the stored format is one the list does not know, and it stays as it is.
    if (ClientImportFormat->currentIndex() >= 0)
        s.ClientImportFileFormat = ClientImportFormat->currentIndex();
    s.ClientImportAutoRun = AutoClientImport->isChecked();
    s.ARExportFileName = ARExportFName->text();
    if (ARExportFormat->currentIndex() >= 0)
        s.ARExportFileFormat = ARExportFormat->currentIndex();
    s.ExportARAutoRun = AutoARExport->isChecked();
    // Read from the box even while it is disabled; CheckKeepDirectory settles later whether
    // keeping files makes sense with the other settings.
    s.ARExportKeepTransactions = ARExportKeepTrans->isChecked();
    s.ARExportKeepDirectory = ARExportKeepDir->text();

    s.EMailEnabled = EMailEnabled->isChecked();
    // A stored type of 1 selects the disabled entry and is written back unchanged.
    if (EMailType->currentIndex() >= 0)
        s.EMailType = EMailType->currentIndex();
    s.SMTPHostName = SMTPHost->text();
    s.SMTPPort = SMTPPort->text();
    s.SMTPSignOn = SMTPSignOn->text();
    // A value the list does not know reads as STARTTLS and is kept until another is chosen.
    if (SMTPSecurity->currentText() != vmail::SecurityText(vmail::SecurityFromText(s.SMTPSecurity)))
        s.SMTPSecurity = SMTPSecurity->currentText();
    s.SMTPAuthentication = SMTPAuthentication->isChecked();
    s.DefaultFromAddress = DefaultEMail->text();
}

// Starts from a copy of m_loaded, so that settings without a control on these pages are carried
// over. Neither m_loaded nor the shared settings change, which lets HasChanges call this freely.
VelmoraGlobals TConfigureForm::EditedSettings() const
{
    VelmoraGlobals settings = m_loaded;
    ControlsToSettings(settings);
    return settings;
}

// Text in a cell still being edited has not yet left the grid. This must therefore run before
// HasChanges or Save looks at the data, or the last entry would be missed.
void TConfigureForm::CommitGridEdits()
{
    grdCounters->CommitEdit();
    grdAccounts->CommitEdit();
}

// Compares values instead of keeping a flag, so an edit taken back by hand is no change. The map's
// entries are compared as a list, in which order and the spelling of keys count too. The sequence
// counters play no part in it.
bool TConfigureForm::HasChanges() const
{
    return !(EditedSettings() == m_loaded) || m_accountMap.Entries() != m_loadedMap.Entries();
}

// Follows the export box: its controls, the notice and the accounts tab go on or off together.
// What the disabled controls and the hidden grid hold is not cleared here, so switching the export
// off and on again brings it back.
void TConfigureForm::ApplyARExportState()
{
    const bool on = AutoARExport->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{ARExportFormat, ARExportFName, btnSelectExportFile,
                                                            ARExportKeepDir, btnSelectKeepDir, ARExportKeepTrans})
        control->setEnabled(on);
    lblARExportNotice->setVisible(on);
    Pages->setTabVisible(Pages->indexOf(tsInterfaceAccounts), on);
}

// Follows the type and the fields the test needs. A stored type that is not in the list gives
// index -1, which disables the SMTP controls and hides the notice as well.
void TConfigureForm::ApplyEMailState()
{
    const bool smtp = EMailType->currentIndex() == 0;
    for (QWidget* control :
         std::initializer_list<QWidget*>{SMTPHost, SMTPPort, SMTPSignOn, SMTPSecurity, SMTPAuthentication})
        control->setEnabled(smtp);
    lblEMailTypeNotice->setVisible(EMailType->currentIndex() == 1);
    // Trimmed, as SmtpTestClicked trims them: a field of spaces counts as empty.
    const bool ready = EMailEnabled->isChecked() && smtp && !SMTPHost->text().trimmed().isEmpty() &&
                       !SMTPPort->text().trimmed().isEmpty() && !DefaultEMail->text().trimmed().isEmpty();
    // A running test keeps the button enabled even if a field is emptied meanwhile, since the same
    // button stops it.
    btnSMTPTest->setEnabled(SmtpTest->Running() || ready);
}

// Puts the whole log in anew at each change. That sends the view back to the top, so the scroll
// bar is moved to its end afterwards and the latest line stays in sight.
void TConfigureForm::ShowTestLog()
{
    SMTPTestLog->setPlainText(SmtpTest->Log().join(u'\n'));
    SMTPTestLog->verticalScrollBar()->setValue(SMTPTestLog->verticalScrollBar()->maximum());
}

// One button starts and stops the test. The request is built from the controls and not from saved
// settings, so values can be tried before they are saved.
void TConfigureForm::SmtpTestClicked()
{
    if (SmtpTest->Running()) {
        SmtpTest->Stop();
        return;
    }
    TSmtpTest::Request request;
    request.Server = {.Host = SMTPHost->text().trimmed(),
                      .Port = SMTPPort->text().trimmed(),
                      .SignOn = SMTPSignOn->text().trimmed(),
                      .Protection = vmail::SecurityFromText(SMTPSecurity->currentText())};
    request.Address = DefaultEMail->text().trimmed();
    request.ProgramVersion = m_loaded.ProgramVersion;
    if (SMTPAuthentication->isChecked()) {
        // Decided before SignIn is called, so that the user is not asked for a password that would
        // then not be sent.
        if (request.Server.Protection == vmail::Security::None) {
            vui::ShowMessage(QStringLiteral("A password is never sent without encryption: choose STARTTLS or TLS, "
                                            "or turn SMTP authentication off."));
            return;
        }
        // The host is passed trimmed, because SignIn looks up kept credentials by it.
        request.Credentials = SignIn(request.Server.Host, request.Address);
        if (!request.Credentials)
            return;
    }
    btnSMTPTest->setText(QString::fromLatin1(StopCaption));
    try {
        SmtpTest->Start(request);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

// Changes the client table at once and apart from Save: answering No to the question at closing
// does not bring the old ids back.
void TConfigureForm::SetExternalIds()
{
    // The question names the format, and without a selection there is no name to give.
    if (ClientImportFormat->currentIndex() < 0)
        return;
    // Counted before the question, so that the user sees how many differing ids would be replaced.
    const int others = CountClientsWithOtherExternalId(m_module);
    const QString question =
        QStringLiteral("The link to ") + ClientImportFormat->currentText() +
        QStringLiteral(" is maintained through the External Client Id field. The software can, at this time, set the "
                       "External Client Id field of every client to the same value as their Customer Number. Do you "
                       "wish to do this?") +
        QStringLiteral("\n\n%1 client(s) now have another External Client Id.").arg(others);
    // No and Cancel both end here, before anything is written.
    if (vui::MessageDlg(question, vui::MessageIcon::Confirmation, vui::MessageButtons::YesNoCancel) !=
        vui::ModalResult::Yes)
        return;
    // Declared outside the try block so that both outcomes can hide it. It appears with the first
    // progress call, so when other users are connected it is never shown.
    TClientUpdateProgress progress(this);
    try {
        const ExternalIdOutcome outcome = SetExternalIdsToCustomerNumbers(
            m_module, [&progress](int done, int total) { progress.Progress(done, total); });
        // Hidden before any message box, which the progress box could cover because it stays on
        // top.
        progress.hide();
        if (outcome == ExternalIdOutcome::OtherUsers)
            vui::ShowMessage(QStringLiteral("Other users are working on the database: the External Client Ids can "
                                            "only be set while nobody else is connected. Nothing was changed."));
    } catch (const std::exception& error) {
        progress.hide();
        vui::ShowError(error);
    }
}

// The dialog starts from the path now in the edit. Cancel gives an empty name, and the edit then
// keeps its text.
void TConfigureForm::SelectFile(QLineEdit* edit, const QString& title)
{
    const QString file = QFileDialog::getOpenFileName(this, title, edit->text(), QString::fromLatin1(DataFileFilter));
    if (!file.isEmpty())
        edit->setText(file);
}

void TConfigureForm::SelectKeepDirectory()
{
    const QString directory = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Select folder in which transaction files should be stored."), ARExportKeepDir->text());
    // Empty after Cancel, which leaves the edit as it was.
    if (!directory.isEmpty())
        ARExportKeepDir->setText(directory);
}

// Writes the settings and then the account map, and tells whether both succeeded. False means that
// the user cancelled or that an error was shown, and the callers then keep the window open. Every
// exception ends here, so none reaches the event loop.
bool TConfigureForm::Save()
{
    CommitGridEdits();
    try {
        // Asked before anything is written or cleared, so that Cancel leaves the site and the
        // window as they were.
        if (UseSecurity->isChecked()) {
            // Read again because another program may have added or removed users since this one
            // started. With security on and an empty list, the first administrator must be entered
            // before the save goes on.
            m_module.UserList.Refresh();
            if (m_module.UserList.IsEmpty() &&
                !RunFirstAdministratorDialog(m_module.UserList, QStringLiteral("Administrator")))
                return false;
        }
        // A separate copy, which CheckKeepDirectory may alter before anything is stored.
        VelmoraGlobals settings = EditedSettings();
        const bool clearEdit = CheckKeepDirectory(
            settings, {.AskYesNo =
                           [](const QString& question) {
                               return vui::MessageDlg(question, vui::MessageIcon::Confirmation,
                                                      vui::MessageButtons::YesNo) == vui::ModalResult::Yes;
                           },
                       .ShowError =
                           [](const QString& message) {
                               vui::MessageDlg(message, vui::MessageIcon::Error, vui::MessageButtons::Ok);
                           }});
        // The check may have switched the keeping of files off; the box follows the value about to
        // be saved.
        ARExportKeepTrans->setChecked(settings.ARExportKeepTransactions);
        if (clearEdit)
            ARExportKeepDir->clear();
        // m_loaded still holds the old values and is the base for finding what changed, so it may
        // be replaced only after this call.
        settings.SaveChangedSettings(m_loaded);
        // Reached only when the settings were written: an exception skips it, and the running
        // program keeps the values it had.
        VelmoraGlobals::Instance() = settings;
        m_loaded = settings;
        // A second, separate write. If it fails, the settings above stay saved, while m_loadedMap
        // is not updated and the account codes still count as changed.
        m_accountMap.Save(TAccountMap::PathIn(m_module.DatabaseDirectory()));
        m_loadedMap = m_accountMap;
        return true;
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
}

// The toolbar's way out: saves without a question and closes only if that worked.
bool TConfigureForm::SaveAndClose()
{
    if (SmtpTest->Running()) {
        vui::ShowMessage(QStringLiteral("Stop the e-mail test before closing."));
        return false;
    }
    if (!Save())
        return false;
    // Set before close, which leads to FormCloseQuery. Without it the question could come up right
    // after a save, for instance when the directory edit was cleared on screen while its setting
    // kept the text.
    m_saved = true;
    close();
    return true;
}

// Writes to canClose to refuse the close or to pass on the result of Save; left alone, it lets the
// close go on. A running test is dealt with first, so the question about changes does not come up
// while one is under way.
void TConfigureForm::FormCloseQuery(bool& canClose)
{
    if (m_saved)
        return;
    if (SmtpTest->Running()) {
        vui::ShowMessage(QStringLiteral("Stop the e-mail test before closing."));
        canClose = false;
        return;
    }
    // Before the comparison, so that a cell still open in a grid counts as a change.
    CommitGridEdits();
    if (!HasChanges())
        return;
    switch (vui::MessageDlg(QStringLiteral("Save the changes to the settings?"), vui::MessageIcon::Confirmation,
                            vui::MessageButtons::YesNoCancel)) {
    // A save that fails or is cancelled keeps the window open, with the edits still there to
    // correct.
    case vui::ModalResult::Yes: canClose = Save(); break;
    case vui::ModalResult::No: break;
    // Cancel, and any other way of leaving the box, counts as staying.
    default: canClose = false; break;
    }
}
