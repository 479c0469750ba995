#include "tests/reporting/ReportWindowFixture.h"

#include "components/data/mxTypSupUser.h"
#include "components/editors/mxEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Session.h"
#include "platform/mail/SmtpAccounts.h"
#include "platform/mail/SmtpSend.h"
#include "platform/report/ExportDevices.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/windows/velEMailLogForm.h"
#include "reporting/windows/velRepEMailSendForm.h"
#include "reporting/windows/velSmtpSignInDialog.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SmtpTestServer.h"
#include "tests/support/WindowShot.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

using T = moxToolBarButtonTypes;
using vtest::SmtpTestServer;

// Holds a letter outside ASCII, so a sign-in succeeds only when client and server agree on how the
// password is encoded. The tests also search the log, boxes and failure messages for this text to
// show that it does not leak.
const QString Password = QStringLiteral("kitchen-Pässword-42");

class EMailReportTest : public vtest::ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // test the lines below would go on to use a module that may not have been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The settings are one process-wide object and tests change several of them, such as
        // UseSecurity, EMailEnabled and EMailType. Setting them here before each test keeps one
        // case from starting with another's values. SMTPPort is left to the tests that start a
        // server, as the port is known only then.
        VelmoraGlobals& globals = VelmoraGlobals::Instance();
        globals.EMailEnabled = true;
        globals.EMailType = 0;
        globals.DefaultFromAddress = QStringLiteral("office@caterer.example.org");
        globals.SMTPHostName = QStringLiteral("127.0.0.1");
        globals.SMTPSecurity = QStringLiteral("STARTTLS");
        globals.SMTPAuthentication = true;
        globals.UseSecurity = false;
        vmail::SmtpAccounts::SetSecretServiceAllowed(false);
        // Kept mail accounts must start out empty for a test that expects none to be found, so the
        // configuration directory is moved below the fixture's own directory until TearDown.
        m_config =
            std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toStdString());
        AddNote("Call the florist", "Roses for table 4", vbase::EncodeDate(2024, 5, 7), 7);
        AddNote("Deposit", "Second half due", vbase::EncodeDate(2024, 6, 1), 7);
        AddNote("Linen", "Ivory, 12 rounds", vbase::EncodeDate(2024, 6, 2), 7);
        // Three copies of the one-page "Note" report: a fixture of three pages.
        moxTable& layouts = m_module->ReportLayouts;
        // Edit works on the current row, so a failed Locate must end the setup here; otherwise the
        // copy count would be written to some other layout.
        ASSERT_TRUE(
            layouts.Locate(QStringLiteral("Report Class;Report Name"),
                           {vbase::Variant(QStringLiteral("Stick-On Notes")), vbase::Variant(QStringLiteral("Note"))}));
        layouts.Edit();
        layouts.FieldByName(QStringLiteral("Copies")).SetAsInteger(3);
        layouts.Post();
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that returned early, so each step has to work on a
        // half-built fixture. The hooks are static and their lambdas refer to locals of the
        // finished test; left installed, they would be called with dead references by a later
        // test.
        TmogGeneralReportForm::SetEMailFormRunner({});
        TRepEMailSend::SetFileChooser({});
        SetSmtpSignInPrompt({});
        vmail::SmtpSend::SetTestAuthority({});
        vmail::SmtpSend::SetTestTimeouts({});
        vrep::JpegDevice::SetTestWriteFault({});
        vmail::SmtpAccounts::SetSecretServiceAllowed(true);
        SetLoggedInUser({});
        // Ends the environment override while the fixture still stands, before the base class
        // takes down its own part.
        m_config.reset();
        ReportWindowTest::TearDown();
    }

    QString PrivateDirectory() const { return m_module->MainSession_1().PrivateDirectory(); }

    // E-mails the notes report "Note" from the report window and works the Send E-Mail form.
    void EMailNotes(const QString& prefix, const std::function<void(TRepEMailSend&)>& work)
    {
        vui::Form caller;
        caller.setObjectName("TViewNotesList");
        velRSIOStickOnNotes report(&caller, true);
        report.EMailPrefix = prefix;
        report.EMailToTNo = 7;
        report.EMailSubject = QStringLiteral("Your notes");
        TmogGeneralReportForm::SetEMailFormRunner([&](TRepEMailSend& form) {
            form.show();
            work(form);
            // An ASSERT failing inside work returns from that callback alone, so this close is
            // still reached. Tests that closed the form themselves come here with it hidden and no
            // send running, so no second question is raised.
            form.close();
        });
        RunInWindow(caller, report, [](TmogGeneralReportForm& window) {
            window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText("Note"));
            // Clicking a disabled button does nothing. Without this check work would never run,
            // and the expectations inside it would be silently passed over.
            ASSERT_TRUE(window.btnEMail->isEnabled());
            window.btnEMail->click();
        });
    }

    // Opens the table anew on each call, so the count takes in rows posted through other table
    // objects since the last call.
    int LogRows()
    {
        moxTable log(m_module->db(), QStringLiteral("EMailLog.db"));
        log.Open();
        return log.RecordCount();
    }

    // Adds one e-mail row for the owner. The row's own number is derived from the owner's, 7
    // giving 70, so a second call for the same owner would repeat it.
    void AddEMailPhone(int owner, const QString& address)
    {
        vdb::Table phones(m_module->db(), QStringLiteral("PhoneNumbers.DB"));
        phones.Open();
        phones.Append();
        phones.FieldByName("Transaction Number").SetAsInteger(owner * 10);
        phones.FieldByName("Owner Transaction Number").SetAsInteger(owner);
        // The type is stored as the position of its description in the code list, so it is looked
        // up instead of being written as a fixed number.
        phones.FieldByName("Phone Type").SetAsInteger(m_module->CodeLists().clPhoneTypes.IndexOfDescription("E-Mail"));
        phones.FieldByName("Phone Number").SetAsString(address);
        phones.Post();
    }

    // The run directories of page images left in the private directory.
    QStringList RunDirectories() const
    {
        return QDir(PrivateDirectory()).entryList({QStringLiteral("email-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<ScopedEnv> m_config;
};

// Every box answered only once done() holds, the events handled meanwhile as under a modal box.
class BoxesAnsweredWhen final : public vui::MessageBoxes {
public:
    // Installs itself and remembers the handler it displaced. The condition is called later, from
    // within Show, so anything it captures by reference must outlive this object.
    explicit BoxesAnsweredWhen(std::function<bool()> done)
        : m_done(std::move(done)), m_previous(vui::InstallMessageBoxes(this))
    {
    }
    // Puts the displaced handler back, which requires nested handlers to be destroyed in the
    // reverse order of their creation.
    ~BoxesAnsweredWhen() override { vui::InstallMessageBoxes(m_previous); }
    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        Texts << request.Text;
        EXPECT_TRUE(vtest::ProcessEventsUntil(m_done, 30000));
        // A box with just an OK button gets Ok and any other gets Yes, so a question such as "Stop
        // sending it?" is agreed to, but not before the condition holds.
        return request.Buttons == vui::MessageButtons::Ok ? vui::ModalResult::Ok : vui::ModalResult::Yes;
    }
    QStringList Texts;

private:
    std::function<bool()> m_done;
    vui::MessageBoxes* m_previous;
};

TEST_P(EMailReportTest, ThePagesOfOneRunAreAttachedInOrderFromADirectoryOfTheirOwnThatGoesWithTheForm)
{
    // Pages an earlier run left in the private directory are never attached.
    const QString stale = PrivateDirectory() + QStringLiteral("/Report Page 0001.JPG");
    // The temporary creates an empty file and closes it at the end of the statement, which is
    // enough for a name that a careless directory listing would pick up.
    QFile(stale).open(QIODevice::WriteOnly);
    QString runDirectory;
    QStringList attached;
    EMailNotes(QStringLiteral("../up/*?"), [&](TRepEMailSend& form) {
        attached = form.Attachments();
        ASSERT_FALSE(attached.isEmpty());
        runDirectory = QFileInfo(attached.first()).absolutePath();
        EXPECT_EQ(form.lstAttachments->item(0)->toolTip(), attached.first());
        form.edtTo->setText(QStringLiteral("client@example.org"));
        form.memComments->setPlainText(QStringLiteral("Here are your notes for the 7 May event."));
        vtest::SaveWindowShot(form, QStringLiteral("send-email"));
    });
    // A fatal check, because the loop below indexes entries 0 to 2.
    ASSERT_EQ(attached.size(), 3);
    for (int page = 0; page < 3; ++page) {
        // The number is padded to four digits and counts from one: page 0 gives "up Page 0001.JPG"
        // and page 2 gives "up Page 0003.JPG". Comparing by position checks the order as well as
        // the names.
        EXPECT_EQ(QFileInfo(attached.at(page)).fileName(),
                  QStringLiteral("up Page %1.JPG").arg(page + 1, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(QFileInfo(attached.at(page)).absolutePath(), runDirectory);
    }
    // Together with the next check this places the run directory strictly below the private one.
    // The trailing slash keeps a sibling whose name merely begins the same way from passing.
    EXPECT_TRUE(runDirectory.startsWith(PrivateDirectory() + QLatin1Char('/')));
    EXPECT_NE(runDirectory, QFileInfo(PrivateDirectory()).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(runDirectory));
    EXPECT_TRUE(QFileInfo::exists(stale));

    // With no prefix given the names fall back to "Report Page", the same stem as the stale file
    // above, so only the separate directory keeps the two apart.
    EMailNotes(QString(), [&](TRepEMailSend& form) {
        EXPECT_TRUE(QFileInfo(form.Attachments().value(0)).fileName().startsWith(QStringLiteral("Report Page ")));
    });
}

TEST_P(EMailReportTest, APageWriteFailingPartWayEndsTheRunWithItsErrorAndLeavesNothing)
{
    vui::ScriptedMessageBoxes boxes;
    QString firstPage;
    bool firstPageWritten = false;
    // The hook is asked about each page before its outcome is decided: an empty result lets the
    // write go on, and any text becomes the error. Page 1 passes and page 2 fails, so there is a
    // finished file to clean up.
    vrep::JpegDevice::SetTestWriteFault([&](const QString& fileName, int page) {
        if (page == 1) {
            firstPage = fileName;
            return QString();
        }
        // Looked up while page 2 is being written. It shows that page 1 had reached the disk,
        // without which the later check that its directory is gone would prove nothing.
        firstPageWritten = QFileInfo::exists(firstPage);
        return QStringLiteral("No space left on device");
    });
    bool formShown = false;
    EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend&) { formShown = true; });
    EXPECT_TRUE(firstPageWritten);
    EXPECT_FALSE(formShown);
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("Notes Page 0002.JPG"))) << boxes.LastText().toStdString();
    EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("No space left on device")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(firstPage).absolutePath()));
    EXPECT_TRUE(RunDirectories().isEmpty());
    EXPECT_EQ(LogRows(), 0);
}

