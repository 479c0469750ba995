/*
 * Carries a changed name, title or unit cost of a saved catalog item or template into the lines
 * that hold copies of them. The before-edit and before-insert handlers fill or clear the
 * remembered cells on the edited table, and the after-post handlers compare those cells with the
 * posted row. Template lines are rewritten through a table opened for the walk, order and
 * event-bar lines through the module's central tables, whose position is put back. When a walk
 * ends the cells are settled with the posted values; when it throws they are kept and the
 * exception goes on to the caller.
 */
#include "core/engine/ChangeCascades.h"

#include "components/data/mxOrderBlobs.h"
#include "core/engine/CascadeSupport.h"
#include "core/engine/velMainDatabase.h"
#include "platform/db/Field.h"
#include "platform/base/Feedback.h"
#include "components/data/FieldNames.h"

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vcore {

namespace {

using vfields::CatalogShortName;
using vfields::Title;
using vfields::UnitCost;
const QString ExtendedCost = QStringLiteral("Extended Cost");
using vfields::TemplateShortName;
const QString SubTemplateShortName = QStringLiteral("Sub Template Short Name");
const QString ByCatalogShortName = QStringLiteral("by Catalog Short Name");

// The order here is a contract: Remembered reads the cells by index as name, cost, title, and
// CatalogAfterPost settles them in the same order. Change all three places together.
const OldValueCells CatalogCells({CatalogShortName, UnitCost, Title});
const OldValueCells TemplateCells({TemplateShortName, Title});

struct CatalogValues {
    vbase::Variant shortName;
    vbase::Variant unitCost;
    vbase::Variant title;

    static CatalogValues Of(const vdb::Table& item)
    {
        return {item.FieldByName(CatalogShortName).AsVariant(), item.FieldByName(UnitCost).AsVariant(),
                item.FieldByName(Title).AsVariant()};
    }
    static CatalogValues Remembered(const moxTable& table)
    {
        return {table.OldValues[0], table.OldValues[1], table.OldValues[2]};
    }
};

// Order and quote lines, or event-bar lines: how a line's extension and its owner's cost totals
// are named.
struct LineKind {
    // A pointer to member lets the two constants below exist without a module; the cascade applies
    // it to its own module when it walks.
    moxTable TMainDatabase::*lines;
    const char* quantityField;
    std::vector<moxTable TMainDatabase::*> owners; // searched in this order
    const char* totalCostField;
};

// Orders come before quotes, so a transaction number found among the orders is not looked for
// among the quotes.
const LineKind OrderLines{
    &TMainDatabase::DetailLines, "Quantity", {&TMainDatabase::Orders, &TMainDatabase::Quotes}, "Amount Total Cost"};
const LineKind EventBarLines{
    &TMainDatabase::EventBarLines, "Quantity Consumed", {&TMainDatabase::EventBars}, "Total Costs"};

// One save of a catalog item: at most one of a rename, a new title or a new unit cost is carried
// into its lines, in that order of precedence.
class CatalogCascade final {
public:
    CatalogCascade(TMainDatabase& module, const CatalogValues& old, const CatalogValues& posted)
        : m_module(module),
          m_old(old),
          m_posted(posted),
          m_nameChanged(Changed(old.shortName, posted.shortName)),
          m_titleChanged(Changed(old.title, posted.title)),
          m_costChanged(Changed(old.unitCost, posted.unitCost))
    {
    }

    // The branch decides under which name the lines are found. After a rename they still carry the
    // old name; otherwise the posted name finds them. A title or cost changed in the same save
    // travels inside the chosen branch, so each line is edited once: a save with a new name and a
    // new cost takes only the first branch, which writes both.
    void Run()
    {
        if (m_nameChanged) {
            WalkTemplateLines(m_old.shortName, true, [this](vdb::Table& line) {
                line.FieldByName(CatalogShortName).SetAsVariant(m_posted.shortName);
                // The title also goes along when the item had none before, even if it did not
                // count as changed.
                if (!HoldsValue(m_old.title) || m_titleChanged)
                    line.FieldByName(Title).SetAsVariant(m_posted.title);
                if (m_costChanged)
                    line.FieldByName(UnitCost).SetAsVariant(m_posted.unitCost);
            });
            for (const LineKind* kind : {&OrderLines, &EventBarLines}) {
                WalkLines(*kind, m_old.shortName, false, [this, kind](vdb::Table& line) {
                    line.FieldByName(CatalogShortName).SetAsVariant(m_posted.shortName);
                    UpdateTitleAndCost(*kind, line);
                });
            }
        } else if (m_titleChanged) {
            WalkTemplateLines(m_posted.shortName, false, [this](vdb::Table& line) {
                line.FieldByName(Title).SetAsVariant(m_posted.title);
                if (m_costChanged)
                    line.FieldByName(UnitCost).SetAsVariant(m_posted.unitCost);
            });
            for (const LineKind* kind : {&OrderLines, &EventBarLines})
                WalkLines(*kind, m_posted.shortName, true,
                          [this, kind](vdb::Table& line) { UpdateTitleAndCost(*kind, line); });
        } else if (m_costChanged) {
            WalkTemplateLines(m_posted.shortName, false,
                              [this](vdb::Table& line) { line.FieldByName(UnitCost).SetAsVariant(m_posted.unitCost); });
            // A line that belongs to neither an order nor a quote (a sales credit's) keeps its cost.
            WalkLines(OrderLines, m_posted.shortName, true,
                      [this](vdb::Table& line) { UpdateLineCost(OrderLines, line, true); });
            // Unlike the order lines above, an event-bar line takes the new cost and extension
            // even when its event bar is not found.
            WalkLines(EventBarLines, m_posted.shortName, true,
                      [this](vdb::Table& line) { UpdateLineCost(EventBarLines, line, false); });
        }
    }

private:
    // A retyped title stays: only a blank one or the item's old one (letter case ignored) follows.
    void UpdateTitleAndCost(const LineKind& kind, vdb::Table& line)
    {
        // With an old title of Red Wine, a line reading RED WINE takes the new title, while one
        // reading House Red keeps its own.
        if (m_titleChanged) {
            const vdb::Field& title = line.FieldByName(Title);
            if (title.IsNull() || title.AsString().compare(m_old.title.AsString(), Qt::CaseInsensitive) == 0)
                line.FieldByName(Title).SetAsVariant(m_posted.title);
        }
        // Passing false means that after a rename or a new title even a line without an owner
        // takes the new cost.
        if (m_costChanged)
            UpdateLineCost(kind, line, false);
    }

    // Returns the owner table standing on the row found, which is the row UpdateLineCost then
    // edits, or null when no table holds the number. Nothing may move that table in between.
    moxTable* FindOwner(const LineKind& kind, int ownerTransactionNumber)
    {
        for (moxTable TMainDatabase::*member : kind.owners) {
            moxTable& owner = m_module.*member;
            owner.Refresh();
            if (owner.Locate(QStringLiteral("Transaction Number"), ownerTransactionNumber))
                return &owner;
        }
        return nullptr;
    }

    // The line (in edit) takes the new cost and extension, and its owner's total cost and its
    // category's cost move by the change of the extension.
    void UpdateLineCost(const LineKind& kind, vdb::Table& line, bool onlyWithOwner)
    {
        // Must be read before the new extension overwrites it. With quantity 10 and a cost going
        // from 2.00 to 2.50, the extension goes from 20.00 to 25.00, and an owner total of 300.00
        // becomes 305.00. A line that already has its new extension moves the totals by zero.
        const vbase::Currency oldExtension = line.FieldByName(ExtendedCost).AsCurrency();
        moxTable* owner = FindOwner(kind, line.FieldByName(QStringLiteral("Owner Transaction Number")).AsInteger());
        if (onlyWithOwner && !owner)
            return;
        const vbase::Currency cost = m_posted.unitCost.AsCurrency();
        const vbase::Currency newExtension =
            cost * line.FieldByName(QString::fromLatin1(kind.quantityField)).AsCurrency();
        line.FieldByName(UnitCost).SetAsCurrency(cost);
        line.FieldByName(ExtendedCost).SetAsCurrency(newExtension);
        if (!owner)
            return;
        const int category = line.FieldByName(QStringLiteral("Sales Category")).AsInteger();
        // The category indexes the amounts array below, so it is checked first; the exception
        // leaves before the owner is put into edit.
        if (category < 0 || category >= SalesCategoryAmounts::Count)
            throw std::out_of_range("Sales category " + std::to_string(category) + " lies outside 0 to 255.");
        // This runs inside the edit of the line, so the owner is posted before the line is.
        EditAndPost(*owner, [&] {
            vdb::Field& total = owner->FieldByName(QString::fromLatin1(kind.totalCostField));
            total.SetAsCurrency(total.AsCurrency() - oldExtension + newExtension);
            vdb::Field& costs = owner->FieldByName(QStringLiteral("Costs"));
            // The category costs are stored as one block of bytes: the whole block is unpacked,
            // one amount is moved and the whole is written back, leaving the other categories with
            // their values.
            SalesCategoryAmounts amounts = SalesCategoryAmounts::FromBytes(costs.AsBytes());
            amounts.values[category] = amounts.values[category] - oldExtension + newExtension;
            costs.SetAsBytes(amounts.ToBytes());
        });
    }

    // The template lines of the item, through a table of their own; names ignore letter case when
    // an old name is looked for, and match exactly on the item's own name.
    template <typename Change>
    void WalkTemplateLines(const vbase::Variant& name, bool ignoreCase, Change change)
    {
        // A separate table object keeps the cursor and index of the central template lines out of
        // the walk, so there is nothing to restore afterwards.
        moxTable lines(m_module.db(), m_module.TemplateLines.TableName());
        lines.SetIndexName(ByCatalogShortName);
        lines.Open();
        for (const vdb::Bookmark& row : RowsHolding(lines, CatalogShortName, name, ignoreCase)) {
            // Rows are reached by bookmark, not by stepping: the change may rewrite the very name
            // the index is ordered by, which moves the row within it.
            lines.GotoBookmark(row);
            EditAndPost(lines, [&] { change(lines); });
        }
    }

    // Lines of the central table that name the item exactly, posted through it so that their
    // register rows follow.
    template <typename Change>
    void WalkLines(const LineKind& kind, const vbase::Variant& name, bool byItem, Change change)
    {
        moxTable& lines = m_module.*kind.lines;
        // Declared outside the inner block so that the position is restored last, after the index
        // scope has ended and the table has been refreshed.
        const TablePositionScope position(lines);
        {
            // Stays empty when the old name is looked for; the table then keeps its current index
            // and RowsHolding alone picks the rows.
            std::optional<IndexScope> index;
            if (byItem) {
                index.emplace(lines, ByCatalogShortName);
                lines.Refresh();
                // The range applies to the index in use, so the switch of index has to come first.
                // Equal bounds narrow the walk to this one name.
                lines.SetRange({name}, {name});
            } else {
                lines.Refresh();
            }
            for (const vdb::Bookmark& row : RowsHolding(lines, CatalogShortName, name, false)) {
                lines.GotoBookmark(row);
                EditAndPost(lines, [&] { change(lines); });
            }
        }
        lines.Refresh();
    }

    TMainDatabase& m_module;
    const CatalogValues m_old;
    const CatalogValues m_posted;
    const bool m_nameChanged;
    const bool m_titleChanged;
    const bool m_costChanged;
};

} // namespace

void ChangeCascades::CatalogBeforeEdit(vdb::Table& dataSet)
{
    CatalogCells.Capture(dataSet);
}

void ChangeCascades::CatalogBeforeInsert(vdb::Table& dataSet)
{
    // A new row has no earlier values, and without this the cells of the row edited before would
    // be taken for its own.
    CatalogCells.Clear(dataSet);
}

void ChangeCascades::CatalogAfterPost(vdb::Table& sender)
{
    // The remembered cells exist only on moxTable, so for another kind of table there is nothing
    // to compare.
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    // Read once before the walk, so that the values carried into the lines are the same ones
    // settled at the end.
    const CatalogValues posted = CatalogValues::Of(sender);
    try {
        const vbase::BusyScope hourGlass;
        CatalogCascade(m_module, CatalogValues::Remembered(*table), posted).Run();
    } catch (...) {
        // Lines already rewritten stay so; the next save of the item carries the change to the rest.
        KeepOldValues(*table);
        throw;
    }
    CatalogCells.Settle(*table, {posted.shortName, posted.unitCost, posted.title});
}

void ChangeCascades::TemplatesBeforeEdit(vdb::Table& dataSet)
{
    TemplateCells.Capture(dataSet);
}

void ChangeCascades::TemplatesBeforeInsert(vdb::Table& dataSet)
{
    TemplateCells.Clear(dataSet);
}

void ChangeCascades::TemplatesAfterPost(vdb::Table& sender)
{
    auto* table = dynamic_cast<moxTable*>(&sender);
    if (!table)
        return;
    const vbase::Variant oldName = table->OldValues[0];
    const vbase::Variant oldTitle = table->OldValues[1];
    const vbase::Variant postedName = sender.FieldByName(TemplateShortName).AsVariant();
    const vbase::Variant postedTitle = sender.FieldByName(Title).AsVariant();
    try {
        const vbase::BusyScope hourGlass;
        moxTable lines(m_module.db(), m_module.TemplateLines.TableName());
        lines.SetIndexName(QStringLiteral("by Sub Template Name"));
        lines.Open();
        // The title is overwritten here even if the line's was retyped, unlike in the catalog
        // cascade; the name is written only on a rename.
        const auto retitle = [&](const vdb::Bookmark& row, bool rename) {
            lines.GotoBookmark(row);
            EditAndPost(lines, [&] {
                lines.FieldByName(Title).SetAsVariant(postedTitle);
                if (rename)
                    lines.FieldByName(SubTemplateShortName).SetAsVariant(postedName);
            });
        };
        // A rename matches the old name exactly and carries the title along, whether or not it
        // changed.
        if (Changed(oldName, postedName)) {
            for (const vdb::Bookmark& row : RowsHolding(lines, SubTemplateShortName, oldName, false))
                retitle(row, true);
        } else if (HoldsValue(oldName) && HoldsValue(oldTitle) && !(postedTitle == oldTitle)) {
            // A change of title alone also reaches lines whose copy of the name differs in letter
            // case, and leaves that copy as it is.
            for (const vdb::Bookmark& row : RowsHolding(lines, SubTemplateShortName, oldName, true))
                retitle(row, false);
        }
    } catch (...) {
        KeepOldValues(*table);
        throw;
    }
    TemplateCells.Settle(*table, {postedName, postedTitle});
}

} // namespace vcore
