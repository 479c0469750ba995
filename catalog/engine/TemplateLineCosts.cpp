/*
 * Carries a changed template line cost into the order, quote and event bar lines made from it.
 * CarryTemplateLineCost describes the two families of lines as LineKind values and runs CarryInto
 * on each. That finds the lines, looks up each one's header, locks it, rewrites the line and then
 * moves the header's totals by the difference. Headers that can't be locked are named in the
 * shared outcome, and the work goes on with the next line.
 */
#include "catalog/engine/TemplateLineCosts.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxTable.h"
#include "core/engine/CascadeSupport.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"
#include "components/data/FieldNames.h"

#include <vector>

namespace vcatalog {

namespace {

using vfields::TransactionNumber;
const QString ExtendedCost = QStringLiteral("Extended Cost");

// Order and quote lines, or event bar lines: their quantity and their headers' total cost.
struct LineKind {
    // Pointers to members let one routine serve both families; they are resolved against the main
    // database at run time.
    moxTable TMainDatabase::*lines;
    const char* quantityField;
    std::vector<std::pair<moxTable TMainDatabase::*, const char*>> owners; // header, its caption
    const char* totalCostField;
};

// Tries the owners in their listed order and returns the first that holds the number, leaving its
// cursor on that row. The caption is set only on success, for example "Order #1042".
moxTable* FindOwner(TMainDatabase& module, const LineKind& kind, int ownerNumber, QString& caption)
{
    for (const auto& [member, name] : kind.owners) {
        moxTable& owner = module.*member;
        owner.Refresh();
        if (owner.Locate(TransactionNumber, ownerNumber)) {
            caption = QString::fromLatin1(name) + QString::number(ownerNumber);
            return &owner;
        }
    }
    return nullptr;
}

void CarryInto(TMainDatabase& module, const LineKind& kind, int templateLineNumber, vbase::Currency cost,
               CostCarryOutcome& outcome)
{
    moxTable& lines = module.*kind.lines;
    lines.Refresh();
    // The matching rows are collected first, since the loop moves the cursor and posts to the same
    // table.
    const std::vector<vdb::Bookmark> rows =
        vcore::RowsHolding(lines, QStringLiteral("Template Transaction No"), vbase::Variant(templateLineNumber), false);
    for (const vdb::Bookmark& row : rows) {
        lines.GotoBookmark(row);
        QString caption;
        moxTable* owner =
            FindOwner(module, kind, lines.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger(), caption);
        if (!owner)
            continue;
        // Lives for one pass of the loop, so a header is held only while its own line is handled.
        vrooms::TemporaryLocks lock;
        if (!LockHeaderNumber(owner->FieldByName(TransactionNumber).AsInteger(), lock.Keys())) {
            outcome.busy << caption;
            continue;
        }
        // Returns to the row once the lock is held, so that the old extension is read under it.
        lines.GotoBookmark(row);
        // Must be read before the line is posted, because the header is corrected by new minus
        // old.
        const vbase::Currency oldExtension = lines.FieldByName(ExtendedCost).AsCurrency();
        const int category = lines.FieldByName(QStringLiteral("Sales Category")).AsInteger();
        const vbase::Currency newExtension =
            cost * lines.FieldByName(QString::fromLatin1(kind.quantityField)).AsCurrency();
        vcore::EditAndPost(lines, [&] {
            lines.FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(cost);
            lines.FieldByName(ExtendedCost).SetAsCurrency(newExtension);
        });
        vcore::EditAndPost(*owner, [&] {
            vdb::Field& total = owner->FieldByName(QString::fromLatin1(kind.totalCostField));
            // With a total of 500, an old extension of 40 and a new one of 50, the total becomes
            // 510; costs from other lines stay in it.
            total.SetAsCurrency(total.AsCurrency() - oldExtension + newExtension);
            vdb::Field& costs = owner->FieldByName(QStringLiteral("Costs"));
            SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(costs.AsBytes());
            // A category outside the array has no entry to move, though the total cost above still
            // changes.
            if (category >= 0 && category < SalesCategoryAmounts::Count)
                amounts.values[std::size_t(category)] += newExtension - oldExtension;
            costs.SetAsBytes(amounts.ToBytes());
        });
        ++outcome.linesUpdated;
    }
}

} // namespace

CostCarryOutcome CarryTemplateLineCost(int templateLineNumber, vbase::Currency cost)
{
    const vcore::StoppedWaitsToldByCaller told; // a busy owner is reported in the outcome
    TMainDatabase& module = RequireMainDatabase();
    const LineKind orderLines{&TMainDatabase::DetailLines,
                              "Quantity",
                              {{&TMainDatabase::Orders, "Order #"}, {&TMainDatabase::Quotes, "Quote #"}},
                              "Amount Total Cost"};
    const LineKind barLines{&TMainDatabase::EventBarLines,
                            "Quantity Consumed",
                            {{&TMainDatabase::EventBars, "Event bar #"}},
                            "Total Costs"};
    CostCarryOutcome outcome;
    for (const LineKind* kind : {&orderLines, &barLines})
        CarryInto(module, *kind, templateLineNumber, cost, outcome);
    return outcome;
}

} // namespace vcatalog
