/*
 * Keeps a header record in step with the client chosen for it. Chosen compares the client with the
 * one last applied and, for a new one, copies the defaults and calls Changed, which reloads the
 * editors and refreshes the billing box, banner, caption and phones. The Make methods must run
 * before the state methods, which use the controls they create. The client tables are shared by
 * all steps: the selector lists from Client, and the billing search starts at its current row.
 */
#include "clients/windows/HeaderClientSection.h"

#include "components/data/mxSubTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTypSupValues.h"
#include "components/editors/mxLabels.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxMessageCode.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/grid/mxEditCell.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/FieldValues.h"
#include "orders/engine/velHeaderDetailSupport.h"
#include "platform/db/Field.h"
#include "platform/ui/MessageBoxes.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace vclients {

namespace {

using S = moxMessageStates;
using vorders::IsSet;

const QString TransactionNumber = QStringLiteral("Transaction Number");
const QString CustomerNumber = QStringLiteral("Customer Number");

int IntegerOf(const vdb::Table& table, const char* field)
{
    // An empty field reads as 0, which the section takes as no client or no status.
    const vdb::Field& value = table.FieldByName(QString::fromLatin1(field));
    return value.IsNull() ? 0 : value.AsInteger();
}

bool HasRows(const moxTable* table)
{
    return table && table->Active() && !table->IsEmpty();
}

} // namespace

moxBaseGrid* PhoneNumberGrid(QWidget* parent, moxTable* phones, TCodeLists& lists, bool withNote)
{
    auto* grid = new moxBaseGrid(parent);
    // Has to agree with the columns added below: type and number are 0 and 1, and the note is 2
    // only when asked for.
    grid->SetColCount(withNote ? 3 : 2);
    grid->SetLockedRowsCell(new moxColumnHeadings(grid));
    AddGridColumn<moxCTEditCell>(*grid, 0, 110, QStringLiteral("Phone Type"), phones)->SetCodeList(&lists.clPhoneTypes);
    AddGridColumn<moxEditCell>(*grid, 1, 130, QStringLiteral("Phone Number"), phones);
    if (withNote)
        AddGridColumn<moxEditCell>(*grid, 2, 160, QStringLiteral("Note"), phones);
    grid->SetDataTable(phones);
    grid->setMinimumHeight(90);
    return grid;
}

THeaderClientSection::THeaderClientSection(moxTable& record, moxSubTable& phones, QObject& owner)
    : m_record(record), m_phones(phones)
{
    TMainDatabase& module = RequireMainDatabase();
    vdb::Database& db = module.db();
    // The tables are made here but not opened; HasRows and the Active check in FindBillingCustomer
    // keep the section from reading them until they are open.
    Client = new moxTable(db, module.Clients.TableName(), &owner);
    Client->setObjectName(QStringLiteral("Client"));
    Client->SetIndexName(QStringLiteral("by Company Name"));
    Client->SetMonitor(&module.Clients);
    BillingCustomer = new moxTable(db, module.Clients.TableName(), &owner);
    BillingCustomer->SetMonitor(Client);
    BillingPhones = new moxSubTable(db, module.PhoneNumbers.TableName(), &owner);
    BillingPhones->SetIndexName(QStringLiteral("by Owner"));
    BillingPhones->SetMonitor(BillingPhones);
    // The phones follow the billing customer's row through its transaction number, not its
    // customer number.
    BillingPhones->SetLinkOwner(BillingCustomer);
    BillingPhones->SetLinkOwnerFields(TransactionNumber);
}

moxLookUpCombo* THeaderClientSection::MakeSelector(QWidget* parent, const QString& columns)
{
    CompanyName = new moxLookUpCombo(parent);
    CompanyName->setObjectName(QStringLiteral("CompanyName"));
    CompanyName->SetDataSource(&m_record);
    CompanyName->SetDataField(CustomerNumber);
    CompanyName->SetListSource(Client);
    CompanyName->SetKeyField(CustomerNumber);
    CompanyName->SetListField(columns);
    CompanyName->SetDropDownWidth(360);
    return CompanyName;
}

QLabel* THeaderClientSection::MakeAccountStatus(QWidget* parent)
{
    // This text is only a start; RefreshAccountBanner writes the real one before a chosen client's
    // banner matters.
    AccountStatus = new QLabel(QStringLiteral("Account Hold\nNo Further Bookings"), parent);
    AccountStatus->setObjectName(QStringLiteral("lAccountStatus"));
    AccountStatus->setAutoFillBackground(true);
    AccountStatus->setVisible(false);
    return AccountStatus;
}

QGroupBox* THeaderClientSection::MakeBillingBox(QWidget* parent, TCodeLists& lists)
{
    auto* billing = new QGroupBox(QStringLiteral("Billing Customer"), parent);
    billing->setObjectName(QStringLiteral("BillingBox"));
    auto* rows = new QFormLayout(billing);
    BillingBox = billing;
    BillingCompany = new QLabel(billing);
    BillingNumber = new QLabel(billing);
    BillingContact = new QLabel(billing);
    rows->addRow(QStringLiteral("Company Name"), BillingCompany);
    rows->addRow(QStringLiteral("Customer #"), BillingNumber);
    rows->addRow(QStringLiteral("Primary Contact"), BillingContact);
    rows->addRow(PhoneNumberGrid(billing, BillingPhones, lists, false));
    billing->setVisible(false);
    return billing;
}

// A customer number of 0 is none.
bool THeaderClientSection::HasClient() const
{
    // Also covers the time before MakeSelector has run and an empty or closed client table.
    if (!CompanyName || !HasRows(Client))
        return false;
    const vbase::Variant key = CompanyName->KeyValue();
    return !key.IsNullOrEmpty() && key.AsInteger() != 0;
}

