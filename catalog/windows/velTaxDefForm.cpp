/*
 * Edits one tax and gratuity definition and, after a save, re-totals the orders it affects.
 * FormShow finds the record or starts an insert, and Loaded then keeps its date and totals values
 * as a baseline. The save hooks work against that baseline: SaveRefusal uses the old date to judge
 * a move, BeforePost notes whether a value the totals read has changed, and RecordSaved re-totals
 * the span and takes a new baseline. Since Loaded overwrites the baseline, whatever RecordSaved
 * needs from it must be set aside before the post.
 */
#include "catalog/windows/velTaxDefForm.h"

#include "catalog/windows/CatalogWindowSupport.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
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

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

using vcatalog::TaxRight;
using vcatalog::UpdatingText;
using vfields::EffectiveDate;
using vfields::TransactionNumber;

// What the totals engine reads of a definition; the print flags are left out.
const char* const TotalsFields[] = {
    "Effective Date",      "Tax 1 Enabled",       "Tax 2 Enabled", "Tax 2 Calc Method", "Site Gratuity Rate",
    "Gratuity Tax 1 Rate", "Gratuity Tax 2 Rate", "Tax 1 Rate 0",  "Tax 1 Rate 1",      "Tax 1 Rate 2",
    "Tax 1 Rate 3",        "Tax 1 Rate 4",        "Tax 2 Rate 0",  "Tax 2 Rate 1",      "Tax 2 Rate 2",
    "Tax 2 Rate 3",        "Tax 2 Rate 4"};

moxCheckBox* CheckBox(QWidget* parent, moxTable* table, const char* field, const QString& caption)
{
    auto* box = BindEditor(new moxCheckBox(parent), table, QString::fromLatin1(field));
    box->SetCaption(caption);
    return box;
}

// Binds a percent editor with a range from zero to 100, shared by the gratuity rate and the ten
// tax rates.
moxNumericEdit* Percent(QWidget* parent, moxTable* table, const QString& field)
{
    auto* editor = BindEditor(new moxNumericEdit(parent), table, field);
    editor->SetNumericType(moxNumericTypes::ntPercent);
    editor->SetRangeLo(vbase::Currency());
    editor->SetRangeHi(vbase::Currency::FromInt(100));
    return editor;
}

} // namespace

// Reads through a second table object on the same database table, so the caller's current row and
// unposted edits stay untouched. Rows without a date are skipped, and the dates come in the
// table's reading order, which callers should not take as sorted by date.
std::vector<vbase::TDateTime> OtherEffectiveDates(vdb::Table& definitions, int exclude)
{
    vdb::Table rows(*definitions.GetDatabase(), definitions.TableName());
    rows.Open();
    std::vector<vbase::TDateTime> dates;
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(TransactionNumber).AsInteger() != exclude && !rows.FieldByName(EffectiveDate).IsNull())
            dates.push_back(rows.FieldByName(EffectiveDate).AsDateTime());
    return dates;
}

