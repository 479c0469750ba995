/*
 * Edits the calculation method of each price list, chosen in the grid on the left. A list's code
 * is its grid row less the heading rows, and m_list holds the code being edited. Entering a row
 * goes through GotoList, which stores the old list and loads the new one; ApplyMethod then fits
 * the fields to the method. Leaving or closing the window stores too, so Save is not the only way
 * a change reaches the table. After a store or removal the shared code list is updated and the
 * grid rebuilt.
 */
#include "catalog/windows/velPriceListDefineForm.h"

#include "catalog/engine/PriceListNames.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxCodeListGrid.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/Abort.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

const QString PriceListsRight = QStringLiteral("Price Lists");
const QString PriceListNumber = QStringLiteral("Price List Number");
const QString Name = QStringLiteral("Name");
const QString Method = QStringLiteral("Method Of Calculation");

} // namespace

TPriceListDefinitionForm::TPriceListDefinitionForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("PriceListDefinitionForm"));
    setWindowTitle(QStringLiteral("Price Lists Methods Of Calculation"));

    Definitions = new moxTable(module.db(), module.PriceListDefinitions.TableName(), this);
    Definitions->setObjectName(QStringLiteral("Definitions"));
    Definitions->SetMonitor(&module.PriceListDefinitions);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbVoid, T::tbbClose, T::tbbStatus});

    PriceLists = new moxCodeListGrid(this);
    PriceLists->setObjectName(QStringLiteral("PriceLists"));
    PriceLists->SetCodeList(&lists.clPriceList);
    PriceLists->SetAccess(vui::CellAccess::otxReadOnly);
    // Three guards: nothing loads before the first showing, LoadList's own SetActiveRow must not
    // start another load, and heading rows are no lists. With one heading row, grid row 3 is list
    // code 2.
    PriceLists->OnEnteringRow = [this](vui::TableGrid&, int row) {
        if (m_shown && !m_loading && row >= PriceLists->LockedRows())
            GotoList(row - PriceLists->LockedRows());
    };
    auto* legend = new QLabel(QStringLiteral("Indicates Default Price List"), this);
    auto* legendRow = new QHBoxLayout;
    auto* marker = new QLabel(this);
    marker->setPixmap(CodeListGridPicture(QStringLiteral("CLDEFAULTENABLED")));
    legendRow->addWidget(marker);
    legendRow->addWidget(legend, 1);

    auto* fields = new QWidget(this);
    auto* form = new QFormLayout(fields);
    // Ties an editor to its field and returns it with its own type, so the caller can go on
    // setting it up.
    const auto bound = [this](auto* editor, const char* field) {
        editor->SetDataTable(Definitions);
        editor->SetDataField(QString::fromLatin1(field));
        return editor;
    };
    edtName = bound(new moxEdit(fields), "Name");
    cbMethod = bound(new moxCTEdit(fields), "Method Of Calculation");
    cbMethod->SetCodeList(&lists.clPriceCalcMethods);
    cbRounding = bound(new moxCTEdit(fields), "Method Of Rounding");
    cbRounding->SetCodeList(&lists.clPriceCalcRounding);
    edtPercentage = bound(new moxNumericEdit(fields), "Percentage");
    edtPercentage->SetNumericType(moxNumericTypes::ntPercent);
    edtPercentage->SetRangeLo(vbase::Currency());
    edtPercentage->SetRangeHi(vbase::Currency::FromInt(1000));
    cbBasedOn = bound(new moxCTEdit(fields), "Based On");
    cbBasedOn->SetCodeList(&lists.clPriceList);
    edtPremium = bound(new moxNumericEdit(fields), "Premium");
    edtPremium->SetNumericType(moxNumericTypes::ntCurrency);
    edtNotes = bound(new moxFormattedText(fields), "Note");
    form->addRow(QStringLiteral("Price List &Name"), edtName);
    form->addRow(QStringLiteral("&Method Of Calculation"), cbMethod);
    form->addRow(QStringLiteral("Method Of &Rounding"), cbRounding);
    form->addRow(QStringLiteral("&Percentage"), edtPercentage);
    form->addRow(QStringLiteral("&Base On List"), cbBasedOn);
    form->addRow(QStringLiteral("Pre&mium"), edtPremium);
    form->addRow(QStringLiteral("N&otes"), edtNotes);

    edtName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtName->SetMsgError(NameEmptyMessage);
    edtName->SetMsgWarn(NameTakenMessage);
    edtName->OnValidate = [this](QObject*) { ValidateName(); };
    // The textChanged signal also comes when the program sets the text, so the name is checked on
    // loading a record as well as on typing.
    connect(edtName, &QLineEdit::textChanged, this, [this] { edtName->Validate(); });
    cbBasedOn->SetMsgTable(&lists.clErrorsAndWarnings);
    cbBasedOn->SetMsgError(BasedOnRefusedMessage);
    cbBasedOn->OnValidate = [this](QObject*) { ValidateBasedOn(); };
    // The choice goes to the field at once because ApplyMethod reads the method from the record,
    // not from the combo box; without the write it would work with the old method.
    for (moxCTEdit* choice : {cbMethod, cbRounding, cbBasedOn})
        connect(choice, &QComboBox::activated, this, [this, choice] {
            choice->WriteToField();
            ApplyMethod();
        });

    auto* left = new QVBoxLayout;
    left->addWidget(PriceLists, 1);
    left->addLayout(legendRow);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(fields, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(body, 1);
    resize(760, 460);

    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Price Lists")); };
    OnShow = [this] { FormShow(); };
    // Deactivating and closing may both ask for a store; the second finds no record in edit and
    // returns at once.
    OnDeactivate = [this] { StoreCurrentList(); };
    OnClose = [this](vui::CloseAction& action) {
        StoreCurrentList();
        // Hiding keeps the form and its m_shown flag, so showing it again does not centre it or
        // load a list anew.
        action = vui::CloseAction::Hide;
    };

    ToolBar->Loaded();
    PriceLists->Loaded();
    // The editors are told they are loaded after their table and field are set and before the
    // tables are opened.
    for (moxDataEditor* editor : std::initializer_list<moxDataEditor*>{edtName, cbMethod, cbRounding, edtPercentage,
                                                                       cbBasedOn, edtPremium, edtNotes})
        editor->Loaded();
    ToolBar->OfferSpellCheck({edtNotes});
    OpenFormTables(*this);
}

