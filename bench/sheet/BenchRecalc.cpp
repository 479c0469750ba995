// How long a recalculation takes that runs into the work limit: 3,000 sums over a whole column,
// the workbook the tests check stops with #CALC!.
#include "platform/sheet/Limits.h"
#include "platform/sheet/Workbook.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

using namespace vsheet;

int main()
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    book.SetAutoRecalc(false);
    const int rows = 3000;
    for (int row = 1; row <= rows; ++row) {
        sheet.SetNumber(CellRef{row, 1}, 1);
        sheet.SetFormula(CellRef{row, 2}, QStringLiteral("=SUM(A1:A65536)"));
    }
    QElapsedTimer timer;
    timer.start();
    book.Recalc();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    int computed = 0;
    for (int row = 1; row <= rows; ++row)
        computed += sheet.ValueAt(CellRef{row, 2}).Kind() == ValueKind::Number ? 1 : 0;
    std::printf("recalculation to the work limit (%lld steps): %d of %d sums computed in %.0f ms\n",
                static_cast<long long>(limits::MaxRecalcSteps), computed, rows, ms);
    return 0;
}
