/*
 * Edits the worksheet that allocates a price per person over sales categories, either as a named
 * library formula or as the copy kept with a contract or quote header. On first show the window
 * that launched the form decides the table, the tax calculator and the rights; the sheet is then
 * loaded from that table, its cells are locked by those rights, and a snapshot of it is taken.
 * Closing compares the workbook with the snapshot to find unsaved changes, and saving writes it
 * back through the same table. Menu actions that replace or format the sheet finish by locking it
 * again.
 */
#include "orders/windows/velPricePerPersonAllocationForm.h"

#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "components/data/mxTaxCalculatorFormula.h"
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velGeneralSupport.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/engine/FormulaSheetPages.h"
#include "orders/windows/FormulaSheetView.h"
#include "orders/windows/OrderTotalsWidgets.h"
#include "orders/engine/velPricePerPersonAllocation.h"
#include "platform/db/Field.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/MessageBoxes.h"
#include "components/data/FieldNames.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QInputDialog>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using namespace FormulaCells;
using vsheet::CellRef;
using vsheet::Range;

using vfields::TransactionNumber;
const QString FormulasRight = QStringLiteral("Package Formulas");

constexpr quint32 Red = 0xFF0000;
constexpr quint32 Blue = 0x0000FF;
constexpr quint32 White = 0xFFFFFF;
// A CellRef is row first, then column. The check cell is the one F1Book1EndRecalc colours red or
// blue; the price cell is the one that can stay open when the rest of the sheet is locked.
constexpr CellRef CheckCell{2, AmountColumn};
constexpr CellRef PriceCell{PricePerPersonRow, AmountColumn};

// The cells the user may change when the formula may be edited: the price, the allocations and
// the designer's working columns G and H.
const Range AllocationCells{CellRef{FirstCategoryRow, AmountColumn}, CellRef{LastCategoryRow, AmountColumn}};
// Columns count from 1, so 7 is G and 8 is H.
const Range WorkingCells{CellRef{4, 7}, CellRef{LastCategoryRow, 8}};

// Drops the namespace from the run-time class name, so "vorders::TSomeForm" would give
// "TSomeForm". ChooseCaller compares the result with plain class names.
QString ClassNameOf(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className()).section(QStringLiteral("::"), -1);
}

} // namespace

