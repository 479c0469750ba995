/*
 * Edits one supplier together with its phone numbers and the ingredients it supplies as primary or
 * secondary supplier. The supplier table reports loads to SupplierLoaded, which validates the
 * names, relinks the phones and ranges both ingredient tables on the short name. The grid that
 * last had the focus decides what the toolbar's insert, zoom and void buttons act on. Ingredients
 * are assigned by dragging them from a floating picker, which appears while the mouse moves over
 * an ingredient grid and is hidden elsewhere. Phone and ingredient changes are written at once
 * through their own tables, so a new supplier has to be saved before it can take either.
 */
#include "catalog/windows/velSupplierForm.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "catalog/windows/velISPicker.h"
#include "components/data/FieldNames.h"
#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupValues.h"
#include "components/editors/mxEdit.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/textformats/mxFormattedTextCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velRegisteredForms.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vcatalog::SupplierRole;
using vfields::IngredientShortName;
using vfields::SupplierShortName;
using vfields::TransactionNumber;

const QString CompanyNameField = QStringLiteral("Company Name");
constexpr int SuppliedIngredientImage = 42;

// A range no row matches, for a supplier that has no short name yet.
const QString NoSupplier = QStringLiteral("\x01");

} // namespace

// The order of the steps counts: the tables come first because the pages bind to them, the pages
// come before the settings, focus handling and Loaded calls that use their grids, and the tables
// are opened last, when the links, indexes and callbacks are in place.
TSupplierForm::TSupplierForm(QWidget* parent)
    : TRecordEditor({.RightsArea = vcatalog::SupplierRight,
                     .Records = QStringLiteral("suppliers"),
                     .Record = QStringLiteral("supplier")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    setObjectName(QStringLiteral("SupplierForm"));
    setWindowTitle(QStringLiteral("New Supplier"));

    Supplier = new moxTable(module.db(), module.Suppliers.TableName(), this);
    Supplier->setObjectName(QStringLiteral("Supplier"));
    UseCentralRules(*Supplier, module.Suppliers);
    SetRecord(*Supplier);
    Phones = new moxSubTable(module.db(), module.PhoneNumbers.TableName(), this);
    Phones->setObjectName(QStringLiteral("Phones"));
    Phones->SetMonitor(&module.PhoneNumbers);
    Phones->SetIndexName(QStringLiteral("by Owner"));
    // Phones belong to the supplier through its transaction number, so the link has to be renewed
    // with Relink when the form moves to another supplier or a new one has been saved.
    Phones->SetLinkOwnerFields(TransactionNumber);
    Phones->SetLinkOwner(Supplier);
    const auto ingredients = [&](const char* name, const QString& index) {
        auto* table = new moxTable(module.db(), module.Ingredients.TableName(), this);
        table->setObjectName(QString::fromLatin1(name));
        table->SetMonitor(&module.Ingredients);
        // tIngredient passes no index name. It is searched by transaction number and, unlike the
        // two grid tables, is not ranged on a supplier.
        if (!index.isEmpty())
            table->SetIndexName(index);
        return table;
    };
    PrimaryOf = ingredients("PrimaryOf", QStringLiteral("by Primary Supplier"));
    SecondaryOf = ingredients("SecondaryOf", QStringLiteral("by Secondary Supplier"));
    // Taking an ingredient off the supplier saves it here, so the central rules re-cost its recipes.
    tIngredient = ingredients("tIngredient", QString());

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbZoomIn, T::tbbSpell, T::tbbSave, T::tbbCancel,
                              T::tbbInsert, T::tbbVoid, T::tbbClose, T::tbbStatus});

    Pages = new QTabWidget(this);
    Pages->addTab(SummaryPage(), QStringLiteral("&1. Summary"));
    Pages->addTab(IngredientsPage(), QStringLiteral("&2. Ingredients Supplied"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(Pages, 1);
    resize(900, 560);

    FormSettings = new moxFormSettings(this);
    FormSettings->SetFormSaveOpt({});
    // The part before the dot matches the object name given to the grid, so a grid that is renamed
    // needs its entry here renamed too.
    FormSettings->SetSettings({QStringLiteral("grdPhones.ColumnFormatInfo"),
                               QStringLiteral("grdPrimaryOf.ColumnFormatInfo"),
                               QStringLiteral("grdSecondaryOf.ColumnFormatInfo")});
    FormSettings->SetDataSet(&module.UserDisplaySettings);

    // The three callbacks all lead to SupplierLoaded, which ignores them until the form has been
    // shown. They capture this, so the destructor unregisters them.
    Supplier->RegisterUser(
        this, [this](moxTable&, bool&) { SupplierLoaded(); }, {}, {}, [this](moxTable&, bool&) { SupplierLoaded(); },
        [this](moxTable&) { SupplierLoaded(); }, {});
    ToolBar->OnInsert = [this](moxToolBar&) {
        if (m_area == Area::Phones)
            InsertPhone();
    };
    ToolBar->OnZoomIn = [this](moxToolBar&) {
        switch (m_area) {
        case Area::Phones: ZoomInPhone(); break;
        case Area::PrimaryOf: ZoomInIngredient(SupplierRole::Primary); break;
        case Area::SecondaryOf: ZoomInIngredient(SupplierRole::Secondary); break;
        case Area::Other: break;
        }
    };
    ToolBar->OnVoid = [this](moxToolBar&) {
        switch (m_area) {
        case Area::Phones: VoidPhone(); break;
        case Area::PrimaryOf: RemoveIngredient(SupplierRole::Primary); break;
        case Area::SecondaryOf: RemoveIngredient(SupplierRole::Secondary); break;
        case Area::Other: break;
        }
    };
    ToolBar->OnPrint = [this](moxToolBar&) {
        vcore::PrintNarrowedReport(*this, QStringLiteral("Suppliers"), *Supplier,
                                   QStringLiteral("Supplier ") + ShortName() + QStringLiteral(" - ") +
                                       ReverseBackslashParts(Supplier->FieldByName(CompanyNameField).AsString()));
    };
    // The signal covers the whole application, so FocusChanged has to sort out widgets of other
    // windows itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    // Moving the mouse off the grids, onto the form's other areas, hides the picker.
    for (QWidget* area : std::initializer_list<QWidget*>{this, ToolBar, Pages->tabBar()}) {
        // Without mouse tracking a widget gets move events only while a button is held down, and
        // the picker would stay up when the mouse merely passes by.
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
    OnShow = [this] { FormShow(); };
    OnDeactivate = [this] { HidePicker(); };

    LoadControls();
    grdPhones->Loaded();
    grdPrimaryOf->Loaded();
    grdSecondaryOf->Loaded();
    ToolBar->OfferSpellCheck({edtNotes});
    OpenFormTables(*this);
}

TSupplierForm::~TSupplierForm()
{
    // The picker is not owned by this form and would otherwise stay on the screen after it. The
    // grids are child widgets, deleted only after this body has run, so their event filter is
    // taken off while the form is still whole.
    HidePicker();
    Supplier->UnregisterUser(this);
    for (moxBaseGrid* grid : {grdPrimaryOf, grdSecondaryOf})
        grid->viewport()->removeEventFilter(this);
}

// Builds the first page: the supplier's own fields and the phone grid. The text handlers validate
// only once the form is shown, so filling the editors during construction does not mark a new
// supplier's empty fields as errors.
QWidget* TSupplierForm::SummaryPage()
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* page = new QWidget(Pages);
    auto* form = new QFormLayout(page);
    edtShortName = BindEditor(new moxEdit(page), Supplier, SupplierShortName);
    edtShortName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtShortName->SetMsgError(ShortNameMessage);
    edtShortName->OnValidate = [this](QObject*) { ValidateShortName(); };
    connect(edtShortName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            ValidateShortName();
    });
    form->addRow(QStringLiteral("Supplier &Short Name"), edtShortName);
    edtCompanyName = BindEditor(new moxEdit(page), Supplier, CompanyNameField);
    edtCompanyName->setObjectName(QStringLiteral("edtCompanyName"));
    edtCompanyName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtCompanyName->SetMsgError(RequiredMessage);
    edtCompanyName->OnValidate = [this](QObject*) {
        // Blanks do not count as a name: a text of three spaces trims to nothing and is an error.
        edtCompanyName->SetMsgState(edtCompanyName->text().trimmed().isEmpty() ? S::msError : S::msNormal);
    };
    connect(edtCompanyName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            edtCompanyName->Validate();
    });
    form->addRow(QStringLiteral("Supplier &Company Name"), edtCompanyName);
    edtSalesperson = BindEditor(new moxEdit(page), Supplier, QStringLiteral("Salesperson"));
    form->addRow(QStringLiteral("Sa&lesperson"), edtSalesperson);
    edtAccountingContact = BindEditor(new moxEdit(page), Supplier, QStringLiteral("Accounting Contact"));
    form->addRow(QStringLiteral("&Accounting Contact"), edtAccountingContact);
    edtNotes = BindEditor(new moxFormattedText(page), Supplier, QStringLiteral("Notes"));
    edtNotes->setMaximumHeight(140);
    form->addRow(QStringLiteral("&Notes"), edtNotes);

    grdPhones = new moxBaseGrid(page);
    grdPhones->setObjectName(QStringLiteral("grdPhones"));
    grdPhones->SetColCount(4);
    grdPhones->SetLockedRowsCell(new moxColumnHeadings(grdPhones));
    AddGridColumn<moxCTEditCell>(*grdPhones, 1, 120, QStringLiteral("Phone Type"), Phones)
        ->SetCodeList(&lists.clPhoneTypes);
    AddGridColumn<moxEditCell>(*grdPhones, 2, 170, QStringLiteral("Phone Number"), Phones);
    AddGridColumn<moxEditCell>(*grdPhones, 3, 260, QStringLiteral("Note"), Phones);
    // Cells are not edited in place. A phone number is changed in the modal form that EditPhone
    // opens.
    grdPhones->SetAccess(vui::CellAccess::otxReadOnly);
    grdPhones->SetDataTable(Phones);
    grdPhones->setMinimumHeight(120);
    grdPhones->OnDblClick = [this](vui::TableGrid&, int, int) { ZoomInPhone(); };
    auto* phonesLabel = new QLabel(QStringLiteral("&Phone Numbers"), page);
    phonesLabel->setBuddy(grdPhones);
    form->addRow(phonesLabel);
    form->addRow(grdPhones);
    return page;
}

