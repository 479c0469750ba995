/*
 * Lists the tax definitions in a read-only grid and, below it, edits the names and registration
 * numbers of the taxes and the gratuity. The two halves are stored separately: Insert, Zoom In and
 * Void act on definitions, while Save and Cancel store or reload only the names. Definitions are
 * changed in a modal TTaxDefForm, after which the list refreshes and moves to the saved row.
 * Removing one is done here, and is followed by a re-total of the span it covered.
 */
#include "catalog/windows/velTaxDefList.h"

#include "catalog/engine/TaxNames.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/velTaxDefForm.h"
#include "platform/base/RegionalSettings.h"
#include "components/data/mxTable.h"
#include "components/editors/mxEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxActiveRow.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxDateCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

using vcatalog::TaxRight;
using vcatalog::UpdatingText;
using vfields::EffectiveDate;
using vfields::TransactionNumber;
// Applied to the three long names; the short names and registration numbers get no limit here.
constexpr int LongNameLength = 39;

} // namespace

TTaxDefList::TTaxDefList(QWidget* parent) : vui::Form(parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("TaxDefList"));
    setWindowTitle(QStringLiteral("Tax & Gratuity Definitions"));

    Definitions = new moxTable(module.db(), module.TaxDefs.TableName(), this);
    Definitions->setObjectName(QStringLiteral("Definitions"));
    Definitions->SetMonitor(&module.TaxDefs);
    Definitions->SetIndexName(QStringLiteral("by Reverse Effective Date"));

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbSave, T::tbbCancel,
                              T::tbbClose, T::tbbStatus});

    TaxDefinitionList = new moxBaseGrid(this);
    TaxDefinitionList->setObjectName(QStringLiteral("TaxDefinitionList"));
    // Column 0 is left without a cell here. Four general columns, seven for each of the two taxes
    // and the calculation method make 19 more, 20 in all.
    TaxDefinitionList->SetColCount(20);
    TaxDefinitionList->SetLockedRowsCell(new moxColumnHeadings(TaxDefinitionList));
    int col = 1;
    AddGridColumn<moxDateCell>(*TaxDefinitionList, col++, 100, EffectiveDate, Definitions);
    AddGridColumn<moxNumericCell>(*TaxDefinitionList, col++, 80, QStringLiteral("Site Gratuity Rate"), Definitions)
        ->SetNumericType(moxNumericTypes::ntPercent);
    AddGridColumn<moxCTEditCell>(*TaxDefinitionList, col++, 110, QStringLiteral("Gratuity Tax 1 Rate"), Definitions)
        ->SetCodeList(&lists.clTax1Categories);
    AddGridColumn<moxCTEditCell>(*TaxDefinitionList, col++, 110, QStringLiteral("Gratuity Tax 2 Rate"), Definitions)
        ->SetCodeList(&lists.clTax2Categories);
    // Each tax takes an enabled box, five rates and a print flag: columns 5 to 11 for tax 1 and 12
    // to 18 for tax 2, which leaves 19 for the calculation method.
    for (int tax = 1; tax <= 2; ++tax) {
        AddGridColumn<moxCheckBoxCell>(*TaxDefinitionList, col++, 70, QStringLiteral("Tax %1 Enabled").arg(tax),
                                       Definitions);
        for (int rate = 0; rate < 5; ++rate)
            AddGridColumn<moxNumericCell>(*TaxDefinitionList, col++, 80,
                                          QStringLiteral("Tax %1 Rate %2").arg(tax).arg(rate), Definitions)
                ->SetNumericType(moxNumericTypes::ntPercent);
        AddGridColumn<moxCheckBoxCell>(*TaxDefinitionList, col++, 80,
                                       QStringLiteral("Tax %1 Print Registration").arg(tax), Definitions);
    }
    AddGridColumn<moxCheckBoxCell>(*TaxDefinitionList, col, 80, QStringLiteral("Tax 2 Calc Method"), Definitions)
        ->SetColumnHeading(QStringLiteral("Apply On Tax 1"));
    TaxDefinitionList->SetAccess(vui::CellAccess::otxReadOnly);
    TaxDefinitionList->SetDataTable(Definitions);
    TaxDefinitionList->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    // These editors are not bound to Definitions; LoadNames and SaveNames move their text to and
    // from the stored names.
    auto* names = new QWidget(this);
    auto* grid = new QGridLayout(names);
    // Puts a label above its editor, so each logical row takes two grid rows: row 1 uses grid rows
    // 2 and 3. A maxLength of 0 leaves the editor's own limit as it is.
    const auto nameEdit = [&](int row, int column, const QString& caption, int maxLength = 0) {
        auto* editor = new moxEdit(names);
        if (maxLength > 0)
            editor->setMaxLength(maxLength);
        auto* label = new QLabel(caption, names);
        // The buddy makes the caption's & shortcut move the focus to the editor.
        label->setBuddy(editor);
        grid->addWidget(label, row * 2, column);
        grid->addWidget(editor, row * 2 + 1, column);
        return editor;
    };
    Tax1ShortName = nameEdit(0, 0, QStringLiteral("Tax &1 Short Name"));
    Tax1LongName = nameEdit(0, 1, QStringLiteral("Tax 1 Long Name"), LongNameLength);
    Tax1RegNumber = nameEdit(0, 2, QStringLiteral("Tax 1 Registration #"));
    Tax2ShortName = nameEdit(1, 0, QStringLiteral("Tax &2 Short Name"));
    Tax2LongName = nameEdit(1, 1, QStringLiteral("Tax 2 Long Name"), LongNameLength);
    Tax2RegNumber = nameEdit(1, 2, QStringLiteral("Tax 2 Registration #"));
    GratuityShortName = nameEdit(2, 0, QStringLiteral("&Gratuity Short Name"));
    GratuityLongName = nameEdit(2, 1, QStringLiteral("Gratuity Long Name"), LongNameLength);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(TaxDefinitionList, 1);
    layout->addWidget(names);
    resize(900, 480);

    ToolBar->OnInsert = [this](moxToolBar&) { InsertNew(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->OnVoid = [this](moxToolBar&) { Void(); };
    ToolBar->OnSave = [this](moxToolBar&) { SaveNames(); };
    ToolBar->OnCancel = [this](moxToolBar&) { LoadNames(); };
    ToolBar->OnPrint = [this](moxToolBar&) { vcore::PrintReportClass(*this, QStringLiteral("Tax Definitions")); };
    OnShow = [this] { FormShow(); };
    // Closing stores the names without asking. The window is only hidden, so it keeps its state
    // and the next FormShow is not a first show.
    OnClose = [this](vui::CloseAction& action) {
        SaveNames();
        action = vui::CloseAction::Hide;
    };

    // Called once the columns and handlers are in place; the tables are opened after that.
    ToolBar->Loaded();
    TaxDefinitionList->Loaded();
    OpenFormTables(*this);
}

TTaxDefList::~TTaxDefList() = default;

void TTaxDefList::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

// Runs at every show. The tables and the rights are looked at anew each time, while the fitting to
// the work area and the first loading of the names happen once.
void TTaxDefList::FormShow()
{
    RefreshFormTables(*this);
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
        LoadNames();
    }
    const bool editable = UserHasRight(TaxRight, 2);
    for (moxEdit* editor : {Tax1ShortName, Tax1LongName, Tax1RegNumber, Tax2ShortName, Tax2LongName, Tax2RegNumber,
                            GratuityShortName, GratuityLongName})
        editor->setReadOnly(!editable);
    moxToolBarButtonSet shown = ToolBar->ShownButtons();
    // Buttons are both added and taken away because the set starts from what the last show left; a
    // right gained since then must bring its buttons back.
    shown =
        editable ? shown + T::tbbInsert + T::tbbSave + T::tbbCancel : shown - T::tbbInsert - T::tbbSave - T::tbbCancel;
    // Removing asks for level 3, one above changing, so a user may have Insert and Save without
    // Void.
    shown = UserHasRight(TaxRight, 3) ? shown + T::tbbVoid : shown - T::tbbVoid;
    ToolBar->SetShownButtons(shown);
    TaxDefinitionList->PostResync(0);
}