// Builds the whole form but leaves the choice of table and rights to FormShow. Until then the
// sheet shows the blank design, which is read before the view is created over the workbook.
TPricePerPersonAllocation::TPricePerPersonAllocation(QWidget* parent)
    : vui::Form(parent), m_book(std::make_unique<vsheet::Workbook>())
{
    setObjectName(QStringLiteral("TPricePerPersonAllocation"));
    setWindowTitle(QStringLiteral("Price Per Person Sales Allocation Formula"));
    m_book->Read(DesignedBlankWorkbook());

    TMainDatabase& module = RequireMainDatabase();
    Formulas = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
    Formulas->setObjectName(QStringLiteral("Formulas"));
    Formulas->SetMonitor(&module.PackageFormulas);
    // A second cursor on the library table, used to list, search and copy formulas. Moving it
    // leaves Formulas on the record being edited.
    tFormulas = new moxTable(module.db(), module.PackageFormulas.TableName(), this);
    OwnCalculator = new moxTaxCalculator(this);
    OwnCalculator->SetTaxTable(&module.TaxDefs);

    ToolBar = new moxToolBar(this);
    // Save starts out shown and enabled here; FormShow takes it away again when the user may not
    // save.
    const moxToolBarButtonSet buttons{T::tbbHelp, T::tbbCPanel, T::tbbNote,  T::tbbPrint,
                                      T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus};
    ToolBar->SetShownButtons(buttons);
    ToolBar->SetEnabledButtons(buttons);
    ToolBar->OnSave = [this](moxToolBar&) { ToolBarSave(); };
    ToolBar->OnCancel = [this](moxToolBar&) { ToolBarCancel(); };
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    ToolBar->OnPrint = [this](moxToolBar&) { ToolBarPrint(); };
    ToolBar->OnErrorCountChange = [this](moxToolBar&) { ToolBarErrorCountChange(); };

    Panel1 = new QWidget(this);
    auto* nameRow = new QFormLayout(Panel1);
    FormulaName = new moxEdit(Panel1);
    FormulaName->SetDataTable(Formulas);
    FormulaName->SetDataField(QStringLiteral("Name"));
    FormulaName->SetMsgTable(&module.CodeLists().clErrorsAndWarnings);
    FormulaName->SetMsgError(NameMessage);
    FormulaName->OnValidate = [this](QObject*) { FormulaNameValidate(); };
    nameRow->addRow(QStringLiteral("&Name"), FormulaName);
    // The name row is only for library formulas, so it stays hidden until ChooseCaller finds that
    // the library window opened the form.
    Panel1->setVisible(false);

    Panel2 = new QFrame(this);
    Panel2->setFixedHeight(4);
    Panel2->setAutoFillBackground(true);
    F1Book1 = new vorders::FormulaSheetView(*m_book, this);
    // The thin strip above the sheet takes the highlight colour while the sheet has the focus and
    // the window colour when it loses it.
    new vorders::FocusHooks(
        F1Book1, [this] { Panel2->setBackgroundRole(QPalette::Highlight); },
        [this] { Panel2->setBackgroundRole(QPalette::Window); });
    m_book->SetOnEndRecalc([this] { F1Book1EndRecalc(); });
    MakeMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2);
    layout->addWidget(F1Book1, 1);

    SetEscapeCancels(true);
    OnShow = [this] { FormShow(); };
    // The close logic works through these callbacks: commit brings a half-typed cell into the
    // workbook before changed compares it with the snapshot, maySave tells whether saving can be
    // offered, and drop abandons a library record still being edited. The callbacks capture this
    // form, so they must not be called after it is gone.
    auto* closing = new TEditorClosing(*this, *ToolBar,
                                       {.commit = [this] { F1Book1->CommitEntry(); },
                                        .changed = [this] { return SheetChanged(); },
                                        .hasErrors = {},
                                        .maySave = [this] { return m_maySave && m_table; },
                                        .save = [this] { return SaveFormula(); },
                                        .drop = [this] { DropFormula(); },
                                        .name = {}});
    closing->Watch(*Formulas);
    // The query settles unsaved changes and can refuse the close; FormClose runs only for a close
    // that goes ahead.
    OnCloseQuery = [closing](bool& canClose) { canClose = closing->Settle(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    ToolBar->Loaded();
    FormulaName->Loaded();
    OpenFormTables(*this);
    resize(900, 600);
}

// The recalculation callback captures this form, so it is removed before the members are torn
// down; a late recalculation would otherwise call into a half-destroyed object.
TPricePerPersonAllocation::~TPricePerPersonAllocation()
{
    m_book->SetOnEndRecalc({});
}

// Builds the menu once. The object names given here are the keys by which FillMenu finds the items
// each time the menu opens, so a name changed in one place must be changed in the other.
void TPricePerPersonAllocation::MakeMenu()
{
    WorkSheetMenu = new QMenu(this);
    auto add = [this](const QString& text, std::function<void()> action) {
        QAction* item = WorkSheetMenu->addAction(text);
        connect(item, &QAction::triggered, this, std::move(action));
        return item;
    };
    add(QStringLiteral("Cu&t"), [this] { CutSelection(); })->setObjectName(QStringLiteral("Cut"));
    add(QStringLiteral("&Copy"), [this] { CopySelection(); })->setObjectName(QStringLiteral("Copy"));
    add(QStringLiteral("&Paste"), [this] { PasteSelection(false); })->setObjectName(QStringLiteral("Paste"));
    add(QStringLiteral("Paste &Values"), [this] {
        PasteSelection(true);
    })->setObjectName(QStringLiteral("PasteValues"));
    WorkSheetMenu->addSeparator();
    add(QStringLiteral("&Alignment"), [this] {
        const QStringList choices{QStringLiteral("General"), QStringLiteral("Left"), QStringLiteral("Center"),
                                  QStringLiteral("Right")};
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Alignment"), QStringLiteral("&Alignment"),
                                                     choices, 0, false, &ok);
        if (ok)
            ChangeFormats([&] {
                // The position in the choices is cast straight to the enum: "Center" is index 2
                // and becomes Alignment(2). The list must therefore keep the enum's order.
                m_book->SheetAt(0).SetAlignment(F1Book1->SelectedRange(), vsheet::Alignment(choices.indexOf(chosen)));
            });
    })->setObjectName(QStringLiteral("Alignment"));
    add(QStringLiteral("F&ormat"), [this] {
        bool ok = false;
        // The prompt starts from the number format of the first selected cell, and the pattern
        // entered is then applied to the whole selection.
        const QString pattern =
            QInputDialog::getText(this, QStringLiteral("Format"), QStringLiteral("&Number format"), QLineEdit::Normal,
                                  m_book->SheetAt(0).Format(F1Book1->SelectedRange().first).numberFormat, &ok);
        if (ok)
            ChangeFormats([&] { m_book->SheetAt(0).SetNumberFormat(F1Book1->SelectedRange(), pattern); });
    })->setObjectName(QStringLiteral("Format"));
    add(QStringLiteral("&Font"), [this] {
        const QStringList choices{QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                                  QStringLiteral("Bold Italic")};
        bool ok = false;
        const QString chosen =
            QInputDialog::getItem(this, QStringLiteral("Font"), QStringLiteral("&Style"), choices, 0, false, &ok);
        if (!ok)
            return;
        // The index encodes both flags: 0 is regular, 1 bold, 2 italic and 3 both. For "Bold
        // Italic", style 3 passes the bold test and also the italic test of 2 or more; reordering
        // the choices would break this.
        const int style = int(choices.indexOf(chosen));
        ChangeFormats([&] {
            // The font is taken from the first selected cell and only bold and italic are altered,
            // so its other font attributes are spread over the whole selection too.
            vsheet::Font font = m_book->SheetAt(0).Format(F1Book1->SelectedRange().first).font;
            font.bold = style == 1 || style == 3;
            font.italic = style >= 2;
            m_book->SheetAt(0).SetFont(F1Book1->SelectedRange(), font);
        });
    })->setObjectName(QStringLiteral("Font"));
    WorkSheetMenu->addSeparator();
    // This switches the sheet's own display flag and needs a model reload to show. The tick is not
    // relied on: FillMenu sets it from the sheet before each popup.
    QAction* viewFormulas = add(QStringLiteral("View Formulas"), [this] {
        vsheet::Sheet& sheet = m_book->SheetAt(0);
        sheet.SetShowFormulas(!sheet.ShowFormulas());
        F1Book1->Model().Reload();
    });
    viewFormulas->setObjectName(QStringLiteral("ViewFormulas"));
    viewFormulas->setCheckable(true);
    add(QStringLiteral("Set Print Area"), [this] {
        m_book->SheetAt(0).SetPrintArea(F1Book1->SelectedRange());
    })->setObjectName(QStringLiteral("SetPrintArea"));
    add(QStringLiteral("Print Sheet"), [this] {
        // Goes through the toolbar's handler, so the menu and the Print button share one path.
        ToolBar->OnPrint(*ToolBar);
    })->setObjectName(QStringLiteral("PrintSheet"));
    CopyFormulaMenu = WorkSheetMenu->addMenu(QStringLiteral("Copy Allocation Formula"));
    WorkSheetMenu->addSeparator();
    add(QStringLiteral("Save To File"), [this] {
        const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save To File"));
        if (!name.isEmpty())
            SaveToFile(name);
    })->setObjectName(QStringLiteral("SaveToFile"));
    add(QStringLiteral("Load From File"), [this] {
        const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Load From File"));
        if (!name.isEmpty())
            LoadFromFile(name);
    })->setObjectName(QStringLiteral("LoadFromFile"));
    // The click position is relative to the viewport, so it is mapped from there. The items are
    // brought up to date first, because rights, clipboard and formula list may have changed since
    // the last popup.
    connect(F1Book1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        FillMenu();
        WorkSheetMenu->popup(F1Book1->viewport()->mapToGlobal(at));
    });
}