// Builds one of the two ingredient grids. They differ only in their table and role; the role picks
// the order number field and travels with the double click, so ZoomInIngredient knows which table
// to read.
moxBaseGrid* TSupplierForm::IngredientGrid(QWidget* parent, const char* name, moxTable* table, SupplierRole role)
{
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    auto* grid = new moxBaseGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->SetColCount(5);
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    AddGridColumn<moxEditCell>(*grid, 1, 110, IngredientShortName, table)
        ->SetColumnHeading(QStringLiteral("Short Name"));
    AddGridColumn<moxFormattedTextCell>(*grid, 2, 200, QStringLiteral("Name"), table)->SetMaxFontSize(8);
    AddGridColumn<moxCTEditCell>(*grid, 3, 100, QStringLiteral("Ingredient Type"), table)
        ->SetCodeList(&lists.clIngredientTypes);
    AddGridColumn<moxEditCell>(*grid, 4, 100, vcatalog::SupplierNumberField(role), table)
        ->SetColumnHeading(QStringLiteral("Order #"));
    grid->SetAccess(vui::CellAccess::otxReadOnly);
    grid->SetDataTable(table);
    grid->OnDblClick = [this, role](vui::TableGrid&, int, int) { ZoomInIngredient(role); };
    // Drag and mouse events arrive at the viewport rather than at the grid itself, so drops,
    // tracking and the event filter are set there. The eventFilter method compares against the
    // viewports for the same reason.
    grid->viewport()->setAcceptDrops(true);
    grid->viewport()->setMouseTracking(true);
    grid->viewport()->installEventFilter(this);
    return grid;
}

