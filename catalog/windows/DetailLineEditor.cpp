#include "catalog/windows/DetailLineEditor.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <algorithm>
#include <cstdlib>

namespace vcatalog {

namespace {

using T = moxToolBarButtonTypes;

using vfields::TransactionNumber;

} // namespace

DetailLineEditor::DetailLineEditor(const DetailLineEditorKind& kind, int lineType, const char* objectName,
                                   const char* caption, QWidget* parent)
    : TRecordEditor({.RightsArea = kind.RightsArea, .Records = kind.Records, .Record = QStringLiteral("line")}, parent),
      m_kind(kind),
      m_lineType(lineType)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromLatin1(caption));
    moxTable& headers = module.*kind.HeaderTable;
    moxTable& lines = module.*kind.LineTable;
    Header = new moxTable(module.db(), headers.TableName(), this);
    Header->setObjectName(QStringLiteral("Header"));
    UseCentralRules(*Header, headers);
    Lines = new moxOrderedTable(module.db(), lines.TableName(), this);
    Lines->setObjectName(QStringLiteral("Lines"));
    UseCentralRules(*Lines, lines);
    Lines->SetLinkOwner(Header);
    Lines->SetLinkOwnerFields(TransactionNumber);
    SetRecord(*Lines);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(Lines);
    OnShow = [this] { FormShow(); };
}

DetailLineEditor::~DetailLineEditor() = default;

void DetailLineEditor::FinishConstruction()
{
    LoadControls();
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbSpell);
    OpenFormTables(*this);
}

void DetailLineEditor::SpellCheckFields(std::vector<QWidget*> fields)
{
    ToolBar->OfferSpellCheck(std::move(fields));
}

void DetailLineEditor::EditLine()
{
    if (!Lines->Editing())
        Lines->Edit();
}

void DetailLineEditor::FormShow()
{
    if (!m_shown)
        FirstShow();
    EveryShow();
}

void DetailLineEditor::FirstShow()
{
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    const int id = LaunchId();
    // Opened by class name the editor asks the rights itself: a view needs level 1, a new line 2.
    if (!UserHasRight(m_kind.RightsArea, 1) || (id < 1 && !MayChange())) {
        RefuseOpening(QStringLiteral("You may not change ") + m_kind.Records + QStringLiteral("."));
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
    // A header or line another user removed meanwhile: standing on another one would save over it.
    if (!Header->Locate(TransactionNumber, std::abs(id)) && id != 0) {
        RefuseOpening(QStringLiteral("The ") + m_kind.Record +
                      QStringLiteral(" was not found; another user may have removed it."));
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
        if (m_lineType != NoLineType)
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
void DetailLineEditor::PostRecord()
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

void DetailLineEditor::RecordSaved()
{
    m_newLine = false;
    LinePosted();
}

void DetailLineEditor::DropNewLine()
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

void DetailLineEditor::DropRecord()
{
    DropNewLine();
    TRecordEditor::DropRecord();
}

void DetailLineEditor::ShowRecord()
{
    Lines->RefreshControls();
    LineLoaded();
}

// A modal editor's tables and the editor itself are its launcher's to close and free.
void DetailLineEditor::Closed(vui::CloseAction& action)
{
    if (Lines->Active())
        DropNewLine();
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    if (!info || !info->Modal)
        TRecordEditor::Closed(action);
}

} // namespace vcatalog

#include "moc_DetailLineEditor.cpp"
