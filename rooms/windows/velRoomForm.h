#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxAuditPanel;
class moxBaseGrid;
class moxCTEdit;
class moxCheckBox;
class moxEdit;
class moxFormattedText;
class moxNumericEdit;
class moxTable;
class moxToolBar;

// The room editor, opened from the room list: a launch id above 0 is the room's "Transaction
// Number", anything else makes a new room; the result is the room's number once saved. Its grids
// list the room's seating styles (kept through the seating-style editor) and the rooms it books
// out. Below the rooms right's level 2 it only shows the room.
class TRoomForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int ShortNameMessage = 15; // of clErrorsAndWarnings
    static constexpr char RemoveQuestion[] =
        "Removing this room from the room book will cause the permanent loss of any booking information for this "
        "room. Are you sure that you wish to do this?";

    explicit TRoomForm(QWidget* parent = nullptr);
    ~TRoomForm() override;

    bool IsReadOnly() const { return m_readOnly; }
    // Posts the room, and the removal of its also-books when "Include in room book" was cleared;
    // false while the form shows errors.
    bool PostRoom();
    // A seating style dropped on the capacities grid: a row with capacity 999999; false when
    // refused (errors on the form, or the room has the style).
    bool DropSeatingStyle(int style);
    // A room dropped on the also-books grid: both pairs; false when refused.
    bool DropRoom(const QString& other);
    // Void on the capacities grid: the active row goes at once.
    void VoidSeatingStyle();
    // Void on the also-books grid: the active pair and its reverse.
    void VoidAlsoBooks();
    void InsertSeatingStyle();
    void EditSeatingStyle();
    void HidePickers();

    moxToolBar* ToolBar = nullptr;
    moxTable* Room = nullptr;
    moxTable* SeatCaps = nullptr;
    moxTable* AlsoBooks = nullptr;
    moxEdit* ShortName = nullptr;
    moxEdit* RoomName = nullptr;
    moxCTEdit* Facility = nullptr;
    moxFormattedText* Features = nullptr;
    moxNumericEdit* RentalPrice = nullptr;
    moxNumericEdit* RentalCost = nullptr;
    moxNumericEdit* Area = nullptr;
    moxNumericEdit* GratuityRate = nullptr;
    moxCheckBox* OverrideGratuity = nullptr;
    moxCheckBox* IncludeInRoomBook = nullptr;
    moxBaseGrid* grdCapacities = nullptr;
    moxBaseGrid* grdAlsoBooks = nullptr;
    QLabel* lWarning = nullptr;
    moxAuditPanel* AuditPanel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void UpdateCaption();
    void LoadRoom();
    void ValidateShortName();
    void OverrideChanged();
    void IncludeChanged();
    void Print();
    void Save();
    void Cancel();
    bool SaveRoom();
    void DropEdit();
    void GridFocus(moxBaseGrid* grid, bool entered);
    // The seating-style picker over the capacities grid, the room picker over the also-books grid:
    // shown while the pointer moves there, their drags dropped; true when the event was taken.
    bool PickerEvent(bool capacities, QEvent& event);
    void RangeDetails();
    void ShowWarning();
    QString RoomShortName() const;
    void SetResult(int result);

    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_dropAlsoBooks = false; // cleared "Include in room book": the pairs go when the room is posted
    bool m_reverting = false;
};
