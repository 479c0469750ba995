/*
 * Edits one contact log entry on a table object of its own that is monitored by the central
 * contacts table. The constructor binds the editors to the fields, attaches the validation and
 * opens the tables last; the first show then starts or finds the record, which depends on the
 * launch id. Saving, closing and the toolbar's common work come from RecordEditor, which learns of
 * the table through SetEditedTable.
 */
#include "clients/windows/velClientContactForm.h"

#include "clients/windows/ClientEditorControls.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLabels.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

} // namespace

TClientContactForm::TClientContactForm(QWidget* parent) : vclients::RecordEditor(parent, QStringLiteral("contact"))
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setWindowTitle(QStringLiteral("New Client Contact"));
    // This object has its own position, so moving to a contact here does not move the central
    // ClientContacts table; SetMonitor ties the two together.
    Contacts = new moxTable(module.db(), module.ClientContacts.TableName(), this);
    Contacts->setObjectName(QStringLiteral("Contacts"));
    Contacts->SetMonitor(&module.ClientContacts);
    SetEditedTable(Contacts);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    auto* entries = new QWidget(this);
    // The editors lie at fixed places inside this area: the note ends at 10 + 540 = 550 across and
    // 112 + 140 = 252 down. A larger or additional editor needs a larger area, as the form cannot
    // be resized.
    entries->setFixedSize(560, 260);
    using vclients::PlaceEditor;
    edtSubject = PlaceEditor<moxEdit>(entries, Contacts, QStringLiteral("Subject"), QStringLiteral("&Subject"),
                                      QRect(10, 24, 400, 22));
    edtDate = PlaceEditor<moxDateEdit>(entries, Contacts, QStringLiteral("Date"), QStringLiteral("Contact &Date"),
                                       QRect(420, 24, 130, 22));
    cbxContactType = PlaceEditor<moxCTEdit>(entries, Contacts, QStringLiteral("Contact Type"), QStringLiteral("&Type"),
                                            QRect(10, 68, 200, 22));
    cbxContactType->SetCodeList(&lists.clClientContact);
    cbxContactResponse = PlaceEditor<moxCTEdit>(entries, Contacts, QStringLiteral("Contact Response"),
                                                QStringLiteral("&Response"), QRect(220, 68, 200, 22));
    cbxContactResponse->SetCodeList(&lists.clClientResponse);
    edtNote = PlaceEditor<moxFormattedText>(entries, Contacts, QStringLiteral("Note"), QStringLiteral("   &Notes"),
                                            QRect(10, 112, 540, 140));
    edtSubject->SetMsgTable(&lists.clErrorsAndWarnings);
    edtSubject->SetMsgWarn(EmptyWarning);
    edtDate->SetMsgTable(&lists.clErrorsAndWarnings);
    edtDate->SetMsgError(DateMessage);
    // An empty subject gives a warning, while a missing date, below, gives an error. The message
    // codes set above match: the subject has a warning code, the date an error code.
    edtSubject->OnValidate = [this](QObject*) {
        edtSubject->SetMsgState(edtSubject->text().isEmpty() ? S::msWarn : S::msNormal);
    };
    edtDate->OnValidate = [this](QObject*) { edtDate->SetMsgState(edtDate->Date() == 0 ? S::msError : S::msNormal); };
    connect(edtSubject, &QLineEdit::textChanged, this, [this] { edtSubject->Validate(); });
    connect(edtDate, &QLineEdit::textChanged, this, [this] { edtDate->Validate(); });
    AuditPanel = new moxAuditPanel(this);
    AuditPanel->SetDataTable(Contacts);
    MessageBar = new moxMessageBar(this);
    ToolBar->SetMessageBar(MessageBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(entries);
    layout->addWidget(AuditPanel);
    layout->addWidget(MessageBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    for (moxDataEditor* editor :
         std::initializer_list<moxDataEditor*>{edtSubject, edtDate, cbxContactType, cbxContactResponse, edtNote})
        editor->Loaded();
    // Comes last, so that the validation, the audit panel and the editors are in place when the
    // first data arrives.
    OpenFormTables(*this);
}

TClientContactForm::~TClientContactForm() = default;

void TClientContactForm::FormShow()
{
    if (!m_shown) {
        m_shown = true;
        // Centred like the phone editor: both are small modal windows over their caller.
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        // The row is chosen at the first show only; a later show would otherwise start or look up
        // the contact again. The subject takes the focus when the call reports success.
        if (StartOrLocateRow(QStringLiteral("Customer Number")))
            edtSubject->setFocus();
    }
    ShowCaption(QStringLiteral("New Contact"));
}

void TClientContactForm::AfterPost()
{
    // The record has just been written, so the caption is worked out anew from its present state.
    ShowCaption(QStringLiteral("New Contact"));
}

#include "moc_velClientContactForm.cpp"