// Runs a step so that its exception ends here instead of reaching the event that called it; the
// rest of the step is skipped.
void THeaderClientSection::Guarded(const std::function<void()>& step, bool showErrors) const
{
    try {
        step();
    } catch (const std::exception& error) {
        if (showErrors)
            vui::ShowError(error, QStringLiteral("Error: "));
    }
}

void THeaderClientSection::Chosen()
{
    if (!IsActive())
        return;
    if (HasClient()) {
        // Choosing the same client again must not overwrite what the user has since changed in the
        // record. With 0 applied, client 42 brings its defaults and Changed notes 42; picking 42
        // again only shows the state.
        if (IntegerOf(*Client, "Customer Number") != AppliedCustomerNumber) {
            Guarded(
                [this] {
                    ApplyClientDefaults(m_record, *Client, &m_phones);
                    Changed();
                },
                ShowsDefaultErrors);
        } else {
            ShowState(true);
        }
        return;
    }
    ShowState(false);
}

void THeaderClientSection::Validate()
{
    ShowState(HasClient());
}

// A hold left empty is no hold.
void THeaderClientSection::ShowState(bool chosen)
{
    // The client's row is read only when one is chosen, so callers must pass true only while
    // Client stands on a row.
    if (!chosen)
        moxSetMsgStateWithCode(*CompanyName, S::msError, NoClientMessage);
    else if (IsSet(*Client, "Account Hold"))
        moxSetMsgStateWithCode(*CompanyName, S::msError, AccountHoldMessage);
    else
        CompanyName->SetMsgState(S::msNormal);
}

void THeaderClientSection::Changed()
{
    if (!HasRows(Client)) {
        ShowState(false);
        AccountStatus->setVisible(false);
        return;
    }
    Guarded(
        [this] {
            const bool chosen = HasClient();
            ShowState(chosen);
            AccountStatus->setVisible(chosen);
            // The defaults were written to the record, not to the editors, so these would go on
            // showing the former client's values.
            for (moxDataEditor* editor : Reloaded)
                editor->LoadIfBound();
            FindBillingCustomer();
            RefreshAccountBanner();
            // Taken from the record, so it names the client the record really holds; the next
            // Chosen compares against it.
            AppliedCustomerNumber = IntegerOf(m_record, "Customer Number");
            if (CaptionChanged)
                CaptionChanged();
            // The defaults may have copied phone numbers into the record, so the table is
            // refreshed before its grid is resynchronised.
            m_phones.Refresh();
            if (PhoneList)
                PhoneList->PostResync(0);
        },
        true);
}

void THeaderClientSection::RefreshAccountBanner()
{
    if (!IsActive() || !HasClient())
        return;
    TCodeLists& lists = RequireMainDatabase().CodeLists();
    // A hold outranks type and status, which are then not shown at all.
    if (IsSet(*Client, "Account Hold")) {
        AccountStatus->setText(QStringLiteral("Account On Hold\nNo New Bookings Permitted"));
        ApplyMessageStateStyle(*AccountStatus, S::msError);
        ShowState(true);
        return;
    }
    const int status = IntegerOf(*Client, "Account Status");
    // Both descriptions go in with one arg call, so a percent sign in the first is not taken for a
    // place marker.
    AccountStatus->setText(QStringLiteral("Account Type %1\nAccount Status %2")
                               .arg(lists.clAccountType.GetDescription(IntegerOf(*Client, "Account Type")),
                                    lists.clAccountStatus.GetDescription(status)));
    // Only a status of 0 can warn, and only if the code list asks for it; a status of 3 is shown
    // as normal.
    ApplyMessageStateStyle(*AccountStatus, status == 0 && lists.clAccountStatus.BlankWarn() ? S::msWarn : S::msNormal);
}

void THeaderClientSection::FindBillingCustomer()
{
    if (!IsActive() || !HasRows(Client) || !BillingCustomer->Active())
        return;
    bool found = false;
    {
        // The braces end the update scope before RefreshControls is called for the row found.
        moxUpdateScope quiet(*BillingCustomer);
        // The leading colons pick the free function; without them the name would mean this method.
        found = ::FindBillingCustomer(*Client, *BillingCustomer);
    }
    // Shown again for a later client who invoices a parent.
    BillingBox->setVisible(found);
    if (!found)
        return;
    BillingCustomer->RefreshControls();
    BillingCompany->setText(
        ReverseBackslashParts(BillingCustomer->FieldByName(QStringLiteral("Company Name")).AsString()));
    BillingNumber->setText(BillingCustomer->FieldByName(CustomerNumber).AsString());
    BillingContact->setText(BillingCustomer->FieldByName(QStringLiteral("Primary Contact")).AsString());
    // Comes after the search, since the link takes its value from the row on which BillingCustomer
    // now stands.
    BillingPhones->Relink();
}

void THeaderClientSection::EditorClosed(int result)
{
    // A result of 0 or below, or a client that can't be found, leaves the selection alone and only
    // refreshes the display.
    if (result > 0 && Client->Locate(TransactionNumber, result)) {
        Guarded(
            [this] {
                CompanyName->SetKeyValue(Client->FieldByName(CustomerNumber).AsVariant());
                // Applied without the comparison made in Chosen, because the same client may have
                // been edited and have new defaults.
                ApplyClientDefaults(m_record, *Client, &m_phones);
            },
            true);
    }
    // A step of its own, so the display is refreshed even when applying the defaults failed.
    Guarded([this] { Changed(); }, true);
}

} // namespace vclients