// With site security off, the sender is the site's default address and may be edited, even when
// the user has an address. With it on, the user's address comes first and the field is locked; it
// stays locked when the site's address is used instead.
TEST_P(EMailReportTest, TheSenderFollowsSiteSecurity)
{
    const struct {
        bool security;
        const char* userAddress;
        const char* from;
        bool fixed;
    } cases[] = {
        {false, "anna@caterer.example.org", "office@caterer.example.org", false},
        {false, "", "office@caterer.example.org", false},
        {true, "anna@caterer.example.org", "anna@caterer.example.org", true},
        {true, "", "office@caterer.example.org", true},
    };
    {
        // The inner block closes this table before the loop opens its own on the same file.
        vdb::Table users(m_module->db(), QStringLiteral("UserList.DB"));
        users.Open();
        users.Append();
        users.FieldByName("Transaction Number").SetAsInteger(5);
        users.FieldByName("Username").SetAsString("ANNA");
        users.FieldByName("Name").SetAsString("Berg\\Anna");
        users.FieldByName("Can EMail").SetAsBoolean(true);
        users.Post();
    }
    // The transaction number ties the logged-in user to the row just added; the address under test
    // is read from that row, not from this record.
    SetLoggedInUser({.TransactionNumber = 5, .Username = "ANNA", .FullName = "Berg\\Anna", .Rights = {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.security) + " " + c.userAddress);
        VelmoraGlobals::Instance().UseSecurity = c.security;
        vdb::Table users(m_module->db(), QStringLiteral("UserList.DB"));
        users.Open();
        ASSERT_TRUE(users.Locate("Transaction Number", vbase::Variant(5)));
        users.Edit();
        users.FieldByName("EMail").SetAsString(QString::fromLatin1(c.userAddress));
        users.Post();
        // Checked twice per case: first the function that chooses the sender, then the form built
        // afterwards, which must show the same address and lock. The stored name "Berg\Anna" is
        // family name first, so the display name comes out as "Anna Berg", and it is left out when
        // security is off.
        const TEMailSender sender = EMailSenderFor(VelmoraGlobals::Instance(), CurrentEMailUser());
        EXPECT_EQ(sender.Address, QString::fromLatin1(c.from));
        EXPECT_EQ(sender.Fixed, c.fixed);
        EXPECT_EQ(sender.DisplayName, c.security ? QStringLiteral("Anna Berg") : QString());
        TRepEMailSend form;
        form.show();
        EXPECT_EQ(form.edtFrom->text(), QString::fromLatin1(c.from));
        EXPECT_EQ(form.edtFrom->isReadOnly(), c.fixed);
    }
}

