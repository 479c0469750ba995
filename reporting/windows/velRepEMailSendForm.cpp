/*
 * Lets the user complete a report e-mail, sends it over SMTP and logs it once the server has
 * accepted it. FirstShow fills the fields and the attachment list, SendClick checks them and
 * obtains credentials, and StartSend builds the message and starts an SmtpSend, whose signals lead
 * to StepStarted and SendFinished. A non-null m_send means that a send is running; the close
 * query, the Send button and SendClick depend on that. SendFinished drops m_send, writes the log
 * and then closes the form, asks again for a refused password or shows the failure.
 */
#include "reporting/windows/velRepEMailSendForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpAccounts.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/windows/velSmtpSignInDialog.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

// Numbers of messages in clErrorsAndWarnings: From and To share one error, while Subject has a
// warning.
constexpr int FromToMessage = 5;
constexpr int SubjectMessage = 8;
// Limit for the growing row of dots. "Sending . . ." has 13 characters and gains 2 per tick, so it
// reaches 91 after 39 ticks and the 40th puts the plain status back.
constexpr int MaxStatusLength = 90;
const QString Completed = QStringLiteral("TRANSMISSION COMPLETED");
const QString Failed = QStringLiteral("ERRORS, TRANSMISSION FAILURE");

// One chooser is shared by all forms of this class. It is empty until SetFileChooser fills it, and
// AddClick takes an empty one to mean the normal file dialog.
TRepEMailSend::FileChooser& AttachmentChooser()
{
    static TRepEMailSend::FileChooser chooser;
    return chooser;
}

// Greeting and Authentication share one text, and Close leaves the switch to reach the final text,
// which also serves a step value without a case.
QString StepStatus(vmail::SmtpStep step)
{
    switch (step) {
    case vmail::SmtpStep::Connect: return QStringLiteral("Connecting . . .");
    case vmail::SmtpStep::Greeting:
    case vmail::SmtpStep::Authentication: return QStringLiteral("Attaching . . .");
    case vmail::SmtpStep::Send: return QStringLiteral("Sending . . .");
    case vmail::SmtpStep::Quit: return QStringLiteral("Detaching . . .");
    case vmail::SmtpStep::Close: break;
    }
    return QStringLiteral("Completing . . .");
}

} // namespace

void TRepEMailSend::SetFileChooser(FileChooser chooser)
{
    AttachmentChooser() = std::move(chooser);
}