TPriceListDefinitionForm::~TPriceListDefinitionForm() = default;

void TPriceListDefinitionForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

bool TPriceListDefinitionForm::MayChange() const
{
    return UserHasRight(PriceListsRight, 2);
}

// Runs at each showing and reads the rights again, so editors and buttons follow the present user.
// Centring and the first load happen once only.
void TPriceListDefinitionForm::FormShow()
{
    RefreshFormTables(*this);
    const bool editable = MayChange();
    for (QWidget* editor :
         std::initializer_list<QWidget*>{edtName, cbMethod, cbRounding, edtPercentage, cbBasedOn, edtPremium, edtNotes})
        editor->setEnabled(editable);
    // Starts from the buttons now shown and either adds or takes away each one, so a button hidden
    // earlier can come back.
    moxToolBarButtonSet shown = ToolBar->ShownButtons();
    shown = editable ? shown + T::tbbSave + T::tbbCancel : shown - T::tbbSave - T::tbbCancel;
    shown = UserHasRight(PriceListsRight, 3) ? shown + T::tbbVoid : shown - T::tbbVoid;
    ToolBar->SetShownButtons(shown);
    if (!m_shown) {
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        // An active row among the headings would give a negative code: with one heading row, row 0
        // gives -1, which becomes list 0.
        LoadList(std::max(0, PriceLists->ActiveRow() - PriceLists->LockedRows()));
    }
}

// Entering the row of the current list does nothing, so text being typed is not reloaded.
// Otherwise the old list must be stored first, since LoadList changes m_list and moves the table.
// The result of the store is not asked: a refused edit is dropped and the move goes on.
void TPriceListDefinitionForm::GotoList(int code)
{
    if (code == m_list)
        return;
    StoreCurrentList();
    LoadList(code);
}

