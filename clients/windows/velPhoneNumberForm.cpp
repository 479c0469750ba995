/*
 * Edits one phone number record, its type, number and note, through a table object of the form's
 * own. The constructor sets up the table and the editors bound to it, tells the toolbar and
 * editors that they are loaded, and only then opens the tables. The first show centres the form
 * and settles which row is edited. Each change of the number's text runs the validation that sets
 * its warning state.
 */
#include "clients/windows/velPhoneNumberForm.h"

#include "clients/windows/ClientEditorControls.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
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

TPhoneNumberForm::TPhoneNumberForm(QWidget* parent) : vclients::RecordEditor(parent, QStringLiteral("phone number"))
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(QStringLiteral("Phone Number"));
    PhoneNumbers = new moxTable(module.db(), module.PhoneNumbers.TableName(), this);
    PhoneNumbers->setObjectName(QStringLiteral("PhoneNumbers"));
    PhoneNumbers->SetIndexName(QStringLiteral("by Owner"));
    PhoneNumbers->SetMonitor(&module.PhoneNumbers);
    SetEditedTable(PhoneNumbers);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    auto* entries = new QWidget(this);
    // The editors sit at fixed positions inside this size: the number field ends at 170 + 240 =
    // 410, as does the note at 10 + 400, leaving 10 at the right edge.
    entries->setFixedSize(420, 170);
    using vclients::PlaceEditor;
    cbxPhoneType = PlaceEditor<moxCTEdit>(entries, PhoneNumbers, QStringLiteral("Phone Type"),
                                          QStringLiteral("&Type Of Number"), QRect(10, 24, 150, 22));
    cbxPhoneType->SetCodeList(&module.CodeLists().clPhoneTypes);
    edtPhoneNumber = PlaceEditor<moxEdit>(entries, PhoneNumbers, QStringLiteral("Phone Number"),
                                          QStringLiteral("&Phone Number"), QRect(170, 24, 240, 22));
    edtNote = PlaceEditor<moxFormattedText>(entries, PhoneNumbers, QStringLiteral("Note"), QStringLiteral("&Note"),
                                            QRect(10, 70, 400, 92));
    edtPhoneNumber->SetMsgTable(&module.CodeLists().clErrorsAndWarnings);
    edtPhoneNumber->SetMsgWarn(EmptyWarning);
    edtPhoneNumber->OnValidate = [this](QObject*) { ValidatePhoneNumber(); };
    // textChanged also fires when the text is set by code, so a number loaded from the record is
    // checked as well as a typed one.
    connect(edtPhoneNumber, &QLineEdit::textChanged, this, [this] { edtPhoneNumber->Validate(); });
    MessageBar = new moxMessageBar(this);
    ToolBar->SetMessageBar(MessageBar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(entries);
    layout->addWidget(MessageBar);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    OnShow = [this] { FormShow(); };
    ToolBar->Loaded();
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{cbxPhoneType, edtPhoneNumber, edtNote})
        editor->Loaded();
    OpenFormTables(*this);
}

TPhoneNumberForm::~TPhoneNumberForm() = default;

void TPhoneNumberForm::FormShow()
{
    // The form can be shown again after being hidden; without this test it would be centred and
    // its row chosen a second time.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    if (StartOrLocateRow(QStringLiteral("Owner Transaction Number")))
        edtPhoneNumber->setFocus();
}

// An empty number may be kept, but it is flagged.
void TPhoneNumberForm::ValidatePhoneNumber()
{
    // msWarn goes with the EmptyWarning message set in the constructor; any text at all, even a
    // single blank, returns the editor to normal.
    edtPhoneNumber->SetMsgState(edtPhoneNumber->text().isEmpty() ? S::msWarn : S::msNormal);
}

#include "moc_velPhoneNumberForm.cpp"