QWidget* TSupplierForm::IngredientsPage()
{
    auto* page = new QWidget(Pages);
    auto* layout = new QVBoxLayout(page);
    IngredientSplitter = new QSplitter(Qt::Horizontal, page);
    // Puts a grid under its caption in a box of its own and adds the box to the splitter. The grid
    // was created on the page and moves into the box here. The order of the two calls below sets
    // the sides: primary first, secondary second.
    const auto side = [this](const char* caption, moxBaseGrid* grid) {
        auto* box = new QWidget(IngredientSplitter);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QString::fromLatin1(caption), box);
        label->setBuddy(grid);
        grid->setParent(box);
        boxLayout->addWidget(label);
        boxLayout->addWidget(grid, 1);
        IngredientSplitter->addWidget(box);
    };
    grdPrimaryOf = IngredientGrid(page, "grdPrimaryOf", PrimaryOf, SupplierRole::Primary);
    grdSecondaryOf = IngredientGrid(page, "grdSecondaryOf", SecondaryOf, SupplierRole::Secondary);
    side("&Primary Supplier Of", grdPrimaryOf);
    side("S&econdary Supplier Of", grdSecondaryOf);
    layout->addWidget(IngredientSplitter);
    return page;
}

// Runs at each show. The tables are refreshed every time, while read-only mode, the first page and
// the starting focus are set at the first show only. When StartAtFirstShow returns false nothing
// further is done, not even the caption.
void TSupplierForm::FormShow()
{
    RefreshFormTables(*this);
    if (!Shown()) {
        if (!StartAtFirstShow(Placement::Fitted))
            return;
        if (!MayChange())
            ShowReadOnly(*this, *ToolBar);
        Pages->setCurrentIndex(0);
        // Loads reported before the first show were ignored by SupplierLoaded, so the first
        // filling is asked for here.
        SupplierLoaded();
        edtShortName->setFocus();
    }
    RefreshCaption();
}

