#pragma once

#include <QString>

class moxBaseGrid;
class moxTable;

// The text typed into a cell of a guest-list grid (a table's description, a guest's name or note,
// a host's confirmation) written to the grid's current row and posted. A refusal cancels the
// row, so the grid shows what is stored, and says which item was not changed.
void PostGuestListCell(moxBaseGrid& grid, moxTable& table, int col, const QString& item);
