/*
 * Edits one user of the user list: names, log-in options, password and rights. The editors and the
 * rights grid write into the current row of tblUsers, while tblUnique is a second view of the same
 * table, searched for a username already taken. FormShow loads the user whose id the launch info
 * gives, or starts a new one, and then ApplyReadOnly settles what the logged-in user may change.
 * The toolbar's Save and the save on closing both go through PostRow, which reports the user's
 * number as the launch result and renews the log-in when users edit their own row.
 */
#include "core/windows/velUserEnterEdit.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/forms/mxTypSup.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velUserRightsGrid.h"
#include "platform/base/Abort.h"
#include "platform/db/Errors.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString UsernameField = QStringLiteral("Username");
using vfields::TransactionNumber;
const QString PasswordField = QStringLiteral("Password");
constexpr char NewUserLevel = 3;

// The widget belongs to its parent, here as in PlaceCheckBox, so the form keeps plain pointers and
// deletes none of them.
moxEdit* PlaceEdit(QWidget* parent, const QString& field, const QString& caption, const QRect& bounds, moxTable* table)
{
    auto* editor = new moxEdit(parent);
    editor->setGeometry(bounds);
    editor->SetDataTable(table);
    editor->SetDataField(field);
    editor->SetEsLabelCaption(caption);
    editor->SetEsLabelVisible(true);
    return editor;
}

moxCheckBox* PlaceCheckBox(QWidget* parent, const QString& field, const QString& caption, const QRect& bounds,
                           moxTable* table)
{
    auto* box = new moxCheckBox(parent);
    box->setGeometry(bounds);
    box->SetCaption(caption);
    box->SetDataTable(table);
    box->SetDataField(field);
    return box;
}

} // namespace

// Looks up the code of the "User List" entry and compares the logged-in user's right for it with
// the level. Without code lists, or without that entry, the answer is false, so missing lists
// close the editor to changes instead of opening it.
bool UserListLevelAtLeast(quint8 level)
{
    TCodeLists* const lists = TCodeLists::Current();
    if (!lists)
        return false;
    const int code = lists->clSecurityFlags.IndexOfDescription(QStringLiteral("User List"));
    return code >= 0 && HasRight(vbase::Variant(LoggedInUser().Rights), code, level);
}

// ---- TSetPassword

TSetPassword::TSetPassword(QWidget* parent)
    : TPasswordEntryForm(QStringLiteral("Set Password"), TOldPassword::NotAsked, TEmptyPassword::Refused, parent)
{
}

// Only accepts the dialog. The new password is read and stored by TUserEnterEdit::SetPassword once
// ShowModal has returned.
void TSetPassword::Save()
{
    SetModalResult(vui::ModalResult::Ok);
}

QString TSetPassword::Password() const
{
    return edtNewPassword->text();
}

// ---- TUserEnterEdit