void TPriceListDefinitionForm::LoadList(int code)
{
    // Stays set until the grid row is placed, so that OnEnteringRow ignores the move.
    m_loading = true;
    m_list = code;
    Definitions->Refresh();
    // A list with no definition yet gets a new record carrying its code, but only for a user who
    // may change it.
    if (!Definitions->Locate(PriceListNumber, code) && MayChange()) {
        Definitions->Insert();
        Definitions->FieldByName(PriceListNumber).SetAsInteger(code);
        Definitions->RefreshControls();
    }
    PriceLists->SetActiveRow(code + PriceLists->LockedRows());
    m_loading = false;
    // List 0 can be named while its record is being entered; once stored with a name, that name is
    // read-only. Its method cannot be chosen at all, and it cannot be voided.
    const bool namedBase = code == 0 && !edtName->text().isEmpty() && Definitions->State() != vdb::DataSetState::Insert;
    edtName->setReadOnly(namedBase || !MayChange());
    cbMethod->setEnabled(code != 0 && MayChange());
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    // The enabled set carries over from the list before, so Void has to be switched on again for
    // the others as well as off for list 0.
    ToolBar->SetEnabledButtons(code == 0 ? enabled - T::tbbVoid : enabled + T::tbbVoid);
    ApplyMethod();
}

// Fits the form to the method in the current record: fields the method does not use are hidden and
// set to 0, then name and base list are checked again. Without a record, stored or being entered,
// there is nothing to read and it returns.
void TPriceListDefinitionForm::ApplyMethod()
{
    if (!Definitions->Active() || (Definitions->IsEmpty() && Definitions->State() != vdb::DataSetState::Insert))
        return;
    const vcatalog::PriceListMethodUse uses =
        vcatalog::PriceListMethodUses(Definitions->FieldByName(Method).AsInteger());
    // Rounding has no flag of its own; it is shown and cleared together with the percentage.
    const std::pair<QWidget*, bool> shown[] = {{cbRounding, uses.percentage},
                                               {edtPercentage, uses.percentage},
                                               {cbBasedOn, uses.basedOn},
                                               {edtPremium, uses.premium}};
    auto* form = qobject_cast<QFormLayout*>(edtName->parentWidget()->layout());
    for (const auto& [editor, visible] : shown) {
        // Hiding the layout row takes the label along with the editor.
        if (form)
            form->setRowVisible(editor, visible);
        editor->setVisible(visible);
    }
    // A field the method does not use is 0; a refused choice in a used one stays for the user to mend.
    for (const auto& [editor, used] : shown) {
        // Casts across from QWidget to the data editor base. All four editors in the table have
        // both, so the result is used unchecked; an editor added there must have both too.
        auto* dataEditor = dynamic_cast<moxDataEditor*>(editor);
        vdb::Field& value = Definitions->FieldByName(dataEditor->DataField());
        // Only a value that is neither null nor 0 is written, so a record with nothing to clear is
        // not put into edit. A percentage of 15 under a method without percentage becomes 0; a
        // null stays null.
        if (!used && MayChange() && !value.IsNull() && value.AsCurrency() != vbase::Currency()) {
            if (!Definitions->Editing())
                Definitions->Edit();
            value.SetAsInteger(0);
            // The field was changed behind the editor's back, so the editor has to read it again.
            dataEditor->LoadFromField();
        }
    }
    if (!uses.basedOn)
        cbBasedOn->SetMsgState(S::msNone);
    // The checks come last because ValidateBasedOn looks at whether its editor is visible, which
    // was settled above.
    edtName->Validate();
    cbBasedOn->Validate();
}

// A name of spaces only counts as empty and is an error; a name already taken is only a warning.
// The current code goes along with the name so that the list's own entry can be told from the
// others.
void TPriceListDefinitionForm::ValidateName()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        edtName->SetMsgState(S::msError);
        return;
    }
    const bool taken = vcatalog::PriceListNameTaken(RequireMainDatabase().CodeLists().clPriceList, m_list, name);
    edtName->SetMsgState(taken ? S::msWarn : S::msNormal);
}