// Builds the table first because each editor is bound to it, then the layout, then the callbacks.
// Loading the controls and opening the tables come last, when the callbacks and the members they
// use are in place.
TTaxDefForm::TTaxDefForm(QWidget* parent)
    : TRecordEditor({.RightsArea = TaxRight,
                     .Records = QStringLiteral("tax definitions"),
                     .Record = QStringLiteral("definition"),
                     .ClosesOnSave = false,
                     .SaysVeto = false},
                    parent)
{
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("TaxDefForm"));
    setWindowTitle(QStringLiteral("Tax & Gratuity Definition"));

    Definitions = new moxTable(module.db(), module.TaxDefs.TableName(), this);
    Definitions->setObjectName(QStringLiteral("Definitions"));
    Definitions->SetMonitor(&module.TaxDefs);
    SetRecord(*Definitions);

    ToolBar->SetShownButtons({T::tbbHelp, T::tbbSave, T::tbbCancel, T::tbbClose, T::tbbStatus});

    auto* general = new QFormLayout;
    edtEffectiveDate = BindEditor(new moxDateEdit(this), Definitions, EffectiveDate);
    edtGratuityRate = Percent(this, Definitions, QStringLiteral("Site Gratuity Rate"));
    cbGratuityTax1 = BindEditor(new moxCTEdit(this), Definitions, QStringLiteral("Gratuity Tax 1 Rate"));
    cbGratuityTax1->SetCodeList(&lists.clTax1Categories);
    cbGratuityTax2 = BindEditor(new moxCTEdit(this), Definitions, QStringLiteral("Gratuity Tax 2 Rate"));
    cbGratuityTax2->SetCodeList(&lists.clTax2Categories);
    cbxLocked = CheckBox(this, Definitions, "Locked", QStringLiteral("Definition in use. Cannot be modified."));
    general->addRow(QStringLiteral("&Effective Date"), edtEffectiveDate);
    general->addRow(QStringLiteral("Site Wide &Gratuity Rate"), edtGratuityRate);
    general->addRow(QStringLiteral("Gratuity Tax &1 Rate"), cbGratuityTax1);
    general->addRow(QStringLiteral("Gratuity Tax &2 Rate"), cbGratuityTax2);
    general->addRow(cbxLocked);

    // Builds the box for one tax and fills the caller's checkbox pointer and rate list through the
    // reference parameters. Field names are put together from the numbers: tax 2 with rate 3 gives
    // "Tax 2 Rate 3".
    const auto taxGroup = [&](int tax, moxCheckBox*& enabled, QList<moxNumericEdit*>& rates) {
        auto* group = new QGroupBox(QStringLiteral("Tax %1").arg(tax), this);
        auto* form = new QFormLayout(group);
        enabled =
            CheckBox(group, Definitions, tax == 1 ? "Tax 1 Enabled" : "Tax 2 Enabled", QStringLiteral("Tax enabled"));
        form->addRow(enabled);
        moxCodeList& classes = tax == 1 ? lists.clTax1Categories : lists.clTax2Categories;
        for (int rate = 0; rate < 5; ++rate) {
            auto* editor = Percent(group, Definitions, QStringLiteral("Tax %1 Rate %2").arg(tax).arg(rate));
            // Class 0 keeps its stored rate.
            editor->setReadOnly(rate == 0);
            rates << editor;
            // The rate's index is also its code in the tax's category list, so the row is labelled
            // with that category's description.
            form->addRow(classes.GetDescription(rate), editor);
        }
        form->addRow(CheckBox(group, Definitions, tax == 1 ? "Tax 1 Print Registration" : "Tax 2 Print Registration",
                              QStringLiteral("Print registration number")));
        // Only the second tax has a calculation method, so cbxCalcOnTax1 is set in the second call
        // alone.
        if (tax == 2) {
            cbxCalcOnTax1 = CheckBox(group, Definitions, "Tax 2 Calc Method", QStringLiteral("Calculate on Tax 1 tax"));
            form->addRow(cbxCalcOnTax1);
        }
        return group;
    };
    auto* taxes = new QHBoxLayout;
    taxes->addWidget(taxGroup(1, cbxTax1Enabled, Tax1Rates));
    taxes->addWidget(taxGroup(2, cbxTax2Enabled, Tax2Rates));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(general);
    layout->addLayout(taxes, 1);
    resize(640, 460);

    // ValidateDate only picks a state; these two numbers decide which message goes with an error
    // and which with a warning.
    edtEffectiveDate->SetMsgTable(&lists.clErrorsAndWarnings);
    edtEffectiveDate->SetMsgError(DateMessage);
    edtEffectiveDate->SetMsgWarn(PastDateMessage);
    edtEffectiveDate->OnValidate = [this](QObject*) { ValidateDate(); };
    cbxLocked->SetMsgTable(&lists.clErrorsAndWarnings);
    cbxLocked->SetMsgError(LockedMessage);
    for (moxCheckBox* enabled : {cbxTax1Enabled, cbxTax2Enabled})
        enabled->OnStateChange = [this](QObject*) { ShowTaxes(); };
    // The callback holds this form, so the destructor has to take the registration back.
    Definitions->RegisterUser(this, [this](moxTable&, bool&) { Loaded(); }, {}, {}, {}, {}, {});

    OnShow = [this] { FormShow(); };

    LoadControls();
    OpenFormTables(*this);
}

