#include "clients/windows/ClientRecordEditor.h"

#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>

#include <cstdlib>

namespace vclients {

namespace {

constexpr char ErrorsQuestion[] = "There are errors on the form, any edits will be lost. Is this what you want?";

} // namespace

RecordEditor::RecordEditor(QWidget* parent, bool asksOnErrors) : vui::Form(parent), m_asksOnErrors(asksOnErrors)
{
    ToolBar = new moxToolBar(this);
    SetEscapeCancels(true);
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
}

int RecordEditor::Result() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    return info ? info->Result : 0;
}

void RecordEditor::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

int RecordEditor::LaunchId() const
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    return info ? info->Id : 0;
}

void RecordEditor::StartOrLocateRow(const QString& ownerField)
{
    const int id = LaunchId();
    if (id < 1) {
        m_table->Append();
        m_table->FieldByName(ownerField).SetAsInteger(std::abs(id));
    } else if (m_table->Locate(QStringLiteral("Transaction Number"), id)) {
        SetResult(id);
    }
    m_table->RefreshControls();
}

void RecordEditor::ShowCaption(const QString& newRecordText)
{
    const QString caption = GetTransactionDescription(*m_table, newRecordText);
    setWindowTitle(caption);
    if (const TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->MenuItem)
        info->MenuItem->setText(DoubleAmpersands(caption));
}

bool RecordEditor::Editing() const
{
    return m_table && m_table->Active() && m_table->Editing();
}

void RecordEditor::PostRow()
{
    m_table->Post();
    SetResult(m_table->FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    AfterPost();
}

void RecordEditor::Save()
{
    if (VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    if (!m_mayEdit || !Editing() || ToolBar->ErrorCount() > 0)
        return;
    try {
        PostRow();
    } catch (const vbase::Abort&) {
        // An editor in error vetoed the post; the row stays as typed.
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void RecordEditor::Cancel()
{
    const bool inserting = m_table && m_table->State() == vdb::DataSetState::Insert;
    if (Editing())
        m_table->Cancel();
    if (inserting || VelmoraGlobals::Instance().CloseOnSave)
        CloseAfterCancel();
}

void RecordEditor::CloseAfterCancel()
{
    m_cancelled = true;
    close();
    m_cancelled = false;
}

void RecordEditor::FormCloseQuery(bool& canClose)
{
    if (m_cancelled || !m_mayEdit)
        return;
    try {
        ToolBar->CommitActiveEditor();
    } catch (const std::exception& error) {
        // A refused write (a record another user holds) keeps the form and what was typed.
        vui::ShowError(error);
        canClose = false;
        return;
    }
    if (m_asksOnErrors && ToolBar->ErrorCount() > 0)
        canClose = vui::Confirm(QString::fromLatin1(ErrorsQuestion), vui::MessageButtons::YesNoCancel);
}

void RecordEditor::FormClose(vui::CloseAction& action)
{
    BeforeClose();
    if (Editing()) {
        try {
            if (m_mayEdit && ToolBar->ErrorCount() == 0)
                PostRow();
            else
                m_table->Cancel();
        } catch (...) {
            // The post on close is given up quietly; the row is not saved.
            try {
                m_table->Cancel();
            } catch (...) {
            }
        }
    }
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

} // namespace vclients

#include "moc_ClientRecordEditor.cpp"
