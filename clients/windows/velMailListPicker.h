#pragma once

#include "platform/ui/Form.h"

#include <QPoint>

#include <functional>

class QDrag;
class moxCodeListGrid;

// "Mailing List Picker": the mailing lists in a floating tool window that never takes the focus.
// The client editor shows it beside its mailing-list grid, and a list dragged from it onto that
// grid puts the client on the list.
class TmListPicker final : public vui::Form {
    Q_OBJECT
public:
    // What a drag from the picker carries: the list's code, as text.
    static constexpr char DragMimeType[] = "application/x-velmora-mailing-list";

    explicit TmListPicker(QWidget* parent = nullptr);

    // The code of the active row's list; -1 on none.
    int SelectedListCode() const;
    void ShowInactive();
    // The row under the point (in the grid's viewport) becomes the active one; heading rows start
    // no selection. False when the point is on no list.
    bool PickRowAt(const QPoint& point);

    moxCodeListGrid* MailingLists = nullptr;
    // Runs the drag; tests replace the blocking drag loop.
    std::function<void(QDrag& drag)> RunDrag;

private:
    void StartDrag(const QPoint& press);
};

// The one picker of the run, made on first use; nullptr before.
TmListPicker& MailingListPicker();
TmListPicker* ExistingMailingListPicker();
