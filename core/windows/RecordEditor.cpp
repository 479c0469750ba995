#include "core/windows/RecordEditor.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/FormTexts.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QMetaObject>

TRecordEditor::TRecordEditor(TRecordEditorKind kind, QWidget* parent) : vui::Form(parent), m_kind(std::move(kind))
{
    ToolBar = new moxToolBar(this);
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    SetEscapeCancels(true);
}

TRecordEditor::~TRecordEditor() = default;

void TRecordEditor::SetRecord(moxTable& record)
{
    m_record = &record;
}

void TRecordEditor::LoadControls()
{
    ToolBar->Loaded();
    for (QWidget* widget : findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            editor->Loaded();
}

int TRecordEditor::LaunchId() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    return info ? info->Id : 0;
}

void TRecordEditor::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

void TRecordEditor::RefuseOpening(const QString& why)
{
    vui::ShowMessage(why);
    SetResult(-1);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TRecordEditor::MayChange() const
{
    return UserHasRight(m_kind.RightsArea, 2);
}

bool TRecordEditor::HasErrors() const
{
    return ToolBar->ErrorCount() > 0;
}

bool TRecordEditor::IsNewRecord() const
{
    return m_record->State() == vdb::DataSetState::Insert;
}

QString TRecordEditor::SaveRefusal() const
{
    if (MaySave())
        return {};
    return QStringLiteral("You may not change ") + m_kind.Records +
           QStringLiteral("; the changes are kept until you cancel them.");
}

bool TRecordEditor::Save()
{
    if (m_kind.ClosesOnSave && VelmoraGlobals::Instance().CloseOnSave && !m_closing) {
        close();
        return true;
    }
    ToolBar->CommitActiveEditor();
    if (!m_record->Editing())
        return true;
    if (const QString refusal = SaveRefusal(); !refusal.isEmpty()) {
        vui::ShowMessage(refusal);
        return false;
    }
    CheckBeforeSave();
    const QString hasErrors = QStringLiteral("The ") + m_kind.Record + QStringLiteral(" has errors and was not saved.");
    if (HasErrors()) {
        vui::ShowMessage(hasErrors);
        return false;
    }
    try {
        BeforePost();
        m_record->Post();
    } catch (const vbase::Abort&) {
        if (m_kind.SaysVeto)
            vui::ShowMessage(hasErrors);
        return false;
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The ") + m_kind.Record + QStringLiteral(" was not saved: "));
        return false;
    }
    SetResult(m_record->FieldByName(vfields::TransactionNumber).AsInteger());
    RecordSaved();
    return true;
}

void TRecordEditor::DropRecord()
{
    if (m_record->Editing())
        m_record->Cancel();
}

void TRecordEditor::Cancel()
{
    const bool closeAfter = IsNewRecord() || VelmoraGlobals::Instance().CloseOnSave;
    DropRecord();
    if (closeAfter) {
        close();
        return;
    }
    ShowRecord();
}

void TRecordEditor::FormCloseQuery(bool& canClose)
{
    if (!m_record->Editing() || !MaySave())
        return;
    try {
        ToolBar->CommitActiveEditor();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    if (HasErrors())
        canClose = vui::Confirm(QString::fromLatin1(vcore::ErrorsQuestion), vui::MessageButtons::YesNoCancel);
}

void TRecordEditor::FormClose(vui::CloseAction& action)
{
    Closing();
    if (m_record->Editing()) {
        if (!MaySave() || HasErrors()) {
            m_record->Cancel();
        } else {
            m_closing = true;
            const bool saved = Save();
            m_closing = false;
            if (!saved) {
                action = vui::CloseAction::None;
                return;
            }
        }
    }
    Closed(action);
}

void TRecordEditor::Closed(vui::CloseAction& action)
{
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

#include "moc_RecordEditor.cpp"
