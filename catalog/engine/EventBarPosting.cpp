/*
 * Posts an event bar: carries its sales, costs and corkage onto its order as chosen, marks it
 * posted in the register, records it in the history and deletes it from the current bars.
 * PostEventBar finds the order, locks it and calls PostLocked, which does the work in one
 * transaction. There OrderPosting walks the bar's lines and either copies them singly or adds them
 * up on order lines found by generated short names, creating missing catalog items on the way. The
 * order's totals are recalculated afterwards. Failures inside PostLocked come back as an outcome
 * with a message.
 */
#include "catalog/engine/EventBarPosting.h"

#include "components/data/FieldNames.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velHeaderTotals.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/base/DateTime.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "rooms/engine/RoomBookEngine.h"
#include "rooms/engine/velRoomBookSupport.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace vcatalog {

namespace barposting {

using vbase::Currency;
using vfields::CatalogShortName;
using vfields::TransactionNumber;

const QString OrderNumber = QStringLiteral("Order Number");
const QString ExtendedPrice = QStringLiteral("Extended Price");
const QString ExtendedCost = QStringLiteral("Extended Cost");
const QString UnitPrice = QStringLiteral("Unit Price");
const QString UnitCost = QStringLiteral("Unit Cost");
const QString Quantity = QStringLiteral("Quantity");
const QString SalesCategory = QStringLiteral("Sales Category");
const QString Tax1Category = QStringLiteral("Tax 1 Category");
const QString Tax2Category = QStringLiteral("Tax 2 Category");
const QString GuestMultiplier = QStringLiteral("Guest Multiplier");
const QString GuestMultiplierRounding = QStringLiteral("Guest Multiplier Rounding");
const QString State = QStringLiteral("State");

Currency MoneyOf(const vdb::Table& row, const QString& field)
{
    return row.FieldByName(field).AsCurrency();
}

int IntOf(const vdb::Table& row, const QString& field)
{
    return row.FieldByName(field).AsInteger();
}

void SetMoney(vdb::Table& row, const QString& field, Currency value)
{
    row.FieldByName(field).SetAsCurrency(value);
}

// A cursor on the file of central, under its rules.
std::unique_ptr<moxTable> Monitored(moxTable& central)
{
    // A separate cursor has its own position and edit state, so posting does not disturb those of
    // the central table. The central table must outlive it, as the monitor is a plain pointer.
    auto table = std::make_unique<moxTable>(*central.GetDatabase(), central.TableName());
    table->SetMonitor(&central);
    table->Open();
    return table;
}

// The order lines posting writes, found among all the order's lines of a short name, and the
// catalog items behind them.
class OrderPosting {
public:
    // Keeps references to what it is given, the choice included, so the caller's objects must
    // outlive it. Before AddLines runs, the order and the bar must stand on their rows and
    // barLines must be ranged to the bar.
    OrderPosting(moxTable& order, moxOrderedTable& lines, moxTable& catalog, const vdb::Table& bar,
                 vdb::Table& barLines, const BarPostingChoice& choice)
        : m_order(order),
          m_lines(lines),
          m_catalog(catalog),
          m_bar(bar),
          m_barLines(barLines),
          m_choice(choice),
          m_finder(*order.GetDatabase(), lines.TableName())
    {
        // A further cursor on the order lines file, under its own index, so that searching does
        // not move m_lines or change its order.
        m_finder.SetIndexName(QStringLiteral("by Owner & Catalog Short Name"));
        m_finder.Open();
    }

    void AddLines()
    {
        switch (m_choice.sales) {
        // Costs go over once at most: summary and detail lines carry them themselves, so CostLines
        // serves the two cases without such lines. None needs no test of the choice here, because
        // PostLocked comes this far with None just when costs are to be transferred.
        case BarSalesTransfer::None: CostLines(); break;
        case BarSalesTransfer::Summary:
            // New lines are appended, so the order of calls is the order of the new lines: corkage
            // ahead of the summary lines, but after the detail lines.
            CorkageLine();
            SummaryLines();
            break;
        case BarSalesTransfer::Detail:
            DetailLines();
            CorkageLine();
            break;
        case BarSalesTransfer::CorkageOnly:
            CorkageLine();
            if (m_choice.transferCosts)
                CostLines();
            break;
        }
    }

private:
    using Apply = std::function<void(vdb::Table& line)>;
    using Match = std::function<bool(const vdb::Table& line)>;