// The items by what the form may do now; the formula list without the one being edited.
void TPricePerPersonAllocation::FillMenu()
{
    const bool library = Panel1->isVisible() || EditsLibraryFormula();
    for (QAction* item : WorkSheetMenu->actions()) {
        const QString name = item->objectName();
        if (name == QLatin1String("Cut") || name == QLatin1String("Copy") || name == QLatin1String("Alignment") ||
            name == QLatin1String("Format") || name == QLatin1String("Font"))
            item->setEnabled(m_mayEdit);
        else if (name == QLatin1String("Paste") || name == QLatin1String("PasteValues"))
            item->setEnabled(m_mayEdit && !m_clipboard.IsEmpty());
        else if (name == QLatin1String("ViewFormulas"))
            item->setChecked(m_book->SheetAt(0).ShowFormulas());
        else if (name == QLatin1String("SaveToFile"))
            item->setVisible(library);
        else if (name == QLatin1String("LoadFromFile")) {
            // Saving to a file only reads the sheet, so being in the library is enough; loading
            // replaces the sheet and also needs the right to edit.
            item->setVisible(library);
            item->setEnabled(m_mayEdit);
        }
    }
    CopyFormulaMenu->clear();
    // For a header's copy -1 stands for "no formula to leave out", so the library is listed in
    // full. A library formula is left out by its own number, as copying it onto itself would serve
    // nothing.
    const int edited = EditsLibraryFormula() ? Formulas->FieldByName(TransactionNumber).AsInteger() : -1;
    if (tFormulas->Active()) {
        tFormulas->Refresh();
        for (tFormulas->First(); !tFormulas->Eof(); tFormulas->Next()) {
            if (tFormulas->FieldByName(TransactionNumber).AsInteger() == edited)
                continue;
            const QString name = tFormulas->FieldByName(QStringLiteral("Name")).AsString();
            // The name is captured by value because the cursor moves on; CopyAllocationFormula
            // looks the record up again by that name when the item is chosen.
            connect(CopyFormulaMenu->addAction(name), &QAction::triggered, this,
                    [this, name] { CopyAllocationFormula(name); });
        }
    }
    // With no other formula to copy, the submenu disappears instead of opening empty.
    CopyFormulaMenu->menuAction()->setVisible(!CopyFormulaMenu->isEmpty());
}