TEST_P(EMailReportTest, TheFormFillsFocusesAndEnablesAsTheFieldsAre)
{
    // Owner 7 gets an address and owner 8 none, which decides both the contents of the To field
    // and where the focus starts.
    AddEMailPhone(7, QStringLiteral("client@example.org"));
    {
        TRepEMailSend form;
        form.EMailToTNo = 7;
        form.EMailSubject = QStringLiteral("Your notes");
        // Keyboard focus is reported only in an active window, so the form has to be activated,
        // not merely shown, before the focus checks.
        ASSERT_TRUE(vtest::ShowActive(form));
        EXPECT_EQ(form.edtTo->text(), QStringLiteral("client@example.org"));
        // The recipient is already filled in, so typing starts in the message. The form for owner
        // 8 further down starts in the To field instead.
        EXPECT_TRUE(form.memComments->hasFocus());
        EXPECT_TRUE(form.btnSend->isEnabled());
        EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        form.edtTo->setFocus();
        // Spell checking follows the focus: on for the message and the subject, off for an address
        // field.
        EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        form.edtSubject->setFocus();
        EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbSpell));
        form.edtTo->clear();
        EXPECT_FALSE(form.btnSend->isEnabled());
        EXPECT_EQ(form.edtTo->MsgState(), moxMessageStates::msError);
        form.edtSubject->clear(); // an empty subject is allowed
        form.edtTo->setText(QStringLiteral("a@example.org"));
        EXPECT_TRUE(form.btnSend->isEnabled());

        const QString extra = m_dir.filePath(QStringLiteral("menu.txt"));
        // The chooser returns the same path twice and the button is clicked twice, so the path is
        // offered four times and must be listed once. The file is never created, so listing it
        // does not depend on its being there.
        TRepEMailSend::SetFileChooser([&](QWidget*) { return QStringList{extra, extra}; });
        form.btnAdd->click();
        form.btnAdd->click();
        EXPECT_EQ(form.Attachments(), QStringList{extra});
        form.lstAttachments->setCurrentRow(0);
        form.btnRemove->click();
        EXPECT_TRUE(form.Attachments().isEmpty());
    }
    TRepEMailSend none;
    none.EMailToTNo = 8; // no "E-Mail" row
    ASSERT_TRUE(vtest::ShowActive(none));
    EXPECT_TRUE(none.edtTo->text().isEmpty());
    EXPECT_TRUE(none.edtTo->hasFocus());
    EXPECT_FALSE(none.btnSend->isEnabled());

    VelmoraGlobals::Instance().EMailType = 1; // the desktop mail program has no counterpart here
    TRepEMailSend desktop;
    desktop.EMailToTNo = 7;
    ASSERT_TRUE(vtest::ShowActive(desktop));
    // Owner 7 still has an address, the same one that enabled Send in the first form, so it is the
    // mail type that disables the button here.
    EXPECT_FALSE(desktop.btnSend->isEnabled());
    EXPECT_TRUE(desktop.StatusText().contains(QStringLiteral("direct SMTP")));
}

