/*
 * Takes one table row through an editor window: the launch id finds or starts it, the toolbar
 * posts or cancels it, and its number goes back as the launch result. A derived form must call
 * SetEditedTable before StartOrLocateRow, ShowCaption or PostRow, which use the table unchecked.
 * The toolbar's save and the one made on closing both go through SaveRow. A close first has to
 * pass Settle; FormClose then drops what is left and closes the tables.
 */
#include "clients/windows/ClientRecordEditor.h"

#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/base/Abort.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>
#include <QMetaObject>

#include <cstdlib>

namespace vclients {

RecordEditor::RecordEditor(QWidget* parent, QString record) : vui::Form(parent), m_record(std::move(record))
{
    ToolBar = new moxToolBar(this);
    SetEscapeCancels(true);
    ToolBar->OnSave = [this](moxToolBar&) { Save(); };
    ToolBar->OnCancel = [this](moxToolBar&) { Cancel(); };
    // The closing rule works through these hooks: it may save only while m_mayEdit is set, and its
    // save reports every refusal, since the user is waiting for the window to close.
    m_closing = new TEditorClosing(*this, *ToolBar,
                                   {.commit = {},
                                    .changed = {},
                                    .hasErrors = {},
                                    .maySave = [this] { return m_mayEdit; },
                                    .save = [this] { return SaveRow(false); },
                                    .drop =
                                        [this] {
                                            if (Editing())
                                                m_table->Cancel();
                                        },
                                    .name = {}});
    OnCloseQuery = [this](bool& canClose) { canClose = m_closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
}

void RecordEditor::SetEditedTable(moxTable* table)
{
    m_table = table;
    m_closing->Watch(*table);
}

int RecordEditor::Result() const
{
    // A form without launch info reads as result 0 and id 0, and SetResult then does nothing.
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

bool RecordEditor::StartOrLocateRow(const QString& ownerField)
{
    const int id = LaunchId();
    if (id < 1) {
        m_table->Append();
        // The sign only marks a new row: id -57 appends one owned by 57, while id 57 looks for
        // transaction 57.
        m_table->FieldByName(ownerField).SetAsInteger(std::abs(id));
    } else if (m_table->Locate(QStringLiteral("Transaction Number"), id)) {
        SetResult(id);
    } else {
        // Standing on another row instead would show it and save over it.
        vui::ShowMessage(QStringLiteral("The ") + m_record +
                         QStringLiteral(" was not found; another user may have removed it."));
        SetResult(-1);
        // Queued, so the close runs from the event loop after the caller has seen the false
        // return, not in the middle of its setup.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    m_table->RefreshControls();
    return true;
}

void RecordEditor::ShowCaption(const QString& newRecordText)
{
    const QString caption = GetTransactionDescription(*m_table, newRecordText);
    setWindowTitle(caption);
    // A single ampersand in a menu text would be taken as a shortcut mark; doubled, it shows as
    // typed.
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
    // Reached only when Post did not throw, so a refused post leaves the earlier result standing.
    SetResult(m_table->FieldByName(QStringLiteral("Transaction Number")).AsInteger());
    AfterPost();
}

bool RecordEditor::SaveRow(bool quiet)
{
    try {
        PostRow();
        return true;
    } catch (const vbase::Abort&) {
        // An editor in error vetoed the post; the row stays as typed.
        if (!quiet)
            vui::ShowMessage(QStringLiteral("The ") + m_record + QStringLiteral(" has errors and was not saved."));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    return false;
}

void RecordEditor::Save()
{
    // Nothing pending, no right to edit or an editor in error means no post; with CloseOnSave the
    // window still goes on to close, and the close query deals with the row.
    const bool mayPost = m_mayEdit && Editing() && ToolBar->ErrorCount() == 0;
    if (VelmoraGlobals::Instance().CloseOnSave) {
        // The save goes first; the close then asks only about what could not be saved.
        if (mayPost && !SaveRow(false))
            return;
        close();
        return;
    }
    if (mayPost)
        SaveRow(true);
}

void RecordEditor::Cancel()
{
    // A row being inserted has no stored state to return to, so the window closes instead. That
    // goes through the close query like any other close.
    if ((m_table && m_table->State() == vdb::DataSetState::Insert) || VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    if (Editing())
        m_table->Cancel();
}

void RecordEditor::FormClose(vui::CloseAction& action)
{
    BeforeClose();
    // Settled by the close query; what is left (a row the user may not save) is dropped.
    if (Editing()) {
        // A failing cancel must not stop the close, or the form's tables would stay open.
        try {
            m_table->Cancel();
        } catch (...) {
        }
    }
    CloseFormTables(*this);
    action = vui::CloseAction::Free;
}

} // namespace vclients

#include "moc_ClientRecordEditor.cpp"
