#pragma once

class moxBaseGrid;

namespace vdb {
class Table;
}

// Puts the table on the grid's active data row; a table already on it is left alone (neither
// scrolled nor posted). An empty grid still has a first row: callers ask for rows first.
void MoveTableToActiveRow(const moxBaseGrid& grid, vdb::Table& table);