QString TSupplierForm::ShortName() const
{
    return Supplier->FieldByName(SupplierShortName).AsString();
}

// Brings everything that depends on the supplier record into line with it. The phones are relinked
// before their grid is resynchronised, so the grid reads the rows of the new owner.
void TSupplierForm::SupplierLoaded()
{
    if (!Supplier->Active() || !Shown())
        return;
    ValidateShortName();
    edtCompanyName->Validate();
    Phones->Relink();
    grdPhones->PostResync(0);
    RefreshIngredientGrids();
    RefreshCaption();
}

// Ranges both ingredient tables on the current short name, with the same key as lower and upper
// bound: for a supplier ACME the range runs from ACME to ACME. An empty key is not used, because
// RemoveIngredient clears a supplier by writing an empty name, and such a range could list
// ingredients that have no supplier.
void TSupplierForm::RefreshIngredientGrids()
{
    // A new supplier supplies nothing yet, whatever its short name is so far.
    const QString key =
        Supplier->State() == vdb::DataSetState::Insert || ShortName().isEmpty() ? NoSupplier : ShortName();
    for (SupplierRole role : {SupplierRole::Primary, SupplierRole::Secondary}) {
        moxTable& table = IngredientsOf(role);
        table.Refresh();
        // The range of the previous supplier is dropped before the new one is set.
        table.CancelRange();
        table.SetRange({key}, {key});
        GridOf(role).PostResync(0);
    }
    // The number of rows may have changed between none and some, which decides on the zoom and
    // void buttons.
    OfferButtons();
}