TUserEnterEdit::TUserEnterEdit(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("User "));
    SetHelpContext(this, HelpContextNumber);

    // Made first so that it is open when the editors judge the first record.
    tblUnique = new moxTable(module.db(), QStringLiteral("UserList.DB"), this);
    tblUnique->setObjectName(QStringLiteral("tblUnique"));
    tblUsers = new moxTable(module.db(), QStringLiteral("UserList.DB"), this);
    tblUsers->setObjectName(QStringLiteral("tblUsers"));
    tblUsers->SetMonitor(&module.UserList);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    auto* entries = new QWidget(this);
    // The entries stand at fixed coordinates, so the height is fixed too: the lowest ones, the
    // buttons, end at 106 + 26 = 132, within the 148.
    entries->setFixedHeight(148);
    edtUsername = PlaceEdit(entries, UsernameField, QStringLiteral("Username"), QRect(10, 26, 160, 22), tblUsers);
    edtFullName =
        PlaceEdit(entries, QStringLiteral("Name"), QStringLiteral("Full Name"), QRect(180, 26, 336, 22), tblUsers);
    cbxAllowLogin = PlaceCheckBox(entries, QStringLiteral("Allow Login"), QStringLiteral("Allow Login"),
                                  QRect(10, 58, 130, 20), tblUsers);
    cbxRequirePassword = PlaceCheckBox(entries, QStringLiteral("Require Password"),
                                       QStringLiteral("Must enter password"), QRect(150, 58, 180, 20), tblUsers);
    cbxCanEMail = PlaceCheckBox(entries, QStringLiteral("Can EMail"), QStringLiteral("Can E-Mail"),
                                QRect(340, 58, 110, 20), tblUsers);
    edtEMail = PlaceEdit(entries, QStringLiteral("EMail"), QStringLiteral("E-Mail Address"), QRect(10, 108, 250, 22),
                         tblUsers);
    btnClearPassword = new QPushButton(QStringLiteral("Clear Password"), entries);
    btnClearPassword->setFlat(true);
    btnClearPassword->setGeometry(270, 106, 120, 26);
    btnSetPassword = new QPushButton(QStringLiteral("Set Password"), entries);
    btnSetPassword->setFlat(true);
    btnSetPassword->setGeometry(396, 106, 120, 26);

    // An empty or taken username is an error, which holds up the save; an empty full name is only
    // a warning and lets it pass.
    edtUsername->SetMsgTable(&lists.clErrorsAndWarnings);
    edtUsername->SetMsgError(UsernameMessage);
    edtUsername->OnValidate = [this](QObject*) { ValidateUsername(); };
    edtFullName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtFullName->SetMsgWarn(FullNameMessage);
    edtFullName->OnValidate = [this](QObject*) { ValidateFullName(); };
    // Judged again with each change of the text, so the warning goes as soon as a name is typed
    // and comes back when it is deleted.
    connect(edtFullName, &QLineEdit::textChanged, this, [this] { edtFullName->Validate(); });

    grdRights = new TUserRightsGrid(this);
    grdRights->SetCodeLists(&lists.clSecurityFlags, &lists.clAccessRights);
    grdRights->SetDataTable(tblUsers);
    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(tblUsers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(ToolBar);
    layout->addWidget(entries);
    layout->addWidget(grdRights, 1);
    layout->addWidget(AuditPanel);
    resize(560, 580);

    connect(btnClearPassword, &QPushButton::clicked, this, [this] { ClearPassword(); });
    connect(btnSetPassword, &QPushButton::clicked, this, [this] { SetPassword(); });
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnShow = [this] { FormShow(); };
    // What a close needs to settle unsaved changes. The rights grid's open cell is committed to
    // the row, the row is saved through SaveRow or dropped, and in read-only mode maySave rules
    // the saving out.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = [this] { grdRights->CommitEdit(); },
                                        .changed = {},
                                        .hasErrors = {},
                                        .maySave = [this] { return !m_readOnly; },
                                        .save = [this] { return SaveRow(); },
                                        .drop =
                                            [this] {
                                                if (Editing())
                                                    tblUsers->Cancel();
                                            },
                                        .name =
                                            [this] {
                                                // A username of anna gives "user anna"; an empty one
                                                // gives "the new user".
                                                const QString name = tblUsers->FieldByName(UsernameField).AsString();
                                                return name.isEmpty() ? QStringLiteral("the new user")
                                                                      : QStringLiteral("user ") + name;
                                            }});
    closing->Watch(*tblUsers);
    // The lambda keeps a bare pointer, so closing has to live until the form's last close query.
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };

    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{edtUsername, edtFullName, cbxAllowLogin,
                                                                       cbxRequirePassword, cbxCanEMail, edtEMail})
        editor->Loaded();
    // Opened last, when the editors, the validation and the closing steps are all connected, so
    // that the first record finds them ready.
    OpenFormTables(*this);
}

TUserEnterEdit::~TUserEnterEdit() = default;

// The tables are refreshed and the rights checked at each showing, but the record is loaded only
// at the first one: loading again would append a second new user or drop changes under way.
void TUserEnterEdit::FormShow()
{
    RefreshFormTables(*this);
    if (!m_loaded) {
        m_loaded = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        // The launch result stays -1 until a post succeeds, so a launcher can tell a form closed
        // without saving.
        SetResult(-1);
        const TFormLaunchInfo* info = FormLaunchInfo(*this);
        // Without launch info the id is 0, which LoadRecord takes as a new user.
        LoadRecord(info ? info->Id : 0);
    }
    ApplyReadOnly();
}