    // Walks the rows of the range the caller has set. The visitor must not move m_barLines, or
    // lines would be skipped or repeated.
    template <typename Visit>
    void ForEachBarLine(Visit visit)
    {
        for (m_barLines.First(); !m_barLines.Eof(); m_barLines.Next())
            visit(m_barLines);
    }

    void CostLines()
    {
        ForEachBarLine([&](const vdb::Table& line) {
            const Currency cost = MoneyOf(line, ExtendedCost);
            // A line without cost is passed over, so it creates no empty order line.
            if (cost == Currency{})
                return;
            const int category = IntOf(line, SalesCategory);
            // Bar lines of one sales category add up on one order line: costs 40 and 25 in
            // category 3 end as 65 on ~Bar Costs003. With no match given, any line of that name
            // serves, so a second bar posted to the same order adds to it. The sum stands as
            // extended cost with unit cost 0, as no single unit cost fits several items.
            Post(BarCostsShortName(category), category, nullptr, [&](vdb::Table& order) {
                SetMoney(order, UnitPrice, {});
                SetMoney(order, ExtendedPrice, {});
                SetMoney(order, UnitCost, {});
                SetMoney(order, ExtendedCost, MoneyOf(order, ExtendedCost) + cost);
            });
        });
    }

    void SummaryLines()
    {
        ForEachBarLine([&](const vdb::Table& line) {
            const Currency price = MoneyOf(line, ExtendedPrice);
            const Currency cost = MoneyOf(line, ExtendedCost);
            // A line with price 0 and cost 12 goes through when costs are transferred and is
            // skipped when they are not.
            if (!(m_choice.transferCosts && cost != Currency{}) && price == Currency{})
                return;
            const int category = IntOf(line, SalesCategory);
            const int tax1 = IntOf(line, Tax1Category);
            const int tax2 = IntOf(line, Tax2Category);
            // An order line has one pair of tax categories, so amounts taxed differently must not
            // be merged. In one sales category, 100 and 50 with taxes 1 and 0, and 30 with taxes 2
            // and 0, give two lines of 150 and 30.
            const Match sameTaxes = [&](const vdb::Table& order) {
                return IntOf(order, Tax1Category) == tax1 && IntOf(order, Tax2Category) == tax2;
            };
            Post(BarSalesShortName(category), category, sameTaxes, [&](vdb::Table& order) {
                // These matter for a new line, which was filled from the catalog item: without
                // them the next bar line with the same taxes might not find it.
                order.FieldByName(Tax1Category).SetAsInteger(tax1);
                order.FieldByName(Tax2Category).SetAsInteger(tax2);
                SetMoney(order, UnitPrice, {});
                SetMoney(order, UnitCost, {});
                SetMoney(order, ExtendedPrice, MoneyOf(order, ExtendedPrice) + price);
                // Without the transfer the extended cost is not touched, which leaves 0 on a new
                // line.
                if (m_choice.transferCosts)
                    SetMoney(order, ExtendedCost, MoneyOf(order, ExtendedCost) + cost);
            });
        });
    }

    void DetailLines()
    {
        // InsertAfter continues from the line just added, so starting at the last line puts the
        // copies at the end, in the bar's order.
        m_lines.Last();
        ForEachBarLine([&](const vdb::Table& line) {
            // Cost plays no part in this test: the price alone decides, unless the choice includes
            // lines without one.
            if (MoneyOf(line, ExtendedPrice) == Currency{} && !m_choice.includeZeroPriceLines)
                return;
            try {
                m_lines.InsertAfter([&](vdb::Table& order) { CopyDetail(line, order); });
            } catch (const std::exception& error) {
                // The open insert is cancelled before the new exception leaves; copies already
                // posted are taken back by the rollback in PostLocked.
                if (m_lines.Editing())
                    m_lines.Cancel();
                throw velmoraException(QStringLiteral("Error copying event bar line: ") +
                                       QString::fromUtf8(error.what()));
            }
        });
    }

