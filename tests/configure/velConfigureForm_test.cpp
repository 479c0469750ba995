/*
 * Drives the configure window as a user would, with key strokes, clicks and scripted answers, and
 * checks the settings file, the account map and the tables behind it. A table of control cases
 * takes settings from control to file and back; the other tests follow one path each, such as
 * closing, switching security on or editing a grid cell. Message boxes and modal dialogs would
 * block a test, so a recorder or driver is set up before the action that opens them. References
 * returned by OpenForm end with the next call of it.
 */
#include "components/editors/mxColorComboBox.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "configure/windows/velConfigureGrids.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velFirstAdministratorForm.h"
#include "core/windows/velLogin.h"
#include "core/windows/velLoginForm.h"
#include "components/data/mxSeqNo.h"
#include "components/toolbar/mxToolBar.h"
#include "tests/configure/ConfigureWindowFixture.h"
#include "tests/core/velLoginTestSupport.h"
#include "tests/support/RegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>

using vtest::ConfigureWindowTest;

namespace {

// One key of the settings file and the control that edits it: set puts the control on the value,
// shows says whether the control shows it.
struct ControlCase {
    const char* name;
    const char* section;
    const char* key;
    // The text expected in the file, which can differ from what the control shows: an address with
    // two lines is stored with a bar between them.
    std::string fileText;
    std::function<void(TConfigureForm&)> set;
    std::function<bool(TConfigureForm&)> shows;
};

// Takes a pointer to member, not a control, because the cases are built before their windows exist
// and each is applied to two windows in turn. The captured char pointer stays valid since the
// cases pass string literals.
ControlCase Text(const char* section, const char* key, const char* value, QLineEdit* TConfigureForm::*edit)
{
    return {key,
            section,
            key,
            value,
            [=](TConfigureForm& f) { (f.*edit)->setText(QString::fromUtf8(value)); },
            [=](TConfigureForm& f) { return (f.*edit)->text() == QString::fromUtf8(value); }};
}

// The state has to differ from the default, since the test expects the window to report a change
// after set.
ControlCase Flag(const char* section, const char* key, bool on, QCheckBox* TConfigureForm::*box)
{
    return {key,
            section,
            key,
            on ? "1" : "0",
            [=](TConfigureForm& f) { (f.*box)->setChecked(on); },
            [=](TConfigureForm& f) { return (f.*box)->isChecked() == on; }};
}

// The text doubles as the expected file content, so it is written with a point and without
// trailing zeros, as in 12.3456 or 100, whatever separators the control shows. Reading back
// compares Currency values, not text, so the control's own formatting does not matter.
ControlCase Decimal(const char* key, const char* value, moxNumericEdit* TConfigureForm::*edit, bool percent)
{
    const vbase::Currency number = vbase::Currency::Parse(QString::fromLatin1(value));
    return {key,
            "Site Defaults",
            key,
            value,
            [=](TConfigureForm& f) {
                if (percent)
                    (f.*edit)->SetAsPercent(number);
                else
                    (f.*edit)->SetAsQuantity(number);
            },
            [=](TConfigureForm& f) { return (f.*edit)->GetAsCurrency() == number; }};
}

ControlCase Whole(const char* key, int value, QSpinBox* TConfigureForm::*edit)
{
    return {key,
            "Site Defaults",
            key,
            std::to_string(value),
            [=](TConfigureForm& f) { (f.*edit)->setValue(value); },
            [=](TConfigureForm& f) { return (f.*edit)->value() == value; }};
}

// Fits lists whose index is itself the stored number; Font Style is not one of them.
ControlCase Entry(const char* section, const char* key, int index, QComboBox* TConfigureForm::*list)
{
    return {key,
            section,
            key,
            std::to_string(index),
            [=](TConfigureForm& f) { (f.*list)->setCurrentIndex(index); },
            [=](TConfigureForm& f) { return (f.*list)->currentIndex() == index; }};
}

ControlCase Colour(const char* key, int colour, moxColorComboBox* TConfigureForm::*list)
{
    return {key,
            "Site Defaults",
            key,
            std::to_string(colour),
            [=](TConfigureForm& f) { (f.*list)->SetSelectedColor(colour); },
            [=](TConfigureForm& f) { return (f.*list)->SelectedColor() == colour; }};
}

std::vector<ControlCase> ControlCases()
{
    using F = TConfigureForm;
    // The list order of the styles is not the stored order: Italic is at index 1 but stored as 2,
    // while Bold Italic is 3 in both, so two cases spell the mapping out. The font case relies on
    // DejaVu Serif being in the list; findText gives -1 otherwise and nothing is selected.
    return {
        {"Site Address", "Site", "Site Address", "Banquets Ltd|1 Hall Road",
         [](F& f) { f.Address->setPlainText("Banquets Ltd\n1 Hall Road"); },
         [](F& f) { return f.Address->toPlainText() == "Banquets Ltd\n1 Hall Road"; }},
        Text("Site", "Phone Number", "(555) 201-0000", &F::PhoneNumber),
        Text("Site", "800 Number", "(800) 201-0000", &F::TollFree),
        Text("Site", "Fax Number", "(555) 201-0001", &F::FaxNumber),
        Text("Site", "Web Page", "banquets.example.org", &F::WebPage),
        Text("Other", "User Key", "Region", &F::StringFieldPrompt),
        Text("Other", "User Code", "Sector", &F::CodedFieldPrompt),
        Text("Other", "User Date", "Renewal", &F::DateFieldPrompt),
        Decimal("Guest Multiplier", "1.2345", &F::defGuestMult, false),
        Flag("Site Defaults", "Is Controlled", true, &F::defIsControlled),
        Flag("Site Defaults", "Synchronized", false, &F::defSynchronized),
        Flag("Site Defaults", "Returnable", true, &F::defReturnable),
        Flag("Site Defaults", "Add To PPP", true, &F::defAddToPPP),
        Flag("Site Defaults", "Suppress Quantity", true, &F::defSuppressQty),
        Flag("Site Defaults", "Apply Gratuity", false, &F::defApplyServiceCharge),
        Flag("Site Defaults", "Room Book Makes Quotes/Orders", false, &F::defMakeQOForBook),
        Decimal("Gratuity Rate", "12.3456", &F::defServiceCharge, true),
        Flag("Site Defaults", "Close On Save", true, &F::defCloseOnSaveCancel),
        {"Font Name", "Site Defaults", "Font Name", "DejaVu Serif",
         [](F& f) { f.defFontName->setCurrentIndex(f.defFontName->findText("DejaVu Serif")); },
         [](F& f) { return f.defFontName->currentText() == "DejaVu Serif"; }},
        Whole("Font Size", 14, &F::defFontSize),
        Colour("Font Color", 255, &F::defFontColor),
        {"Font Style", "Site Defaults", "Font Style", "3", [](F& f) { f.defFontStyle->setCurrentIndex(3); },
         [](F& f) { return f.defFontStyle->currentText() == "Bold Italic"; }},
        {"Font Style Italic", "Site Defaults", "Font Style", "2", [](F& f) { f.defFontStyle->setCurrentIndex(1); },
         [](F& f) { return f.defFontStyle->currentText() == "Italic"; }},
        Colour("Background", 65280, &F::defFontBColor),
        Entry("Site Defaults", "Alignment", 2, &F::defFontAlignment),
        Decimal("Recipe Spice Allowance", "2.5", &F::defSpiceAllow, true),
        Decimal("Recipe Garnish Allowance", "3.0001", &F::defGarnishAllow, true),
        Decimal("Recipe Other Allowance", "100", &F::defOtherAllow, true),
        Whole("Guest List Cut-Off", 5, &F::defGListCutOff),
        Whole("Guest List Seats Per Table", 10, &F::defGListSeatsPerTable),
        Flag("Site Defaults", "Charge Corkage Fee", true, &F::defEBChargeCorkage),
        Decimal("Default Corkage Fee", "12.3456", &F::defEBCorkFee, false),
        Text("Import/Export", "Client Import File Name", "/srv/in/clients.dat", &F::ClientImportFileName),
        Flag("Import/Export", "Client Import Auto Run", true, &F::AutoClientImport),
        Text("Import/Export", "AR Export File Name", "/srv/out/ar.dat", &F::ARExportFName),
        Flag("Import/Export", "Export AR Auto Run", true, &F::AutoARExport),
        Flag("EMail", "Enabled", true, &F::EMailEnabled),
        Text("EMail", "SMTP Host Name", "mail.example.org", &F::SMTPHost),
        Text("EMail", "SMTP Port", "587", &F::SMTPPort),
        Text("EMail", "SMTP Sign On", "kitchen.example.org", &F::SMTPSignOn),
        Text("EMail", "Default From Address", "office@example.org", &F::DefaultEMail),
        {"SMTP Security", "EMail", "SMTP Security", "TLS", [](F& f) { f.SMTPSecurity->setCurrentText("TLS"); },
         [](F& f) { return f.SMTPSecurity->currentText() == "TLS"; }},
        Flag("EMail", "SMTP Authentication", true, &F::SMTPAuthentication),
    };
}

} // namespace

