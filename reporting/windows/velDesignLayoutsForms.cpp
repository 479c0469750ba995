/*
 * Lists the report layouts of one class and opens, removes or prints them. The constructor gives
 * the list window its texts and rights area, builds the table and grid, and keeps the class's
 * range for later use. That range is set each time the table opens and again when the form is
 * shown, so other classes stay out of the list. Editing goes through OpenEditor, while printing
 * builds a short-lived LayoutListPrint that puts the same class range on the report's main table.
 * The two final classes differ just in class, range and captions.
 */
#include "reporting/windows/velDesignLayoutsForms.h"

#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/mgGeneralPParameters.h"
#include "reporting/engine/velRepLayoutRules.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepLayoutEditForm.h"

#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

// Shared by the grid and the printed list. Both ranges give the class as the first key value, so
// the index has to start with the class, followed by the name.
const QString ListIndex = QStringLiteral("by Report Class and Name");

// The list of one class's layouts through the report window.
class LayoutListPrint final : public velReportSupportInterfaceObject {
public:
    LayoutListPrint(QObject* owner, QString rangeClass, QString limitsText)
        : velReportSupportInterfaceObject(owner, QStringLiteral("Report Layouts"), false),
          m_rangeClass(std::move(rangeClass)),
          m_limitsText(std::move(limitsText))
    {
    }
    // Narrows the report's main table to the class just before printing. Without a main table
    // there is nothing to limit, and the limits text is left unset too.
    void SetRanges(TGeneralReportHost& sender) override
    {
        moxTable* main = sender.MainTable();
        if (!main)
            return;
        main->SetIndexName(ListIndex);
        // The ends run from an empty name to 60 tildes. A tilde sorts after the ASCII letters and
        // digits, so names such as "Annual" and "Zone 9" both fall between them.
        main->SetRange({m_rangeClass, QString()}, {m_rangeClass, QString(60, QLatin1Char('~'))});
        sender.SetLimitsText(m_limitsText);
    }

private:
    QString m_rangeClass;
    QString m_limitsText;
};

} // namespace

void PrintLayoutsOfClass(vui::Form& caller, const QString& rangeClass, const QString& limitsText)
{
    // The report object is a temporary that lives until RunReport returns, so nothing may hold on
    // to it after that.
    LayoutListPrint(&caller, rangeClass, limitsText).RunReport(caller);
}

