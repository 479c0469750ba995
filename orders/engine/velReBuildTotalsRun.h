#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vorders {

// The passes of a rebuild of stored totals, in their order.
enum class RebuildPass {
    Quotes,
    PendingOrders,
    HistoricalOrders,
    OpenCredits,
    PostedCredits,
    PendingGroups,
    HistoricalGroups,
    Invoices
};
inline constexpr int RebuildPassCount = 8;

// Its check box's caption ("Quotes", "Pending Orders (Contracts)", ...).
QString RebuildPassName(RebuildPass pass);

// Works out again from their lines the stored totals of every quote, pending and historical order
// and open and posted sales credit (quotes and orders from their lines' register copies), brings
// the groups' totals up to date through the group-totals routine and sums every invoice from its
// historical orders. Each header is totalled with its own discounts and stored whatever the total;
// one whose calculation fails keeps its totals. A record that fails is listed and the run goes on.
// The caller holds the whole database.
class TotalsRebuild final {
public:
    // Before a pass's first record, with its record count.
    std::function<void(RebuildPass pass, int records)> OnPassStart;
    // After each record; the run stops there when it answers false, the pass counting as done.
    std::function<bool(RebuildPass pass, int done)> OnRecordDone;
    // After each pass, also one left by a stop.
    std::function<void(RebuildPass pass)> OnPassEnd;

    // False when it was stopped.
    bool Run();
    // A line per record that failed or was left unchanged, and per pass skipped: the pass, the
    // record and why.
    const QStringList& Report() const { return m_report; }

private:
    template <typename Step>
    bool RunPass(RebuildPass pass, const QList<int>& keys, Step step);
    void Note(RebuildPass pass, const QString& record, const QString& text);

    QStringList m_report;
};

} // namespace vorders
