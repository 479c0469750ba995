/*
 * Turns the arrangement of a grid's columns into text and back. Until the grid is ready a given
 * layout is only parked in m_pendingLayout, and reading the property returns that parked text.
 * Applying is all or nothing: a plan is built from the present columns, altered by the text,
 * checked, and only then written to the grid. m_layoutHidden carries over from one layout to the
 * next which cells a layout has hidden, so a later one can show those again but not the ones the
 * form hides.
 */
#include "components/grid/mxBaseGrid.h"

#include <map>
#include <optional>

namespace {

QString CellName(const vui::TableCell* cell)
{
    return cell && !cell->objectName().isEmpty() ? cell->objectName() : QStringLiteral("NIL");
}

} // namespace

QString moxBaseGrid::ColumnFormatInfo() const
{
    return !m_ready && !m_pendingLayout.isEmpty() ? m_pendingLayout : ColumnsNow();
}

QString moxBaseGrid::ColumnsNow() const
{
    // The count is padded to six digits, so three columns give "000003" followed by entries such
    // as "mgcCode,80,0|".
    QString layout = QString::asprintf("%.6d", ColCount());
    for (int col = 0; col < ColCount(); ++col) {
        layout += QStringLiteral("%1,%2,%3|")
                      .arg(CellName(ColDefaultCell(col)))
                      .arg(ColWidth(col))
                      .arg(ColHidden(col) ? 1 : 0);
    }
    return layout;
}

void moxBaseGrid::SetColumnFormatInfo(const QString& layout)
{
    if (m_ready)
        ApplyColumnFormatInfo(layout);
    else
        m_pendingLayout = layout;
}

void moxBaseGrid::ResetColumns()
{
    SetColumnFormatInfo(m_designLayout);
    if (!OnResetColumns)
        return;
    try {
        OnResetColumns(this);
    } catch (...) {
    }
}

// Layouts come from a table every user shares, so one is applied only as an arrangement of the
// grid's own columns: it may reorder, resize and hide them, but never shows a column the form
// hides nor puts a cell into the grid that the form did not.
void moxBaseGrid::ApplyColumnFormatInfo(const QString& layout)
{
    // An empty layout stands for the design layout.
    QString text = layout.isEmpty() ? m_designLayout : layout;
    if (text.isEmpty() || text.compare(ColumnsNow(), Qt::CaseInsensitive) == 0)
        return;
    int count = 0;
    // The padded count is recognised by its leading zero and cut off. Without it the count stays 0
    // and the check below refuses the layout for a grid that has columns.
    if (text.startsWith(QLatin1Char('0'))) {
        bool ok = false;
        count = text.left(6).toInt(&ok);
        if (!ok)
            count = 0;
        text = text.mid(6);
    }
    if (count != ColCount())
        return;

    struct Plan {
        vui::TableCell* cell;
        int width;
        bool hidden;
    };
    std::vector<Plan> plans;
    std::map<vui::TableCell*, int> unplaced; // the grid's cells, counted; nullptr for columns without
    std::map<vui::TableCell*, bool> formHides;
    for (int col = 0; col < ColCount(); ++col) {
        vui::TableCell* cell = ColDefaultCell(col);
        ++unplaced[cell];
        // A cell hidden now but not listed in m_layoutHidden was hidden by the form. A cell used
        // in several columns counts as hidden by the form if one of them is.
        formHides[cell] = formHides[cell] || (ColHidden(col) && !m_layoutHidden.contains(cell));
        plans.push_back({cell, ColWidth(col), ColHidden(col)});
    }
    // The two empty results differ: an optional holding nullptr is a column without a cell, while
    // nullopt means that the grid has no such cell.
    auto findCell = [&](const QString& name) -> std::optional<vui::TableCell*> {
        if (name.compare(QStringLiteral("NIL"), Qt::CaseInsensitive) == 0)
            return unplaced.contains(nullptr) ? std::optional<vui::TableCell*>(nullptr) : std::nullopt;
        for (const auto& [cell, left] : unplaced) {
            if (cell && cell->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return cell;
        }
        return std::nullopt;
    };

    int col = 0;
    for (qsizetype start = 0, end = text.indexOf(QLatin1Char('|')); end >= 0 && col < ColCount();
         start = end + 1, end = text.indexOf(QLatin1Char('|'), start), ++col) {
        const QString piece = text.mid(start, end - start);
        const qsizetype nameEnd = piece.indexOf(QLatin1Char(','));
        // An entry without a comma leaves this position as it is now.
        if (nameEnd < 0)
            continue;
        const std::optional<vui::TableCell*> cell = findCell(piece.left(nameEnd));
        // One unknown name drops the whole layout, and nothing has been changed yet.
        if (!cell)
            return;
        Plan& plan = plans[std::size_t(col)];
        plan.cell = *cell;
        const QString rest = piece.mid(nameEnd + 1);
        const qsizetype widthEnd = rest.indexOf(QLatin1Char(','));
        bool ok = false;
        const int width = rest.left(widthEnd).toInt(&ok);
        if (ok)
            plan.width = width;
        plan.hidden = widthEnd >= 0 && rest.mid(widthEnd + 1).toInt() != 0;
    }
    std::map<vui::TableCell*, int> placed;
    for (const Plan& plan : plans)
        ++placed[plan.cell];
    // Each cell must appear as often as before. With cells A, B and C, a layout naming A, A, C
    // counts A twice and B not at all, so it is refused.
    if (placed != unplaced)
        return;

    vui::TablePaintPause pause(*this);
    for (col = 0; col < ColCount(); ++col) {
        const Plan& plan = plans[std::size_t(col)];
        SetColDefaultCell(col, plan.cell);
        SetColWidth(col, plan.width);
        SetColHidden(col, plan.hidden || formHides[plan.cell]);
        // Only hiding that is due to the layout alone is recorded, otherwise a column of the form
        // could be shown by the next layout.
        if (plan.hidden && !formHides[plan.cell])
            m_layoutHidden.insert(plan.cell);
        else
            m_layoutHidden.erase(plan.cell);
    }
}