TEST_P(EMailReportTest, EachHandlerRefusesWithoutTheRight)
{
    vui::ScriptedMessageBoxes boxes;
    VelmoraGlobals::Instance().UseSecurity = true; // the logged-in user has no row, so no "Can EMail"
    TRepEMailSend form;
    form.EMailToTNo = 7;
    form.show();
    form.edtTo->setText(QStringLiteral("a@example.org"));
    // Calls the handler directly, since a disabled button would hide a missing check inside it.
    // The recipient is filled in, so the refusal comes from the missing right and not from an
    // incomplete form.
    form.SendClick();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("You do not have the right to send e-mail."));
    EXPECT_FALSE(form.Sending());

    // Security is turned off again so that the site-wide switch is the one reason left for the
    // refusal.
    VelmoraGlobals::Instance().UseSecurity = false;
    VelmoraGlobals::Instance().EMailEnabled = false;
    TmogGeneralReportForm window;
    window.EMailClick();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("E-mail is not enabled for this site."));
}

// Adds what a real TLS conversation needs. The certificates are made once per suite and shared;
// each test starts its own server from ServerOptions, so no connection state carries over.
class EMailSendTest : public EMailReportTest {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the directory, and the key files in it, are removed when the
        // suite ends. It must outlive every server, as the options refer to files inside it.
        s_certificateDir = new QTemporaryDir;
        s_certificates = vtest::TestCertificates::Make(s_certificateDir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_certificateDir;
        s_certificateDir = nullptr;
    }
    void SetUp() override
    {
        EMailReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Errors in making the certificates are stored by the suite setup and raised here, so each
        // test fails with the cause instead of a puzzling handshake error.
        ASSERT_TRUE(s_certificates.Error.isEmpty()) << s_certificates.Error.toStdString();
        // Repeated for each test, because the base TearDown clears the authority.
        vmail::SmtpSend::SetTestAuthority(s_certificates.Authority);
    }
    // Describes a server that accepts the message. Tests change single options in their own copy,
    // so a failure can be traced to that one change. The account equals the default sender
    // address, which is the account the sign-in prompt is given.
    SmtpTestServer::Options ServerOptions() const
    {
        SmtpTestServer::Options options;
        options.CertificateFile = s_certificates.ServerCertificate;
        options.KeyFile = s_certificates.Key;
        options.Account = QStringLiteral("office@caterer.example.org");
        options.Password = Password;
        return options;
    }
    static QTemporaryDir* s_certificateDir;
    static vtest::TestCertificates s_certificates;
};