// Builds the controls and connections but reads no record yet: the caller sets EMailToTNo,
// EMailSubject and EMailFiles after construction, and FirstShow uses them.
TRepEMailSend::TRepEMailSend(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("RepEMailSend"));
    setWindowTitle(QStringLiteral("Send E-Mail"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    SetHelpContext(this, HelpContext);
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbClose, T::tbbStatus});
    ToolBar->OnClose = [this](moxToolBar&) { close(); };

    moxCodeList* messages = &module.CodeLists().clErrorsAndWarnings;
    // A message number of 0 means that the edit gets no message of that kind, so From and To have
    // no warning and Subject has no error.
    const auto makeEdit = [&](const char* name, int error, int warning) {
        auto* edit = new moxEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetMsgTable(messages);
        if (error)
            edit->SetMsgError(error);
        if (warning)
            edit->SetMsgWarn(warning);
        return edit;
    };
    edtFrom = makeEdit("edtFrom", FromToMessage, 0);
    edtTo = makeEdit("edtTo", FromToMessage, 0);
    edtSubject = makeEdit("edtSubject", 0, SubjectMessage);
    memComments = new moxFormattedText(this);
    memComments->setObjectName(QStringLiteral("memComments"));
    memComments->setTabChangesFocus(true);
    lstAttachments = new QListWidget(this);
    lstAttachments->setObjectName(QStringLiteral("lstAttachments"));
    btnSend = new QPushButton(QStringLiteral("&Send"), this);
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    StatusBar = new QLabel(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFrameShape(QFrame::StyledPanel);

    auto* grid = new QGridLayout;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* caption = new QLabel(QString::fromLatin1(text), this);
        caption->setBuddy(buddy);
        return caption;
    };
    grid->addWidget(label("&From", edtFrom), 0, 0);
    grid->addWidget(edtFrom, 0, 1, 1, 2);
    grid->addWidget(label("&To", edtTo), 1, 0);
    grid->addWidget(edtTo, 1, 1, 1, 2);
    grid->addWidget(label("S&ubject", edtSubject), 2, 0);
    grid->addWidget(edtSubject, 2, 1, 1, 2);
    grid->addWidget(label("&Comments", memComments), 3, 0, Qt::AlignTop);
    grid->addWidget(memComments, 3, 1, 1, 2);
    grid->addWidget(label("Attac&hments", lstAttachments), 4, 0, Qt::AlignTop);
    // The list spans rows 4 to 6 so that Add, Remove and Send can stand beside it, one in each
    // row.
    grid->addWidget(lstAttachments, 4, 1, 3, 1);
    grid->addWidget(btnAdd, 4, 2);
    grid->addWidget(btnRemove, 5, 2, Qt::AlignTop);
    grid->addWidget(btnSend, 6, 2, Qt::AlignBottom);
    grid->setRowStretch(3, 2);
    grid->setRowStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 4, 8, 4);
    body->addLayout(grid);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar);
    setFixedSize(560, 460);

    // Only constructed here; FirstShow opens it, where a failure can be shown without stopping the
    // form from being built.
    EMailLog = std::make_unique<moxTable>(module.db(), QStringLiteral("EMailLog.db"));
    m_dots = new QTimer(this);
    m_dots->setInterval(1000);
    // The dots are added to the label alone. m_status keeps the text without them, so an overlong
    // line can start again from it.
    connect(m_dots, &QTimer::timeout, this, [this] {
        const QString shown = StatusBar->text();
        StatusBar->setText(shown.size() > MaxStatusLength ? m_status : shown + QStringLiteral(" ."));
    });

    // textChanged also fires when code sets the text, so the field marks and the Send button
    // follow FirstShow as well as typing.
    connect(edtFrom, &QLineEdit::textChanged, this, [this] { CheckFields(); });
    connect(edtTo, &QLineEdit::textChanged, this, [this] { CheckFields(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { SendClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    ToolBar->OfferSpellCheck({edtSubject, memComments});
    OnShow = [this] { FirstShow(); };
    // Closing while a send runs takes two stages: this close is refused, the send is cancelled,
    // and SendFinished closes the form later.
    OnCloseQuery = [this](bool& canClose) {
        if (!Sending())
            return;
        canClose = false;
        if (!vui::Confirm(QStringLiteral("The message is being sent. Stop sending it?"), vui::MessageButtons::YesNo))
            return;
        // The send may have ended while the question was up.
        if (!Sending()) {
            canClose = true;
            return;
        }
        // Set before Cancel, so that SendFinished finds the flag even if the end is signalled
        // during that call.
        m_closeAfterSend = true;
        m_send->Cancel();
    };
    ToolBar->Loaded();
}

// Defined here because the header only forward declares moxTable, and unique_ptr needs the
// complete type to delete it.
TRepEMailSend::~TRepEMailSend() = default;

void TRepEMailSend::FirstShow()
{
    // Showing the form again must not overwrite what the user typed or add the report's files
    // back.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, nullptr);
    const VelmoraGlobals& globals = VelmoraGlobals::Instance();
    // The three steps depend on one another's success: if the log cannot be opened, recipient and
    // sender are not looked up either. The form still comes up, and the user can type the
    // addresses.
    try {
        EMailLog->Open();
        edtTo->setText(DefaultRecipient(EMailToTNo));
        m_sender = EMailSenderFor(globals, CurrentEMailUser());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Error: "));
    }
    edtSubject->setText(EMailSubject);
    edtFrom->setText(m_sender.Address);
    // A fixed sender cannot be edited, and the send code then takes the address from m_sender
    // instead of the field.
    edtFrom->setReadOnly(m_sender.Fixed);
    if (m_sender.Fixed)
        edtFrom->setToolTip(QStringLiteral("With site security on, messages go out from your own address."));
    for (const QString& file : EMailFiles) {
        if (!file.isEmpty())
            AddAttachment(file);
    }
    if (globals.EMailType != 0) {
        SetStatus(QStringLiteral("Sending through a desktop mail program is not available on Linux; the "
                                 "configuration program can switch e-mail to direct SMTP."));
    }
    // Focus goes to the first empty field in the order From, To, Subject, or to the comments when
    // these three are filled.
    QWidget* first = edtFrom->text().isEmpty()      ? static_cast<QWidget*>(edtFrom)
                     : edtTo->text().isEmpty()      ? static_cast<QWidget*>(edtTo)
                     : edtSubject->text().isEmpty() ? static_cast<QWidget*>(edtSubject)
                                                    : static_cast<QWidget*>(memComments);
    first->setFocus(Qt::OtherFocusReason);
    // Needed although the edits are connected: setting an empty text in an empty edit emits no
    // textChanged, and the marks would be missing.
    CheckFields();
}

// From and To are required and block sending; an empty subject only gets a warning. Blanks alone
// count as empty. Because Sending() is part of the condition, typing during a send cannot enable
// the button again.
void TRepEMailSend::CheckFields()
{
    edtFrom->SetMsgState(edtFrom->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    edtTo->SetMsgState(edtTo->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    edtSubject->SetMsgState(edtSubject->text().trimmed().isEmpty() ? S::msWarn : S::msNormal);
    btnSend->setEnabled(!Sending() && VelmoraGlobals::Instance().EMailType == 0 &&
                        !edtFrom->text().trimmed().isEmpty() && !edtTo->text().trimmed().isEmpty());
}

// Status changes must go through here: text written to the label directly would be lost when the
// dots timer restores m_status.
void TRepEMailSend::SetStatus(const QString& text)
{
    m_status = text;
    StatusBar->setText(text);
}

QString TRepEMailSend::StatusText() const
{
    return StatusBar->text();
}

// The full paths come from the items' user data, since the visible text is just the file name.
QStringList TRepEMailSend::Attachments() const
{
    QStringList paths;
    for (int row = 0; row < lstAttachments->count(); ++row)
        paths << lstAttachments->item(row)->data(Qt::UserRole).toString();
    return paths;
}

void TRepEMailSend::AddAttachment(const QString& path)
{
    // The comparison is on the exact path, so two files with the same name in different folders
    // can both be attached.
    if (Attachments().contains(path))
        return;
    // Passing the list as parent inserts the item and makes the list its owner.
    auto* item = new QListWidgetItem(QFileInfo(path).fileName(), lstAttachments);
    item->setData(Qt::UserRole, path);
    item->setToolTip(path);
}

void TRepEMailSend::AddClick()
{
    QStringList chosen;
    if (const FileChooser& chooser = AttachmentChooser()) {
        // A cancelled choice gives an empty list, and the loop below then adds nothing.
        chosen = chooser(this);
    } else {
        chosen =
            QFileDialog::getOpenFileNames(this, QStringLiteral("Select File(s) To Attach"),
                                          QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                          QStringLiteral("Document Files (*.doc);;Text Files (*.txt);;All Files (*)"));
    }
    for (const QString& path : chosen)
        AddAttachment(path);
}

void TRepEMailSend::RemoveClick()
{
    // Deleting the item takes it out of the list. With no current item the pointer is null and
    // nothing happens.
    delete lstAttachments->currentItem();
}

// Runs the checks from cheap to interactive and starts the send only after the last one; each
// failed check returns with the form unchanged apart from the cleared status.
void TRepEMailSend::SendClick()
{
    if (Sending())
        return;
    SetStatus({});
    if (const QString refusal = EMailRefusal(); !refusal.isEmpty()) {
        vui::ShowMessage(refusal);
        return;
    }
    const VelmoraGlobals& globals = VelmoraGlobals::Instance();
    if (globals.EMailType != 0)
        return;
    // StartSend works out the sender with the same expression, so a change here must be made there
    // too, or the address checked is not the one used.
    const QString from = m_sender.Fixed ? m_sender.Address : edtFrom->text().trimmed();
    if (!vmail::IsValidAddress(from)) {
        vui::ShowMessage(QStringLiteral("\"%1\" is no valid sender address.").arg(from));
        return;
    }
    const QStringList to = vmail::SplitRecipients(edtTo->text());
    if (to.isEmpty()) {
        vui::ShowMessage(QStringLiteral("Enter at least one recipient."));
        return;
    }
    if (const QString bad = vmail::FirstInvalidAddress(to); !bad.isEmpty()) {
        vui::ShowMessage(QStringLiteral("\"%1\" is no valid recipient address.").arg(bad));
        return;
    }
    // This check comes before the password is looked up or asked for, so the user is not asked for
    // one that could not be used.
    const vmail::Security security = vmail::SecurityFromText(globals.SMTPSecurity);
    if (globals.SMTPAuthentication && security == vmail::Security::None) {
        vui::ShowMessage(QStringLiteral("A password is never sent without encryption: choose STARTTLS or TLS for "
                                        "e-mail in the configuration program, or turn SMTP authentication off."));
        return;
    }
    // Credentials of an earlier attempt must not carry over: with authentication off, StartSend
    // passes on the empty optional.
    m_credentials.reset();
    if (globals.SMTPAuthentication) {
        // The stored account for this host is tried first; the user is asked only if there is
        // none, and declining ends the attempt.
        m_credentials = vmail::SmtpAccounts().Find(globals.SMTPHostName);
        if (!m_credentials && !AskCredentials(from, false))
            return;
    }
    StartSend();
}

// Returns false if the user gave no answer, leaving m_credentials as it was. The refused flag is
// passed on to the dialog. On a retry, account refers into m_credentials, so it has to be used
// before the assignment below.
bool TRepEMailSend::AskCredentials(const QString& account, bool refused)
{
    const QString host = VelmoraGlobals::Instance().SMTPHostName;
    const auto answer = AskSmtpSignIn(this, host, account, refused);
    if (!answer)
        return false;
    m_credentials = answer->Credentials;
    if (answer->Keep) {
        // Failing to store the password is reported but does not stop the send, which works from
        // m_credentials.
        try {
            vmail::SmtpAccounts().Keep(host, answer->Credentials);
        } catch (const std::exception& error) {
            vui::ShowError(error, QStringLiteral("The password could not be kept: "));
        }
    }
    return true;
}

// Reads the fields afresh, so it also serves the retry after a refused password, which does not
// pass through SendClick again.
void TRepEMailSend::StartSend()
{
    const VelmoraGlobals& globals = VelmoraGlobals::Instance();
    const QString from = m_sender.Fixed ? m_sender.Address : edtFrom->text().trimmed();
    vmail::MailMessage message;
    message.FromName = m_sender.DisplayName;
    message.FromAddress = from;
    message.To = vmail::SplitRecipients(edtTo->text());
    message.Subject = edtSubject->text();
    message.Body = memComments->toPlainText();
    message.Attachments = Attachments();
    message.UserAgent = QStringLiteral("VELMORA Version ") + globals.ProgramVersion;
    // Held locally until Start has returned. If building or starting throws, m_send stays null,
    // Sending() stays false and the form remains usable.
    auto send = std::make_unique<vmail::SmtpSend>();
    try {
        const QByteArray text = vmail::BuildMessage(message, QDateTime::currentDateTime());
        send->Start({.Host = globals.SMTPHostName,
                     .Port = globals.SMTPPort,
                     .SignOn = m_sender.SignOn,
                     .Protection = vmail::SecurityFromText(globals.SMTPSecurity)},
                    m_credentials, from, message.To, text);
    } catch (const std::exception& error) {
        SetStatus(Failed);
        vui::ShowError(error);
        return;
    }
    m_send = std::move(send);
    m_closeAfterSend = false;
    connect(m_send.get(), &vmail::SmtpSend::StepStarted, this, [this](vmail::SmtpStep step) { StepStarted(step); });
    connect(m_send.get(), &vmail::SmtpSend::Finished, this, [this] { SendFinished(); });
    // The toolbar's Close is out of reach during the send, while closing the window still goes
    // through OnCloseQuery.
    ToolBar->setEnabled(false);
    btnSend->setEnabled(false);
    // Override cursors stack up, so this one must be matched by exactly one restore, which is in
    // SendFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatus(StepStatus(vmail::SmtpStep::Connect));
    m_dots->start();
}

void TRepEMailSend::StepStarted(vmail::SmtpStep step)
{
    SetStatus(StepStatus(step));
}

void TRepEMailSend::SendFinished()
{
    // Copied first, because the object that holds the result is given up in the next step.
    const vmail::SmtpResult result = m_send->Result();
    // The object is still emitting Finished, so it cannot be deleted on the spot; deleteLater
    // waits for the event loop. release() also makes Sending() false, which the button update and
    // close() below rely on.
    m_send.release()->deleteLater();
    m_dots->stop();
    QApplication::restoreOverrideCursor();
    ToolBar->setEnabled(true);
    if (result.Sent) {
        // A log error is reported on its own and leaves the result as sent, so the user is not led
        // to send the message twice.
        try {
            LogSentEMail(*EMailLog, m_sender.Fixed ? m_sender.Address : edtFrom->text().trimmed(), edtTo->text(),
                         edtSubject->text(), Attachments(), memComments->toPlainText());
        } catch (const std::exception& error) {
            vui::ShowError(error, QStringLiteral("The message was sent but could not be logged: "));
        }
    }
    EndSend(result.Sent ? Completed : Failed);
    // The user asked to close while it ran: sent or stopped, the form goes.
    if (m_closeAfterSend) {
        close();
        return;
    }
    if (result.Sent)
        return;
    // The refused account is forgotten first, otherwise the next SendClick would find it and fail
    // again. The user is then asked, with the old account name filled in as the argument, and an
    // answer starts a new send.
    if (result.AuthenticationRefused && m_credentials) {
        vmail::SmtpAccounts().Forget(VelmoraGlobals::Instance().SMTPHostName);
        if (AskCredentials(m_credentials->Account, true))
            StartSend();
        return;
    }
    // A send the user stopped needs no error message; the status line is enough.
    if (!result.Cancelled)
        vui::ShowMessage(result.FailureText());
}

// CheckFields can enable Send again only because SendFinished has already emptied m_send.
void TRepEMailSend::EndSend(const QString& status)
{
    SetStatus(status);
    CheckFields();
}