    void CopyDetail(const vdb::Table& bar, vdb::Table& order)
    {
        for (const char* name :
             {"Catalog Short Name", "Contract Category", "Work Order Category", "Item Type", "Sales Category",
              "Tax 1 Category", "Tax 2 Category", "Calculate Service Charge", "Unit Price", "Extended Price",
              "Unit Cost", "Extended Cost", "Title", "TitleFmt", "Description", "DescriptionFmt", "Synchronize"}) {
            const QString field = QString::fromLatin1(name);
            order.FieldByName(field).SetAsVariant(bar.FieldByName(field).AsVariant());
        }
        for (int flag = 0; flag < 10; ++flag) {
            const QString field = QStringLiteral("Print On Flag %1").arg(flag);
            order.FieldByName(field).SetAsVariant(bar.FieldByName(field).AsVariant());
        }
        // The order is charged for what was consumed. Multiplier and rounding are cleared, so that
        // nothing on the line ties this quantity to the guest count.
        SetMoney(order, Quantity, MoneyOf(bar, QStringLiteral("Quantity Consumed")));
        SetMoney(order, GuestMultiplier, {});
        order.FieldByName(GuestMultiplierRounding).SetAsInteger(0);
        // Must follow the copy above, which has already brought the bar's costs over.
        if (!m_choice.transferCosts) {
            SetMoney(order, UnitCost, {});
            SetMoney(order, ExtendedCost, {});
        }
    }

    void CorkageLine()
    {
        if (!m_bar.FieldByName(QStringLiteral("Charge Corkage")).AsBoolean())
            return;
        const Currency fee = MoneyOf(m_bar, QStringLiteral("Corkage Fee"));
        const Currency bottles = Currency::FromInt(IntOf(m_bar, QStringLiteral("Total Corkage Bottles")));
        // Lines with another fee stay apart, because quantity times one unit price must give the
        // extended price. With 12 bottles at 5.00 on the order, 8 more at 5.00 make 20 and 100.00,
        // while 8 at 6.00 get a line of their own.
        const Match sameFee = [&](const vdb::Table& order) { return MoneyOf(order, UnitPrice) == fee; };
        // No category is passed, so Post leaves the line's sales category as the catalog fill set
        // it.
        Post(BarCorkageShortName, std::nullopt, sameFee, [&](vdb::Table& order) {
            const Currency quantity = MoneyOf(order, Quantity) + bottles;
            SetMoney(order, Quantity, quantity);
            SetMoney(order, UnitPrice, fee);
            SetMoney(order, UnitCost, {});
            SetMoney(order, ExtendedPrice, quantity * fee);
            SetMoney(order, ExtendedCost, {});
            SetMoney(order, GuestMultiplier, {});
            order.FieldByName(GuestMultiplierRounding).SetAsInteger(0);
        });
    }