TEST_F(ConfigureWindowTest, EveryControlIsCopiedToItsKeyAndBack)
{
    // German settings use a comma as decimal separator, so a control's text copied straight into
    // the file would give 12,3456 and fail the comparison with 12.3456.
    const vtest::RegionalScope german(vbase::RegionalSettings::FromLocale(
        QLocale(QLocale::German, QLocale::Germany))); // the numbers show the workstation's separators
    for (const ControlCase& c : ControlCases()) {
        SCOPED_TRACE(c.name);
        // The control to the key: only that key changes.
        VelmoraGlobals::Instance().SaveSettings();
        // The globals hold defaults here, from SetUp or from the end of the previous pass, so each
        // case starts on a file of defaults.
        VelmoraGlobals::Instance().LoadSettings();
        const QString before = FileKey(c.section, c.key);
        TConfigureForm& form = OpenForm();
        ASSERT_FALSE(form.HasChanges());
        c.set(form);
        EXPECT_TRUE(form.HasChanges());
        ASSERT_TRUE(form.SaveAndClose());
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(FileKey(c.section, c.key), QString::fromStdString(c.fileText)) << "was " << before.toStdString();

        // The key to the control, after a fresh start on the file.
        VelmoraGlobals::Instance() = VelmoraGlobals();
        // A new VelmoraGlobals does not know this test's directory or file name, and LoadSettings
        // needs both to find the file.
        VelmoraGlobals::Instance().DatabaseDirectory = m_dir.path();
        VelmoraGlobals::Instance().SettingsFileName = QStringLiteral("VELMORA.INI");
        VelmoraGlobals::Instance().LoadSettings();
        TConfigureForm& again = OpenForm();
        EXPECT_TRUE(c.shows(again));
        // The window goes before the globals are replaced, and the next pass saves these defaults
        // over the value just tested.
        m_form.reset();
        VelmoraGlobals::Instance() = VelmoraGlobals();
        VelmoraGlobals::Instance().DatabaseDirectory = m_dir.path();
        VelmoraGlobals::Instance().SettingsFileName = QStringLiteral("VELMORA.INI");
    }
}

