/*
 * Shows the templates in a grid and adds copying to what TListWindow already provides. The
 * constructor hands the base class its rights area, editor class and captions, then builds the
 * table, the toolbar menu and the columns before FinishList joins them. The overrides below adjust
 * which buttons are offered and where the list stands after an editor closes. Copying works on the
 * record Templates is positioned on, so the active row is made current first.
 */
#include "catalog/windows/velTemplateListForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/engine/TemplateCopies.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::TemplatesRight;
using vfields::TemplateShortName;
constexpr int TemplateImage = 21;

// Painting held for a scope.
class PaintingSuspended final {
public:
    // Suspends in the constructor and resumes in the destructor, so painting comes back on an
    // early return or an exception as well.
    explicit PaintingSuspended(moxBaseGrid& grid) : m_grid(grid) { m_grid.SuspendPainting(); }
    ~PaintingSuspended() { m_grid.ResumePainting(); }
    // A copy would resume painting a second time from its own destructor, so copying is ruled out.
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    moxBaseGrid& m_grid;
};

} // namespace

TTemplateListForm::TTemplateListForm(QWidget* parent)
    : TListWindow({.RightsArea = TemplatesRight,
                   .EditorClass = QStringLiteral("TTemplateForm"),
                   .ImageIndex = TemplateImage,
                   .NewCaption = QStringLiteral("New Templates Item"),
                   .RemoveQuestion = QStringLiteral("Delete template "),
                   .NameField = TemplateShortName,
                   .ReportClass = QStringLiteral("Templates"),
                   .EditsInPlace = true},
                  parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("TemplateListForm"));
    setWindowTitle(QStringLiteral("Template List"));

    Templates = new moxTable(module.db(), module.Templates.TableName(), this);
    Templates->setObjectName(QStringLiteral("Templates"));
    // This form has its own table object, so the rules of the module's Templates table are applied
    // to it explicitly.
    UseCentralRules(*Templates, module.Templates);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    // Starts disabled because the Tools menu under this button acts on a row; OfferGridButtons
    // enables it once the list has rows.
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbDesktop);
    mnuTools = new QMenu(this);
    miCopyAsNewTemplate = mnuTools->addAction(QStringLiteral("Copy As New Template"));
    connect(miCopyAsNewTemplate, &QAction::triggered, this, [this] { CopyAsNewTemplate(); });
    ToolBar->SetDropDownMenu(T::tbbDesktop, mnuTools);

    TemplateList = new moxBaseGrid(this);
    TemplateList->setObjectName(QStringLiteral("TemplateList"));
    TemplateList->SetColCount(6);
    TemplateList->SetLockedRowsCell(new moxColumnHeadings(TemplateList));
    AddGridColumn<moxCTEditCell>(*TemplateList, 1, 120, QStringLiteral("Template Type"), Templates)
        ->SetCodeList(&lists.clTemplateTypes);
    AddGridColumn<moxEditCell>(*TemplateList, 2, 130, TemplateShortName, Templates);
    AddGridColumn<moxEditCell>(*TemplateList, 3, 240, QStringLiteral("Title"), Templates);
    AddGridColumn<moxCheckBoxCell>(*TemplateList, 4, 80, QStringLiteral("Show In Pick List"), Templates);
    AddGridColumn<moxFormattedTextCell>(*TemplateList, 5, 300, QStringLiteral("Description"), Templates);
    // An edit refused earlier stays refused, since allowIt is only ever narrowed here. GridExit
    // runs just when the edit really starts, and OnDoneEdit answers it with GridEnter.
    TemplateList->OnBeginEdit = [this](vui::TableGrid&, int, int, bool& allowIt) {
        allowIt = allowIt && UserHasRight(TemplatesRight, 2);
        if (allowIt)
            GridExit();
    };
    TemplateList->OnDoneEdit = [this](vui::TableGrid&, int, int) { GridEnter(); };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("TemplateList.ColumnFormatInfo"), QStringLiteral("Templates.IndexName"),
                               QStringLiteral("moxIndexSelector1.ItemIndex")});
    // Called after the columns and settings are in place, as it receives the finished table and
    // grid.
    FinishList(*Templates, *TemplateList);
    resize(900, 480);
}

void TTemplateListForm::Shown()
{
    ShowWhatRightsAllow({T::tbbInsert, T::tbbDesktop});
}

moxToolBarButtonSet TTemplateListForm::GridButtons() const
{
    return TListWindow::GridButtons() + T::tbbDesktop;
}

// The buttons are shown by the rights, so the grid offers them all.
moxToolBarButtonSet TTemplateListForm::OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const
{
    // The row buttons are taken out first, so any left over from the incoming set cannot survive
    // on an empty list. With no rows, Insert is offered without the other three; with one row or
    // more, all four are.
    enabled = enabled - T::tbbZoomIn - T::tbbVoid - T::tbbDesktop + T::tbbInsert;
    return hasRows ? enabled + T::tbbZoomIn + T::tbbVoid + T::tbbDesktop : enabled;
}

// The list is read again even when nothing was saved.
void TTemplateListForm::EditorClosed(int result)
{
    // Refreshing comes first so the search below runs on current data. If the editor's result
    // leads to no record, the list falls back to the active record number.
    Templates->Refresh();
    if (!ResyncToRecord(result))
        ResyncTo(TemplateList->ActiveRecNo());
}

void TTemplateListForm::RefreshList()
{
    TListWindow::RefreshList();
    // A refresh can empty the list or fill it, and the row buttons depend on that.
    UpdateGridButtons();
}

void TTemplateListForm::CopyAsNewTemplate()
{
    // The right is tested first, so a user without level 2 does not even move the table.
    // MoveToActiveRow matters because both the name in the question and the copy are taken from
    // the current record.
    if (!UserHasRight(TemplatesRight, 2) || !MoveToActiveRow())
        return;
    const QString name = Templates->FieldByName(TemplateShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Make a copy of template ") + name + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    // The hourglass and the painting guard live inside the try block, so both are undone before
    // the handler opens its error box.
    try {
        const vui::HourGlass hourGlass;
        const PaintingSuspended painting(*TemplateList);
        vcatalog::CopyTemplate(*Templates);
        // Goes to the record Templates stands on after the copy. This happens while painting is
        // still suspended, so the grid is not redrawn halfway through.
        ResyncTo(Templates->RecNo());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velTemplateListForm.cpp"
