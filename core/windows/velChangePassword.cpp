/*
 * Lets a user replace a password, with a base dialog for the entries and a derived one that checks
 * and stores. Each change in the two new-password entries recomputes whether Save is enabled.
 * Saving then checks the old password against the user's row, applies the rule for users who must
 * have one, and posts the new value. The throttle is asked first and told the outcome of the
 * comparison. The user list must already stand on the row of the user concerned.
 */
#include "core/windows/velChangePassword.h"

#include "components/data/mxPassword.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velLogin.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr char EmptyPasswordRefusedMessage[] =
    "A password is required for this user: the new password cannot be empty.";

QLineEdit* PasswordEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk.
    edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return edit;
}

void Warn(const char* text)
{
    vui::MessageDlg(QString::fromLatin1(text), vui::MessageIcon::Warning, vui::MessageButtons::Ok);
}

} // namespace

void SetStoredPassword(vdb::Table& userList, const QString& password)
{
    vdb::Field& field = userList.FieldByName(QStringLiteral("Password"));
    const QByteArray stored = EncodePassword(password);
    // An empty encoding is stored as a cleared field and not as zero bytes. Posting is left to the
    // caller.
    if (stored.isEmpty())
        field.Clear();
    else
        field.SetAsBytes(stored);
}

// ---- TPasswordEntryForm

TPasswordEntryForm::TPasswordEntryForm(const QString& caption, TOldPassword old, TEmptyPassword empty, QWidget* parent)
    : vui::Form(parent), m_empty(empty)
{
    setWindowTitle(caption);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({moxToolBarButtonTypes::tbbHelp, moxToolBarButtonTypes::tbbSave,
                              moxToolBarButtonTypes::tbbCancel, moxToolBarButtonTypes::tbbStatus});
    ToolBar->OnSave = [this](moxToolBar&) {
        // The button state is tested here too, so a save request that arrives while Save is
        // disabled does nothing.
        if (SaveEnabled())
            Save();
    };
    ToolBar->OnCancel = [this](moxToolBar&) { SetModalResult(vui::ModalResult::Cancel); };

    // Made in the order of the entries, which is the order the focus moves in.
    if (old == TOldPassword::Asked)
        edtOldPassword = PasswordEdit(this);
    edtNewPassword = PasswordEdit(this);
    edtReEnterPassword = PasswordEdit(this);

    auto* fields = new QFormLayout;
    if (edtOldPassword)
        fields->addRow(QStringLiteral("Old Password"), edtOldPassword);
    fields->addRow(QStringLiteral("New Password"), edtNewPassword);
    fields->addRow(QStringLiteral("Re-Enter New Password"), edtReEnterPassword);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* entries = new QVBoxLayout;
    entries->setContentsMargins(11, 4, 11, 11);
    entries->addLayout(fields);
    layout->addLayout(entries);

    connect(edtNewPassword, &QLineEdit::textChanged, this, [this] { EntriesChanged(); });
    connect(edtReEnterPassword, &QLineEdit::textChanged, this, [this] { EntriesChanged(); });
    SetEscapeCancels(true);
    ToolBar->Loaded();
    // Sets the state for the empty entries, which agree with each other: Save starts enabled where
    // an empty password is accepted and disabled where it is not.
    EntriesChanged();
}

bool TPasswordEntryForm::SaveEnabled() const
{
    return ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbSave);
}

void TPasswordEntryForm::EntriesChanged()
{
    const QString password = edtNewPassword->text();
    const bool allowed = m_empty == TEmptyPassword::Accepted || !password.isEmpty();
    const moxToolBarButtonSet all = moxToolBarButtonSet::All();
    const bool agree = password.compare(edtReEnterPassword->text(), Qt::CaseInsensitive) == 0;
    ToolBar->SetEnabledButtons(allowed && agree ? all : all - moxToolBarButtonTypes::tbbSave);
}

// ---- TChangePassword

TChangePassword::TChangePassword(vdb::Table& userList, TLoginThrottle& throttle, QWidget* parent)
    : TPasswordEntryForm(QStringLiteral("Change Password"), TOldPassword::Asked, TEmptyPassword::Accepted, parent),
      m_userList(userList),
      m_throttle(throttle)
{
}

void TChangePassword::Save()
{
    if (!m_userList.Active() || m_userList.IsEmpty() || !m_throttle.Ready())
        return;
    const QString oldPassword = edtOldPassword->text();
    const QString newPassword = edtNewPassword->text();
    try {
        // A wrong old password is counted by the throttle and leaves the dialog open without a
        // message from here.
        if (!SamePassword(oldPassword, m_userList.FieldByName(QStringLiteral("Password")).AsBytes())) {
            m_throttle.Failed();
            return;
        }
        if (RequiresPassword(m_userList)) {
            // An empty old password matches only a row that has none.
            if (oldPassword.isEmpty()) {
                Warn(NoPasswordSetMessage);
                return;
            }
            if (newPassword.isEmpty()) {
                Warn(EmptyPasswordRefusedMessage);
                return;
            }
        }
        // Reported before the write, so a failed post does not count as a wrong password. The two
        // refusals above return earlier and tell the throttle nothing.
        m_throttle.Succeeded();
        StorePassword(newPassword);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return;
    }
    vui::MessageDlg(QStringLiteral("Your password has been changed."), vui::MessageIcon::Information,
                    vui::MessageButtons::Ok);
    SetModalResult(vui::ModalResult::Ok);
}

void TChangePassword::StorePassword(const QString& password)
{
    // Edit stands outside the try: if it throws, no edit was begun here that would need
    // cancelling.
    m_userList.Edit();
    try {
        SetStoredPassword(m_userList, password);
        m_userList.Post();
    } catch (...) {
        // Takes the row out of edit before the exception goes on to Save, which shows it and keeps
        // the dialog open.
        m_userList.Cancel();
        throw;
    }
}

#include "moc_velChangePassword.cpp"