// ---- Show

void TPricePerPersonAllocation::FormShow()
{
    // A form hidden and shown again keeps its state; running this twice would reload the sheet
    // over unsaved work.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Read before ChooseCaller, which may withdraw it again for the register windows.
    m_mayEdit = UserHasRight(FormulasRight, 2);
    if (!tFormulas->Active())
        tFormulas->Open();
    FitFormToWorkArea(this, ToolBar->ControlPanel());
    ChooseCaller();
    // A library formula is saved by whoever may edit formulas; a header's copy by whoever may
    // change the header, who alone may then change more than its price.
    m_maySave = EditsLibraryFormula() ? m_mayEdit : m_maySaveToHeader;
    // Example: a contract editor's user with the right to contracts but not to package formulas
    // gets m_maySave true and m_mayEdit false, and so can change and save the price but not the
    // allocations. With the formula right alone, both end up false.
    if (!EditsLibraryFormula())
        m_mayEdit = m_mayEdit && m_maySaveToHeader;
    ToolBar->SetShownButtons(m_maySave ? ToolBar->ShownButtons() + T::tbbSave : ToolBar->ShownButtons() - T::tbbSave);
    ToolBar->SetEnabledButtons(m_maySave ? ToolBar->EnabledButtons() + T::tbbSave
                                         : ToolBar->EnabledButtons() - T::tbbSave);
    FormulaName->setReadOnly(!m_mayEdit);
    LoadSheet(m_table);
    ProtectionStep();
    // The view is read-only only when neither right is held. If just the header may be saved, it
    // must stay editable for the price cell, and the cell locks guard the rest.
    F1Book1->Model().SetReadOnly(!m_mayEdit && !m_maySaveToHeader);
    F1Book1->SelectCell(PriceCell);
    m_book->SheetAt(0).Select(Range(PriceCell), PriceCell);
    if (Panel1->isVisible())
        FormulaName->setFocus();
    else
        F1Book1->setFocus();
    // Taken last, so that what loading, locking and recalculating did to the sheet does not count
    // as a change by the user.
    TakeShownSheet();
}

