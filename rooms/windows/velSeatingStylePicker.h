#pragma once

#include "platform/ui/Form.h"

#include <functional>

class QDrag;
class moxCodeListGrid;

// What a drag from the seating-style picker carries; the style is its SelectedSeatingStyle.
inline constexpr char SeatingStylePickerMimeType[] = "application/x-velmora-seating-style-picker";

// "Seating Style Picker": the seating styles, dragged onto the room editor's capacities grid. A
// single instance, shown without activation.
class TssPicker final : public vui::Form {
    Q_OBJECT
public:
    explicit TssPicker(QWidget* parent = nullptr);
    ~TssPicker() override;

    void ShowInactive();
    // The code of the active row; -1 on the headings.
    int SelectedSeatingStyle() const;

    moxCodeListGrid* grdStyles = nullptr;
    // Runs a started drag in place of QDrag::exec (tests).
    std::function<void(QDrag& drag)> RunDrag;

private:
    void StartDrag(const QPoint& press);
};

TssPicker& SeatingStylePicker();
TssPicker* ExistingSeatingStylePicker();
void FreeSeatingStylePicker();