// Replaces whatever is in the editors with the stored names, which is how Cancel drops unsaved
// edits.
void TTaxDefList::LoadNames()
{
    const vcatalog::TaxNames names = vcatalog::StoredTaxNames();
    Tax1ShortName->setText(names.tax1Short);
    Tax2ShortName->setText(names.tax2Short);
    GratuityShortName->setText(names.gratuityShort);
    Tax1RegNumber->setText(names.tax1Registration);
    Tax2RegNumber->setText(names.tax2Registration);
    Tax1LongName->setText(names.tax1Long);
    GratuityLongName->setText(names.gratuityLong);
    Tax2LongName->setText(names.tax2Long);
}

void TTaxDefList::SaveNames()
{
    // Returns without a message, because closing the window also comes through here for users who
    // may only look.
    if (!UserHasRight(TaxRight, 2))
        return;
    try {
        vcatalog::StoreTaxNames({.tax1Short = Tax1ShortName->text(),
                                 .tax1Long = Tax1LongName->text(),
                                 .tax1Registration = Tax1RegNumber->text(),
                                 .tax2Short = Tax2ShortName->text(),
                                 .tax2Long = Tax2LongName->text(),
                                 .tax2Registration = Tax2RegNumber->text(),
                                 .gratuityShort = GratuityShortName->text(),
                                 .gratuityLong = GratuityLongName->text()});
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The names were not stored: "));
    }
    // Runs after a failure too, so the editors always end up showing what is stored; text that
    // could not be stored is replaced.
    LoadNames();
}

