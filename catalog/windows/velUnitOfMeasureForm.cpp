/*
 * Edits one unit of measure: most fields sit in editors bound to the Unit table, while six
 * drop-downs that name related units are filled and written back by hand. Loading a record, or
 * changing the type or system, leads to FillChoices, which rebuilds the drop-downs; a pick in one
 * goes through Chosen into its field. m_costFlag is told of the loaded base units, the changes and
 * each save, and Closing asks it whether the recipes must be recalculated. Handlers stay idle
 * until the form counts as shown, so FormShow makes the first complete pass itself.
 */
#include "catalog/windows/velUnitOfMeasureForm.h"

#include "catalog/engine/CatalogTexts.h"
#include "catalog/engine/IngredientRules.h"
#include "catalog/engine/velRecipeSupport.h"
#include "catalog/windows/CatalogWindowSupport.h"
#include "components/data/FieldNames.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupStatus.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Field.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;
using vcatalog::UnitChoice;

using vfields::UnitName;
const QString BaseUnits = QStringLiteral("Base Units");

// A null Base Units reads as 0.0, so the cost flag is handed a plain number for a new or unfilled
// record too.
double BaseUnitsOf(const vdb::Table& unit)
{
    const vdb::Field& field = unit.FieldByName(BaseUnits);
    return field.IsNull() ? 0.0 : field.AsFloat();
}

} // namespace

TUnitOfMeasureForm::TUnitOfMeasureForm(QWidget* parent)
    : TRecordEditor({.RightsArea = vcatalog::UnitRight,
                     .Records = QStringLiteral("units of measure"),
                     .Record = QStringLiteral("unit of measure")},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("UnitOfMeasureForm"));
    setWindowTitle(QStringLiteral("New Unit Of Measure"));

    Unit = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    Unit->setObjectName(QStringLiteral("Unit"));
    UseCentralRules(*Unit, module.UnitsOfMeasure);
    SetRecord(*Unit);
    // A second cursor on the same database table: FillChoices can read the candidate units through
    // it without moving the record being edited in Unit.
    Units = new moxTable(module.db(), module.UnitsOfMeasure.TableName(), this);
    Units->setObjectName(QStringLiteral("Units"));
    Units->SetMonitor(Unit);

    ToolBar->SetShownButtons(
        {T::tbbHelp, T::tbbPrint, T::tbbSpell, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    auto* body = new QWidget(this);
    auto* form = new QFormLayout(body);
    lblWarning = new QLabel(QStringLiteral("Warning: If you change any field values, the software may update all "
                                           "ingredients, recipes, catalog items, contracts, quotes, and event bars. "
                                           "This may take some time."),
                            body);
    lblWarning->setWordWrap(true);
    lblWarning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    form->addRow(lblWarning);
    edtUnitName = BindEditor(new moxEdit(body), Unit, UnitName);
    edtUnitName->SetMsgTable(&lists.clErrorsAndWarnings);
    edtUnitName->SetMsgError(NameMessage);
    edtUnitName->OnValidate = [this](QObject*) {
        edtUnitName->SetMsgState(ShortNameInError(*Unit, UnitName, edtUnitName->text()) ? S::msError : S::msNormal);
    };
    // Text set while the form is still being loaded is not validated here; UnitLoaded validates
    // both editors once the form is shown.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            edtUnitName->Validate();
    });
    form->addRow(QStringLiteral("Unit &Name"), edtUnitName);
    cbMeasureType = BindEditor(new moxCTEdit(body), Unit, QStringLiteral("Measure Type"));
    cbMeasureType->SetCodeList(&lists.clMeasureTypes);
    form->addRow(QStringLiteral("&Type Of Measure"), cbMeasureType);
    cbSystemOfMeasure = BindEditor(new moxCTEdit(body), Unit, QStringLiteral("System Of Measure"));
    cbSystemOfMeasure->SetCodeList(&lists.clSystemsOfMeasure);
    form->addRow(QStringLiteral("&System Of Measure"), cbSystemOfMeasure);
    edtBaseUnits = BindEditor(new moxNumericEdit(body), Unit, BaseUnits);
    edtBaseUnits->SetNumericType(moxNumericTypes::ntQuantity);
    // The range limits what the editor accepts and is wider than what counts as valid: 0 and -1
    // lie inside it, but OnValidate marks them as errors, while 0.0001 passes.
    edtBaseUnits->SetRangeLo(vbase::Currency::Parse(QStringLiteral("-99999.9999")));
    edtBaseUnits->SetRangeHi(vbase::Currency::Parse(QStringLiteral("999999.9999")));
    edtBaseUnits->SetMsgTable(&lists.clErrorsAndWarnings);
    edtBaseUnits->SetMsgError(BaseUnitsMessage);
    edtBaseUnits->OnValidate = [this](QObject*) {
        edtBaseUnits->SetMsgState(edtBaseUnits->GetAsCurrency() > vbase::Currency() ? S::msNormal : S::msError);
    };
    connect(edtBaseUnits, &QLineEdit::textChanged, this, [this] {
        if (Shown())
            edtBaseUnits->Validate();
    });
    form->addRow(QStringLiteral("&Base Units"), edtBaseUnits);
    // Indexed by the numeric value of UnitChoice, so the order must follow that enumeration. The
    // same value indexes m_choices, which has room for 0 to 5.
    const char* captions[] = {"S&maller Unit",
                              "&Larger Unit",
                              "Equivalent M&etric Unit",
                              "Equivalent &U.S. Unit",
                              "Equivalent &Imperial Unit",
                              "Equivalent &Avoirdupois Unit"};
    for (const UnitChoice choice : vcatalog::UnitChoices) {
        auto* combo = new QComboBox(body);
        combo->setObjectName(vcatalog::UnitChoiceField(choice));
        m_choices[std::size_t(choice)] = combo;
        form->addRow(QString::fromLatin1(captions[std::size_t(choice)]), combo);
        // Qt emits activated for a user's pick but not for setCurrentIndex, so refilling a
        // drop-down does not write to the record. Choose has to emit it by hand for the same
        // reason.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, choice] { Chosen(choice); });
    }
    edtNotes = BindEditor(new moxFormattedText(body), Unit, QStringLiteral("Notes"));
    edtNotes->setMaximumHeight(80);
    form->addRow(QStringLiteral("N&otes"), edtNotes);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(body, 1);
    resize(520, 560);

    connect(cbMeasureType, &QComboBox::activated, this, [this] { TypeOrSystemChanged(); });
    connect(cbSystemOfMeasure, &QComboBox::activated, this, [this] { TypeOrSystemChanged(); });
    // Registered before the tables open, so these callbacks can come early; UnitLoaded returns at
    // once while the form is not shown or Unit is not active.
    Unit->RegisterUser(
        this, [this](moxTable&, bool&) { UnitLoaded(); }, {}, {}, {}, [this](moxTable&) { UnitLoaded(); }, {});
    ToolBar->OnPrint = [this](moxToolBar&) {
        const QString name = Unit->FieldByName(UnitName).AsString();
        vcore::PrintNarrowedReport(*this, QStringLiteral("Units Of Measure"), *Unit,
                                   QStringLiteral("Unit Of Measure \"") + name + QStringLiteral("\""));
    };
    OnShow = [this] { FormShow(); };

    LoadControls();
    ToolBar->OfferSpellCheck({edtNotes});
    OpenFormTables(*this);
}