void TPriceListDefinitionForm::ValidateBasedOn()
{
    // isVisibleTo ignores whether the window itself is on screen, so a hidden form does not pass
    // for a method that has no base list.
    if (!cbBasedOn->isVisibleTo(this) || !m_shown) {
        cbBasedOn->SetMsgState(S::msNone);
        return;
    }
    cbBasedOn->SetMsgState(CanBasePriceListOn(m_list, cbBasedOn->GetSelectedCode()) ? S::msNormal : S::msError);
}

// Posts the record in edit and returns true only if that succeeded. With errors in the fields or
// without the right to change, the edit is cancelled, not kept for later.
bool TPriceListDefinitionForm::StoreCurrentList()
{
    if (!Definitions->Active() || !Definitions->Editing())
        return false;
    try {
        // Brings the field still being typed in up to date first, so that its content is part of
        // both the error count and the post.
        ToolBar->CommitActiveEditor();
        if (ToolBar->ErrorCount() > 0 || !MayChange()) {
            Definitions->Cancel();
            return false;
        }
        Definitions->Post();
    } catch (const vbase::Abort&) {
        // An Abort drops the edit without a message; other exceptions are shown to the user below.
        Definitions->Cancel();
        return false;
    } catch (const std::exception& error) {
        if (Definitions->Editing())
            Definitions->Cancel();
        vui::ShowError(error, QStringLiteral("The price list could not be stored: "));
        return false;
    }
    // Reached only after a successful post, so the code list does not take on a name that was not
    // stored.
    RefreshNames();
    return true;
}

// Reads code and name from the table's current record, so it must run before the table moves to
// another list. The grid is rebuilt from the code list and therefore comes second.
void TPriceListDefinitionForm::RefreshNames()
{
    vcatalog::StorePriceListName(RequireMainDatabase().CodeLists().clPriceList,
                                 Definitions->FieldByName(PriceListNumber).AsInteger(),
                                 Definitions->FieldByName(Name).AsString());
    PriceLists->Rebuild();
}

void TPriceListDefinitionForm::Save()
{
    // Without this test, StoreCurrentList would cancel the edit for a user without the right.
    if (MayChange())
        StoreCurrentList();
}

void TPriceListDefinitionForm::Cancel()
{
    if (Definitions->State() == vdb::DataSetState::Insert) {
        // A list without a definition yet starts again from a blank one, dropping what was typed.
        Definitions->Cancel();
        // Called directly because GotoList returns at once for the list already current.
        LoadList(m_list);
        return;
    }
    if (Definitions->Editing())
        Definitions->Cancel();
    // The cancelled edit may have changed the method, so the fields are shown or hidden again by
    // the restored one.
    ApplyMethod();
}

void TPriceListDefinitionForm::Void()
{
    if (!UserHasRight(PriceListsRight, 3) || m_list < 0)
        return;
    // A definition still being entered has no stored row, so it is dropped without a question.
    if (Definitions->State() == vdb::DataSetState::Insert) {
        Definitions->Cancel();
        ApplyMethod();
        return;
    }
    // List 0 stays, and an empty table has nothing to delete.
    if (m_list == 0 || Definitions->IsEmpty())
        return;
    const QString name = Definitions->FieldByName(Name).AsString();
    if (!vui::Confirm(QStringLiteral("Remove price list ") + name + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    try {
        // A pending edit is given up before the row itself is deleted.
        if (Definitions->Editing())
            Definitions->Cancel();
        Definitions->Delete();
        // The removal of the name returns the code of the list to show next. The grid is rebuilt
        // before LoadList places its active row, and LoadList is used directly because GotoList
        // would do nothing if that code equals the old one.
        const int next = vcatalog::RemovePriceListName(RequireMainDatabase().CodeLists().clPriceList, m_list);
        PriceLists->Rebuild();
        LoadList(next);
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The price list could not be removed: "));
    }
}

#include "moc_velPriceListDefineForm.cpp"