// The grid's active row and the table's current record are separate, so this must succeed before a
// handler reads fields from Definitions. It gives false when the table is closed or empty.
bool TTaxDefList::MoveToActiveRow()
{
    if (!Definitions->Active() || Definitions->RecordCount() == 0)
        return false;
    MoveTableToActiveRow(*TaxDefinitionList, *Definitions);
    return true;
}

// Opens the editor modally and returns when it closes. The editor works on a table object of its
// own, so this one is refreshed whatever the result.
void TTaxDefList::OpenEditor(int id)
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    const int result = ShowModalForm(FormClassOf<TTaxDefForm>(), options);
    Definitions->Refresh();
    // A result of 0 means nothing was saved, and the grid then stays where it is. Otherwise the
    // saved record is found by number, as a new or changed date may have given it another row.
    if (result > 0 && Definitions->Locate(TransactionNumber, result))
        TaxDefinitionList->PostResync(TaxDefinitionList->RowOfRecNo(Definitions->RecNo()));
}

void TTaxDefList::InsertNew()
{
    if (UserHasRight(TaxRight, 2))
        OpenEditor(-1);
}

void TTaxDefList::ZoomIn()
{
    // Level 1 is enough to open a definition; the editor itself decides whether it may be changed.
    if (UserHasRight(TaxRight, 1) && MoveToActiveRow())
        OpenEditor(Definitions->FieldByName(TransactionNumber).AsInteger());
}

// Refuses a locked definition and one whose removal would leave orders without rates, then asks,
// deletes and re-totals. The first two checks come before the question, so the user is not asked
// about something that cannot be done.
void TTaxDefList::Void()
{
    if (!UserHasRight(TaxRight, 3) || !MoveToActiveRow())
        return;
    if (Definitions->FieldByName(QStringLiteral("Locked")).AsBoolean()) {
        vui::ShowMessage(QStringLiteral("Definition in use. Cannot be modified."));
        return;
    }
    // The date and its neighbours are read before the delete, while the row is still there. The
    // same values serve the check, the question's refusal text and the re-total afterwards.
    const vbase::TDateTime removed = Definitions->FieldByName(EffectiveDate).AsDateTime();
    const std::vector<vbase::TDateTime> others =
        OtherEffectiveDates(*Definitions, Definitions->FieldByName(TransactionNumber).AsInteger());
    // The orders would keep totals at rates no definition has any more.
    if (const QStringList uncovered = vcatalog::FunctionsUncoveredByRemoval(removed, others); !uncovered.isEmpty()) {
        vui::ShowMessage(vcatalog::UncoveredFunctionsText(removed, QStringLiteral("was not removed"),
                                                          vcatalog::RemovedDefinitionSpan(removed, others), uncovered));
        return;
    }
    if (!vui::Confirm(QStringLiteral("Remove the tax definition effective ") +
                          Definitions->FieldByName(EffectiveDate).AsString() + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    // Drops the outcome of an earlier removal, which would otherwise be reported again if the
    // delete or the re-total fails.
    m_retotal = {};
    try {
        // The row goes first, so that the totals are worked out without it. If the delete throws,
        // the re-total is skipped.
        Definitions->Delete();
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QString::fromLatin1(UpdatingText));
        m_retotal = vcatalog::RetotalFunctionsInSpan(vcatalog::RemovedDefinitionSpan(removed, others));
    } catch (const std::exception& error) {
        // Clears the status text before the error box opens, so it does not claim that updating is
        // still under way.
        ShowStatusMessage(QString());
        vui::ShowError(error);
    }
    ShowStatusMessage(QString());
    if (!m_retotal.Report().isEmpty())
        vui::ShowMessage(m_retotal.Report());
    // Also reached after a failure, so the grid shows what the table really holds, whether or not
    // the row was deleted.
    Definitions->Refresh();
    TaxDefinitionList->PostResync(0);
}

#include "moc_velTaxDefList.cpp"
