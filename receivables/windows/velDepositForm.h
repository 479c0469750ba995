#pragma once

#include "core/windows/RecordEditor.h"
#include "receivables/engine/velDeposits.h"

class QLabel;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxNumericEdit;
class moxTable;

// "Deposits": one deposit received on an order or a group, opened modally by the order and group
// editors (a launch id below 1 is a new deposit of the owner whose header "Transaction Number" it
// negates) and by the register views. Every change goes through the deposit book: the deposit, its
// batch entry and the owner's totals are saved in one transaction, after the calling editor posted
// its own change of the owner. A locked deposit, or one whose owner was invoiced or voided, only
// shows, saying why. Under "Export AR Auto Run" the close exports and locks the deposit.
class TDepositForm final : public TRecordEditor {
    Q_OBJECT
public:
    explicit TDepositForm(QWidget* parent = nullptr);
    ~TDepositForm() override;

    // Why the deposit cannot be changed; empty when it can.
    const QString& ReadOnlyReason() const { return m_readOnly; }
    const TDepositOwner& Owner() const { return m_owner; }
    // The toolbar's Void: asks, then removes the unlocked deposit with its batch entry.
    void VoidDeposit();

    moxTable* Deposit = nullptr;
    moxDateEdit* edtDepositDate = nullptr;
    moxEdit* edtReference = nullptr;
    moxNumericEdit* edtAmount = nullptr;
    moxCTEdit* cbSettlementType = nullptr;
    QLabel* isLocked = nullptr;

private:
    void FormShow();
    void StartNewDeposit();
    void ShowState();
    void ValidateDate();
    void ValidateReference();
    void ValidateAmount();

    bool MaySave() const override;
    QString SaveRefusal() const override;
    void PostRecord() override;
    int SavedNumber() const override { return m_saved; }
    void RecordSaved() override;
    void ShowRecord() override { ShowState(); }
    void Closing() override;

    TDepositValues ValuesOfRecord() const;
    void RestoreEdit(const TDepositValues& values);
    bool IsStored() const;

    TDepositOwner m_owner;
    QString m_readOnly;
    int m_saved = 0;
};

void RegisterDepositForm();