TUnitOfMeasureForm::~TUnitOfMeasureForm()
{
    // Unit is a child object and still exists after this body ends. Its callbacks capture this
    // form, so they are taken off before the form's own parts go.
    Unit->UnregisterUser(this);
}

void TUnitOfMeasureForm::FormShow()
{
    // The work below belongs to the first show only; a later show event leaves the edited record,
    // the cost flag and the placement alone.
    if (Shown())
        return;
    RefreshFormTables(*this);
    // An id above zero opens a stored unit. The unit list passes -1 for a new one, which has
    // nothing depending on it, so the warning is hidden further down.
    const bool existing = LaunchId() > 0;
    if (!StartAtFirstShow(Placement::Centred))
        return;
    if (!existing)
        lblWarning->hide();
    // The flag gets the base units as they stand before any editing, and RecordSaved later gives
    // it the saved value. This must come after the table refresh above, or it could start from an
    // outdated figure.
    m_costFlag.Loaded(BaseUnitsOf(*Unit), existing);
    if (!MayChange())
        ShowReadOnly(*this, *ToolBar);
    // Earlier calls were turned away because the form was not yet shown, so validation, drop-downs
    // and caption are brought up to date here.
    UnitLoaded();
    edtUnitName->setFocus();
}

int TUnitOfMeasureForm::MeasureType() const
{
    return cbMeasureType->GetSelectedCode();
}

int TUnitOfMeasureForm::SystemOfMeasure() const
{
    return cbSystemOfMeasure->GetSelectedCode();
}