void TSupplierForm::RefreshCaption()
{
    setWindowTitle(RecordEditorCaption(*Supplier, QStringLiteral("New Supplier")));
}

void TSupplierForm::ValidateShortName()
{
    edtShortName->SetMsgState(ShortNameInError(*Supplier, SupplierShortName, edtShortName->text()) ? S::msError
                                                                                                   : S::msNormal);
}

moxTable& TSupplierForm::IngredientsOf(SupplierRole role) const
{
    return role == SupplierRole::Primary ? *PrimaryOf : *SecondaryOf;
}

moxBaseGrid& TSupplierForm::GridOf(SupplierRole role) const
{
    return role == SupplierRole::Primary ? *grdPrimaryOf : *grdSecondaryOf;
}

// ---- The toolbar follows the grid with the focus

void TSupplierForm::FocusChanged(QWidget* now)
{
    // With no focus widget, or one outside this form, the last area is kept, so the buttons still
    // fit the same grid when the user comes back. Focus on another widget of the form sets Other.
    if (!now || !isAncestorOf(now))
        return;
    const auto in = [now](QWidget* grid) { return now == grid || grid->isAncestorOf(now); };
    m_area = in(grdPhones)        ? Area::Phones
             : in(grdPrimaryOf)   ? Area::PrimaryOf
             : in(grdSecondaryOf) ? Area::SecondaryOf
                                  : Area::Other;
    OfferButtons();
}

// Works out zoom, insert and void anew from the area, its rows and the user's right, and leaves
// the other buttons as they are. In the phone grid a user who may change gets all three when there
// are rows and only insert when there are none; a read-only user gets none. In an ingredient grid
// zoom needs only a row, void needs the right as well, and insert is not offered.
void TSupplierForm::OfferButtons()
{
    moxToolBarButtonSet enabled = ToolBar->EnabledButtons() - T::tbbZoomIn - T::tbbInsert - T::tbbVoid;
    const auto hasRows = [](const moxTable& table) { return table.Active() && !table.IsEmpty(); };
    switch (m_area) {
    case Area::Phones:
        if (MayChange()) {
            enabled = enabled + T::tbbInsert;
            if (hasRows(*Phones))
                enabled = enabled + T::tbbZoomIn + T::tbbVoid;
        }
        break;
    case Area::PrimaryOf:
    case Area::SecondaryOf:
        if (hasRows(m_area == Area::PrimaryOf ? *PrimaryOf : *SecondaryOf)) {
            enabled = enabled + T::tbbZoomIn;
            if (MayChange())
                enabled = enabled + T::tbbVoid;
        }
        break;
    case Area::Other: break;
    }
    ToolBar->SetEnabledButtons(enabled);
}

// ---- Phone numbers

int TSupplierForm::EditPhone(int id)
{
    // A positive id is an existing phone number. A negative one is the supplier's number with its
    // sign turned, and asks for a new phone of that supplier. A result of 1 or more is looked up
    // as the phone's transaction number to put the grid on it; otherwise the grid is only
    // resynchronised.
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = id;
    const int result = ShowRegisteredModalForm(QStringLiteral("TPhoneNumberForm"), options);
    Phones->Refresh();
    if (result >= 1 && Phones->Locate(TransactionNumber, result))
        grdPhones->PostResyncToRecNo(Phones->RecNo());
    else
        grdPhones->PostResync(0);
    OfferButtons();
    return result;
}

void TSupplierForm::InsertPhone()
{
    if (!MayChange())
        return;
    // The supplier is saved first: its phones need its number.
    if (Supplier->Editing() && (!SaveRecord() || Supplier->Editing()))
        return;
    Phones->Relink();
    // For supplier 57 this passes -57, which keeps the owner apart from the id of an existing
    // phone.
    EditPhone(-Supplier->FieldByName(TransactionNumber).AsInteger());
}