QTemporaryDir* EMailSendTest::s_certificateDir = nullptr;
vtest::TestCertificates EMailSendTest::s_certificates;

TEST_P(EMailSendTest, AnAcceptedMessageIsLoggedAndARefusedPasswordIsAskedAgain)
{
    SmtpTestServer server(ServerOptions());
    VelmoraGlobals::Instance().SMTPPort = QString::number(server.Start());
    QStringList asked;
    SetSmtpSignInPrompt([&](QWidget*, const QString&, const QString& account, bool refused) {
        asked << (refused ? QStringLiteral("again ") : QStringLiteral("first ")) + account;
        // The first prompt has refused false and returns a wrong password; the server turns it
        // down, and the second prompt has refused true and returns the right one. The final true
        // asks for the password to be kept, which the last check of this test relies on.
        return TSmtpSignIn{{account, refused ? Password : QStringLiteral("wrong")}, true};
    });
    vui::ScriptedMessageBoxes boxes;
    QStringList statuses;
    EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend& form) {
        form.edtTo->setText(QStringLiteral("a@example.org; b@example.org"));
        form.memComments->setPlainText(QStringLiteral("Grüße"));
        form.SendClick();
        // Waits for a status text as well as the end of sending, so the wait cannot finish before
        // the send has reported a result.
        ASSERT_TRUE(
            vtest::ProcessEventsUntil([&] { return !form.Sending() && form.StatusText() != QString(); }, 30000));
        statuses << form.StatusText();
    });
    EXPECT_EQ(asked, (QStringList{"first office@caterer.example.org", "again office@caterer.example.org"}));
    EXPECT_EQ(statuses, QStringList{"TRANSMISSION COMPLETED"});
    // Two recipients share one message, and it carries the three page images.
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(vtest::ParsedMail::Parse(server.Messages().first().Data).Attachments.size(), 3);
    moxTable log(m_module->db(), QStringLiteral("EMailLog.db"));
    log.Open();
    ASSERT_EQ(log.RecordCount(), 1);
    log.First();
    EXPECT_EQ(log.FieldByName("To").AsString(), QStringLiteral("a@example.org; b@example.org"));
    EXPECT_EQ(log.FieldByName("From").AsString(), QStringLiteral("office@caterer.example.org"));
    // The log stores one attachment per line, so three pages make three parts when split.
    EXPECT_EQ(log.FieldByName("Attachments").AsString().split('\n').size(), 3);
    for (const char* field : {"From", "To", "Subject", "Attachments", "Comments"})
        EXPECT_FALSE(log.FieldByName(field).AsString().contains(Password));
    for (const auto& box : boxes.Shown())
        EXPECT_FALSE(box.Text.contains(Password));
    // Kept as asked: only the user can read it, and the next send asks nothing.
    EXPECT_EQ(vmail::SmtpAccounts().Find(QStringLiteral("127.0.0.1"))->Password, Password);
}