TEST_F(ConfigureWindowTest, CloseKeepsAKeyAnotherProgramChangedAndEveryUntouchedByte)
{
    TConfigureForm& form = OpenForm();
    // The window has already loaded its values. The tax name is not edited and the phone number
    // still shows the old text on screen, but neither differs from what was loaded, so neither is
    // written.
    SetFileKey("Taxes & Gratuities", "Short Tax 1 Name", "GST");
    SetFileKey("Site", "Phone Number", "(555) 999-0000");
    QByteArray expected = SettingsBytes();
    form.FaxNumber->setText("(555) 201-7777");
    ASSERT_TRUE(form.SaveAndClose());
    expected.replace("Fax Number=(555) 555-0101", "Fax Number=(555) 201-7777");
    EXPECT_EQ(SettingsBytes(), expected);
    EXPECT_EQ(VelmoraGlobals::Instance().SiteFaxNumber, "(555) 201-7777");
}

TEST_F(ConfigureWindowTest, ClosingByTheFrameOrEscapeAsksBeforeDiscardingOrSaving)
{
    const QByteArray original = SettingsBytes();
    TConfigureForm& form = OpenForm();
    {
        // Nothing changed: no question.
        vui::ScriptedMessageBoxes boxes;
        form.close();
        EXPECT_TRUE(boxes.Shown().empty());
        EXPECT_FALSE(form.isVisible());
    }
    TConfigureForm& edited = OpenForm();
    edited.WebPage->setText("changed.example.org");
    vui::ScriptedMessageBoxes boxes;
    // The answer is queued first because the key press runs the question to its end before it
    // returns.
    boxes.Answer(vui::ModalResult::Cancel);
    QTest::keyClick(&edited, Qt::Key_Escape);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Text, "Save the changes to the settings?");
    EXPECT_TRUE(edited.isVisible()) << "Cancel keeps the window";
    boxes.Answer(vui::ModalResult::No);
    edited.close();
    EXPECT_FALSE(edited.isVisible());
    EXPECT_EQ(SettingsBytes(), original) << "No discards";

    TConfigureForm& third = OpenForm();
    third.WebPage->setText("saved.example.org");
    boxes.Answer(vui::ModalResult::Yes);
    third.close();
    EXPECT_FALSE(third.isVisible());
    EXPECT_EQ(FileKey("Site", "Web Page"), "saved.example.org");
}

