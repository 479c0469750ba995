// Business paths of the orders engine beside their floors, measured in one run: pricing 1,000
// lines from a catalog of 10,000 items on 20 price lists (the item found, a line inserted after the
// last and filled from the item, posted; one transaction), requantifying 100 lines for a new guest
// count (one transaction), and 200 lines set in the totals engine. A floor is the same reads and
// writes through the SQLite C API alone, with the engine's pragmas, on a file of its own beside
// the site's, or one calculation of the totals.
#include "bench/BenchSite.h"
#include "bench/FloorFile.h"
#include "bench/orders/OrderLines.h"
#include "components/data/mxOrderBlobs.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velPriceListSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Both sides get the same catalog from the same two helpers, the engine's through FillCatalog and
// the raw one in Floor's constructor, before any timer starts. Each path is then run on both sides
// and Row prints the two times with their ratio. The order of calls matters: requantifying works
// on lines that the pricing step wrote, in the engine's first order and in Floor's own table
// alike. The totals engine is measured last and has no raw side; its floor is the mean time of its
// own full calculation.
constexpr int CatalogItems = 10000;
constexpr int PricedLines = 1000;
constexpr int GuestLines = 100;
constexpr int TotalLines = 200;
// Raised before each use, so the first catalog item gets 500001 and the tax definition the number
// after the last item.
int g_number = 500000;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// An engine time of 30 ms over a floor of 10 ms prints as 3.0x. The flush shows each row as soon
// as it is measured, even when the output goes to a pipe.
void Row(const char* path, double engineMs, double floorMs, const char* floorText)
{
    std::printf("| %s | %.2f ms | %.2f ms (%s) | %.1fx |\n", path, engineMs, floorMs, floorText, engineMs / floorMs);
    std::fflush(stdout);
}