TEST_P(EMailSendTest, AFailureLogsNothingAndNamesTheStep)
{
    // Each case alters one server option and names the step that must fail and a part of the
    // server's reply. Two recipients are used below, so the first case also shows that one refused
    // address stops delivery to the other.
    const struct {
        const char* name;
        std::function<void(SmtpTestServer::Options&)> setUp;
        const char* step;
        const char* answer; // part of the failure message
        bool silent = false;
    } cases[] = {
        {"recipient refused", [](auto& o) { o.RefusedRecipient = QStringLiteral("b@example.org"); }, "send", "550"},
        {"data refused", [](auto& o) { o.RefuseData = true; }, "send", "554"},
        {"untrusted certificate", [](auto& o) { o.CertificateFile = s_certificates.SelfSignedCertificate; }, "greeting",
         ""},
        {"no STARTTLS offered", [](auto& o) { o.OfferStartTls = false; }, "greeting", ""},
        {"server stops answering", [](auto& o) { o.SilentAfterGreeting = true; }, "greeting", "", true},
    };
    SetSmtpSignInPrompt([&](QWidget*, const QString&, const QString& account, bool) {
        // The false leaves the password unkept, so the check at the end of each case can expect to
        // find no account, and no case can sign in with a password from an earlier one.
        return TSmtpSignIn{{account, Password}, false};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options options = ServerOptions();
        c.setUp(options);
        SmtpTestServer server(options);
        VelmoraGlobals::Instance().SMTPPort = QString::number(server.Start());
        // Only the silent server waits out a time-out, shortened; the others answer at once.
        vmail::SmtpSend::SetTestTimeouts(c.silent ? vmail::SmtpTimeouts{.Step = std::chrono::milliseconds(300),
                                                                        .Data = std::chrono::milliseconds(300)}
                                                  : vmail::SmtpTimeouts{});
        vui::ScriptedMessageBoxes boxes;
        QString status;
        EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend& form) {
            form.edtTo->setText(QStringLiteral("a@example.org; b@example.org"));
            form.SendClick();
            ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.Sending(); }, 30000));
            status = form.StatusText();
        });
        EXPECT_EQ(status, QStringLiteral("ERRORS, TRANSMISSION FAILURE"));
        const QString failure = boxes.LastText();
        EXPECT_TRUE(failure.startsWith(QStringLiteral("The %1 step failed").arg(QLatin1String(c.step))))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QLatin1String(c.answer))) << failure.toStdString();
        EXPECT_FALSE(failure.contains(Password));
        EXPECT_TRUE(server.Messages().isEmpty());
        // The cases share one log table, so zero here also covers the cases already run.
        EXPECT_EQ(LogRows(), 0);
        EXPECT_FALSE(vmail::SmtpAccounts().Find(QStringLiteral("127.0.0.1")).has_value());
    }
}