// The table, the calculator and the rights by the window that opened the editor.
void TPricePerPersonAllocation::ChooseCaller()
{
    TFormLaunchInfo* info = FormLaunchInfo(*this);
    vui::Form* caller = info ? info->Caller.data() : nullptr;
    const QString name = caller ? ClassNameOf(caller) : QString();
    // Every caller that works on a header names its current record's table "Header".
    auto* header = caller ? caller->findChild<moxTable*>(QStringLiteral("Header")) : nullptr;
    const bool editor = name == QLatin1String("TContractForm") || name == QLatin1String("TQuoteForm");
    const bool contractRegister = name == QLatin1String("TContractRegisterEntryForm");
    if (editor && header) {
        // The editor's own calculator and header are borrowed, not copied, so the sheet works on
        // the record open there, and the editor must outlive this form's use of them.
        m_calculator = caller->findChild<moxTaxCalculator*>();
        m_table = header;
        m_pricePerPerson = &header->FieldByName(QStringLiteral("Package Formula PPP"));
        m_maySaveToHeader = UserHasRight(QStringLiteral("Contracts"), 2);
        m_guestCounts = true;
    } else if ((contractRegister || name == QLatin1String("TQuoteRegisterEntryForm")) && header) {
        // A register view gets this form's own calculator, set from the registered record. Only a
        // contract register whose header has the tax number field supplies a tax definition; a
        // quote register, for example, passes 0.
        OwnCalculator->Reset();
        const int definition = contractRegister && HasField(*header, QStringLiteral("Tax Transaction Number"))
                                   ? header->FieldByName(QStringLiteral("Tax Transaction Number")).AsInteger()
                                   : 0;
        OwnCalculator->SetTaxTransactionNumber(definition);
        OwnCalculator->SetFunctionDate(header->FieldByName(QStringLiteral("Function Date")).AsDateTime());
        m_calculator = OwnCalculator;
        m_table = header;
        m_pricePerPerson = &header->FieldByName(QStringLiteral("Package Formula PPP"));
        // Registered records are for viewing: with both rights off, FormShow removes Save and
        // makes the view read-only, whatever rights the user holds.
        m_maySaveToHeader = false;
        m_mayEdit = false;
        m_guestCounts = true;
    } else if (name == QLatin1String("TPackagePriceAllocationFormulas")) {
        OwnCalculator->Reset();
        OwnCalculator->SetFunctionDate(vbase::Clock::Today());
        m_calculator = OwnCalculator;
        m_table = Formulas;
        m_maySaveToHeader = true;
        // An Id of 1 or more that is found opens that formula. Anything else, such as 0 or a
        // number no longer in the table, starts a new record whose name is marked as an error
        // until one is validated.
        if (info->Id >= 1 && Formulas->Locate(TransactionNumber, info->Id)) {
            FormulaName->SetMsgState(moxMessageStates::msNormal);
        } else {
            Formulas->Insert();
            FormulaName->SetMsgState(moxMessageStates::msError);
        }
        Panel1->setVisible(true);
    }
}

