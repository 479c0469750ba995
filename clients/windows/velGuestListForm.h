#pragma once

#include "clients/engine/GuestSeating.h"
#include "components/grid/mxListOrganizer.h"
#include "core/windows/RecordEditor.h"
#include "platform/ui/DropGate.h"

#include <QPoint>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class moxBaseGrid;
class moxColumnHeadings;
class moxFormSettings;
class moxFormattedText;
class moxLookUpCombo;
class moxNumericCell;
class moxNumericEdit;
class moxTable;

// The guest-list editor of one order: "Summary" (the order, the cut-off date, the tables and the
// seat and guest figures), "Hosts (Parties)" (a grid per host status), "Guests" (the attending
// guests and their seats) and "Notes". Every seating change goes through the list's seating
// service, which counts the figures again; the editor then reads them back. Opened with a list's
// Transaction Number, with an order's number negated (its new list) or with 0 (a new list whose
// order is still to be chosen).
class TGuestListForm final : public TRecordEditor {
    Q_OBJECT
public:
    static constexpr int OrderTakenMessage = 31; // of clErrorsAndWarnings
    static constexpr int MaximumMessage = 32;
    static constexpr int TableGridIndex = -1;
    // What a drag of a host carries: the status of the grid it leaves, as text.
    static constexpr char HostMimeType[] = "application/x-velmora-guest-host";

    explicit TGuestListForm(QWidget* parent = nullptr);
    ~TGuestListForm() override;

    // The list's seating; nullptr while no order is chosen.
    vclients::GuestSeating* Seating() const { return m_seating.get(); }

    // The toolbar's actions on the grid that last had the focus.
    void InsertNew();
    void Void();
    // An order picked or typed in "Order Number": the list takes it, or the field shows why not.
    void OrderChosen(int order);
    void CutOffDaysEntered();
    // The quick list, modal; the tables and figures are read again after it.
    void QuickList();
    // A host of a host grid moves to the status of another (a drop of one grid on another).
    void MoveHost(vclients::HostStatus from, vclients::HostStatus to);
    // The table picker beside the editor while the Guests grid has the focus, the list has guests
    // and no errors are counted; hidden otherwise.
    void ShowTablePicker();
    void HideTablePicker();
    // A table dropped from the picker on a guest row seats the guest and its party there.
    bool DropTableOnGuest(int row, int table);
    // A seated guest dragged onto the picker loses its seat.
    void UnseatDroppedGuest(int guest);
    // Reads every table again and shows the figures.
    void ShowList();

    moxTable* List = nullptr;
    moxTable* ListTables = nullptr;
    moxTable* Guests = nullptr;
    std::array<moxTable*, 4> Hosts{};
    // The current orders "Order Number" offers.
    moxTable* Orders = nullptr;

    QTabWidget* Tabs = nullptr;
    moxLookUpCombo* cbOrderNumber = nullptr;
    QLabel* lblFunctionName = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblLongDate = nullptr;
    QLabel* lblRoom = nullptr;
    QLabel* lblSeatingStyle = nullptr;
    QLabel* lblCapacity = nullptr;
    moxNumericEdit* edtCutOffDays = nullptr;
    QLabel* lblCutOffDate = nullptr;
    moxBaseGrid* grdTables = nullptr;
    moxNumericCell* mgcTotalSeats = nullptr;
    QPushButton* btnQuickList = nullptr;
    moxNumericEdit* edtTables = nullptr;
    moxNumericEdit* edtSeats = nullptr;
    moxNumericEdit* edtAssigned = nullptr;
    moxNumericEdit* edtUnassigned = nullptr;
    moxNumericEdit* edtMaximum = nullptr;
    moxNumericEdit* edtAttending = nullptr;
    moxNumericEdit* edtWaitListed = nullptr;
    moxNumericEdit* edtCancelled = nullptr;
    moxNumericEdit* edtNoShow = nullptr;
    moxNumericEdit* edtOnOrder = nullptr;
    std::array<moxBaseGrid*, 4> grdHosts{};
    moxBaseGrid* grdGuests = nullptr;
    moxNumericCell* mgcTable = nullptr;
    moxNumericCell* mgcSeat = nullptr;
    // "Order List" and "Search For" under the Guests grid.
    moxListOrganizer GuestOrganizer;
    moxFormattedText* edtNotes = nullptr;
    // The grids' column layouts and the Guests grid's order, kept per user.
    moxFormSettings* FormSettings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    bool GuestGridEvent(QEvent& event);
    void StartGuestDrag(const QPoint& press);
    void StartHostDrag(int status, const QPoint& press);
    bool HostGridEvent(int status, QEvent& event);
    void RecordSaved() override;
    bool IsNewRecord() const override;
    void UseList(int list);
    void ShowOrder();
    void ShowFigures();
    void RestrictTables();
    // Runs a change of the seating service with the list posted first, then shows the list again;
    // a refusal is said, naming why.
    bool Run(const std::function<void(vclients::GuestSeating& seating)>& change);
    void TableCellEdited(int row, int col);
    void GuestCellEdited(int row, int col);
    void HostCellEdited(int status, int row, int col);
    void GridFocused(int grid);
    void UpdateButtons();
    moxBaseGrid* ActiveGrid() const;
    int CurrentNumber(moxBaseGrid& grid, moxTable& table, const char* field);
    void RefreshCaption();

    std::unique_ptr<vclients::GuestSeating> m_seating;
    int m_activeGrid = -2; // TableGridIndex, a host status, 4 for the Guests grid; -2 none
    int m_enteredSeats = 0;
    vui::DropGate m_tableDrops;
    vui::DropGate m_hostDrops;
};