void TSupplierForm::ZoomInPhone()
{
    // The double click on the grid comes here without passing the toolbar, so the conditions of
    // OfferButtons are checked again.
    if (!MayChange() || !Phones->Active() || Phones->IsEmpty())
        return;
    EditPhone(Phones->FieldByName(TransactionNumber).AsInteger());
}

void TSupplierForm::VoidPhone()
{
    if (!MayChange() || !Phones->Active() || Phones->IsEmpty())
        return;
    const QString number = Phones->FieldByName(QStringLiteral("Phone Number")).AsString();
    if (!vui::Confirm(QStringLiteral("Remove the phone number ") + number + QStringLiteral("?"),
                      vui::MessageButtons::YesNoCancel))
        return;
    try {
        Phones->Delete();
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The phone number was not removed: "));
        // After a failed delete the table is read again, so the grid shows what is really stored.
        Phones->Refresh();
    }
    grdPhones->PostResync(0);
    OfferButtons();
}

// ---- Ingredients supplied

void TSupplierForm::ZoomInIngredient(SupplierRole role)
{
    moxTable& table = IngredientsOf(role);
    // Looking at an ingredient asks for level 1 of the supplier right, not for the right to
    // change, so it also works in a read-only form.
    if (!UserHasRight(vcatalog::SupplierRight, 1) || !table.Active() || table.IsEmpty())
        return;
    OpenRegisteredEditor(*this, "TIngredientForm", table.FieldByName(TransactionNumber).AsInteger(),
                         QStringLiteral("Ingredient"), &RequireMainDatabase().Ingredients, SuppliedIngredientImage,
                         [self = QPointer<TSupplierForm>(this)](int) {
                             if (self)
                                 self->RefreshIngredientGrids();
                         });
}

// Clears this supplier from the ingredient the grid stands on. The grid's table only tells which
// one; the change goes through tIngredient, so the ranged table is not edited under its own grid.
// The grids are read again after a failure too.
void TSupplierForm::RemoveIngredient(SupplierRole role)
{
    moxTable& table = IngredientsOf(role);
    if (!MayChange() || !table.Active() || table.IsEmpty())
        return;
    const QString ingredient = table.FieldByName(IngredientShortName).AsString();
    const QString question =
        QStringLiteral("Take the ingredient %1 off this supplier as its %2 supplier?")
            .arg(ingredient, role == SupplierRole::Primary ? QStringLiteral("primary") : QStringLiteral("secondary"));
    if (!vui::Confirm(question, vui::MessageButtons::YesNoCancel))
        return;
    try {
        tIngredient->Refresh();
        // The row shown may be out of date, so the record is looked up afresh by its number. If it
        // is gone, the exception reaches the catch below and ends the message given there.
        if (!tIngredient->Locate(TransactionNumber, table.FieldByName(TransactionNumber).AsVariant()))
            throw std::runtime_error("another user has removed it");
        vcatalog::SetIngredientSupplier(*tIngredient, role, QString());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The ingredient ") + ingredient + QStringLiteral(" was not changed: "));
    }
    RefreshIngredientGrids();
}

// Ingredients store the supplier's short name, so the supplier must already be saved, have a name
// and show no errors on the toolbar. Checked while a drag is over a grid and again at the drop.
bool TSupplierForm::AcceptsIngredients() const
{
    return Shown() && MayChange() && Supplier->State() != vdb::DataSetState::Insert && !ShortName().isEmpty() &&
           ToolBar->ErrorCount() == 0;
}

