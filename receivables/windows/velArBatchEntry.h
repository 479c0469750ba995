#pragma once

#include "core/windows/RecordEditor.h"
#include "platform/base/Currency.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class ARApplications;
class QLabel;
class QMimeData;
class QPushButton;
class TarPicker;
class moxCheckBox;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxIntIdEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
namespace vui {
class TableGrid;
}

// "A/R Batch Entry": one unposted A/R entry and its distribution. Every application, removal and
// amount rule is the engine's (ARApplications); applications are made only on a stored entry, so
// the first drop or Auto Apply stores a new one. An entry a document made keeps its amount, type,
// client, numbers and date; its reference, notes, ready flag and distribution can change.
class TArBatchEntry final : public TRecordEditor {
    Q_OBJECT
public:
    // One application row as the distribution grid shows it.
    struct Application {
        int number = 0;
        bool inLedger = false;
        int target = 0;
        vbase::Currency amount;
        bool found = false;
        QString type;
        QString reference;
    };

    explicit TArBatchEntry(QWidget* parent = nullptr);
    ~TArBatchEntry() override;

    // A client chosen in "Company Name"; with applications it asks first, No keeping the client.
    void ChooseClient(int customerNumber);
    // The entry-type editor left: a change between the debit and the credit types asks first
    // when the entry has applications, No restoring the type.
    void EntryTypeLeft();
    // The field checks; true when the form has no errors.
    bool CheckFields();
    void AutoApply();
    // The drop handler of the distribution grid: the picker's item applied, or the engine's message
    // and nothing changed. False when nothing was applied.
    bool DropItem(const QMimeData& mime);
    // Void of the distribution grid's active row, after asking.
    void VoidApplication();
    void ChangeApplicationAmount(int row, vbase::Currency amount);
    // Insert on the distribution grid: the picker shown with the focus.
    void OpenPicker();
    TarPicker* Picker() const { return m_picker; }

    const std::vector<Application>& Applications() const { return m_applications; }
    // The stored entry's number; 0 while it is not stored.
    int EntryNumber() const;
    bool SoftwareMade() const;

    moxTable* BatchEntry = nullptr;
    moxTable* Clients = nullptr;
    moxLookUpCombo* cbCompanyName = nullptr;
    moxIntIdEdit* edtClientNumber = nullptr;
    moxCTEdit* cbEntryType = nullptr;
    moxCTEdit* cbSettlementType = nullptr;
    moxEdit* edtReference = nullptr;
    moxDateEdit* edtTransactionDate = nullptr;
    moxFormattedText* edtNotes = nullptr;
    moxNumericEdit* edtInvoice = nullptr;
    moxNumericEdit* edtOrder = nullptr;
    moxNumericEdit* edtSalesCredit = nullptr;
    moxNumericEdit* edtGroup = nullptr;
    moxCheckBox* cbReadyToPost = nullptr;
    moxNumericEdit* edtAmount = nullptr;
    moxNumericEdit* edtApplied = nullptr;
    moxNumericEdit* edtUnApplied = nullptr;
    QPushButton* btnAutoApply = nullptr;
    QLabel* info = nullptr;
    vui::TableGrid* Distribution = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void NewEntryDefaults();
    void ShowEntry();
    void ReadApplications();
    void UpdateAutoApply();
    void UpdateUnApplied();
    // Removes every application of the stored entry, keeping what is typed; false when refused.
    bool RemoveApplicationsKeepingTyped();
    // Stores the entry (a new one first), runs the engine's call on it and shows the result; the
    // engine's refusal is shown and changes nothing.
    bool OnStoredEntry(const std::function<void(ARApplications& engine, int entry)>& call);
    void ShowPicker();

    bool MaySave() const override;
    void PostRecord() override;
    int SavedNumber() const override;
    bool IsNewRecord() const override;
    void DropRecord() override;
    void ShowRecord() override;
    void Closing() override;

    std::vector<Application> m_applications;
    QPointer<TarPicker> m_picker;
    int m_rememberedType = 0;
    int m_shownClient = 0;
    int m_stored = 0;         // the entry's number once stored
    bool m_storedNew = false; // new when opened and stored since
    bool m_cancelling = false;
    bool m_shown = false;
    QString m_text;
    vbase::Currency m_money;
};