TEST_F(ConfigureWindowTest, SecuritySwitchedOnForAnEmptyUserTableCreatesOneAdministrator)
{
    ASSERT_EQ(UserCount(), 0);
    const QByteArray original = SettingsBytes();
    TConfigureForm& form = OpenForm();
    form.UseSecurity->setChecked(true);
    {
        // Cancel at the question: the window stays and nothing is written.
        vtest::ModalDriver driver({[](vui::Form& dialog) {
            auto* create = qobject_cast<TFirstAdministratorForm*>(&dialog);
            ASSERT_NE(create, nullptr);
            EXPECT_EQ(create->edtUsername->text(), "Administrator");
            QTest::keyClick(create, Qt::Key_Escape);
        }});
        // SaveAndClose returns false and has written neither the user nor the setting, so security
        // is not left on with nobody able to log in.
        EXPECT_FALSE(form.SaveAndClose());
        EXPECT_EQ(driver.Played(), 1u);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(UserCount(), 0);
    EXPECT_EQ(SettingsBytes(), original);

    {
        // The same window tries again: the check box is still set and the dialog asks anew. The
        // user name is already filled in, so just the password is typed, twice.
        vtest::ModalDriver driver({[](vui::Form& dialog) {
            auto* create = qobject_cast<TFirstAdministratorForm*>(&dialog);
            ASSERT_NE(create, nullptr);
            QTest::keyClicks(create->edtPassword, "Kitchen#1");
            QTest::keyClicks(create->edtConfirm, "Kitchen#1");
            QTest::keyClick(create->edtConfirm, Qt::Key_Return);
        }});
        ASSERT_TRUE(form.SaveAndClose());
        EXPECT_EQ(driver.Played(), 1u);
    }
    EXPECT_EQ(FileKey("Site", "Use Security"), "1");
    ASSERT_EQ(UserCount(), 1);
    vdb::Table users(Db(), QStringLiteral("UserList.DB"));
    users.Open();
    EXPECT_EQ(users.FieldByName("Username").AsString(), "Administrator");
    EXPECT_TRUE(users.FieldByName("Can EMail").AsBoolean());
    EXPECT_TRUE(users.FieldByName("Allow Login").AsBoolean());
    EXPECT_TRUE(users.FieldByName("Require Password").AsBoolean());
    EXPECT_GT(users.FieldByName("Transaction Number").AsInteger(), 0);

    // The password logs in through the main program's log-in, with the right to administer users.
    vtest::ModalDriver login({[](vui::Form& dialog) {
        auto* loginForm = qobject_cast<TLoginForm*>(&dialog);
        ASSERT_NE(loginForm, nullptr);
        QTest::keyClicks(loginForm->edtPassword, "Kitchen#1");
        QTest::keyClick(loginForm->edtPassword, Qt::Key_Return);
    }});
    ASSERT_TRUE(RunLoginDialog(Module().UserList, "Administrator"));
    EXPECT_TRUE(UserHasRight("User List", 3));

    // With a user on file nothing is added and nothing asked.
    TConfigureForm& again = OpenForm();
    again.WebPage->setText("again.example.org");
    ASSERT_TRUE(again.SaveAndClose());
    EXPECT_EQ(UserCount(), 1);
}

TEST_F(ConfigureWindowTest, TheAccountsGridShowsTheThreeListsInTheirColoursAndKeepsUnshownKeys)
{
    TCodeLists& lists = Module().CodeLists();
    // Row numbers below are worked out from the counts in the site's code lists, so they follow
    // the lists when their lengths change. Row 1 is the first sales category, ns + 1 the first
    // tender type and ns + nt + 1 the first miscellaneous code.
    const int ns = lists.clSalesCategory.UsedEntries();
    const int nt = lists.clSettlementType.UsedEntries();
    const int nm = lists.clSpecialAccounts.UsedEntries();
    ASSERT_GT(ns, 0);
    ASSERT_GT(nt, 0);
    {
        // Written before the window opens, so that the grid finds the codes when it is filled.
        vos::IniFile map(TAccountMap::PathIn(m_dir.path()));
        map.WriteString("Account Mapping", "0", "4000");
        map.WriteString("Account Mapping", "1000", "1100");
        map.WriteString("Account Mapping", "7777", "kept");
        map.Save();
    }
    TConfigureForm& form = OpenForm();
    TAccountsGrid& grid = *form.grdAccounts;
    EXPECT_EQ(grid.RowLimit(), 1 + ns + nt + nm);
    // The type appears on the first row of its group alone, which is why row 2 is empty with two
    // or more sales categories.
    EXPECT_EQ(grid.TypeText(1), "Sales Categories");
    EXPECT_EQ(grid.TypeText(ns + 1), "Tender Types");
    EXPECT_EQ(grid.TypeText(2), "");
    EXPECT_EQ(grid.KeyOfRow(ns + 1), "1000");
    EXPECT_EQ(grid.CodeText(1), "4000");
    EXPECT_EQ(grid.CodeText(ns + 1), "1100");
    EXPECT_EQ(grid.ItemText(1), lists.clSalesCategory.GetDescription(0));
    // The low byte of these values is red: 0x000080 is red 128 with no green or blue, which the
    // cell attributes below return as QColor(128, 0, 0).
    EXPECT_EQ(grid.GroupColor(1), 0x000080);
    EXPECT_EQ(grid.GroupColor(ns + 1), 0x800080);
    // A site may have no special accounts, and then the third group has no first row to look at.
    if (nm > 0) {
        EXPECT_EQ(grid.TypeText(ns + nt + 1), "Miscellaneous Codes");
        EXPECT_EQ(grid.GroupColor(ns + nt + 1), 0x008080);
        EXPECT_EQ(grid.KeyOfRow(ns + nt + 1), "2000");
    }
    moxCellAttributes attributes;
    grid.OnGetCellAttributes(grid, 1, 0, attributes);
    EXPECT_EQ(attributes.color, QColor(128, 0, 0)) << "maroon, converted from the site's colour value";
    EXPECT_EQ(attributes.fontColor, QColor(Qt::white));

    // A code typed into the grid goes into the map; the export being off hides the tab only.
    EXPECT_EQ(form.Pages->isTabVisible(form.Pages->indexOf(form.tsInterfaceAccounts)), false);
    form.AutoARExport->setChecked(true);
    EXPECT_TRUE(form.Pages->isTabVisible(form.Pages->indexOf(form.tsInterfaceAccounts)));
    form.AutoARExport->setChecked(false);
    // Focus and key strokes need a visible page, yet the export has to stay off for the save, so
    // the tab is shown by hand without touching the check box.
    form.Pages->setTabVisible(form.Pages->indexOf(form.tsInterfaceAccounts), true);
    form.Pages->setCurrentWidget(form.tsInterfaceAccounts);
    grid.setFocus();
    // Row 2 is the second sales category, index 1, so its code goes under key 1.
    grid.SetActiveCell(2, 2);
    ASSERT_TRUE(grid.StartEditingState());
    ASSERT_NE(grid.mgcCode->Editor(), nullptr);
    QTest::keyClicks(grid.mgcCode->Editor(), "4010");
    ASSERT_TRUE(grid.StopEditingState(true));
    EXPECT_EQ(form.AccountMap().Value("1"), "4010");
    form.Pages->setTabVisible(form.Pages->indexOf(form.tsInterfaceAccounts), false);
    // The map is saved although the export is off and the tab hidden again.
    ASSERT_TRUE(form.SaveAndClose());
    TAccountMap saved;
    saved.Load(TAccountMap::PathIn(m_dir.path()));
    EXPECT_EQ(saved.Value("1"), "4010");
    EXPECT_EQ(saved.Value("7777"), "kept");
    EXPECT_EQ(saved.Value("0"), "4000");
}

TEST_F(ConfigureWindowTest, TheCountersGridHidesTheProgramsOwnAndRefusesANumberInUse)
{
    SetCounter("TRANSACTION number", 900);
    SetCounter("Customer Number", 20);
    SetCounter("Order Number", 5);
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    // Customer number 19 is put into the table without a draw, so 19 is in use while the counter
    // stands at 20.
    clients.Open();
    clients.Append();
    clients.FieldByName("Customer Number").SetAsInteger(19);
    clients.FieldByName("Transaction Number").SetAsInteger(77);
    clients.Post();

    TConfigureForm& form = OpenForm();
    TSequenceNumbersGrid& grid = *form.grdCounters;
    // The result -1 means that no row shows the counter, though it was set to 900 above.
    EXPECT_EQ(grid.RowOf("Transaction Number"), -1);
    const int row = grid.RowOf("Customer Number");
    ASSERT_GT(row, 0);
    EXPECT_GT(grid.RowOf("Order Number"), 0);
    form.Pages->setCurrentWidget(form.tsSequenceNumbers);
    grid.setFocus();
    // Selecting all first makes the typed digits replace the old value instead of being added to
    // it. An ASSERT in here leaves only the lambda, so the test goes on after a failed call.
    // Stopping the edit with true commits the cell, which triggers the check and the write.
    const auto type = [&](const char* text) {
        grid.SetActiveCell(row, 1);
        ASSERT_TRUE(grid.StartEditingState());
        QWidget* editor = grid.mgcValue->Editor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        grid.StopEditingState(true);
    };
    vui::ScriptedMessageBoxes boxes;
    // 10 is not above the highest number in use, 19, so the commit shows one box and puts 20 back.
    type("10");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.Shown()[0].Text.contains("numbers up to 19 are in use")) << boxes.Shown()[0].Text.toStdString();
    // Counter rows start at 1 in the grid while Value counts from 0, hence row - 1.
    EXPECT_EQ(grid.Value(row - 1), 20) << "the row's value again";
    type("25");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(grid.Value(row - 1), 25);
    vdb::Table counters(Db(), QStringLiteral("Counters.DB"));
    counters.Open();
    ASSERT_TRUE(counters.Locate("Name", QStringLiteral("Customer Number"), {.caseInsensitive = true}));
    EXPECT_EQ(counters.FieldByName("Value").AsInteger(), 25) << "written at once, before Close";
}