// Loads the workbook for the table's current record, with the chosen calculator. Guest counts are
// filled in only for a header's copy; with a null table that step is skipped.
void TPricePerPersonAllocation::LoadSheet(const vdb::Table* table)
{
    LoadFormulaWorkbook(*m_book, m_calculator, table);
    if (m_guestCounts && table)
        FillGuestCountCells(*m_book, *table);
    if (m_book->SheetAt(0).Name() != QLatin1String("Allocation"))
        m_book->RenameSheet(0, QStringLiteral("Allocation"));
    F1Book1->Model().Reload();
}

// Locks the cells by the current rights and has to run after each load, since the loaded workbook
// brings its own cell state. The selection is saved and restored around the locking, so the user's
// place is kept.
void TPricePerPersonAllocation::ProtectionStep()
{
    vsheet::Sheet& sheet = m_book->SheetAt(0);
    const Range selection = sheet.Selection();
    const CellRef active = sheet.ActiveCell();
    sheet.SetProtected(true);
    // The price stays open for whoever may edit the formula or save to the header, while
    // allocations and working columns need the right to edit.
    sheet.SetLocked(Range(PriceCell), !m_mayEdit && !m_maySaveToHeader);
    sheet.SetLocked(AllocationCells, !m_mayEdit);
    sheet.SetLocked(WorkingCells, !m_mayEdit);
    sheet.Select(selection, active);
    // A header's price field overrides the price that came with the loaded sheet, so a formula
    // copied from the library takes on the header's price. The recalculation must follow, or the
    // amounts would still reflect the old one.
    if (m_pricePerPerson)
        sheet.SetNumber(PriceCell, m_pricePerPerson->AsCurrency().ToDouble());
    m_book->Recalc();
    F1Book1->Model().Reload();
}

// ---- Save, cancel, close

bool TPricePerPersonAllocation::EditsLibraryFormula() const
{
    // The comparison is by table identity: the library is being edited exactly when the chosen
    // table is this form's own Formulas. It is false before ChooseCaller has run.
    return m_table && m_table == static_cast<vdb::Table*>(Formulas);
}

// The error count is tested here as well as the button's state, and only for library formulas,
// because the name field matters to them alone.
bool TPricePerPersonAllocation::SaveEnabled() const
{
    return m_maySave && m_table && ToolBar->EnabledButtons().Contains(T::tbbSave) &&
           (!EditsLibraryFormula() || ToolBar->ErrorCount() == 0);
}

void TPricePerPersonAllocation::SaveToTable()
{
    SaveWorkbookToTable(*m_book, m_table, m_maySaveToHeader, m_pricePerPerson);
}

void TPricePerPersonAllocation::TakeShownSheet()
{
    // The snapshot is the workbook in written form, and SheetChanged compares against it. It is
    // renewed after each show, save and cancel.
    try {
        m_shownSheet = m_book->Write();
    } catch (const std::exception&) {
        m_shownSheet.clear(); // a sheet too large to be kept counts as changed
    }
}

bool TPricePerPersonAllocation::SheetChanged() const
{
    try {
        return m_book->Write() != m_shownSheet;
    } catch (const std::exception&) {
        // A workbook that can't be written can't be compared, so it counts as changed and the user
        // is asked, not left to lose work silently.
        return true;
    }
}

// A library formula is posted; a header's copy is only written, for its editor's save.
bool TPricePerPersonAllocation::SaveFormula()
{
    try {
        SaveToTable();
        if (EditsLibraryFormula()) {
            Formulas->Post();
            // Read after Post, so the launching window receives the number of the record as
            // stored.
            SetResult(Formulas->FieldByName(TransactionNumber).AsInteger());
        }
    } catch (const std::exception& error) {
        // The snapshot is left as it was on failure, so the sheet still counts as changed and the
        // close will ask about it.
        vui::ShowError(error);
        return false;
    }
    TakeShownSheet();
    return true;
}

// Cancels only this form's own library record. A header's edit state belongs to the editor that
// opened it and is not touched.
void TPricePerPersonAllocation::DropFormula()
{
    if (EditsLibraryFormula() && Formulas->Editing())
        Formulas->Cancel();
}

