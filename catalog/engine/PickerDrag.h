#pragma once

class QCursor;

namespace vdb {
class Table;
}

// What the lines grids that accept drags from the catalog and template picker rely on, without
// knowing the picker: the dragged record, the drop mode the target chooses, and the copy flag.
namespace vcatalog {

// The drop modes, which are also the drag cursor numbers of the picker's grids.
enum PickerDropMode : int {
    CRINSERTABOVE = 5,
    CRINSERTBELOW = 6,
    CRREPLACE = 7,
    CRCOPYABOVE = 8,
    CRCOPYBELOW = 9,
};

// The MIME type a drag from the picker carries, so drags from elsewhere are told apart; the data
// itself is empty, the target reads the record through the active drag.
inline constexpr char PickerDragMimeType[] = "application/x-velmora-picker-row";

// One of the picker's grids ("CatalogList" or "TemplateList") while the user drags from it.
class PickerDragSource {
public:
    virtual ~PickerDragSource() = default;

    // Dragged from "TemplateList": a template header, else a catalog item.
    virtual bool IsTemplateDrag() const = 0;
    // The current record of the source grid's table, positioned when the drag started.
    virtual const vdb::Table& DraggedRecord() const = 0;
    virtual int DropMode() const = 0;
    // The source grid's drag cursor follows; nothing happens when the mode is already shown.
    virtual void SetDropMode(int mode) = 0;
    // Ctrl was held at the last mouse move over either grid of the picker.
    virtual bool CopyFlag() const = 0;
};

// The picker drag in progress, nullptr when there is none. The picker sets it for the length of
// a drag; tests set a stand-in of their own.
PickerDragSource* ActivePickerDrag();
void SetActivePickerDrag(PickerDragSource* source);

// Where a drag point lies over a lines grid, in the grid's client coordinates.
struct PickerDropPoint {
    bool overDataRow = false; // false over the column headings or below the last row
    int y = 0;
    int rowTop = 0;
    int rowHeight = 0;
};

// The drop mode every target applies while a drag moves over its lines grid: item modes 5 to 7,
// or template modes 8 and 9 when the target takes a dragged template's lines.
int PickerDropModeAt(const PickerDropPoint& point, bool templateModes);

// The cursor shown for a drop mode (5 to 9); the arrow cursor for any other number.
const QCursor& PickerDropCursor(int mode);

} // namespace vcatalog