    // The order line of that short name that matches (any, without match) takes apply; without
    // one a new line from its catalog item, its amounts starting at zero, takes it.
    void Post(const QString& shortName, std::optional<int> category, const Match& match, const Apply& apply)
    {
        // The finder yields a transaction number and not a position, so m_lines has to go to that
        // row itself before editing it.
        if (const std::optional<int> found = FindLine(shortName, match)) {
            if (!m_lines.Locate(TransactionNumber, *found))
                throw velmoraException(QStringLiteral("Unable to locate order line ") + shortName);
            m_lines.Edit();
            apply(m_lines);
            m_lines.Post();
            return;
        }
        // The title is used just when the catalog item has to be created.
        const QString title = category ? RequireMainDatabase().CodeLists().clSalesCategory.GetDescription(*category)
                                       : QStringLiteral("Bottle Charge");
        // Leaves m_catalog standing on the item, which the fill below reads.
        LocateOrCreateItem(shortName, title, category);
        m_lines.Last();
        m_lines.InsertAfter([&](vdb::Table& line) {
            FillDetailFromCatalog(m_catalog, line, IntOf(m_order, QStringLiteral("Price List")),
                                  IntOf(m_order, QStringLiteral("Expected Guest Total")), QStringLiteral("Orders"));
            // The apply functions add to what they find, so amounts from the catalog fill must go
            // first. A default quantity of 1 left here would turn 8 corkage bottles into 9.
            for (const QString& amount : {Quantity, UnitPrice, UnitCost, ExtendedPrice, ExtendedCost})
                SetMoney(line, amount, {});
            // An item already in the catalog may have another sales category; the line must still
            // count in the one being posted.
            if (category)
                line.FieldByName(SalesCategory).SetAsInteger(*category);
            // Runs last, so that its values stand over those of the catalog fill.
            apply(line);
        });
    }

    std::optional<int> FindLine(const QString& shortName, const Match& match)
    {
        const int owner = IntOf(m_order, TransactionNumber);
        // Lines posted through m_lines by earlier calls must be seen here, or a second bar line of
        // the same category could get a second order line.
        m_finder.Refresh();
        m_finder.SetRange({owner, shortName}, {owner, shortName});
        for (m_finder.First(); !m_finder.Eof(); m_finder.Next())
            if (!match || match(m_finder))
                return IntOf(m_finder, TransactionNumber);
        return std::nullopt;
    }

    // A new item is put in the line's own sales category, so that its amounts count there. Each is
    // made through a cursor of its own: the catalog's change cascade would take the values a cursor
    // posted last for the old ones of its next new row and rename that item's lines.
    void LocateOrCreateItem(const QString& shortName, const QString& title, std::optional<int> category)
    {
        m_catalog.Refresh();
        // An existing item is used as it stands, its title, flags and category unchanged.
        if (m_catalog.Locate(CatalogShortName, shortName))
            return;
        {
            const auto item = Monitored(RequireMainDatabase().Catalog);
            item->Insert();
            // Drops the unposted row when setting a field or posting fails; this cursor is not
            // among those PostLocked cancels.
            const vbase::OnFailure cancel([&] { item->Cancel(); });
            item->FieldByName(CatalogShortName).SetAsString(shortName);
            item->FieldByName(QStringLiteral("Title")).SetAsString(title);
            item->FieldByName(QStringLiteral("Apply Service Charge"))
                .SetAsBoolean(VelmoraGlobals::Instance().DefaultApplyGratuity);
            item->FieldByName(QStringLiteral("Synchronize")).SetAsBoolean(false);
            // Flags 0 and 2 are set to true and the other eight to false, so none is left empty.
            for (int flag = 0; flag < 10; ++flag)
                item->FieldByName(QStringLiteral("Print On Flag %1").arg(flag)).SetAsBoolean(flag == 0 || flag == 2);
            if (category)
                item->FieldByName(SalesCategory).SetAsInteger(*category);
            item->Post();
        }
        // The item was posted through another cursor, so this one is refreshed before the search.
        m_catalog.Refresh();
        if (!m_catalog.Locate(CatalogShortName, shortName))
            throw velmoraException(QStringLiteral("Unable to locate catalog item ") + shortName);
    }

    moxTable& m_order;
    moxOrderedTable& m_lines;
    moxTable& m_catalog;
    const vdb::Table& m_bar;
    vdb::Table& m_barLines;
    const BarPostingChoice& m_choice;
    vdb::Table m_finder;
};

} // namespace barposting

QString BarCostsShortName(int salesCategory)
{
    // Later postings find the order line and the catalog item by this name, so another format
    // would start new ones beside them. Three digits are the least width: 7 gives ~Bar Costs007,
    // and 1234 keeps its four digits.
    return QStringLiteral("~Bar Costs%1").arg(salesCategory, 3, 10, QLatin1Char('0'));
}

