#include "catalog/windows/velTemplateListForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/TemplateCopies.h"
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::TemplatesRight;
using vfields::TemplateShortName;
using vfields::TransactionNumber;
constexpr char TemplateEditorClass[] = "TTemplateForm";
constexpr int TemplateImage = 21;

// Painting held for a scope.
class PaintingSuspended final {
public:
    explicit PaintingSuspended(moxBaseGrid& grid) : m_grid(grid) { m_grid.SuspendPainting(); }
    ~PaintingSuspended() { m_grid.ResumePainting(); }
    PaintingSuspended(const PaintingSuspended&) = delete;
    PaintingSuspended& operator=(const PaintingSuspended&) = delete;

private:
    moxBaseGrid& m_grid;
};

} // namespace

TTemplateListForm::TTemplateListForm(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("TemplateListForm"));
    setWindowTitle(QStringLiteral("Template List"));

    Templates = new moxTable(module.db(), module.Templates.TableName(), this);
    Templates->setObjectName(QStringLiteral("Templates"));
    UseCentralRules(*Templates, module.Templates);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbDesktop, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid,
                              T::tbbRefresh, T::tbbClose, T::tbbStatus});
    ToolBar->SetEnabledButtons(moxToolBarButtonSet::All() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid - T::tbbDesktop);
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
    TemplateList->SetDataTable(Templates);
    TemplateList->installEventFilter(this);
    TemplateList->OnBeginEdit = [this](vui::TableGrid&, int, int, bool& allowIt) {
        allowIt = allowIt && UserHasRight(TemplatesRight, 2);
        if (allowIt)
            GridExit();
    };
    TemplateList->OnDoneEdit = [this](vui::TableGrid&, int, int) { GridEnter(); };

    Organizer = MakeListOrganizer(this, *Templates, *TemplateList);
    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("TemplateList.ColumnFormatInfo"), QStringLiteral("Templates.IndexName"),
                               QStringLiteral("moxIndexSelector1.ItemIndex")});
    LayOutListWindow(*this, *ToolBar, *TemplateList, Organizer);
    resize(900, 480);

    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnRefresh = [this](moxToolBar&) { RefreshList(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Templates")); };
    OnShow = [this] { FormShow(); };

    ToolBar->Loaded();
    TemplateList->Loaded();
    Organizer.Loaded();
    OpenFormTables(*this);
}

TTemplateListForm::~TTemplateListForm()
{
    TemplateList->removeEventFilter(this);
}

void TTemplateListForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TTemplateListForm::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
    const bool editable = UserHasRight(TemplatesRight, 2);
    TemplateList->SetAccess(editable ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    moxToolBarButtonSet shown = ToolBar->ShownButtons();
    shown = editable ? shown + T::tbbInsert + T::tbbDesktop : shown - T::tbbInsert - T::tbbDesktop;
    shown = UserHasRight(TemplatesRight, 3) ? shown + T::tbbVoid : shown - T::tbbVoid;
    ToolBar->SetShownButtons(shown);
    ResyncTo(0);
}

bool TTemplateListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TemplateList) {
        if (event->type() == QEvent::FocusIn) {
            GridEnter();
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* focus = QApplication::focusWidget();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !(focus && TemplateList->isAncestorOf(focus)))
                GridExit();
        }
    }
    return vui::Form::eventFilter(watched, event);
}

void TTemplateListForm::GridEnter()
{
    const bool hasRows = Templates->Active() && Templates->RecordCount() > 0;
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbVoid - T::tbbDesktop;
    enabled = enabled + T::tbbInsert;
    if (hasRows)
        enabled = enabled + T::tbbZoomIn + T::tbbVoid + T::tbbDesktop;
    ToolBar->SetEnabledButtons(enabled);
}

void TTemplateListForm::GridExit()
{
    ToolBar->SetEnabledButtons(ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid - T::tbbDesktop);
}

bool TTemplateListForm::MoveToActiveTemplate()
{
    if (!Templates->Active() || Templates->RecordCount() == 0)
        return false;
    const int recNo = TemplateList->ActiveRecNo();
    if (recNo >= 1 && recNo != Templates->RecNo())
        Templates->SetRecNo(recNo);
    return true;
}

void TTemplateListForm::ResyncTo(int recNo)
{
    TemplateList->PostResyncToRecNo(recNo);
}

void TTemplateListForm::OpenEditor(int id, const QString& caption)
{
    OpenRegisteredEditor(*this, TemplateEditorClass, id, caption, Templates, TemplateImage,
                         [this](int result) { EditorClosed(result); });
}

void TTemplateListForm::ZoomIn()
{
    if (!UserHasRight(TemplatesRight, 1) || !MoveToActiveTemplate())
        return;
    QString caption;
    Templates->GetNoteDescription(Templates->FieldByName(TransactionNumber).AsInteger(), caption);
    OpenEditor(Templates->FieldByName(TransactionNumber).AsInteger(), DoubleAmpersands(caption));
}

void TTemplateListForm::InsertNew()
{
    if (UserHasRight(TemplatesRight, 2))
        OpenEditor(0, QStringLiteral("New Templates Item"));
}

void TTemplateListForm::EditorClosed(int result)
{
    Templates->Refresh();
    if (result > 0 && Templates->Locate(TransactionNumber, result)) {
        ResyncTo(Templates->RecNo());
        return;
    }
    ResyncTo(TemplateList->ActiveRecNo());
}

void TTemplateListForm::Void()
{
    if (!UserHasRight(TemplatesRight, 3) || !MoveToActiveTemplate())
        return;
    const QString name = Templates->FieldByName(TemplateShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Delete template ") + name + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    const int recNo = Templates->RecNo();
    Templates->Delete();
    ResyncTo(std::min(recNo, Templates->RecordCount()));
    if (TemplateList->hasFocus())
        GridEnter();
}

void TTemplateListForm::RefreshList()
{
    Templates->Refresh();
    ResyncTo(0);
    if (TemplateList->hasFocus())
        GridEnter();
}

void TTemplateListForm::CopyAsNewTemplate()
{
    if (!UserHasRight(TemplatesRight, 2) || !MoveToActiveTemplate())
        return;
    const QString name = Templates->FieldByName(TemplateShortName).AsString();
    if (!vui::Confirm(QStringLiteral("Make a copy of template ") + name + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    try {
        const vui::HourGlass hourGlass;
        const PaintingSuspended painting(*TemplateList);
        vcatalog::CopyTemplate(*Templates);
        ResyncTo(Templates->RecNo());
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

#include "moc_velTemplateListForm.cpp"