TEST_F(ConfigureWindowTest, ASettingsFileAskingForTheDesktopMailProgramShowsTheNotice)
{
    // The other e-mail keys are filled in so that the type is what disables the controls; with the
    // type switched to index 0 the test button becomes usable.
    SetFileKey("EMail", "Type", "1");
    SetFileKey("EMail", "Enabled", "1");
    SetFileKey("EMail", "SMTP Host Name", "mail.example.org");
    SetFileKey("EMail", "Default From Address", "office@example.org");
    // SetUp loaded the settings before these keys were changed, so they have to be loaded again
    // before the window opens.
    VelmoraGlobals::Instance().LoadSettings();
    TConfigureForm& form = OpenForm();
    // isVisible is false for a widget on a page that is not current, whatever its own state.
    form.Pages->setCurrentWidget(form.tsEMail);
    EXPECT_TRUE(form.lblEMailTypeNotice->isVisible());
    EXPECT_FALSE(form.SMTPHost->isEnabled());
    EXPECT_FALSE(form.btnSMTPTest->isEnabled()) << "no test through a program that does not exist";
    form.EMailType->setCurrentIndex(0);
    EXPECT_FALSE(form.lblEMailTypeNotice->isVisible());
    EXPECT_TRUE(form.btnSMTPTest->isEnabled());
}

