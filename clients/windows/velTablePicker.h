#pragma once

#include "platform/ui/DropGate.h"
#include "platform/ui/Form.h"

#include <QPoint>

#include <functional>

class QDrag;
class moxBaseGrid;
class moxTable;

// "Tables": the tables of one guest list that still have a free seat, in a floating tool window
// that never takes the focus. A table dragged from it onto a guest seats the guest there; a seated
// guest dragged onto it loses its seat. One picker serves every editor of the run.
class TTablePicker final : public vui::Form {
    Q_OBJECT
public:
    // What a drag from the picker carries: the table's number, as text.
    static constexpr char TableMimeType[] = "application/x-velmora-guest-table";
    // What a drag of a seated guest carries: the guest's Transaction Number, as text.
    static constexpr char GuestMimeType[] = "application/x-velmora-guest";

    explicit TTablePicker(QWidget* parent = nullptr);

    // The tables of that list; the picker reads them again.
    void ShowList(int list);
    void RefreshTables();
    void ShowInactive();
    // The table of the active row; 0 on none.
    int SelectedTable() const;
    // The row under the point (in the grid's viewport) becomes the active one; false on none.
    bool PickRowAt(const QPoint& point);
    // A guest dropped on the picker: the showing editor unseats it.
    std::function<void(int guest)> OnGuestDropped;
    // Runs the drag; tests replace the blocking drag loop.
    std::function<void(QDrag& drag)> RunDrag;

    moxTable* Tables = nullptr;
    moxBaseGrid* grdTables = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartDrag(const QPoint& press);

    vui::DropGate m_drops;
    int m_list = -1;
};

// The one picker of the run, made on first use.
TTablePicker& TablePicker();
TTablePicker* ExistingTablePicker();