QString BarSalesShortName(int salesCategory)
{
    // The prefix keeps sales apart from the costs of the same category: 7 gives ~Bar Sales007.
    return QStringLiteral("~Bar Sales%1").arg(salesCategory, 3, 10, QLatin1Char('0'));
}

BarPostingChoice DefaultPostingChoice(const vdb::Table& bar)
{
    BarPostingChoice choice;
    // Corkage is tested first and wins over the bar type: a bar of type 2 that charges corkage
    // gets CorkageOnly. Bars that meet neither test keep the defaults of BarPostingChoice.
    if (bar.FieldByName(QStringLiteral("Charge Corkage")).AsBoolean())
        choice.sales = BarSalesTransfer::CorkageOnly;
    else if (bar.FieldByName(QStringLiteral("Bar Type")).AsInteger() == 2)
        choice.sales = BarSalesTransfer::Summary;
    return choice;
}

QString PostingQuestion(const BarPostingChoice& choice)
{
    // CorkageOnly counts as a sales transfer in this text, since just None adds the second "not".
    return QStringLiteral("You have elected ") + (choice.transferCosts ? QString() : QStringLiteral("not ")) +
           QStringLiteral("to transfer the bar's costs to its associated order. ") + QStringLiteral("Sales will ") +
           (choice.sales == BarSalesTransfer::None ? QStringLiteral("not ") : QString()) +
           QStringLiteral("be transfered.  ") +
           QStringLiteral("Once this bar has been posted you will not be able to make any changes. Proceed with "
                          "posting?");
}

namespace barposting {

const QString GoneElsewhere = QStringLiteral("This event bar has been posted or deleted at another workstation.");

QString OrderMissing(int orderNumber)
{
    return QStringLiteral("Order #%1 of this event bar is not among the pending orders; the bar was not posted.")
        .arg(orderNumber);
}

// The posting itself, under the caller's lock; raises on a failure, which rolls everything back.
BarPostingOutcome PostLocked(TMainDatabase& module, int barTransactionNumber, int orderNumber,
                             const BarPostingChoice& choice)
{
    vdb::Database& db = module.db();
    // The cursors are declared ahead of the transaction and its guard, so they still exist when
    // the guard cancels their edits.
    const auto bar = Monitored(module.EventBars);
    const auto order = Monitored(module.Orders);
    const auto registerRow = Monitored(module.EventBarsRegister);
    const auto history = Monitored(module.EventBarHistory);
    const auto catalog = Monitored(module.Catalog);
    moxOrderedTable lines(db, module.DetailLines.TableName());
    lines.SetMonitor(&module.DetailLines);
    // The link takes effect for the right order with the Relink below, after the order has been
    // located.
    lines.SetLinkOwner(order.get());
    lines.SetLinkOwnerFields(TransactionNumber);
    lines.Open();
    vdb::Table barLines(db, module.EventBarLines.TableName());
    barLines.Open();

    vdb::Transaction transaction(db);
    // Open edits are cancelled before the rollback. barLines is not in the list because it is just
    // read.
    const vbase::OnFailure undo([&] {
        for (vdb::Table* table : std::initializer_list<vdb::Table*>{bar.get(), order.get(), &lines, registerRow.get(),
                                                                    history.get(), catalog.get()})
            if (table->Editing())
                table->Cancel();
        transaction.Rollback();
    });
    // Read again under the lock: a second posting finds the bar gone or its register row closed.
    if (!bar->Locate(TransactionNumber, barTransactionNumber))
        return {false, GoneElsewhere};
    // State 0 is an open register row and 1, set below, a posted one; any value but 0 refuses the
    // posting. A bar without a register row may be posted.
    const bool registered = registerRow->Locate(TransactionNumber, barTransactionNumber);
    if (registered && IntOf(*registerRow, State) != 0)
        return {false, QStringLiteral("Event bar #%1 is closed in the register and cannot be posted.")
                           .arg(IntOf(*bar, QStringLiteral("Bar Number")))};
    if (!order->Locate(OrderNumber, orderNumber))
        return {false, OrderMissing(orderNumber)};

    // With neither costs nor sales chosen the order is left alone, though it must exist, and the
    // bar still moves to the register and history.
    if (choice.transferCosts || choice.sales != BarSalesTransfer::None) {
        order->Edit(); // its record lock: an order open in an editor elsewhere refuses here
        lines.Relink();
        barLines.SetRange({barTransactionNumber}, {barTransactionNumber});
        // Relies on the steps above: the order in edit, its lines relinked and the bar lines
        // narrowed to this bar.
        OrderPosting(*order, lines, *catalog, *bar, barLines, choice).AddLines();
        moxTable taxes(db, module.TaxDefs.TableName());
        taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
        taxes.Open();
        moxTaxCalculator calculator;
        calculator.SetTaxTable(&taxes);
        // Runs after the lines are added, so that the totals include them, and within the same
        // transaction, so that lines and totals change together.
        RecalculateHeaderTotals(*order, lines, calculator);
    }

    // A row already in the register keeps its values and changes its state alone; otherwise the
    // bar is copied there while it still exists.
    if (registered) {
        registerRow->Edit();
    } else {
        registerRow->Insert();
        TMainDatabase::CopyRecordFields(*bar, *registerRow);
    }
    registerRow->FieldByName(State).SetAsInteger(1);
    registerRow->Post();

    // A history row already under this number is overwritten, not joined by a second one.
    if (history->Locate(TransactionNumber, barTransactionNumber))
        history->Edit();
    else
        history->Insert();
    // Copied after the register row has its new state, and before the posted date is set, which
    // the copy could otherwise overwrite.
    TMainDatabase::CopyRecordFields(*registerRow, *history);
    history->FieldByName(QStringLiteral("Posted Date")).SetAsDateTime(vbase::Clock::Today());
    history->Post();

    // Comes last of the writes, because the steps above still read the bar. After the commit
    // another posting of the same number finds no bar.
    bar->Delete();
    transaction.Commit();
    return {true, {}};
}

} // namespace barposting