void TPricePerPersonAllocation::ToolBarSave()
{
    if (SaveEnabled()) {
        // A name or cell still being typed is committed first; otherwise the save would write the
        // previous value.
        ToolBar->CommitActiveEditor();
        F1Book1->CommitEntry();
        if (!SaveFormula())
            return;
    }
    // Saved first, the close asks only about what could not be saved.
    if (VelmoraGlobals::Instance().CloseOnSave)
        close();
}

void TPricePerPersonAllocation::ToolBarCancel()
{
    // Cancel that ends the editor closes it as every close does: a change is asked about first.
    if ((EditsLibraryFormula() && Formulas->State() == vdb::DataSetState::Insert) ||
        VelmoraGlobals::Instance().CloseOnSave) {
        close();
        return;
    }
    // Reached only when the form stays open. The record's edits are cancelled before the sheet is
    // loaded again from it, and the snapshot is taken last, so the restored sheet counts as
    // unchanged.
    DropFormula();
    FormulaName->SetMsgState(moxMessageStates::msNormal);
    LoadSheet(m_table);
    ProtectionStep();
    TakeShownSheet();
}

// Settled by the close query; what is left (a formula the user may not save) is dropped.
void TPricePerPersonAllocation::FormClose(vui::CloseAction& action)
{
    // The edit must be dropped before the tables are closed. A modal form keeps the close action
    // it was given, while one that is not modal, or has no launch information, frees itself.
    DropFormula();
    CloseFormTables(*this);
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    if (!info || !info->Modal)
        action = vui::CloseAction::Free;
}

void TPricePerPersonAllocation::SetResult(int result)
{
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = result;
}

// Save follows the name's validity for library formulas the user may save. The early return keeps
// an error count falling to zero from giving Save back to someone without the right.
void TPricePerPersonAllocation::ToolBarErrorCountChange()
{
    if (!EditsLibraryFormula() || !m_maySave)
        return;
    const moxToolBarButtonSet enabled = ToolBar->EnabledButtons();
    ToolBar->SetEnabledButtons(ToolBar->ErrorCount() == 0 ? enabled + T::tbbSave : enabled - T::tbbSave);
}

void TPricePerPersonAllocation::ToolBarPrint()
{
    // Brings a half-typed cell into the workbook so that the printout shows it. A library formula
    // called "Gala" prints under the window title followed by ": Gala".
    F1Book1->CommitEntry();
    QString title = windowTitle();
    if (EditsLibraryFormula() && !FormulaName->text().isEmpty())
        title += QStringLiteral(": ") + FormulaName->text();
    try {
        vrep::PrinterDevice printer(this);
        printer.SetAllowPrintToArchive(false);
        if (PrintChooser)
            printer.SetChooser(PrintChooser);
        printer.Print(vorders::FormulaSheetPages(m_book->SheetAt(0), title));
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("Print error: "));
    }
}

void TPricePerPersonAllocation::FormulaNameValidate()
{
    // Before the first show no table has been chosen, and a header's copy has no name to check.
    if (!m_shownOnce || !EditsLibraryFormula())
        return;
    const QString name = FormulaName->text().trimmed();
    const int own = Formulas->FieldByName(TransactionNumber).AsInteger();
    bool taken = false;
    tFormulas->Refresh();
    // Looks for another record with the same name, ignoring case and outer spaces: " gala "
    // clashes with "Gala". The record's own number is excluded, so an unchanged name passes, and
    // an empty one is an error in any case.
    for (tFormulas->First(); !tFormulas->Eof() && !taken; tFormulas->Next())
        taken =
            tFormulas->FieldByName(TransactionNumber).AsInteger() != own &&
            tFormulas->FieldByName(QStringLiteral("Name")).AsString().trimmed().compare(name, Qt::CaseInsensitive) == 0;
    FormulaName->SetMsgState(name.isEmpty() || taken ? moxMessageStates::msError : moxMessageStates::msNormal);
}