// Puts tblUsers on the row to edit. An id below 1 appends a row with its defaults; it stays in the
// insert state until it is posted, so closing without a save leaves no user behind.
void TUserEnterEdit::LoadRecord(int id)
{
    if (id < 1) {
        tblUsers->Append();
        tblUsers->FieldByName(QStringLiteral("Allow Login")).SetAsBoolean(true);
        tblUsers->FieldByName(QStringLiteral("Require Password")).SetAsBoolean(true);
        tblUsers->FieldByName(PasswordField).Clear();
        // Each of the RightsSize bytes gets the value 3, so a new user starts with the same level
        // for every right.
        tblUsers->FieldByName(QStringLiteral("Rights")).SetAsBytes(QByteArray(RightsSize, NewUserLevel));
        tblUsers->FieldByName(QStringLiteral("Can EMail")).SetAsBoolean(VelmoraGlobals::Instance().EMailEnabled);
        tblUsers->RefreshControls();
        return;
    }
    // The range holds the form to that one user: a user removed meanwhile leaves it empty rather
    // than on somebody else's row.
    tblUsers->SetRange({vbase::Variant(id)}, {vbase::Variant(id)});
    // Only a row really found can be the logged-in user's own; PostRow relies on this to decide
    // whether to renew the log-in.
    m_ownRow = !tblUsers->IsEmpty() && LoggedInUser().TransactionNumber == id;
    tblUsers->RefreshControls();
}

void TUserEnterEdit::ApplyReadOnly()
{
    // A row being inserted counts as a record even if the table has none yet. An empty range, left
    // when the user was removed meanwhile, does not, and makes the form read-only.
    const bool noRecord = tblUsers->State() != vdb::DataSetState::Insert && tblUsers->IsEmpty();
    // Changing a user takes at least level 2 for the user list; below that the form only shows the
    // record.
    m_readOnly = noRecord || !UserListLevelAtLeast(2);
    const bool editable = !m_readOnly;
    for (QWidget* entry : std::initializer_list<QWidget*>{edtUsername, edtFullName, cbxAllowLogin, cbxRequirePassword,
                                                          cbxCanEMail, edtEMail, btnClearPassword, btnSetPassword})
        entry->setEnabled(editable);
    grdRights->SetReadOnly(m_readOnly);
    const moxToolBarButtonSet all = moxToolBarButtonSet::All();
    // Help and Close stay usable in read-only mode. The handlers test m_readOnly as well, so they
    // do nothing even when called some other way.
    ToolBar->SetEnabledButtons(editable ? all : all - T::tbbSave - T::tbbCancel);
}

void TUserEnterEdit::ValidateUsername()
{
    const QString username = edtUsername->text();
    const bool fault = username.isEmpty() || UsernameTakenElsewhere(username);
    edtUsername->SetMsgState(fault ? S::msError : S::msNormal);
}

void TUserEnterEdit::ValidateFullName()
{
    edtFullName->SetMsgState(edtFullName->text().isEmpty() ? S::msWarn : S::msNormal);
}

// Walks through the whole of tblUnique looking for the name on a row with another number. While
// user 7 is edited as anna, row 7 is passed over, anna on row 9 gives true, and Anna on row 9 does
// not count. A table that is not open gives false, so validation during opening or closing finds
// no fault.
bool TUserEnterEdit::UsernameTakenElsewhere(const QString& username)
{
    if (!tblUnique->Active())
        return false;
    // The number is read only when tblUsers stands on a row; otherwise 0 stands for no row of its
    // own.
    const bool onRow = tblUsers->Active() && (tblUsers->State() == vdb::DataSetState::Insert || !tblUsers->IsEmpty());
    const int own = onRow ? tblUsers->FieldByName(TransactionNumber).AsInteger() : 0;
    // Brings in usernames saved elsewhere since the table was last read.
    tblUnique->Refresh();
    // Both references belong to the table and not to one row, so they give the values of whichever
    // row the loop has reached.
    const vdb::Field& name = tblUnique->FieldByName(UsernameField);
    const vdb::Field& number = tblUnique->FieldByName(TransactionNumber);
    // Letter case counts here, unlike at the log-in.
    for (tblUnique->First(); !tblUnique->Eof(); tblUnique->Next())
        if (number.AsInteger() != own && name.AsString() == username)
            return true;
    return false;
}