// Makes this supplier the primary or secondary supplier of the dragged ingredient, writing through
// the picker's own table. Returns true only when the change was made, which decides whether the
// drop is accepted.
bool TSupplierForm::DropIngredient(SupplierRole role, const QString& ingredient)
{
    TisPicker* picker = ExistingIngredientPicker();
    if (!picker || !AcceptsIngredients() || !picker->Ingredients->Active())
        return false;
    moxTable& dragged = *picker->Ingredients;
    if (!dragged.Locate(IngredientShortName, ingredient, {.caseInsensitive = true})) {
        vui::ShowMessage(QStringLiteral("The ingredient ") + ingredient +
                         QStringLiteral(" was not changed: another user has removed it."));
        return false;
    }
    try {
        vcatalog::SetIngredientSupplier(dragged, role, ShortName());
    } catch (const std::exception& error) {
        vui::ShowError(error, QStringLiteral("The ingredient ") + ingredient + QStringLiteral(" was not changed: "));
        return false;
    }
    RefreshIngredientGrids();
    moxTable& table = IngredientsOf(role);
    // Searched only after the refresh, which sets the range again. The ingredient should now lie
    // inside it, and the grid moves to its row; if it is not found, 0 is passed instead.
    const bool found = table.Locate(IngredientShortName, ingredient);
    GridOf(role).PostResyncToRecNo(found ? table.RecNo() : 0);
    return true;
}

// ---- The picker

void TSupplierForm::ShowPicker()
{
    // Moving the mouse across this form while another window is active does not bring up the
    // picker.
    if (!isActiveWindow())
        return;
    TisPicker& picker = IngredientPicker();
    // Called for each mouse move over the grids, so a visible picker is left alone. It is shown
    // without being activated, since OnDeactivate of this form would hide it again.
    if (!picker.isVisible())
        picker.ShowInactive();
}

void TSupplierForm::HidePicker()
{
    // Hiding does not need a picker to exist; the pointer is null when there is none.
    if (TisPicker* picker = ExistingIngredientPicker())
        picker->hide();
}

// Handles the drag events of an ingredient grid and returns true for those it has dealt with. Only
// a drag started by the picker, with an ingredient and the picker's MIME type, is taken up. The
// grid under the mouse gives the role.
bool TSupplierForm::HandleDrag(moxBaseGrid& grid, QEvent* event)
{
    vcatalog::IngredientPickerDragSource* source = vcatalog::ActiveIngredientPickerDrag();
    const auto fromPicker = [source](const QDropEvent& drop) {
        return source && !source->DraggedIngredientShortName().isEmpty() &&
               drop.mimeData()->hasFormat(QString::fromLatin1(vcatalog::IngredientPickerDragMimeType));
    };
    if (m_drops.Follow(*event, [&](const QDropEvent& drag) {
            // The fromPicker test comes first: it fails when no picker drag is active, so source
            // is not null where the drop mode is set.
            if (!fromPicker(drag) || !AcceptsIngredients())
                return false;
            source->SetDropMode(0);
            return true;
        }))
        return true;
    switch (event->type()) {
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The steps run from left to right, so nothing is written unless the drop was being
        // followed and comes from the picker. The event counts as handled even when the drop is
        // refused.
        if (m_drops.TakeDrop() && fromPicker(*drop) &&
            DropIngredient(&grid == grdPrimaryOf ? SupplierRole::Primary : SupplierRole::Secondary,
                           source->DraggedIngredientShortName()))
            drop->acceptProposedAction();
        return true;
    }
    default: return false;
    }
}

// Serves two groups of widgets. Over the viewports a mouse move shows the picker and still goes on
// to the base class, while drag events that HandleDrag has dealt with stop here. Over the form
// itself, the toolbar and the tab bar a mouse move hides the picker.
bool TSupplierForm::eventFilter(QObject* watched, QEvent* event)
{
    for (moxBaseGrid* grid : {grdPrimaryOf, grdSecondaryOf}) {
        if (watched != grid->viewport())
            continue;
        if (event->type() == QEvent::MouseMove)
            ShowPicker();
        else if (HandleDrag(*grid, event))
            return true;
        return vui::Form::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseMove && (watched == this || watched == ToolBar || watched == Pages->tabBar()))
        HidePicker();
    return vui::Form::eventFilter(watched, event);
}

#include "moc_velSupplierForm.cpp"