TEST_P(EMailSendTest, StoppingASendClosesTheFormWithNothingLogged)
{
    SmtpTestServer::Options options = ServerOptions();
    // A server that falls silent keeps the send in progress for as long as the test needs to close
    // the form twice.
    options.SilentAfterGreeting = true;
    SmtpTestServer server(options);
    VelmoraGlobals::Instance().SMTPPort = QString::number(server.Start());
    SetSmtpSignInPrompt([&](QWidget*, const QString&, const QString& account, bool) {
        return TSmtpSignIn{{account, Password}, false};
    });
    vui::ScriptedMessageBoxes boxes;
    // Answers are used in order: the first close is declined and the second is agreed to.
    boxes.Answer(vui::ModalResult::No);
    boxes.Answer(vui::ModalResult::Yes);
    QString runDirectory;
    EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend& form) {
        runDirectory = QFileInfo(form.Attachments().value(0)).absolutePath();
        form.edtTo->setText(QStringLiteral("a@example.org"));
        form.SendClick();
        // Closing only after the server has received a command makes sure the stop reaches a
        // conversation under way and not one still connecting.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !server.Commands().isEmpty(); }, 30000));
        form.close(); // "No": the send goes on
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.Sending());
        form.close(); // "Yes": stopped, and the form goes
        // Agreeing does not hide the form at once; it goes after the running send has ended, so
        // events must be handled until then.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.isVisible(); }, 30000));
        EXPECT_FALSE(form.Sending());
        EXPECT_EQ(form.StatusText(), QStringLiteral("ERRORS, TRANSMISSION FAILURE"));
    });
    ASSERT_EQ(boxes.Shown().size(), 2u); // the two questions; a stop is no failure to report
    EXPECT_EQ(boxes.Shown().at(0).Text, QStringLiteral("The message is being sent. Stop sending it?"));
    EXPECT_TRUE(server.Messages().isEmpty());
    EXPECT_EQ(LogRows(), 0);
    // An empty path would pass the next check without proving anything about the clean-up.
    EXPECT_FALSE(runDirectory.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(runDirectory));
}

// Covers both orders of a race. In the first case the data is already acknowledged when the user
// agrees to stop; in the second the send finishes by itself while the question is up. The message
// has been delivered either way, so both must report completion and write one log row.
TEST_P(EMailSendTest, ASendEndingAsTheFormClosesIsLoggedOnceAndTheFormGoes)
{
    SetSmtpSignInPrompt([&](QWidget*, const QString&, const QString& account, bool) {
        return TSmtpSignIn{{account, Password}, false};
    });
    const struct {
        const char* name;
        bool whileAsking; // the send ends while "Stop sending it?" is up
    } cases[] = {{"closed once the data was acknowledged", false}, {"ended while the question was up", true}};
    int logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options options = ServerOptions();
        // Left without its goodbye, the client waits after the acknowledged data: the close comes
        // while it waits, whatever the machine's speed.
        options.SilentAtQuit = !c.whileAsking;
        // The unanswered QUIT is given up after this; every other step is answered at once.
        vmail::SmtpSend::SetTestTimeouts(c.whileAsking ? vmail::SmtpTimeouts{}
                                                       : vmail::SmtpTimeouts{.Step = std::chrono::milliseconds(2000),
                                                                             .Data = std::chrono::milliseconds(2000)});
        SmtpTestServer server(options);
        VelmoraGlobals::Instance().SMTPPort = QString::number(server.Start());
        // Filled in later, inside the callback. The condition below captures the pointer by
        // reference and tests it for null, so it can be built first; it is followed only while the
        // form is alive.
        TRepEMailSend* sending = nullptr;
        BoxesAnsweredWhen boxes([&] { return !c.whileAsking || (sending && !sending->Sending()); });
        QString runDirectory;
        EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend& form) {
            sending = &form;
            runDirectory = QFileInfo(form.Attachments().value(0)).absolutePath();
            form.edtTo->setText(QStringLiteral("a@example.org"));
            form.SendClick();
            // QUIT follows the client's reading of the server's acknowledgement of the data.
            ASSERT_TRUE(vtest::ProcessEventsUntil(
                [&] { return c.whileAsking ? form.Sending() : server.Commands().contains(QStringLiteral("QUIT")); },
                30000));
            form.close();
            ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.isVisible(); }, 30000));
            EXPECT_FALSE(form.Sending());
            EXPECT_EQ(form.StatusText(), QStringLiteral("TRANSMISSION COMPLETED"));
        });
        EXPECT_EQ(boxes.Texts, QStringList{"The message is being sent. Stop sending it?"});
        EXPECT_EQ(server.Messages().size(), 1);
        // The log is shared by both cases, so the expected count grows from 1 to 2. A send logged
        // twice would show as one row too many.
        EXPECT_EQ(LogRows(), ++logged);
        EXPECT_FALSE(QFileInfo::exists(runDirectory));
    }
}

