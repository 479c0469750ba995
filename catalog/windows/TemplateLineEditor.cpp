#include "catalog/windows/TemplateLineEditor.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCheckList.h"
#include "components/editors/mxEditProtocol.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QFormLayout>

#include <algorithm>
#include <cstdlib>

namespace vcatalog {

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcatalog::TemplatesRight;
using vfields::TransactionNumber;

} // namespace

TemplateLineEditor::TemplateLineEditor(int lineType, const char* objectName, const char* caption, QWidget* parent)
    : TRecordEditor(
          {.RightsArea = TemplatesRight, .Records = QStringLiteral("templates"), .Record = QStringLiteral("line")},
          parent),
      m_lineType(lineType)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    Header = new moxTable(module.db(), module.Templates.TableName(), this);
    Header->setObjectName(QStringLiteral("Header"));
    UseCentralRules(*Header, module.Templates);
    Lines = new moxOrderedTable(module.db(), module.TemplateLines.TableName(), this);
    Lines->setObjectName(QStringLiteral("Lines"));
    UseCentralRules(*Lines, module.TemplateLines);
    Lines->SetLinkOwner(Header);
    Lines->SetLinkOwnerFields(TransactionNumber);
    SetRecord(*Lines);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Lines);
    OnShow = [this] { FormShow(); };
}

TemplateLineEditor::~TemplateLineEditor() = default;

void TemplateLineEditor::FinishConstruction()
{
    LoadControls();
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSpell);
    OpenFormTables(*this);
}

moxCheckListFields* TemplateLineEditor::MakePrintOnList(QWidget* parent)
{
    PrintOn = ::MakePrintOnList(parent, Lines);
    return PrintOn;
}

void TemplateLineEditor::PairQuantities(moxNumericEdit* quantity, moxNumericEdit* multiplier)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    for (moxNumericEdit* editor : {quantity, multiplier}) {
        editor->SetMsgTable(&lists.clErrorsAndWarnings);
        editor->SetMsgWarn(NegativeMessage);
        editor->OnValidate = [editor](QObject*) {
            editor->SetMsgState(editor->GetAsCurrency() < vbase::Currency() ? S::msWarn : S::msNormal);
        };
        connect(editor, &QLineEdit::textChanged, this, [editor] { editor->Validate(); });
    }
    connect(quantity, &QLineEdit::textEdited, this,
            [this, quantity, multiplier] { QuantityTyped(*quantity, *multiplier); });
    connect(multiplier, &QLineEdit::textEdited, this,
            [this, quantity, multiplier] { QuantityTyped(*multiplier, *quantity); });
}

void TemplateLineEditor::QuantityTyped(moxNumericEdit& typed, moxNumericEdit& other)
{
    if (!m_shown || typed.GetAsCurrency().IsZero() || other.GetAsCurrency().IsZero() || typed.isReadOnly())
        return;
    EditLine();
    Lines->FieldByName(other.DataField()).SetAsCurrency(vbase::Currency());
    other.LoadFromField();
}

void TemplateLineEditor::SpellCheckFields(std::vector<QWidget*> fields)
{
    OfferSpellCheck(*this, *ToolBar, std::move(fields));
}

void TemplateLineEditor::AddTaxRows(QFormLayout& layout, QWidget* tax1, QWidget* tax2)
{
    const VelmoraGlobals& site = VelmoraGlobals::Instance();
    layout.addRow(site.ShortTax1Name + QStringLiteral(" Rate"), tax1);
    layout.addRow(site.ShortTax2Name + QStringLiteral(" Rate"), tax2);
    layout.setRowVisible(tax1, site.UseTax1);
    layout.setRowVisible(tax2, site.UseTax2);
}

void TemplateLineEditor::EditLine()
{
    if (!Lines->Editing())
        Lines->Edit();
}

void TemplateLineEditor::FormShow()
{
    if (!m_shown)
        FirstShow();
    if (PrintOn)
        ApplyPrintOnRights(*PrintOn, MayChange());
}

void TemplateLineEditor::FirstShow()
{
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = LaunchId();
    // Opened by class name the editor asks the rights itself: a view needs level 1, a new line 2.
    if (!UserHasRight(TemplatesRight, 1) || (id < 1 && !MayChange())) {
        RefuseOpening(QStringLiteral("You may not change templates."));
        return;
    }
    int recNo = 1;
    int line = 0; // the caller's current line, the one to edit
    if (info && info->DetailTable) {
        if (id >= 1 && info->DetailTable->Active() && !info->DetailTable->IsEmpty())
            line = info->DetailTable->FieldByName(TransactionNumber).AsInteger();
        recNo = info->DetailTable->RecNo();
        Lines->SetMonitor(info->DetailTable);
    }
    // A template or line another user removed meanwhile: standing on another one would save over it.
    if (!Header->Locate(TransactionNumber, std::abs(id)) && id != 0) {
        RefuseOpening(QStringLiteral("The template was not found; another user may have removed it."));
        return;
    }
    Lines->Relink();
    if (line > 0) {
        if (!LocateRecord(line))
            return;
    } else if (recNo >= 1 && Lines->RecordCount() > 0) {
        Lines->SetRecNo(std::min(recNo, Lines->RecordCount()));
    }
    if (!MayChange())
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel);
    if (id < 1) {
        m_newLine = true;
        m_insertBefore = info && info->InsertBefore && Lines->RecordCount() > 0;
        // The line waits here, beside the line it goes before or after, until it is saved.
        Lines->Insert();
        Lines->FieldByName(QStringLiteral("Line Type")).SetAsInteger(m_lineType);
        NewLineDefaults();
    } else {
        SetResult(Lines->FieldByName(TransactionNumber).AsInteger());
    }
    Lines->RefreshControls();
    LineLoaded();
}

// A new line takes its number among the lines as they are stored now, in its one post. What the
// editors hold goes into it first, as the post would take it.
void TemplateLineEditor::PostRecord()
{
    if (!m_newLine) {
        TRecordEditor::PostRecord();
        return;
    }
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget); editor && !editor->ReadOnly() && editor->Modified())
            editor->WriteToField();
    }
    Lines->PostInsertedLine(m_insertBefore);
}

void TemplateLineEditor::RecordSaved()
{
    m_newLine = false;
    LinePosted();
}

void TemplateLineEditor::DropNewLine()
{
    if (!m_newLine)
        return;
    if (Lines->Editing()) {
        // The editors are not loaded with the line it would have gone beside.
        const moxUpdateScope quiet(*Lines);
        Lines->Cancel();
    }
    m_newLine = false;
    SetResult(-1);
}

void TemplateLineEditor::DropRecord()
{
    DropNewLine();
    TRecordEditor::DropRecord();
}

void TemplateLineEditor::ShowRecord()
{
    Lines->RefreshControls();
    LineLoaded();
}

// A modal editor's tables and the editor itself are its launcher's to close and free.
void TemplateLineEditor::Closed(vui::CloseAction& action)
{
    if (Lines->Active())
        DropNewLine();
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    if (!info || !info->Modal)
        TRecordEditor::Closed(action);
}

} // namespace vcatalog

#include "moc_TemplateLineEditor.cpp"