TTaxDefForm::~TTaxDefForm()
{
    // Definitions is a child of the form and still exists here, as QObject deletes children only
    // after this body. Unregistering now keeps the table from calling into a form that is half
    // destroyed.
    Definitions->UnregisterUser(this);
}

// Gives false while the table is closed, so it can be asked before a record is loaded.
bool TTaxDefForm::IsLocked() const
{
    return Definitions->Active() && Definitions->FieldByName(QStringLiteral("Locked")).AsBoolean();
}

void TTaxDefForm::FormShow()
{
    // Only the first show sets up the record; a later one would otherwise start over and drop
    // edits in progress.
    if (m_shown)
        return;
    m_shown = true;
    CenterFormInWorkArea(this, ToolBar->ControlPanel());
    RefreshFormTables(*this);
    const int id = LaunchId();
    // Zero stands for nothing saved: the list looks up a row only for a result above 0.
    SetResult(0);
    // Every id below 1 starts a new definition, including the -1 that the list passes for Insert.
    if (id < 1) {
        Definitions->Insert();
        Definitions->RefreshControls();
    } else if (!LocateRecord(id)) {
        return;
    }
    Loaded();
    // Only a missing right hides the buttons. A locked definition keeps them, and SaveRefusal
    // gives the reason when a save is tried.
    if (!MayChange())
        ToolBar->SetShownButtons(ToolBar->ShownButtons() - T::tbbSave - T::tbbCancel);
}

// Takes the baseline for the next save and brings the lock notice, the tax rows and the date's
// state in line with the current record.
void TTaxDefForm::Loaded()
{
    if (!Definitions->Active())
        return;
    const bool inserting = Definitions->State() == vdb::DataSetState::Insert;
    const vdb::Field& date = Definitions->FieldByName(EffectiveDate);
    // With no old date, for a new record or an empty field, MoveRefusal has no move to judge.
    m_loadedDate = inserting || date.IsNull() ? std::nullopt : std::optional(date.AsDateTime());
    // The empty list can never equal the 17 values TotalsInputs returns, so saving a new
    // definition always counts as a change to the totals.
    m_loadedInputs = inserting ? QList<vbase::Variant>() : TotalsInputs();
    cbxLocked->setVisible(IsLocked());
    cbxLocked->SetMsgState(IsLocked() ? S::msError : S::msNone);
    ShowTaxes();
    edtEffectiveDate->Validate();
}

// The values follow the order of TotalsFields, which lets two snapshots be compared as whole
// lists. A field that begins to affect the totals must be added to that array, or changing it will
// not start a re-total.
QList<vbase::Variant> TTaxDefForm::TotalsInputs() const
{
    QList<vbase::Variant> values;
    for (const char* field : TotalsFields)
        values << Definitions->FieldByName(QString::fromLatin1(field)).AsVariant();
    return values;
}

// Hides the rate rows, labels included, of a tax that is not enabled. Only visibility changes; the
// rates keep their values and still count in TotalsInputs.
void TTaxDefForm::ShowTaxes()
{
    const std::pair<moxCheckBox*, QList<moxNumericEdit*>*> taxes[] = {{cbxTax1Enabled, &Tax1Rates},
                                                                      {cbxTax2Enabled, &Tax2Rates}};
    for (const auto& [enabled, rates] : taxes)
        for (moxNumericEdit* rate : *rates)
            if (auto* form = qobject_cast<QFormLayout*>(rate->parentWidget()->layout()))
                form->setRowVisible(rate, enabled->Checked());
    cbxCalcOnTax1->setVisible(cbxTax2Enabled->Checked());
}