TEST_P(EMailSendTest, ACancelledSignInSendsNothingAndAKeptPasswordIsNotAskedFor)
{
    SmtpTestServer server(ServerOptions());
    VelmoraGlobals::Instance().SMTPPort = QString::number(server.Start());
    int asked = 0;
    SetSmtpSignInPrompt([&](QWidget*, const QString&, const QString&, bool) -> std::optional<TSmtpSignIn> {
        ++asked;
        // An empty result stands for a cancelled prompt.
        return std::nullopt;
    });
    vui::ScriptedMessageBoxes boxes;
    EMailNotes(QStringLiteral("Notes"), [&](TRepEMailSend& form) {
        form.edtTo->setText(QStringLiteral("a@example.org"));
        form.SendClick();
        // Checked without handling events: the prompt is answered within SendClick, so a cancelled
        // sign-in must leave the form ready to send again as soon as the call returns.
        EXPECT_FALSE(form.Sending());
        EXPECT_TRUE(form.btnSend->isEnabled());
        EXPECT_EQ(asked, 1);

        vmail::SmtpAccounts().Keep(QStringLiteral("127.0.0.1"),
                                   {QStringLiteral("office@caterer.example.org"), Password});
        form.SendClick();
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return !form.Sending(); }, 30000));
        EXPECT_EQ(form.StatusText(), QStringLiteral("TRANSMISSION COMPLETED"));
    });
    EXPECT_EQ(asked, 1);
    // The cancelled try never reached authentication, so the single attempt belongs to the second
    // send, which used the kept password.
    EXPECT_EQ(server.AuthAttempts(), 1);
    EXPECT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(LogRows(), 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_P(EMailReportTest, TheLogListsSentMessagesNewestFirstAndRefreshesOnEveryShow)
{
    moxTable log(m_module->db(), QStringLiteral("EMailLog.db"));
    log.Open();
    LogSentEMail(log, "a@x.org", "b@x.org", "First", {}, {});
    TEMailLog window;
    window.show();
    EXPECT_EQ(window.Log->RecordCount(), 1);
    window.hide();
    // Moves the test clock so that the two entries carry different times, as their order depends
    // on it. The window is hidden meanwhile, so the second row can appear only if showing it again
    // rereads the table.
    m_clock.SetNow(vbase::EncodeDateTime(QDate(2024, 5, 7), QTime(9, 30)));
    LogSentEMail(log, "a@x.org", "c@x.org", "Second", {}, {});
    window.show();
    ASSERT_EQ(window.Log->RecordCount(), 2);
    window.Log->First();
    EXPECT_EQ(window.Log->FieldByName("Subject").AsString(), QStringLiteral("Second"));
    window.resize(1000, 400);
    vtest::SaveWindowShot(window, QStringLiteral("email-log"));

    TSmtpSignInDialog prompt(QStringLiteral("mail.example.org"), QStringLiteral("office@caterer.example.org"), true);
    prompt.edtPassword->setText(Password);
    prompt.show();
    vtest::SaveWindowShot(prompt, QStringLiteral("smtp-sign-in"));
    EXPECT_EQ(prompt.edtPassword->echoMode(), QLineEdit::Password);
}

TEST_P(EMailReportTest, TheLogKeepsEachUsersColumnWidths)
{
    {
        TEMailLog window;
        window.show();
        // The width is saved by the time the window is hidden and read by a new window object, so
        // it must have gone through storage. 321 is odd enough not to be mistaken for a default.
        window.LogGrid->SetColWidth(3, 321);
        window.hide();
    }
    TEMailLog again;
    again.show();
    EXPECT_EQ(again.LogGrid->ColWidth(3), 321);
    again.hide();
    // Given back after: the user is the process's, and the next case must start as the first user.
    const QString firstUser = CurrentUserName();
    // Switched before the next window is built, so that window looks up the widths of another user
    // and must not find 321.
    SetCurrentUserName(QStringLiteral("BORIS"));
    {
        TEMailLog other;
        other.show();
        EXPECT_NE(other.LogGrid->ColWidth(3), 321);
        other.hide();
    }
    SetCurrentUserName(firstUser);
}

INSTANTIATE_TEST_SUITE_P(Storages, EMailReportTest, vtest::Storages(), vtest::CaseName());
// Tests written for the base fixture are not inherited by the derived one, so each suite needs its
// own instantiation to run on every storage.
INSTANTIATE_TEST_SUITE_P(Storages, EMailSendTest, vtest::Storages(), vtest::CaseName());

} // namespace