void TUnitOfMeasureForm::UnitLoaded()
{
    if (!Shown() || !Unit->Active())
        return;
    edtUnitName->Validate();
    edtBaseUnits->Validate();
    FillChoices(false);
    RefreshCaption();
}

// Both codes go into the record first, then the cost flag is told, and the drop-downs are rebuilt
// last because their lists depend on type and system. Nothing happens for a user who may not
// change units.
void TUnitOfMeasureForm::TypeOrSystemChanged()
{
    if (!Shown() || !MayChange())
        return;
    cbMeasureType->WriteToField();
    cbSystemOfMeasure->WriteToField();
    m_costFlag.TypeOrSystemChanged();
    FillChoices(true);
}

// Rebuilds each drop-down for the type and system now selected in the editors, passing the unit's
// own name along to the list builder. The earlier selection survives if its name is still in the
// new list.
void TUnitOfMeasureForm::FillChoices(bool fromChoices)
{
    // Chosen ignores calls while this is true. The rollback restores the former value on every way
    // out, including an exception.
    const QScopedValueRollback filling(m_filling, true);
    const int type = MeasureType();
    const int system = SystemOfMeasure();
    const QString own = edtUnitName->text().trimmed();
    for (const UnitChoice choice : vcatalog::UnitChoices) {
        QComboBox* combo = Choice(choice);
        // Read before clear(), which would empty the text the drop-down shows.
        const QString current =
            fromChoices ? combo->currentText() : Unit->FieldByName(vcatalog::UnitChoiceField(choice)).AsString();
        Units->Refresh();
        combo->clear();
        combo->addItems(vcatalog::UnitChoiceList(*Units, type, vcatalog::UnitChoiceSystem(choice, type, system), own));
        // MatchFixedString compares without regard to case, so a stored "ounce" finds an entry
        // "Ounce".
        const int at = combo->findText(current, Qt::MatchFixedString);
        // Entry 0 stands for no unit, as Chosen clears the field for it. A name found at 3 selects
        // entry 3; a name no longer offered gives -1 and falls back to 0.
        combo->setCurrentIndex(at > 0 ? at : 0);
        combo->setEnabled(MayChange() && vcatalog::UnitChoiceEnabled(choice, type, system));
    }
}

void TUnitOfMeasureForm::Chosen(UnitChoice choice)
{
    if (m_filling || !MayChange())
        return;
    QComboBox* combo = Choice(choice);
    // The record has to be in edit mode before a field is written. A record already being edited,
    // such as a new one, is left as it is.
    if (!Unit->Editing())
        Unit->Edit();
    vdb::Field& field = Unit->FieldByName(vcatalog::UnitChoiceField(choice));
    // Entry 0, or no entry at all, stores null and not an empty name.
    if (combo->currentIndex() <= 0)
        field.Clear();
    else
        field.SetAsString(combo->currentText());
    m_costFlag.Chosen(choice);
}

void TUnitOfMeasureForm::Choose(UnitChoice choice, const QString& name)
{
    QComboBox* combo = Choice(choice);
    // An unknown name selects entry 0, which clears the reference, and raises no error.
    const int at = combo->findText(name, Qt::MatchFixedString);
    combo->setCurrentIndex(at < 0 ? 0 : at);
    combo->activated(combo->currentIndex());
}

void TUnitOfMeasureForm::RecordSaved()
{
    // The cost flag compares against what was really saved, so this runs after the post. The
    // pending recalculation itself waits until Closing.
    m_costFlag.Posted(BaseUnitsOf(*Unit));
    lblWarning->hide();
    UnitLoaded();
}

void TUnitOfMeasureForm::Closing()
{
    // Pending events run before the flag is read, so a change they bring still counts in the
    // decision.
    QCoreApplication::processEvents();
    if (!m_costFlag.IsSet())
        return;
    // Cleared before the long work starts, so a Closing entered again meanwhile returns at the
    // check above and does not recalculate twice.
    m_costFlag.Clear();
    ShowStatusMessage(QString::fromLatin1(UpdatingText));
    try {
        RecalcAllRecipes(&RequireMainDatabase().Catalog);
    } catch (...) {
        // The status text is removed on failure as well as on success, and the exception still
        // reaches the caller.
        ShowStatusMessage(QString());
        throw;
    }
    ShowStatusMessage(QString());
}

void TUnitOfMeasureForm::RefreshCaption()
{
    setWindowTitle(RecordEditorCaption(*Unit, QStringLiteral("New Unit Of Measure")));
}

#include "moc_velUnitOfMeasureForm.cpp"