// Runs after each recalculation and shows the check cell in red when it is not zero and in blue
// when it is. The format is written only if it differs, so a recalculation that changes nothing
// leaves the sheet alone, and the selection is put back afterwards.
void TPricePerPersonAllocation::F1Book1EndRecalc()
{
    vsheet::Sheet& sheet = m_book->SheetAt(0);
    const quint32 colour = sheet.Number(CheckCell) != 0 ? Red : Blue;
    vsheet::CellFormat format = sheet.Format(CheckCell);
    if (format.font.colour != colour || format.background != White) {
        const Range selection = sheet.Selection();
        const CellRef active = sheet.ActiveCell();
        format.font.colour = colour;
        sheet.SetFont(Range(CheckCell), format.font);
        sheet.SetBackground(Range(CheckCell), White);
        sheet.Select(selection, active);
    }
}

// ---- The sheet's menu

void TPricePerPersonAllocation::ChangeFormats(const std::function<void()>& change)
{
    vsheet::Sheet& sheet = m_book->SheetAt(0);
    sheet.SetProtected(false);
    try {
        change();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ProtectionStep();
}

void TPricePerPersonAllocation::CopyAllocationFormula(const QString& name)
{
    tFormulas->Refresh();
    // The library was refreshed just before, so a formula renamed or deleted since the menu was
    // filled is simply not found and the sheet stays as it is.
    if (!tFormulas->Locate(QStringLiteral("Name"), name, {.caseInsensitive = true}))
        return;
    try {
        LoadSheet(tFormulas);
        // LoadSheet took the guest counts from the library record, so they are filled again from
        // the header, whose counts are the ones that apply.
        if (m_guestCounts && m_table)
            FillGuestCountCells(*m_book, *m_table);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    ProtectionStep();
}

bool TPricePerPersonAllocation::LoadFromFile(const QString& fileName)
{
    // Tested here as well as in the menu, since the method can be called without it. The result is
    // true only when the file was loaded.
    if (!m_mayEdit)
        return false;
    try {
        m_book->LoadFromFile(fileName);
    } catch (const vsheet::SheetError& error) {
        vui::ShowMessage(QStringLiteral("\"%1\" is not a workbook that can be loaded.\n%2")
                             .arg(fileName, QString::fromUtf8(error.what())));
        return false;
    }
    // There is no table record behind a sheet read from a file, hence the null. The rights must
    // then be applied again, as the file replaced the workbook's cells.
    LoadSheet(nullptr);
    ProtectionStep();
    return true;
}

void TPricePerPersonAllocation::SaveToFile(const QString& fileName)
{
    try {
        m_book->SaveToFile(fileName);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TPricePerPersonAllocation::CutSelection()
{
    if (!m_mayEdit)
        return;
    vsheet::Sheet& sheet = m_book->SheetAt(0);
    const Range range = F1Book1->SelectedRange();
    try {
        // The clipboard is a member of this form, and it is what FillMenu checks before enabling
        // the Paste items.
        m_clipboard = sheet.Cut(range);
        sheet.SetLocked(range, false);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    F1Book1->Model().Reload();
}

void TPricePerPersonAllocation::CopySelection()
{
    if (m_mayEdit)
        m_clipboard = m_book->SheetAt(0).Copy(F1Book1->SelectedRange());
}

void TPricePerPersonAllocation::PasteSelection(bool valuesOnly)
{
    if (!m_mayEdit || m_clipboard.IsEmpty())
        return;
    vsheet::Sheet& sheet = m_book->SheetAt(0);
    try {
        // Either paste starts at the first cell of the selection, so with B2:C3 selected the block
        // begins at B2 and its extent comes from the clipboard.
        if (valuesOnly)
            sheet.PasteValues(F1Book1->SelectedRange().first, m_clipboard);
        else
            sheet.Paste(F1Book1->SelectedRange().first, m_clipboard);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
    F1Book1->Model().Reload();
}

#include "moc_velPricePerPersonAllocationForm.cpp"
