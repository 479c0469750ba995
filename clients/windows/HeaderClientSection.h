#pragma once

#include <QString>

#include <functional>
#include <vector>

class QGroupBox;
class QLabel;
class QObject;
class QWidget;
class moxBaseGrid;
class moxDataEditor;
class moxLookUpCombo;
class moxSubTable;
class moxTable;
class TCodeLists;

namespace vclients {

// A grid of a record's phone numbers: type, number and, when asked, the note.
moxBaseGrid* PhoneNumberGrid(QWidget* parent, moxTable* phones, TCodeLists& lists, bool withNote);

// The client of a header record (an order, a quote, a group): the client selector on its "Customer
// Number", the account banner, the client's defaults applied once per newly chosen client, and
// the billing customer up the "Invoice Parent" chain. The editor makes the controls through it and
// forwards its selector's events; the section does the rest the same way in every editor.
class THeaderClientSection final {
public:
    // The record and its phone numbers (the client's are copied into them); the client tables are
    // made on the central data module's files, owned by the owner.
    THeaderClientSection(moxTable& record, moxSubTable& phones, QObject& owner);

    moxTable* Client = nullptr;
    moxTable* BillingCustomer = nullptr;
    moxSubTable* BillingPhones = nullptr;

    // The selector over the clients, list columns as given; the account banner; the box of the
    // billing customer's company, number, contact and phones, hidden until a client invoices a
    // parent.
    moxLookUpCombo* MakeSelector(QWidget* parent, const QString& columns);
    QLabel* MakeAccountStatus(QWidget* parent);
    QGroupBox* MakeBillingBox(QWidget* parent, TCodeLists& lists);

    moxLookUpCombo* CompanyName = nullptr;
    QLabel* AccountStatus = nullptr;
    QWidget* BillingBox = nullptr;
    QLabel* BillingCompany = nullptr;
    QLabel* BillingNumber = nullptr;
    QLabel* BillingContact = nullptr;
    // The record's phone grid, resynchronised after a client change; may stay null.
    moxBaseGrid* PhoneList = nullptr;
    // The record's editors that the client's defaults write into, reloaded after a change.
    std::vector<moxDataEditor*> Reloaded;

    // Codes of clErrorsAndWarnings for the selector.
    int NoClientMessage = 0;
    int AccountHoldMessage = 0;
    // The client whose defaults the record holds; 0 for none.
    int AppliedCustomerNumber = 0;
    // Whether an error applying the defaults is shown (else the client change goes on without).
    bool ShowsDefaultErrors = true;

    // True once the editor has loaded what it shows; until then the section changes nothing.
    std::function<bool()> Active;
    // The record's caption follows its client.
    std::function<void()> CaptionChanged;

    // A selection made or cleared: a new client's defaults are applied, else the state is shown.
    void Chosen();
    void Validate();
    void ShowState(bool chosen);
    // After the client changed: the editors, the banner, the billing customer, the caption.
    void Changed();
    void RefreshAccountBanner();
    void FindBillingCustomer();
    // The client editor the section opened closed with this result (a client's "Transaction
    // Number" when saved): that client is chosen with its defaults.
    void EditorClosed(int result);

    bool HasClient() const;

private:
    bool IsActive() const { return !Active || Active(); }
    void Guarded(const std::function<void()>& step, bool showErrors) const;

    moxTable& m_record;
    moxSubTable& m_phones;
};

} // namespace vclients
