#pragma once

#include "clients/engine/GuestSeating.h"
#include "core/windows/RecordEditor.h"

#include <memory>

class QCheckBox;
class QLabel;
class moxBaseGrid;
class moxFormSettings;
class moxLookUpCombo;
class moxNumericCell;
class moxNumericEdit;
class moxTable;

namespace vrooms {
class VoidReasonProvider;
}

// The host editor of a guest list, modal: the host's client, its guest count and guest rows, its
// own order for host charges. Opened with the host's Transaction Number, or with the list's
// negated for a new host, whose status the caller's grid gives (launch data: an int, the status).
// A new host is stored once its client is chosen. Every change goes through the list's seating
// service.
class TGuestListHostForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int ClientMessage = 5; // of clErrorsAndWarnings
    static constexpr int GuestCountMessage = 8;

    explicit TGuestListHostForm(QWidget* parent = nullptr);
    ~TGuestListHostForm() override;

    int HostNumber() const { return m_host; }
    vclients::HostStatus Status() const { return m_status; }

    // The client chosen in either combo (0: cleared).
    void ClientChosen(int customer);
    void GuestCountEntered();
    // The toolbar's Insert and Void on the Guests grid: a "Guest of" member added, the current
    // guest deleted after asking.
    void AddGuest();
    void DeleteGuest();
    // Insert on "Order #": the order editor opened for the host's charges; the saved order becomes
    // the host's.
    void NewHostOrder();
    void HostOrderSaved(int order);
    // The voids of the host's order ask their reason here; the run's dialog without one.
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_reasons = reasons; }
    void ShowHost();

    moxTable* Host = nullptr;
    moxTable* Guests = nullptr;
    moxTable* Clients = nullptr;
    moxLookUpCombo* cbxCompanyName = nullptr;
    moxLookUpCombo* cbxCustomerNumber = nullptr;
    QCheckBox* chkConfirmationSent = nullptr;
    moxNumericEdit* edtGuestCount = nullptr;
    QLabel* lblOrder = nullptr;
    moxNumericEdit* edtOrderNumber = nullptr;
    QLabel* lblHostCharges = nullptr;
    QLabel* lblOrderTotal = nullptr;
    moxNumericEdit* edtOrderTotal = nullptr;
    QLabel* lblPaid = nullptr;
    moxNumericEdit* edtPaid = nullptr;
    QLabel* lblWaitPriority = nullptr;
    moxNumericEdit* edtWaitPriority = nullptr;
    moxBaseGrid* grdGuests = nullptr;
    moxNumericCell* mgcTable = nullptr;
    moxNumericCell* mgcSeat = nullptr;
    // The guests grid's column layout, kept per user.
    moxFormSettings* FormSettings = nullptr;

private:
    void FormShow();
    void ApplyLayoutByStatus();
    bool Run(const std::function<void(vclients::GuestSeating& seating)>& change);
    void GuestCellEdited(int row, int col);
    bool IsNewRecord() const override { return m_host <= 0; }
    void RefreshCaption();

    std::unique_ptr<vclients::GuestSeating> m_seating;
    vclients::HostStatus m_status = vclients::HostStatus::Attending;
    vrooms::VoidReasonProvider* m_reasons = nullptr;
    int m_host = 0;
    bool m_loading = false;
};
