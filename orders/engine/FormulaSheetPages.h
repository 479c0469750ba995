#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace vsheet {
class Sheet;
}

namespace vorders {

// A formula's sheet as the report engine's pages, for its printer: the title, then the print area
// (the used range without one) in a ruled grid with the column letters and row numbers, each cell
// as the sheet shows it, in its alignment and font. Rows that do not fit go on to further pages,
// columns that do not fit on to pages after those. A blank sheet gives one page with the title.
vrep::Document FormulaSheetPages(const vsheet::Sheet& sheet, const QString& title);

} // namespace vorders