bool TUserEnterEdit::Editing() const
{
    return tblUsers->Editing();
}

// Opens the row for editing if need be and puts the password into it. The change waits there with
// the other edits until PostRow writes it, and Cancel takes it back.
void TUserEnterEdit::StorePassword(const QString& password)
{
    if (!Editing())
        tblUsers->Edit();
    SetStoredPassword(*tblUsers, password);
}

void TUserEnterEdit::ClearPassword()
{
    if (m_readOnly)
        return;
    // Called from a button's signal, and Qt does not support exceptions leaving a slot, so a
    // failure is shown here.
    try {
        StorePassword(QString());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TUserEnterEdit::SetPassword()
{
    if (m_readOnly)
        return;
    // The dialog is still alive after ShowModal, so its password field can be read below; any
    // result but Ok leaves the row untouched.
    TSetPassword dialog(this);
    if (dialog.ShowModal() != vui::ModalResult::Ok)
        return;
    try {
        StorePassword(dialog.Password());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

// Does nothing for a form opened without launch info, since nobody waits for a result then.
void TUserEnterEdit::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

// Posts the row, then reports its number and renews the log-in if it is the user's own. When the
// post throws, neither the result nor the log-in has been touched, and the callers decide what to
// do about it.
void TUserEnterEdit::PostRow()
{
    tblUsers->Post();
    SetResult(tblUsers->FieldByName(TransactionNumber).AsInteger());
    if (!m_ownRow)
        return;
    // The central user table was refreshed by the post (it is the monitor); the log-in takes the
    // row again, rights included.
    SetLoggedInUser(TLoggedInUser::FromRow(*tblUsers));
    // Read from the log-in just replaced, so these two must come after it; before it they would
    // set the old names again.
    SetCurrentUserName(LoggedInUser().Username);
    SetCurrentUserFullName(LoggedInUser().FullName);
}

void TUserEnterEdit::Save()
{
    if (m_readOnly)
        return;
    // Must come before Editing() is asked: a rights cell still open might otherwise be the only
    // change and be passed over.
    grdRights->CommitEdit();
    if (Editing()) {
        if (ToolBar->ErrorCount() > 0) {
            // A refused save also replaces the number that an earlier save in the same form had
            // reported.
            SetResult(-1);
            return;
        }
        try {
            PostRow();
        } catch (const vbase::Abort&) {
            // An editor in error vetoed the post.
            SetResult(-1);
            return;
        }
    }
    // Reached as well when there was nothing to save, so Save closes an unchanged form too if the
    // setting says so.
    if (VelmoraGlobals::Instance().CloseOnSave)
        close();
}

void TUserEnterEdit::Cancel()
{
    if (m_readOnly)
        return;
    // The grid's open cell is ended first, before the row is cancelled or a close asks the grid to
    // commit.
    if (grdRights->InEditingState())
        grdRights->StopEditingState(false);
    // A Cancel that closes asks as every close does.
    if (tblUsers->State() == vdb::DataSetState::Insert || VelmoraGlobals::Instance().CloseOnSave) {
        // A new user has no stored row to go back to, so Cancel closes the form whatever
        // CloseOnSave says.
        close();
        return;
    }
    // For a stored user the form stays open and goes back to the row as last saved.
    if (Editing())
        tblUsers->Cancel();
}

// The save a close asks for: false, with the user kept, when it was refused.
bool TUserEnterEdit::SaveRow()
{
    // Both kinds of failure are shown here and end in false, so the close can be called off with
    // the entries still in place.
    try {
        PostRow();
        return true;
    } catch (const vbase::Abort&) {
        vui::ShowMessage(QStringLiteral("The user has errors and was not saved."));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

// Settled by the close query; what is left (a user the user may not change) is dropped.
void TUserEnterEdit::FormClose(vui::CloseAction& action)
{
    // Has to come before the tables are closed, while the row can still be cancelled.
    if (Editing())
        tblUsers->Cancel();
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

#include "moc_velUserEnterEdit.cpp"