BarPostingOutcome PostEventBar(int barTransactionNumber, const BarPostingChoice& choice)
{
    TMainDatabase& module = RequireMainDatabase();
    int orderNumber = 0;
    int orderTransaction = 0;
    {
        // This first look serves to learn which order to lock. Its cursors close with the block,
        // before the lock is requested, and PostLocked locates both rows again.
        vdb::Table bar(module.db(), module.EventBars.TableName());
        bar.Open();
        if (!bar.Locate(vfields::TransactionNumber, barTransactionNumber))
            return {false, barposting::GoneElsewhere};
        orderNumber = barposting::IntOf(bar, barposting::OrderNumber);
        vdb::Table order(module.db(), module.Orders.TableName());
        order.Open();
        // An order number of 0 or below counts as no order and is not searched for.
        if (orderNumber <= 0 || !order.Locate(barposting::OrderNumber, orderNumber))
            return {false, barposting::OrderMissing(orderNumber)};
        orderTransaction = barposting::IntOf(order, vfields::TransactionNumber);
    }
    const vcore::StoppedWaitsToldByCaller told;
    // Held until the function returns, so it covers the commit or rollback in PostLocked.
    vrooms::TemporaryLocks lock;
    // The lock goes by the order's transaction number, while the messages and PostLocked use its
    // order number.
    if (!LockHeaderNumber(orderTransaction, lock.Keys()))
        return {false,
                QStringLiteral("Order #%1 is in use at another workstation; the bar was not posted.").arg(orderNumber)};
    // The guard in PostLocked has rolled back by the time the catch is reached. Failures ahead of
    // this block, such as a table that cannot be opened, do not become an outcome and reach the
    // caller.
    try {
        return barposting::PostLocked(module, barTransactionNumber, orderNumber, choice);
    } catch (const std::exception& error) {
        // "Record locked by <user>." when the order is open in an editor elsewhere.
        return {false, QString::fromUtf8(error.what())};
    }
}

} // namespace vcatalog
