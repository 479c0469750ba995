/*
 * Edits one template: its header fields, its package pricing and its ordered lines. Header holds
 * the template, Lines follows it by transaction number, and SubTemplates is a second cursor on the
 * templates table for looking up dragged ones. FormShow finds or inserts the header, then relinks
 * the lines and loads the controls that no field is bound to; WritePackage carries those back into
 * the header. Lines change through the modal editors, through drops that eventFilter passes to
 * DropPickerRecord, and through voiding. New lines and drops need a saved header first, and each
 * change of the lines ends in LinesChanged.
 */
#include "catalog/windows/velTemplateForm.h"

#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/engine/PickerDrag.h"
#include "catalog/windows/PriceListGrid.h"
#include "catalog/engine/TemplateCopies.h"
#include "catalog/windows/velCatTpltPickerForm.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxEdit.h"
#include "components/forms/mxTypSup.h"
#include "components/forms/mxFormSettings.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/ReportPrint.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velRegisteredForms.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "orders/engine/velPriceListSupport.h"
#include "orders/windows/PackagePricingCombo.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/HourGlass.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"
#include "catalog/engine/CatalogTexts.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vfields::TemplateShortName;
using vfields::TransactionNumber;
const QString SequenceNumber = QStringLiteral("Sequence Number");
using vcatalog::TemplatesRight;
// Used by the column setup and by both grid hooks below. The neighbouring columns carry fixed
// numbers, so changing this one alone would collide with them.
constexpr int PriceColumn = 5;

// These values are compared with the stored "Line Type" and index the editors array in
// OpenLineEditor, so neither the numbers nor that array's order can change alone.
enum TemplateLineKind { DirectLine = 0, SubTemplateLine = 1, CatalogLine = 2 };

} // namespace