TEST_F(ConfigureWindowTest, EveryTabFitsTheSmallestScreenAndDraws)
{
    // Turns the accounts tab on, which is hidden while the export is off, so the loop covers it
    // too.
    SetFileKey("Import/Export", "Export AR Auto Run", "1");
    VelmoraGlobals::Instance().LoadSettings();
    TConfigureForm& form = OpenForm();
    EXPECT_LE(form.frameGeometry().width(), 1366);
    EXPECT_LE(form.frameGeometry().height(), 768);
    for (int tab = 0; tab < form.Pages->count(); ++tab) {
        SCOPED_TRACE(form.Pages->tabText(tab).toStdString());
        form.Pages->setCurrentIndex(tab);
        const QImage shot = vtest::SaveWindowShot(form, "configure-" + form.Pages->widget(tab)->objectName());
        EXPECT_FALSE(shot.isNull());
        // A page lower than its minimum size hint would squeeze or cut off its controls.
        EXPECT_LE(form.Pages->currentWidget()->minimumSizeHint().height(), form.Pages->currentWidget()->height());
    }
}

TEST_F(ConfigureWindowTest, ACounterDrawnMeanwhileShowsItsNewValueAndSaysSo)
{
    SetCounter("Order Number", 30);
    TConfigureForm& form = OpenForm();
    TSequenceNumbersGrid& grid = *form.grdCounters;
    const int row = grid.RowOf("Order Number");
    ASSERT_GT(row, 0);
    // The draw moves the stored counter to 31 while the grid still holds the 30 it read on
    // opening.
    EXPECT_EQ(NextSequenceValue(Db(), "Order Number"), 30) << "another program's draw";
    form.Pages->setCurrentWidget(form.tsSequenceNumbers);
    grid.SetActiveCell(row, 1);
    ASSERT_TRUE(grid.StartEditingState());
    QTest::keyClick(grid.mgcValue->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(grid.mgcValue->Editor(), "29");
    // Set up before the edit stops, because the commit compares the 30 seen with the stored 31 and
    // reports the difference in a box.
    vui::ScriptedMessageBoxes boxes;
    grid.StopEditingState(true);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.LastText().contains("the next number is now 31")) << boxes.LastText().toStdString();
    EXPECT_EQ(grid.Value(row - 1), 31);
    EXPECT_EQ(NextSequenceValue(Db(), "Order Number"), 31) << "30 is not handed out again";
}

