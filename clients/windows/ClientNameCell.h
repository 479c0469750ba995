#pragma once

#include "components/grid/mxEditCell.h"

namespace vclients {

// A read-only list's "Company Name": a name kept as "Surname\Given names\Title" shows in reading
// order.
class ClientNameCell final : public moxEditCell {
    Q_OBJECT
public:
    using moxEditCell::moxEditCell;

    void Paint(QPainter& canvas, const QRect& rect, int row, int col, const moxCellAttributes& attributes,
               vui::CellData data) override;
};

} // namespace vclients