// reportClass decides the rights area and what the editor works on; rangeClass is used for the
// table ranges alone. The two may differ in case, so they must not be swapped.
TDesignLayoutsForm::TDesignLayoutsForm(const QString& reportClass, const QString& rangeClass, const QString& caption,
                                       const QString& limitsText, QWidget* parent)
    : TListWindow({.RightsArea = vlayouts::RightsArea(reportClass),
                   .ZoomLevel = 2,
                   .EditorClass = QStringLiteral("TmogLayoutEdit"),
                   .NewRecordId = -1,
                   .NewCaption = QStringLiteral("New Report Layout"),
                   .RemoveQuestion = QStringLiteral("Remove report layout "),
                   .NameField = QStringLiteral("Report Name"),
                   .Removal = {},
                   .ReportClass = QStringLiteral("Report Layouts"),
                   .Organized = false},
                  parent),
      m_reportClass(reportClass),
      m_rangeClass(rangeClass),
      m_limitsText(limitsText)
{
    TMainDatabase& module = RequireMainDatabase();
    setWindowTitle(caption);
    // Kept for the life of the form, since OpenEditor builds a new launch from it each time.
    EditorParameters = std::make_unique<mogGeneralPParameters>();
    EditorParameters->ReportClass = reportClass;
    EditorParameters->SetShowRangePalette(true);
    EditorParameters->SetShowRangeSelectors(true);
    EditorParameters->SetShowIndexSelector(true);

    lLayouts = new moxTable(module.db(), QStringLiteral("ReportLayouts.DB"), this);
    lLayouts->setObjectName(QStringLiteral("lLayouts"));
    lLayouts->SetIndexName(ListIndex);
    lLayouts->SetMonitor(&module.ReportLayouts);
    // Only the class key is given, with both ends equal, so every name within the class is let in.
    // Tying it to AfterOpen brings the range back whenever the table is closed and opened again.
    lLayouts->AfterOpen = [this](vdb::Table& table) { table.SetRange({m_rangeClass}, {m_rangeClass}); };
    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbZoomIn, T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});

    LayoutGrid = new moxBaseGrid(this);
    LayoutGrid->setObjectName(QStringLiteral("LayoutGrid"));
    // Column 0 holds the row selector; the five fields follow in columns 1 to 5.
    LayoutGrid->SetColCount(6);
    LayoutGrid->SetLockedRowsCell(new moxColumnHeadings(LayoutGrid));
    auto* selector = new moxSelectionColumnCell(LayoutGrid);
    selector->SetImageList(GlobalImages().iList);
    selector->SetImageIndexCurrent(0);
    LayoutGrid->SetColDefaultCell(0, selector);
    LayoutGrid->SetColWidth(0, 24);
    AddGridColumn<moxEditCell>(*LayoutGrid, 1, 200, QStringLiteral("Report Name"), lLayouts);
    AddGridColumn<moxEditCell>(*LayoutGrid, 2, 300, QStringLiteral("Report Description"), lLayouts);
    AddGridColumn<moxNumericCell>(*LayoutGrid, 3, 60, QStringLiteral("Copies"), lLayouts)
        ->SetNumericType(moxNumericTypes::ntInteger);
    AddGridColumn<moxCheckBoxCell>(*LayoutGrid, 4, 70, QStringLiteral("Read Only"), lLayouts);
    AddGridColumn<moxEditCell>(*LayoutGrid, 5, 200, QStringLiteral("Copy Names"), lLayouts);
    LayoutGrid->SetAccess(vui::CellAccess::otxReadOnly);
    // The grid itself is read-only, so a double click leads to the editor in place of editing the
    // cell.
    LayoutGrid->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomIn(); };

    FormSettings = new moxFormSettings(this);
    FormSettings->SetSettings({QStringLiteral("LayoutGrid.ColumnFormatInfo")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(LayoutGrid, 1);
    // Takes the finished table and grid, so it comes after the columns, the range handler and the
    // layout are in place.
    FinishList(*lLayouts, *LayoutGrid);
    resize(900, 480);
}

TDesignLayoutsForm::~TDesignLayoutsForm() = default;

void TDesignLayoutsForm::Shown()
{
    // Sets the range again on showing, whatever range the table was left with.
    lLayouts->SetRange({m_rangeClass}, {m_rangeClass});
    LayoutGrid->SetAccess(vui::CellAccess::otxReadOnly);
}

// Runs the layout editor for the given id and then brings the list up to date. The list is
// refreshed before EditorClosed gets the result, and the buttons are updated last, when the rows
// are current.
void TDesignLayoutsForm::OpenEditor(int id, const QString&)
{
    TGeneralReportLaunch launch(*EditorParameters);
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    // Points to a local object, which works because the editor is modal and closes before this
    // method returns. Code that reads Data has to take it as TReportParameters, the type it is
    // cast to here.
    options.Data = static_cast<TReportParameters*>(&launch);
    const int result = ShowModalForm(FormClassOf<TmogLayoutEdit>(), options);
    RefreshList();
    EditorClosed(result);
    UpdateGridButtons();
}

// Returning false stops the removal. A read-only layout is refused with a message and the question
// is never asked; for others the name of the current row is put in quotes, as in: Remove report
// layout "Monthly"?
bool TDesignLayoutsForm::ConfirmRemoval()
{
    if (vlayouts::IsReadOnly(*lLayouts)) {
        vui::ShowMessage(QString::fromLatin1(vlayouts::ReadOnlyText));
        return false;
    }
    return vui::Confirm(QStringLiteral("Remove report layout \"") +
                        lLayouts->FieldByName(QStringLiteral("Report Name")).AsString() + QStringLiteral("\"?"));
}

void TDesignLayoutsForm::Print()
{
    PrintLayoutsOfClass(*this, m_rangeClass, m_limitsText);
}

TDesignBlankReportsForm::TDesignBlankReportsForm(QWidget* parent)
    : TDesignLayoutsForm(QString::fromLatin1(vlayouts::BlankClass), QString::fromLatin1(vlayouts::BlankClass),
                         QStringLiteral("Manage Blank Report Layouts"), QStringLiteral("Blank Reports"), parent)
{
    setObjectName(QStringLiteral("DesignBlankReportsForm"));
}

// Here the range is given in capitals, apart from the class constant that goes to the rights area
// and the editor.
TDesignLetterheadsForm::TDesignLetterheadsForm(QWidget* parent)
    : TDesignLayoutsForm(QString::fromLatin1(vlayouts::LetterheadsClass), QStringLiteral("LETTERHEADS"),
                         QStringLiteral("Manage Letterhead Layouts"), QStringLiteral("Letterheads"), parent)
{
    setObjectName(QStringLiteral("DesignLetterheadsForm"));
}

#include "moc_velDesignLayoutsForms.cpp"