// Sets an error for a missing or already used date, a warning for one before today and the normal
// state otherwise.
void TTaxDefForm::ValidateDate()
{
    const vbase::TDateTime date = edtEffectiveDate->Date();
    if (edtEffectiveDate->text().trimmed().isEmpty() || date <= 0) {
        edtEffectiveDate->SetMsgState(S::msError);
        return;
    }
    // The definition's own number is left out of the search, or its stored date would clash with
    // itself.
    const int own = Definitions->Active() ? Definitions->FieldByName(TransactionNumber).AsInteger() : 0;
    // Only whole days are compared: 45000.25 and 45000.75 both become 45000 and count as the same
    // date.
    for (const vbase::TDateTime other : OtherEffectiveDates(*Definitions, own))
        if (int(other) == int(date)) {
            // Two definitions on one date would leave it open which one applies.
            edtEffectiveDate->SetMsgState(S::msError);
            return;
        }
    edtEffectiveDate->SetMsgState(date < vbase::Clock::Today() ? S::msWarn : S::msNormal);
}

bool TTaxDefForm::MaySave() const
{
    return MayChange() && !IsLocked();
}

// The lock is named before the missing right, and the move is examined only when neither applies.
// An empty text means there is no objection.
QString TTaxDefForm::SaveRefusal() const
{
    if (IsLocked())
        return QStringLiteral("Definition in use. Cannot be modified.");
    if (!MayChange())
        return QStringLiteral("You may not change tax definitions.");
    return MoveRefusal();
}

// A later date gives the days between to the definitions before it; with none there, the orders
// of those days would keep totals at rates no definition has.
QString TTaxDefForm::MoveRefusal() const
{
    if (!m_loadedDate)
        return {};
    const vbase::TDateTime to = edtEffectiveDate->Date();
    // Leaving out this definition matters here too: its old date must not seem to cover the days
    // it is about to give up.
    const std::vector<vbase::TDateTime> others =
        OtherEffectiveDates(*Definitions, Definitions->FieldByName(TransactionNumber).AsInteger());
    const QStringList uncovered = vcatalog::FunctionsUncoveredByMove(*m_loadedDate, to, others);
    if (uncovered.isEmpty())
        return {};
    return vcatalog::UncoveredFunctionsText(
        *m_loadedDate,
        QStringLiteral("was not moved to %1").arg(vbase::FormatDateAs(to, vbase::Regional().dates.shortDateFormat)),
        vcatalog::MovedDefinitionSpan(*m_loadedDate, to, others), uncovered);
}

// Another definition may have taken the same day since the date was last checked, so the other
// dates are read again.
void TTaxDefForm::CheckBeforeSave()
{
    edtEffectiveDate->Validate();
}

// Must run while the baseline still describes the stored record. Loaded replaces m_loadedDate and
// m_loadedInputs, so the comparison and the old date are kept in members of their own for
// RecordSaved.
void TTaxDefForm::BeforePost()
{
    m_inputsChanged = TotalsInputs() != m_loadedInputs;
    m_savedDate = m_loadedDate;
}

void TTaxDefForm::RecordSaved()
{
    const int number = Definitions->FieldByName(TransactionNumber).AsInteger();
    // Cleared first so that LastRetotal never reports an earlier save when this one re-totals
    // nothing.
    m_retotal = {};
    // A save that changes only the lock or the print flags skips the re-total, as those fields are
    // not among TotalsFields.
    if (m_inputsChanged) {
        const vbase::TDateTime newDate = Definitions->FieldByName(EffectiveDate).AsDateTime();
        const vui::HourGlass hourGlass;
        ShowStatusMessage(QString::fromLatin1(UpdatingText));
        try {
            // The span is worked out from the old date, the new date and the other definitions'
            // dates, so a move takes both of its ends into account.
            m_retotal = vcatalog::RetotalFunctionsInSpan(
                vcatalog::SavedDefinitionSpan(m_savedDate, newDate, OtherEffectiveDates(*Definitions, number)));
        } catch (const std::exception& error) {
            // The definition is already posted at this point, so a failure here is shown but does
            // not undo the save. m_retotal keeps its cleared value.
            ShowStatusMessage(QString());
            vui::ShowError(error);
        }
        ShowStatusMessage(QString());
        if (!m_retotal.Report().isEmpty())
            vui::ShowMessage(m_retotal.Report());
    }
    // Goes back to the saved record, then Loaded makes its values the new baseline. The editor
    // stays open after a save, so the next one has to be compared with these values.
    Definitions->Locate(TransactionNumber, number);
    Loaded();
}

#include "moc_velTaxDefForm.cpp"