// Item 42 becomes ITEM00042. The padding keeps text order equal to number order, and both catalogs
// have to use this name for the lookups to match.
QString ItemName(int i)
{
    return QStringLiteral("ITEM%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Prices fall between 10 and 99 and differ from list to list: item 87 on list 5 costs 10 + 92 % 90
// = 12. Both catalogs store these same bytes, so decoding them costs the same on either side.
QByteArray Prices(int i)
{
    PriceListArray prices;
    for (int list = 0; list < PriceListArray::Count; ++list)
        prices.entries[std::size_t(list)].price = vbase::Currency::FromInt(10 + (i + list) % 90);
    return prices.ToBytes();
}

void FillCatalog(vdb::Database& db)
{
    // All 10,000 items go in under one commit.
    vdb::Transaction transaction(db);
    vdb::Table catalog(db, QStringLiteral("Catalog.DB"));
    catalog.Open();
    for (int i = 0; i < CatalogItems; ++i) {
        catalog.Append();
        catalog.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++g_number);
        catalog.FieldByName(QStringLiteral("Catalog Short Name")).SetAsString(ItemName(i));
        catalog.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Item %1").arg(i));
        // The cost of 4 and the multiplier of 1 have their counterparts in the literals of Floor's
        // insert; a change here needs the same change there.
        catalog.FieldByName(QStringLiteral("Unit Cost")).SetAsCurrency(vbase::Currency::FromInt(4));
        catalog.FieldByName(QStringLiteral("Default Guest Multiplier")).SetAsCurrency(vbase::Currency::FromInt(1));
        catalog.FieldByName(QStringLiteral("Sales Category")).SetAsInteger(3 + i % 4);
        catalog.FieldByName(QStringLiteral("Prices")).SetAsBytes(Prices(i));
        catalog.Post();
    }
    transaction.Commit();
}

// The raw side: a catalog and order lines of its own, statements prepared once.
class Floor final : public vbench::FloorFile {
public:
    // Creates and fills the raw tables. Price must run before Requantify, which reads the lines
    // that Price wrote.
    explicit Floor(const QString& path) : FloorFile(path)
    {
        Exec("CREATE TABLE catalog (name TEXT PRIMARY KEY, title TEXT, cost INTEGER, multiplier INTEGER, "
             "category INTEGER, prices BLOB)");
        Exec("CREATE TABLE lines (number INTEGER PRIMARY KEY, owner INTEGER, sequence INTEGER, item TEXT, title TEXT, "
             "quantity INTEGER, price INTEGER, cost INTEGER, extended INTEGER, extended_cost INTEGER, "
             "category INTEGER, multiplier INTEGER)");
        // Serves both the owner filter and the sequence order of Requantify, so its read needs no
        // sort.
        Exec("CREATE INDEX lines_by_owner ON lines (owner, sequence)");
        Exec("BEGIN");
        // The literals 40000 and 10000 are raw currency values, read back through
        // Currency::FromRaw, for a cost of 4 and a multiplier of 1.
        sqlite3_stmt* insert = Prepare("INSERT INTO catalog VALUES (?, ?, 40000, 10000, ?, ?)");
        for (int i = 0; i < CatalogItems; ++i) {
            const QByteArray name = ItemName(i).toUtf8();
            const QByteArray title = QStringLiteral("Item %1").arg(i).toUtf8();
            const QByteArray prices = Prices(i);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes, so the binding doesn't
            // depend on the arrays of this pass.
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, title.constData(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, 3 + i % 4);
            sqlite3_bind_blob(insert, 4, prices.constData(), int(prices.size()), SQLITE_TRANSIENT);
            Done(insert);
        }
        sqlite3_finalize(insert);
        Exec("COMMIT");
    }

    // Each item read by its name, its price taken from its list, the line written once.
    void Price(int priceList)
    {
        // The reads below go by column position: title 0, cost 1, multiplier 2, category 3, prices
        // 4. A change to this list must be carried into them.
        sqlite3_stmt* find = Prepare("SELECT title, cost, multiplier, category, prices FROM catalog WHERE name = ?");
        sqlite3_stmt* insert = Prepare("INSERT INTO lines VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        Exec("BEGIN");
        for (int i = 0; i < PricedLines; ++i) {
            // 7919 shares no factor with 10,000, so the 1,000 lines find 1,000 different items
            // scattered over the catalog: 0, 7919, 5838, 3757 and so on. PriceLines uses the same
            // formula and so looks up the same items in the same order.
            const QByteArray name = ItemName((i * 7919) % CatalogItems).toUtf8();
            // No copy is needed here, since the name outlives both statements' steps in this pass
            // and is bound anew in the next.
            sqlite3_bind_text(find, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            if (sqlite3_step(find) != SQLITE_ROW)
                throw std::runtime_error("item not found");
            // The blob belongs to the statement and is valid only until its next step or reset, so
            // its bytes are copied out.
            const QByteArray prices(static_cast<const char*>(sqlite3_column_blob(find, 4)),
                                    sqlite3_column_bytes(find, 4));
            const vbase::Currency price = PriceListArray::FromBytes(prices).entries[std::size_t(priceList)].price;
            // The same 100 that PriceLines passes to FillDetailFromCatalog.
            const vbase::Currency quantity = vbase::Currency::FromInt(100);
            const vbase::Currency cost = vbase::Currency::FromRaw(sqlite3_column_int64(find, 1));
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_int64(insert, 2, std::int64_t(i + 1) * 1000000);
            sqlite3_bind_text(insert, 3, name.constData(), int(name.size()), SQLITE_STATIC);
            // The title passes straight from the row found to the insert, which works only while
            // that row is current, so it must come before the reset below.
            sqlite3_bind_value(insert, 4, sqlite3_column_value(find, 0));
            sqlite3_bind_int64(insert, 5, quantity.Raw());
            sqlite3_bind_int64(insert, 6, price.Raw());
            sqlite3_bind_int64(insert, 7, cost.Raw());
            sqlite3_bind_int64(insert, 8, (price * quantity).Raw());
            sqlite3_bind_int64(insert, 9, (cost * quantity).Raw());
            sqlite3_bind_int(insert, 10, sqlite3_column_int(find, 3));
            sqlite3_bind_int64(insert, 11, sqlite3_column_int64(find, 2));
            Done(insert);
            // SQLite refuses to bind to a statement that is still on a row, so the lookup is reset
            // before the next name.
            sqlite3_reset(find);
        }
        Exec("COMMIT");
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
    }

    // The first lines of the order in their order, each quantity and extension written again.
    void Requantify(int guests)
    {
        sqlite3_stmt* read = Prepare("SELECT number, price, cost, multiplier FROM lines WHERE owner = 1 "
                                     "ORDER BY sequence LIMIT ?");
        sqlite3_stmt* update =
            Prepare("UPDATE lines SET quantity = ?, extended = ?, extended_cost = ? WHERE number = ?");
        Exec("BEGIN");
        sqlite3_bind_int(read, 1, GuestLines);
        // The rows are updated while the read is still open. The columns written are not part of
        // the owner and sequence index, so no row moves within the scan and none is met twice.
        while (sqlite3_step(read) == SQLITE_ROW) {
            // With a multiplier of 1 and 120 guests the quantity is 120. The first line is item 0,
            // priced 15 on list 5, so its extension becomes 1,800 and its extended cost 4 x 120 =
            // 480.
            const vbase::Currency quantity = vbase::Currency::FromRaw(sqlite3_column_int64(read, 3)) * guests;
            sqlite3_bind_int64(update, 1, quantity.Raw());
            sqlite3_bind_int64(update, 2, (vbase::Currency::FromRaw(sqlite3_column_int64(read, 1)) * quantity).Raw());
            sqlite3_bind_int64(update, 3, (vbase::Currency::FromRaw(sqlite3_column_int64(read, 2)) * quantity).Raw());
            sqlite3_bind_int64(update, 4, sqlite3_column_int64(read, 0));
            Done(update);
        }
        Exec("COMMIT");
        sqlite3_finalize(read);
        sqlite3_finalize(update);
    }
};

// 1,000 items found by name and priced onto the order's lines, in one transaction: filled before
// the line's one post, or (as the editor's drop did before) posted empty and filled and posted again.
double PriceLines(vdb::Database& db, moxTable& catalog, moxOrderedTable& lines, bool fillFirst)
{
    QElapsedTimer timer;
    // The clock starts before the transaction opens and is read after the commit, as it is around
    // Floor's Price, so both sides pay for their commit.
    timer.start();
    vdb::Transaction transaction(db);
    for (int i = 0; i < PricedLines; ++i) {
        if (!catalog.Locate(QStringLiteral("Catalog Short Name"), ItemName((i * 7919) % CatalogItems)))
            throw std::runtime_error("item not found");
        // A line is inserted after the current one, so moving to the end first makes the new line
        // the last.
        lines.Last();
        if (fillFirst) {
            // The callback fills the row inside the insert, so the values are there at its first
            // post.
            lines.InsertAfter(
                [&](vdb::Table& line) { FillDetailFromCatalog(catalog, line, 5, 100, QStringLiteral("Orders")); });
        } else {
            lines.InsertAfter();
            FillDetailFromCatalog(catalog, lines, 5, 100, QStringLiteral("Orders"));
        }
        // Only a row still being edited is posted here.
        if (lines.Editing())
            lines.Post();
    }
    transaction.Commit();
    return Ms(timer);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vbench::Site site;
    TMainDatabase& module = site.Module();
    vdb::Database& db = module.db();
    FillCatalog(db);
    {
        // The block closes this table again before the timed work begins.
        vdb::Table taxes(db, QStringLiteral("TaxDefinitions.DB"));
        taxes.Open();
        taxes.Append();
        taxes.FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++g_number);
        taxes.FieldByName(QStringLiteral("Effective Date")).SetAsDateTime(vbase::EncodeDate(2020, 1, 1));
        taxes.FieldByName(QStringLiteral("Tax 1 Enabled")).SetAsBoolean(true);
        taxes.FieldByName(QStringLiteral("Tax 1 Rate 0")).SetAsCurrency(vbase::Currency::FromInt(10));
        taxes.FieldByName(QStringLiteral("Site Gratuity Rate")).SetAsCurrency(vbase::Currency::FromInt(15));
        taxes.Post();
    }
    // The constructor fills the raw catalog, so that cost falls outside every measurement.
    Floor floor(QDir(site.Directory()).filePath(QStringLiteral("floor.sqlite")));

    moxTable orders(db, QStringLiteral("OrderHeaders.DB"));
    orders.SetMonitor(&module.Orders);
    orders.Open();
    // Two orders, one for each way of pricing, so the second also starts without lines.
    for (int h = 0; h < 2; ++h) {
        orders.Insert();
        orders.FieldByName(QStringLiteral("Function Date")).SetAsDateTime(vbase::EncodeDate(2024, 6, 1));
        orders.FieldByName(QStringLiteral("Expected Guest Total")).SetAsInteger(100);
        orders.Post();
    }
    // On the index the catalog picker finds items by.
    moxTable catalog(db, QStringLiteral("Catalog.DB"));
    catalog.SetIndexName(QStringLiteral("by Short Name"));
    catalog.Open();

    std::printf("| path | Velmora | its floor | ratio |\n|---|---|---|---|\n");
    QElapsedTimer timer;
    timer.start();
    // One floor run serves both pricing rows. The list number 5 matches the one in PriceLines.
    floor.Price(5);
    const double pricingFloor = Ms(timer);
    orders.First();
    auto lines = vbench::LinesOf(module, orders);
    Row("price 1,000 lines from 10,000 items on 20 price lists, each filled before its post",
        PriceLines(db, catalog, *lines, true), pricingFloor, "raw find and insert");
    // Moves to the second order and links the lines to it, away from the 1,000 just written to the
    // first.
    orders.Last();
    lines->Relink();
    Row("the same, each line posted empty, then filled and posted again", PriceLines(db, catalog, *lines, false),
        pricingFloor, "raw find and insert");

    // The guest change of the order editor: each line of a multiplier requantified and posted.
    orders.First();
    // Back to the first order, whose lines came from the first pricing run.
    lines->Relink();
    timer.restart();
    floor.Requantify(120);
    const double requantifyFloor = Ms(timer);
    timer.restart();
    {
        vdb::Transaction transaction(db);
        int done = 0;
        // Stops after 100 of the order's 1,000 lines, as the LIMIT of the raw read does.
        for (lines->First(); !lines->Eof() && done < GuestLines; lines->Next(), ++done) {
            lines->Edit();
            const vbase::Currency quantity = lines->FieldByName(QStringLiteral("Guest Multiplier")).AsCurrency() * 120;
            lines->FieldByName(QStringLiteral("Quantity")).SetAsCurrency(quantity);
            lines->FieldByName(QStringLiteral("Extended Price"))
                .SetAsCurrency(lines->FieldByName(QStringLiteral("Unit Price")).AsCurrency() * quantity);
            lines->FieldByName(QStringLiteral("Extended Cost"))
                .SetAsCurrency(lines->FieldByName(QStringLiteral("Unit Cost")).AsCurrency() * quantity);
            lines->Post();
        }
        transaction.Commit();
    }
    // The timer is read here, after the block has committed, so the commit is part of the figure.
    Row("requantify 100 lines for a new guest count (one transaction)", Ms(timer), requantifyFloor,
        "raw read and update");

    // The totals engine: 200 lines set one by one, with and without an update bracket.
    moxTable taxes(db, QStringLiteral("TaxDefinitions.DB"));
    taxes.Open();
    taxes.SetIndexName(QStringLiteral("by Reverse Effective Date"));
    moxTaxCalculator calculator;
    calculator.SetTaxTable(&taxes);
    calculator.SetFunctionDate(vbase::EncodeDate(2024, 6, 1));
    const auto setLines = [&](int offset) {
        for (int l = 0; l < TotalLines; ++l) {
            TaxCalculatorLine line;
            line.transactionNumber = l + 1;
            line.extendedPrice = vbase::Currency::FromInt(10 + (l + offset) % 50);
            line.extendedCost = vbase::Currency::FromInt(4);
            line.salesCategory = 3 + l % 4;
            line.calculateServiceCharge = l % 2 == 0;
            calculator.SetLine(line);
        }
    };
    // Gives the calculator its 200 lines before the floor is measured.
    setLines(0);
    constexpr int Runs = 20;
    timer.restart();
    for (int run = 0; run < Runs; ++run)
        calculator.Recalculate();
    const double oneCalculation = Ms(timer) / Runs;
    timer.restart();
    for (int run = 0; run < Runs; ++run)
        setLines(run + 1);
    const double unbracketed = Ms(timer) / Runs;
    timer.restart();
    for (int run = 0; run < Runs; ++run) {
        // The closing call lies inside the timed stretch, so any work it does is counted.
        calculator.SetUpdating(true);
        setLines(run + 1);
        calculator.SetUpdating(false);
    }
    const double bracketed = Ms(timer) / Runs;
    // A ratio near 1 means that setting all the lines costs about one calculation; a ratio near
    // 200 would mean one calculation for each line.
    Row("200 lines set in the totals engine inside an update bracket", bracketed, oneCalculation, "one calculation");
    Row("200 lines set in the totals engine without a bracket", unbracketed, oneCalculation, "one calculation");
    calculator.SetTaxTable(nullptr);
    return 0;
}