// Builds the tables, both pages and the hooks, but picks no record; that waits for FormShow, when
// the launch id is read.
TTemplateForm::TTemplateForm(QWidget* parent)
    : TRecordEditor(
          {.RightsArea = TemplatesRight, .Records = QStringLiteral("templates"), .Record = QStringLiteral("template")},
          parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("TemplateForm"));
    setWindowTitle(QStringLiteral("New Template"));

    Header = new moxTable(module.db(), module.Templates.TableName(), this);
    Header->setObjectName(QStringLiteral("Header"));
    UseCentralRules(*Header, module.Templates);
    SetRecord(*Header);
    Lines = new moxOrderedTable(module.db(), module.TemplateLines.TableName(), this);
    Lines->setObjectName(QStringLiteral("Lines"));
    UseCentralRules(*Lines, module.TemplateLines);
    Lines->SetLinkOwner(Header);
    Lines->SetLinkOwnerFields(TransactionNumber);
    // A cursor of its own on the same table as Header. AcceptsDrop moves it to the dragged
    // template, which would pull Header off the record being edited if the two were one.
    SubTemplates = new moxTable(module.db(), module.Templates.TableName(), this);
    SubTemplates->setObjectName(QStringLiteral("SubTemplates"));

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbPrint, T::tbbSave, T::tbbCancel, T::tbbZoomIn, T::tbbInsertBefore,
                              T::tbbInsertAfter, T::tbbVoid, T::tbbClose, T::tbbStatus});

    Pages = new QTabWidget(this);
    auto* general = new QWidget(Pages);
    auto* grid = new QGridLayout(general);
    auto* fields = new QFormLayout;
    edtShortName = BindEditor(new moxEdit(general), Header, QStringLiteral("Template Short Name"));
    edtTitle = BindEditor(new moxEdit(general), Header, QStringLiteral("Title"));
    fields->addRow(QStringLiteral("&Short Name"), edtShortName);
    fields->addRow(QStringLiteral("&Title"), edtTitle);
    auto* type = BindEditor(new moxCTEdit(general), Header, QStringLiteral("Template Type"));
    type->SetCodeList(&lists.clTemplateTypes);
    fields->addRow(QStringLiteral("Template T&ype"), type);
    auto* showInPicker = BindEditor(new moxCheckBox(general), Header, QStringLiteral("Show In Pick List"));
    showInPicker->SetCaption(QStringLiteral("Show In Picker"));
    fields->addRow(showInPicker);
    grid->addLayout(fields, 0, 0);
    auto* side = new QFormLayout;
    side->addRow(QStringLiteral("&Description"),
                 BindEditor(new moxFormattedText(general), Header, QStringLiteral("Description")));
    cbShowPricesFor = new moxCTEdit(general);
    cbShowPricesFor->SetCodeList(&lists.clPriceList);
    side->addRow(QStringLiteral("Show &Prices For"), cbShowPricesFor);
    lblLineCount = new QLabel(general);
    side->addRow(QStringLiteral("Line Count"), lblLineCount);
    grid->addLayout(side, 0, 1);

    TemplateLines = new moxBaseGrid(general);
    TemplateLines->setObjectName(QStringLiteral("Details"));
    TemplateLines->SetColCount(15);
    TemplateLines->SetLockedRowsCell(new moxColumnHeadings(TemplateLines));
    AddGridColumn<moxCTEditCell>(*TemplateLines, 1, 100, QStringLiteral("Line Type"), Lines)
        ->SetCodeList(&lists.clTemplateLineType);
    AddGridColumn<moxNumericCell>(*TemplateLines, 2, 80, QStringLiteral("Guest Multiplier"), Lines);
    AddGridColumn<moxNumericCell>(*TemplateLines, 3, 70, QStringLiteral("Quantity"), Lines);
    AddGridColumn<moxEditCell>(*TemplateLines, 4, 220, QStringLiteral("Title"), Lines);
    AddGridColumn<moxNumericCell>(*TemplateLines, PriceColumn, 90, QStringLiteral("Unit Cost"), Lines)
        ->SetColumnHeading(QStringLiteral("Price"));
    AddGridColumn<moxCheckBoxCell>(*TemplateLines, 6, 80, QStringLiteral("Add To Price Per Person"), Lines);
    AddGridColumn<moxCheckBoxCell>(*TemplateLines, 7, 80, QStringLiteral("Include In Gratuity"), Lines)
        ->SetColumnHeading(QStringLiteral("Apply Service Charge"));
    AddGridColumn<moxCheckBoxCell>(*TemplateLines, 8, 80, QStringLiteral("Suppress Price/Quantity"), Lines)
        ->SetColumnHeading(QStringLiteral("Suppress Price && Quantity"));
    AddGridColumn<moxCTEditCell>(*TemplateLines, 9, 100, QStringLiteral("Guest Multiplier Rounding"), Lines)
        ->SetCodeList(&lists.clGuestMultiplierRounding);
    const std::pair<const char*, const char*> flags[] = {{"Print On Flag 0", "Print On Quotes / Orders"},
                                                         {"Print On Flag 1", "Print On Work Orders"},
                                                         {"Print On Flag 2", "Print On Invoices"},
                                                         {"Print On Flag 4", "Print On Production Reports"},
                                                         {"Print On Flag 5", "Print On Event Bar Sheets"}};
    // The five flags fill columns 10 to 14, the last of the 15 set above. Flag 3 has no column
    // here.
    int column = 10;
    for (const auto& [field, heading] : flags)
        AddGridColumn<moxCheckBoxCell>(*TemplateLines, column++, 80, QString::fromLatin1(field), Lines)
            ->SetColumnHeading(QString::fromLatin1(heading));
    TemplateLines->SetAccess(vui::CellAccess::otxReadOnly);
    TemplateLines->SetDataTable(Lines);
    // The cell is given a pointer, not a value, so the price has to outlive the callback. The
    // lambda's shared pointer keeps it alive; there is one price for the whole grid, so what the
    // cell points at changes with the next price asked for.
    auto shownPrice = std::make_shared<vbase::Currency>();
    TemplateLines->OnGetCellData = [this, shownPrice](vui::TableGrid&, int row, int col, vui::CellData& cell) {
        // Other columns keep what the grid read from the table, and the locked rows hold the
        // headings.
        if (col != PriceColumn || row < TemplateLines->LockedRows())
            return;
        if (moxTable* record = TemplateLines->RecordOfRow(row)) {
            *shownPrice = ListPriceOf(*record, cbShowPricesFor->GetSelectedCode());
            cell = shownPrice.get();
        }
    };
    TemplateLines->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        const moxTable* record = row >= TemplateLines->LockedRows() ? TemplateLines->RecordOfRow(row) : nullptr;
        if (!record || record->IsEmpty())
            return;
        const int lineType = record->FieldByName(QStringLiteral("Line Type")).AsInteger();
        // A sub-template line shows just its type and title (columns 1 and 4). Other lines lose
        // only the price, and only when the suppress flag is set: a catalog line with the flag
        // hides column 5 and still shows column 4.
        const bool hidden =
            (lineType == SubTemplateLine && col != 1 && col != 4) ||
            (col == PriceColumn && record->FieldByName(QStringLiteral("Suppress Price/Quantity")).AsBoolean());
        if (hidden) {
            attributes.access = vui::CellAccess::otxInvisible;
            attributes.color = TemplateLines->palette().color(QPalette::Base);
        }
    };
    // Drags and mouse moves reach the viewport rather than the form, so the filter sits there.
    // Without mouse tracking Qt reports moves only while a button is down, and pointing at the
    // grid would no longer bring up the picker.
    TemplateLines->viewport()->setAcceptDrops(true);
    TemplateLines->viewport()->installEventFilter(this);
    TemplateLines->viewport()->setMouseTracking(true);
    grid->addWidget(TemplateLines, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    Pages->addTab(general, QStringLiteral("&General"));

    auto* package = new QWidget(Pages);
    auto* packageLayout = new QFormLayout(package);
    cbCalculationMethod = new QComboBox(package);
    packageLayout->addRow(QStringLiteral("Calculation &Method"), cbCalculationMethod);
    PackagePricing = new TPriceListGrid(QStringLiteral("Tax Inc Price Per Person"), package);
    PackagePricing->setObjectName(QStringLiteral("PackagePrices"));
    PackagePricing->BaseCost = [] { return vbase::Currency(); };
    // Edits that arrive before the form has been shown, or without the right to change, are
    // dropped. Otherwise the change is dated today and the whole price list goes back into the
    // header through WritePackage.
    PackagePricing->OnPriceEdited = [this](int list) {
        if (!m_shown || !MayChange())
            return;
        SetListPriceChange(PackagePricing->Prices(), list, vbase::Clock::Today(), vbase::Currency());
        WritePackage();
    };
    packageLayout->addRow(PackagePricing);
    Pages->addTab(package, QStringLiteral("Pa&kage Info"));
    // The activated signal comes only from the user's choice, not from setCurrentIndex. Loading a
    // record therefore doesn't run MethodChosen, and FormShow has to call it itself.
    connect(cbCalculationMethod, &QComboBox::activated, this, [this] { MethodChosen(); });
    // The grid's prices are worked out while painting, so a repaint is enough to change them. The
    // picker is told only if there is one already.
    connect(cbShowPricesFor, &QComboBox::activated, this, [this] {
        TemplateLines->InvalidateTable();
        if (TctPicker* picker = ExistingCatalogPicker())
            picker->SetPriceList(cbShowPricesFor->GetSelectedCode());
    });

    FormSettings = new moxFormSettings(this);
    // The keys below begin with the object names given to the two grids above, so a renamed grid
    // needs its key renamed too.
    FormSettings->SetFormSaveOpt({});
    FormSettings->SetSettings(
        {QStringLiteral("Details.ColumnFormatInfo"), QStringLiteral("PackagePrices.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(900, 560);

    edtShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtShortName->SetMsgError(ShortNameMessage);
    // An empty name gives the same error as a taken one and is decided first, so the database is
    // not asked about it. Spaces at the ends don't count: " Lunch " is looked up as "Lunch".
    edtShortName->OnValidate = [this, &module](QObject*) {
        const QString name = edtShortName->text().trimmed();
        const bool taken =
            name.isEmpty() ||
            (Header->Active() && module.IsValueUsedElsewhere(*Header, TemplateShortName, vbase::Variant(name)));
        edtShortName->SetMsgState(taken ? S::msError : S::msNormal);
    };
    // Unlike textEdited, this signal also comes when the program sets the text, so a newly loaded
    // record is validated as well as typing.
    connect(edtShortName, &QLineEdit::textChanged, this, [this] { edtShortName->Validate(); });
    edtTitle->SetMsgTable(&lists.clErrorsAndWarnings);
    edtTitle->SetMsgWarn(TitleMessage);
    // A missing title only warns, whereas a missing short name is an error.
    edtTitle->OnValidate = [this](QObject*) {
        edtTitle->SetMsgState(edtTitle->text().trimmed().isEmpty() ? S::msWarn : S::msNormal);
    };
    connect(edtTitle, &QLineEdit::textChanged, this, [this] { edtTitle->Validate(); });
    // The calculation method and the package prices are bound to no field. The second callback
    // copies them into the record; the first and fourth load them from it.
    Header->RegisterUser(
        this, [this](moxTable&, bool&) { HeaderLoaded(); }, [this](moxTable&, bool&) { WritePackage(); }, {},
        [this](moxTable&, bool&) { HeaderLoaded(); }, {}, {});

    ToolBar->OnVoid = [this](moxToolBar&) { VoidLine(); };
    ToolBar->OnZoomIn = [this](moxToolBar&) { ZoomIn(); };
    ToolBar->SetDropDownMenu(T::tbbInsertBefore, InsertMenu(true));
    ToolBar->SetDropDownMenu(T::tbbInsertAfter, InsertMenu(false));
    // A new line needs a type, so pressing the button itself just opens its menu of types. The
    // button below does the same.
    ToolBar->OnInsertBefore = [this](moxToolBar&) { ToolBar->Button(T::tbbInsertBefore)->showMenu(); };
    ToolBar->OnInsertAfter = [this](moxToolBar&) { ToolBar->Button(T::tbbInsertAfter)->showMenu(); };
    ToolBar->OnPrint = [this](moxToolBar&) {
        vcore::PrintNarrowedReport(*this, QStringLiteral("Templates"), *Header,
                                   QStringLiteral("Template ") + ShortName() + QStringLiteral(" - ") +
                                       Header->FieldByName(QStringLiteral("Title")).AsString());
    };
    OnShow = [this] { FormShow(); };
    OnDeactivate = [this] { HidePicker(); };

    // These steps come last, when the bindings, hooks and table links above are in place.
    LoadControls();
    TemplateLines->Loaded();
    OpenFormTables(*this);
}

// The viewport and Header are children and are destroyed later, by the base class, when this
// class's members are gone. The filter and the callbacks that capture this must be taken off
// before then.
TTemplateForm::~TTemplateForm()
{
    TemplateLines->viewport()->removeEventFilter(this);
    Header->UnregisterUser(this);
}

QString TTemplateForm::ShortName() const
{
    return Header->FieldByName(TemplateShortName).AsString();
}

// Tables and pricing methods are refreshed each time the form is shown; placing the form and
// finding its record happen only the first time, guarded by m_shown.
void TTemplateForm::FormShow()
{
    RefreshFormTables(*this);
    ReloadPackagePricingList(*cbCalculationMethod);
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    cbShowPricesFor->SelectDefault();
    const int id = LaunchId();
    // An id below 1 asks for a new template. The default method is looked up by its text, and when
    // the list lacks it findText gives -1, which max turns into 0, the first entry. The empty
    // price list gives HeaderLoaded something to decode.
    if (id < 1) {
        Header->Insert();
        const int index =
            cbCalculationMethod->findText(VelmoraGlobals::Instance().PricePerPersonCalcMethod, Qt::MatchFixedString);
        cbCalculationMethod->setCurrentIndex(std::max(0, index));
        Header->FieldByName(QStringLiteral("Package Prices")).SetAsBytes(PriceListArray().ToBytes());
        Header->RefreshControls();
    } else if (!LocateRecord(id)) {
        return;
    }
    // Order matters: the header is on its record now, so the lines can follow it, and HeaderLoaded
    // must set the method before MethodChosen decides whether the price grid shows.
    Lines->Relink();
    HeaderLoaded();
    MethodChosen();
    const bool editable = MayChange();
    TemplateLines->SetAccess(vui::CellAccess::otxReadOnly);
    PackagePricing->SetReadOnly(!editable);
    // Without the right to change, only buttons that read or close remain, among them Zoom In.
    if (!editable)
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel - T::tbbInsertBefore -
                                 T::tbbInsertAfter - T::tbbVoid);
}

// Brings the unbound controls in line with the header. An empty table is let through only while
// inserting, when the new record exists just as an edit in progress.
void TTemplateForm::HeaderLoaded()
{
    if (!Header->Active() || (Header->IsEmpty() && Header->State() != vdb::DataSetState::Insert))
        return;
    PackagePricing->SetPrices(
        PriceListArray::FromBytes(Header->FieldByName(QStringLiteral("Package Prices")).AsBytes()));
    // While inserting, the field has not yet received the default method that FormShow selected,
    // so reading it here would overwrite that choice. For a stored record, a code the list lacks
    // gives index -1 and leaves the box without a selection.
    if (Header->State() != vdb::DataSetState::Insert) {
        const int code = Header->FieldByName(QStringLiteral("Package Pricing")).AsInteger();
        cbCalculationMethod->setCurrentIndex(cbCalculationMethod->findData(code));
    }
    LinesChanged();
    RefreshCaption();
}

// The code is the entry's data, not its position in the list. With nothing selected it is 0, and
// that is what WritePackage then stores.
int TTemplateForm::SelectedMethod() const
{
    return cbCalculationMethod->currentIndex() < 0 ? 0 : cbCalculationMethod->currentData().toInt();
}

// Package prices show only for codes above 1. The header is put into edit because the box is bound
// to no field: without it WritePackage would return at once and the choice would not be stored.
void TTemplateForm::MethodChosen()
{
    PackagePricing->setVisible(SelectedMethod() > 1);
    if (m_shown && MayChange() && Header->Active() && !Header->Editing())
        Header->Edit();
}

// Copies the method and the prices into the record. Fields can be set only during an edit or
// insert, hence the early return.
void TTemplateForm::WritePackage()
{
    if (!Header->Editing())
        return;
    Header->FieldByName(QStringLiteral("Package Pricing")).SetAsInteger(SelectedMethod());
    Header->FieldByName(QStringLiteral("Package Prices")).SetAsBytes(PackagePricing->Prices().ToBytes());
}

int TTemplateForm::LineCount() const
{
    return Lines->Active() ? Lines->RecordCount() : 0;
}

// Call this after any change of the lines, with Lines already on the line that should be current,
// because the grid is moved to the table's record number.
void TTemplateForm::LinesChanged()
{
    lblLineCount->setText(QString::number(LineCount()));
    TemplateLines->PostResyncToRecNo(Lines->RecNo());
}

void TTemplateForm::RefreshCaption()
{
    if (Header->State() == vdb::DataSetState::Insert) {
        setWindowTitle(QStringLiteral("New Template"));
        return;
    }
    setWindowTitle(QStringLiteral("Template ") + ShortName() + QStringLiteral(" - ") +
                   Header->FieldByName(QStringLiteral("Title")).AsString());
}

// The lines are linked again so that they follow the header's key as it was saved, and the caption
// can drop "New Template".
void TTemplateForm::RecordSaved()
{
    Lines->Relink();
    RefreshCaption();
}

// Takes grid rows and turns them into record numbers from 1: with one locked row, grid row 3 is
// record 3 - 1 + 1 = 3. Equal rows, rows outside the lines and a missing right change nothing.
void TTemplateForm::ExchangeLines(int firstRow, int secondRow)
{
    const int locked = TemplateLines->LockedRows();
    const int first = firstRow - locked + 1;
    const int second = secondRow - locked + 1;
    if (!MayChange() || first == second || first < 1 || second < 1 || first > LineCount() || second > LineCount())
        return;
    Lines->SetRecNo(first);
    const int firstNumber = Lines->FieldByName(SequenceNumber).AsInteger();
    // Bookmarks are kept because a record number says only where a line stands, and renumbering
    // can move it.
    const vdb::Bookmark firstLine = Lines->GetBookmark();
    Lines->SetRecNo(second);
    const int secondNumber = Lines->FieldByName(SequenceNumber).AsInteger();
    const vdb::Bookmark secondLine = Lines->GetBookmark();
    // One transaction spans the three renumberings, so the negative number in between is not
    // committed on its own.
    vdb::Transaction transaction(*Lines->GetDatabase());
    const auto renumber = [this](const vdb::Bookmark& line, int number) {
        Lines->GotoBookmark(line);
        Lines->Edit();
        Lines->FieldByName(SequenceNumber).SetAsInteger(number);
        Lines->Post();
    };
    // With numbers 10 and 20, the first line becomes -10, the second 10, and the line found again
    // at -10 becomes 20. This needs numbers above zero, since 0 has no negative of its own.
    renumber(firstLine, -firstNumber);
    renumber(secondLine, firstNumber);
    Lines->Refresh();
    Lines->Locate(SequenceNumber, -firstNumber);
    renumber(Lines->GetBookmark(), secondNumber);
    transaction.Commit();
    Lines->Refresh();
    // The first number now belongs to the line that was second, and that line becomes the current
    // one.
    Lines->Locate(SequenceNumber, firstNumber);
    LinesChanged();
}

// Each entry carries its line type and the side to insert on into OpenLineEditor. The form owns
// the menu.
QMenu* TTemplateForm::InsertMenu(bool before)
{
    auto* menu = new QMenu(this);
    const std::pair<const char*, TemplateLineKind> entries[] = {{"&Directly Entered Line", DirectLine},
                                                                {"&Catalog Item", CatalogLine},
                                                                {"&Include Sub-Template", SubTemplateLine}};
    for (const auto& [caption, type] : entries)
        menu->addAction(QString::fromLatin1(caption), this,
                        [this, type, before] { OpenLineEditor(type, true, before); });
    return menu;
}

void TTemplateForm::ZoomIn()
{
    // Besides having nothing to open, an empty list would give clamp an upper bound of 0 under a
    // lower bound of 1, which is undefined.
    if (LineCount() == 0)
        return;
    Lines->SetRecNo(std::clamp(TemplateLines->ActiveRecNo(), 1, LineCount()));
    OpenLineEditor(Lines->FieldByName(QStringLiteral("Line Type")).AsInteger(), false, false);
}

// An existing line is the one Lines stands on, so ZoomIn sets the record number first. Opening one
// needs no right to change; a new line does.
int TTemplateForm::OpenLineEditor(int lineType, bool newLine, bool before)
{
    static const char* const editors[] = {"TTemplateItemDirectForm", "TTemplateItemSubTemplateForm",
                                          "TTemplateItemCatalogForm"};
    if (lineType < DirectLine || lineType > CatalogLine || ToolBar->ErrorCount() > 0)
        return -1;
    if (newLine && !MayChange()) {
        vui::ShowMessage(QStringLiteral("You may not change templates."));
        return -1;
    }
    // A line hangs on the template's transaction number, so pending header changes are saved
    // before the editor opens. A failed save ends the call.
    if (Header->Editing() && !Save())
        return -1;
    HidePicker();
    TFormLaunchOptions options;
    options.Caller = this;
    const int number = Header->FieldByName(TransactionNumber).AsInteger();
    // The sign tells a new line from an existing one: for template 42 the editor gets -42 to add a
    // line and 42 to open the current one.
    options.Id = newLine ? -number : number;
    options.DetailTable = Lines;
    options.InsertBefore = before;
    const int result = ShowRegisteredModalDetailForm(QString::fromLatin1(editors[lineType]), options);
    // The lines are read again even when nothing was saved. A result above 0 is taken as the
    // transaction number of the line to return to.
    Lines->Refresh();
    if (result > 0)
        Lines->Locate(TransactionNumber, result);
    LinesChanged();
    return result;
}

void TTemplateForm::VoidLine()
{
    if (!MayChange() || LineCount() == 0)
        return;
    // The grid's active line is the one meant; the table may stand elsewhere.
    Lines->SetRecNo(TemplateLines->ActiveRecNo());
    Lines->Delete();
    LinesChanged();
}

// Catalog items pass once the right and the grid's state allow it; templates are also checked for
// including this one. On success SubTemplates is left on the dragged template, and
// DropPickerRecord reads its lines and values from there.
bool TTemplateForm::AcceptsDrop(const vcatalog::PickerDragSource& source, bool copyMode)
{
    if (!MayChange() || TemplateLines->InEditingState())
        return false;
    if (!source.IsTemplateDrag())
        return true;
    const vui::HourGlass hourGlass;
    // Read again first, so that templates added or renamed since the last look are found by name.
    SubTemplates->Refresh();
    if (!SubTemplates->Locate(TemplateShortName, source.DraggedRecord().FieldByName(TemplateShortName).AsVariant()))
        return false;
    // Copied lines that include this template would make it include itself, as an include would.
    return copyMode ? vcatalog::LinesMayBeCopiedInto(*SubTemplates, ShortName())
                    : SubTemplateAllowed(*SubTemplates, ShortName());
}

bool TTemplateForm::DropPickerRecord(const vcatalog::PickerDragSource& source, int mode, int row)
{
    const bool copyMode = mode == vcatalog::CRCOPYABOVE || mode == vcatalog::CRCOPYBELOW;
    // Asked again although the drag was accepted on entering: the key that selects copying may
    // have changed since, and this call puts SubTemplates on the dragged template.
    if (ToolBar->ErrorCount() > 0 || !AcceptsDrop(source, copyMode))
        return false;
    if (Header->Editing() && !Save())
        return false;
    Lines->Relink();
    const int lines = LineCount();
    // A row past the end means the last line: with 3 lines, record 4 is clamped to 3. An empty
    // list has no line to replace, so the drop becomes an insertion.
    if (lines > 0)
        Lines->SetRecNo(std::clamp(TemplateLines->RecNoOfRow(row), 1, lines));
    else if (mode == vcatalog::CRREPLACE)
        mode = vcatalog::CRINSERTBELOW;
    try {
        const vui::HourGlass hourGlass;
        if (copyMode) {
            CopyTemplateLines(*SubTemplates, *Lines, mode == vcatalog::CRCOPYABOVE && lines > 0);
        } else {
            // Above needs a line to stand before, so in an empty list it falls through to
            // InsertAfter. Replacing inserts nothing and edits the current line in place.
            if (mode == vcatalog::CRINSERTABOVE && lines > 0)
                Lines->InsertBefore();
            else if (mode != vcatalog::CRREPLACE)
                Lines->InsertAfter();
            Lines->Edit();
            if (source.IsTemplateDrag())
                SetTemplateLineFromSubTemplate(*SubTemplates, *Lines);
            else
                SetTemplateLineFromCatalog(source.DraggedRecord(), *Lines);
            Lines->Post();
        }
    } catch (const std::exception& error) {
        // A half-filled line must not stay in edit, or the next action on Lines would start from
        // it.
        if (Lines->Editing())
            Lines->Cancel();
        vui::ShowError(error);
        return false;
    }
    LinesChanged();
    return true;
}

// Handles the picker's drags over the grid. Mouse moves bring up the picker and still go on to the
// base class; the drag and drop events end here.
bool TTemplateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != TemplateLines->viewport())
        return vui::Form::eventFilter(watched, event);
    // Null when no picker drag is under way, so each branch tests it before use.
    vcatalog::PickerDragSource* source = vcatalog::ActivePickerDrag();
    switch (event->type()) {
    case QEvent::MouseMove: ShowPicker(); break;
    case QEvent::DragEnter: {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // Decided once on entering and kept in m_dropAccepted, because AcceptsDrop reads the
        // templates again, too much work for each move.
        m_dropAccepted = source && drag->mimeData()->hasFormat(QString::fromLatin1(vcatalog::PickerDragMimeType)) &&
                         AcceptsDrop(*source, source->IsTemplateDrag() && source->CopyFlag());
        if (m_dropAccepted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!m_dropAccepted || !source) {
            drag->ignore();
            return true;
        }
        const QPoint point = drag->position().toPoint();
        const vui::TableGrid::CellPosition cell = TemplateLines->CellAtPoint(point);
        vcatalog::PickerDropPoint where;
        where.overDataRow =
            cell.row >= TemplateLines->LockedRows() && cell.row - TemplateLines->LockedRows() < LineCount();
        where.y = point.y();
        where.rowTop = where.overDataRow ? TemplateLines->RowOffset(cell.row) : 0;
        where.rowHeight = where.overDataRow ? TemplateLines->RowHeight(cell.row) : 0;
        // The mode is kept in the drag source, and the drop uses the last one set here. The copy
        // flag is read on each move, so the mode follows the key.
        source->SetDropMode(vcatalog::PickerDropModeAt(where, source->IsTemplateDrag() && source->CopyFlag()));
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (m_dropAccepted && source) {
            const int row = TemplateLines->CellAtPoint(drop->position().toPoint()).row;
            // A point outside the rows gives a negative row. It is replaced by the row after the
            // last line, 1 + 3 = 4 in a grid with one locked row and 3 lines, which
            // DropPickerRecord clamps to the last line.
            DropPickerRecord(*source, source->DropMode(), row < 0 ? TemplateLines->LockedRows() + LineCount() : row);
            drop->acceptProposedAction();
        }
        m_dropAccepted = false;
        return true;
    }
    default: break;
    }
    return vui::Form::eventFilter(watched, event);
}

// Runs on each mouse move over the grid, so it returns early when the picker is already up. It
// also stays away while another window is active.
void TTemplateForm::ShowPicker()
{
    if (ToolBar->ErrorCount() > 0 || !isActiveWindow())
        return;
    TctPicker& picker = CatalogPicker();
    if (picker.isVisible())
        return;
    picker.SetPriceList(cbShowPricesFor->GetSelectedCode());
    picker.SnapToGrid(*TemplateLines);
    // Shown without activation: if the picker took the focus, OnDeactivate would hide it again at
    // once.
    picker.ShowInactive();
}

void TTemplateForm::HidePicker()
{
    // Asks only for an existing picker, so hiding does not have to create one.
    if (TctPicker* picker = ExistingCatalogPicker())
        picker->hide();
}

#include "moc_velTemplateForm.cpp"
