#include "tests/components/mxTableSearcherFixture.h"

#include <QElapsedTimer>

#include <cstdio>

namespace searchertest {
namespace {

class TableSearcherBench : public SearcherTest {};

// The search the tests check takes one seek; this is how long it takes.
TEST_F(TableSearcherBench, ASearchOverAHundredThousandRows)
{
    AddNumberedCompanies(100000);
    ShowList();
    searcher->setFocus(Qt::TabFocusReason);
    searcher->selectAll();
    QTest::keyClicks(searcher, QStringLiteral("company 0876"));
    QElapsedTimer timer;
    timer.start();
    searcher->KeyDelayTimer().OnTimer();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    ASSERT_EQ(searcher->text(), QStringLiteral("Company 087600"));
    std::printf("table searcher: a search over %d rows took %.2f ms\n", table->RecordCount(), ms);
}

} // namespace
} // namespace searchertest
