/*
 * Holds the small steps that catalog windows share: building and gating an editor, launching
 * another window, titling and checking a record, and keeping a picker's grid and its type
 * drop-down in step. The functions keep no state of their own; they work on the tables, grids and
 * editors passed in, and take code lists, rights and name checks from the central module. The two
 * picker functions run in opposite directions, from grid row to drop-down and from drop-down to
 * grid, and both do it by moving the table's current record.
 */
#include "catalog/windows/CatalogWindowSupport.h"

#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckList.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velRegisteredForms.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

moxCheckListFields* MakePrintOnList(QWidget* parent, moxTable* table)
{
    auto* list = BindEditor(new moxCheckListFields(parent), table, QStringLiteral("Print On Flag 0"));
    list->setObjectName(QStringLiteral("PrintOn"));
    list->SetCodeList(&RequireMainDatabase().CodeLists().clPrintOnFlags);
    list->setMaximumHeight(120);
    return list;
}

void ApplyPrintOnRights(moxCheckListFields& list, bool recordMayChange)
{
    const QString area = QStringLiteral("Print On Flags");
    list.setVisible(UserHasRight(area, 1));
    // With level 2 but a record that may not be changed, the list stays visible and is only
    // disabled.
    list.setEnabled(recordMayChange && UserHasRight(area, 2));
}

void OpenRegisteredEditor(vui::Form& caller, const char* className, int id, const QString& caption, moxTable* monitor,
                          int imageIndex, std::function<void(int result)> closed)
{
    TMainControlPanelForm* panel = MainControlPanel();
    TFormLaunchOptions options;
    options.Caller = &caller;
    options.Id = id;
    options.MonitorTable = monitor;
    // The callback owns closed by move, because the editor is modeless and ends after this
    // function has returned. It is called untested, so callers must pass a callable function.
    options.Callback = [closed = std::move(closed)](vui::Form&, int result) { closed(result); };
    options.WindowMenu = panel ? panel->Menu(TPanelMenu::Configuration) : nullptr;
    options.Caption = caption;
    options.ImageIndex = imageIndex;
    ShowRegisteredFormInWindowMenu(QString::fromLatin1(className), options);
}

QString RecordEditorCaption(moxTable& record, const QString& newCaption)
{
    if (record.State() == vdb::DataSetState::Insert)
        return newCaption;
    QString caption;
    record.GetNoteDescription(record.FieldByName(vfields::TransactionNumber).AsInteger(), caption);
    return caption;
}

bool ShortNameInError(moxTable& record, const QString& field, const QString& typed)
{
    const QString name = typed.trimmed();
    // The name is tested trimmed: three spaces count as blank, and " Flour " is looked up as
    // "Flour". While the table is closed only blankness is tested.
    return name.isEmpty() || (record.Active() && RequireMainDatabase().IsValueUsedElsewhere(record, field, name));
}

QWidget* PickerPage(QWidget* parent, moxBaseGrid* grid, moxCTEdit* jump, const QString& caption)
{
    auto* page = new QWidget(parent);
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid, 0, 0, 3, 1);
    auto* label = new QLabel(caption, page);
    label->setBuddy(jump);
    layout->addWidget(label, 0, 1);
    layout->addWidget(jump, 1, 1);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
    return page;
}

int PickerRecNoOfRow(const moxBaseGrid& grid, int row)
{
    return row >= grid.LockedRows() ? grid.RecNoOfRow(row) : 0;
}

void ShowPickerRowType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField)
{
    const int recNo = PickerRecNoOfRow(grid, grid.ActiveRow());
    if (recNo < 1 || !table.Active() || table.IsEmpty())
        return;
    // The type can be read only from the current record, so the table visits the row's record and
    // goes back to its old one, both within this scope.
    const moxUpdateScope quiet(table);
    const int was = table.RecNo();
    table.SetRecNo(recNo);
    jump.SetCode(table.FieldByName(typeField).AsInteger());
    table.SetRecNo(was);
}

void JumpToPickerType(moxBaseGrid& grid, moxTable& table, moxCTEdit& jump, const QString& typeField)
{
    if (!table.Active())
        return;
    const int code = jump.GetSelectedCode();
    table.FindNearest({vbase::Variant(code)});
    // The search may end on another type or past the last record, so the grid moves only on an
    // exact match.
    if (!table.Eof() && table.FieldByName(typeField).AsInteger() == code)
        grid.SetActiveRow(grid.RowOfRecNo(table.RecNo()));
}