TEST_F(ConfigureWindowTest, TheExternalIdStepAsksWithTheCountAndDoesNothingWithoutAFormat)
{
    // Client 1 has a foreign id and client 2 already has its own number, so the question below has
    // to count 1 client.
    for (int number : {1, 2}) {
        vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Append();
        clients.FieldByName("Customer Number").SetAsInteger(number);
        clients.FieldByName("Transaction Number").SetAsInteger(100 + number);
        clients.FieldByName("External Customer Id").SetAsString(number == 1 ? "X-1" : "2");
        clients.Post();
    }
    TConfigureForm& form = OpenForm();
    EXPECT_FALSE(form.btnSetExternalIds->isEnabled()) << "only with the import on start-up";
    form.AutoClientImport->setChecked(true);
    ASSERT_TRUE(form.btnSetExternalIds->isEnabled());
    vui::ScriptedMessageBoxes boxes;
    // Index -1 leaves the list without a selection, so the step stops before it asks or changes
    // anything.
    form.ClientImportFormat->setCurrentIndex(-1);
    form.btnSetExternalIds->click();
    EXPECT_TRUE(boxes.Shown().empty()) << "no format, no question";

    form.ClientImportFormat->setCurrentIndex(0);
    boxes.Answer(vui::ModalResult::No);
    form.btnSetExternalIds->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(boxes.LastText().startsWith("The link to TALLIS 2000 is maintained through the External Client Id"));
    EXPECT_TRUE(boxes.LastText().contains("1 client(s) now have another External Client Id."));
    boxes.Answer(vui::ModalResult::Yes);
    form.btnSetExternalIds->click();
    EXPECT_EQ(boxes.Shown().size(), 2u) << "no further box when done";
    vdb::Table clients(Db(), QStringLiteral("ClientList.DB"));
    clients.Open();
    ASSERT_TRUE(clients.Locate("Customer Number", 1));
    EXPECT_EQ(clients.FieldByName("External Customer Id").AsString(), "1");
}

