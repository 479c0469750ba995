/*
 * Reads tab-separated text into clipboard items and writes items back as such text. FromText
 * splits lines, then pieces, and lets CellContent decide what each filled piece is; Text lays the
 * entries out on a grid. Blank pieces make no item, so the item list is sparse and positions come
 * from the row and col of an item.
 */
#include "platform/sheet/Clipboard.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"

#include <QStringList>
#include <algorithm>

namespace vsheet {

Clipboard Clipboard::FromText(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast(); // the line break after the last row
    if (lines.size() > limits::MaxRows)
        throw SheetError(QStringLiteral("The text holds too many rows to paste."));
    Clipboard clipboard;
    for (int row = 0; row < lines.size(); ++row) {
        QString line = lines[row];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList pieces = line.split(u'\t');
        if (pieces.size() > limits::MaxCols)
            throw SheetError(QStringLiteral("The text holds too many columns to paste."));
        // Blank pieces count towards the width here, although they are skipped below.
        clipboard.m_cols = std::max(clipboard.m_cols, int(pieces.size()));
        for (int col = 0; col < pieces.size(); ++col) {
            if (pieces[col].isEmpty())
                continue;
            if (qsizetype(clipboard.m_items.size()) == limits::MaxCells)
                throw SheetError(QStringLiteral("The text holds too many cells to paste."));
            Item item;
            item.row = row;
            item.col = col;
            try {
                item.content = CellContent::FromEntry(pieces[col]);
            } catch (const SheetError&) {
                // Only a piece starting with "=" gets a second chance as text. Other errors, such
                // as an overlong text, end the paste, and OfText can still raise that one below.
                if (!pieces[col].startsWith(u'='))
                    throw;
                item.content = CellContent::OfText(pieces[col]); // not a formula after all
            }
            item.entry = item.content.Entry();
            // Nothing is calculated here, so the value of a formula is its "=..." text.
            item.value =
                item.content.kind == CellKind::Number ? Value::Number(item.content.number) : Value::Text(item.entry);
            clipboard.m_items.push_back(std::move(item));
        }
    }
    // Empty text still splits into one empty line, so the row count has to be forced to 0 for
    // IsEmpty to hold.
    clipboard.m_rows = text.isEmpty() ? 0 : int(lines.size());
    if (clipboard.m_cols == 0)
        clipboard.m_rows = 0;
    return clipboard;
}

QString Clipboard::Text() const
{
    // The grid reaches only to the last item in each direction; blank rows and columns beyond it
    // are not written.
    int rows = 0;
    int cols = 0;
    for (const Item& item : m_items) {
        rows = std::max(rows, item.row + 1);
        cols = std::max(cols, item.col + 1);
    }
    std::vector<QString> grid(size_t(rows) * size_t(cols));
    // A tab or line break inside an entry would be read back as a separator, so both become
    // spaces.
    for (const Item& item : m_items)
        grid[size_t(item.row) * size_t(cols) + size_t(item.col)] =
            QString(item.entry).replace(u'\t', u' ').replace(u'\n', u' ');
    QString text;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (col > 0)
                text += u'\t';
            text += grid[size_t(row) * size_t(cols) + size_t(col)];
        }
        text += u'\n';
    }
    return text;
}

} // namespace vsheet