TEST_F(ConfigureWindowTest, AKeepDirectoryRefusedAtCloseIsClearedOnScreenAndInTheFile)
{
    TConfigureForm& form = OpenForm();
    form.AutoARExport->setChecked(true);
    form.ARExportKeepTrans->setChecked(true);
    // A path that does not exist, in a directory that does, so No is what prevents its creation.
    const QString missing = m_dir.filePath("transfers");
    form.ARExportKeepDir->setText(missing);
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::No);
    // Refusing the directory does not stop the window from closing; it turns keeping off and
    // saves.
    ASSERT_TRUE(form.SaveAndClose());
    EXPECT_EQ(boxes.LastText(), "Directory \"" + missing + "\" does not exist, create it?");
    EXPECT_FALSE(form.ARExportKeepTrans->isChecked());
    EXPECT_TRUE(form.ARExportKeepDir->text().isEmpty());
    // Empty text, not the helper's default, so the key is in the file without a value.
    EXPECT_EQ(FileKey("Import/Export", "AR Export Keep Directory"), "");
    EXPECT_EQ(FileKey("Import/Export", "AR Export Keep Transactions"), "0");
    EXPECT_EQ(FileKey("Import/Export", "Export AR Auto Run"), "1");
}

TEST_F(ConfigureWindowTest, HelpShowsTheTopicOfTheFocusedControlsPage)
{
    TConfigureForm& form = OpenForm();
    // Focus works only in an active window, and help finds its topic through the focused control.
    ASSERT_TRUE(vtest::ShowActive(form));
    struct Topic {
        QWidget* TConfigureForm::*page;
        QWidget* control;
        int topic;
    };
    for (const Topic& t : {Topic{&TConfigureForm::tsGeneral, form.PhoneNumber, 20},
                           Topic{&TConfigureForm::tsRecipes, form.defSpiceAllow, 70},
                           Topic{&TConfigureForm::tsEMail, form.SMTPHost, 10}}) {
        // The page comes first, as a control on a hidden page does not take the focus at once.
        form.Pages->setCurrentWidget(form.*(t.page));
        t.control->setFocus();
        // A new recorder for each pass, so one box is the expected count each time; the topic
        // number in its text tells which page was found.
        vui::ScriptedMessageBoxes boxes;
        ASSERT_TRUE(form.ToolBar->ClickButton(moxToolBarButtonTypes::tbbHelp));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.LastText(), QStringLiteral("There is no help for this topic (%1).").arg(t.topic));
    }
}
