/*
 * Fills a site with a tax definition, code lists, a client and two rooms, then adds orders or
 * quotes whose totals come from the program's own totals engine. The constructor prepares what the
 * events share and AddEvent builds one event at a time: header, discounts, rooms, lines and
 * finally the totals. The rows fit together through fixed keys, such as customer 501, the room
 * short names and the category codes. Events differ in booking and group number, which come from
 * one counter, and in the discounts asked for.
 */
#pragma once

#include "components/data/mxDiscountSet.h"
#include "components/data/mxOrderedTable.h"
#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "orders/engine/velHeaderTotals.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"

#include <QStringList>

#include <memory>
#include <tuple>
#include <vector>

namespace vtest {

// A caterer's site and its orders as the document layouts print them: GST 5 % and PST 7 % on
// food, a 15 % service charge, four contract and four kitchen categories; each order has two rooms
// of one event group, twenty lines in four categories, a 10 % discount on dinner and a deposit.
class OrderDocumentSite {
public:
    // The module is kept by reference and must outlive this object. The process-wide site settings
    // are overwritten and not put back here, so the calling fixture has to restore them, as
    // ReportSiteBase does in TearDownSite.
    explicit OrderDocumentSite(TMainDatabase& module) : m_module(module)
    {
        VelmoraGlobals& site = VelmoraGlobals::Instance();
        site.SiteAddress = QStringLiteral("Harbour Kitchen Catering\r\n12 Quay Road\r\nHalifax, NS B3H 4R2");
        site.SitePhoneNumber = QStringLiteral("(902) 555-0140");
        site.Site800Number.clear();
        site.SiteFaxNumber.clear();
        site.SiteWebPage = QStringLiteral("www.harbourkitchen.example");
        // The tax names as the tax definitions window keeps them; the short names stay the new
        // site's, which documents for the client do not print.
        TCodeLists& lists = module.CodeLists();
        // The position in each list becomes the code that the lines store: sales category 3 is
        // Dinner and 4 is everything else, while contract category 1 is Dinner. Reordering a list
        // changes the meaning of the menu rows and of the discount targets.
        SetEntries(lists.clSalesCategory, {"GST", "Service charge", "PST", "Dinner", "Reception, bar and service"});
        SetEntries(lists.clContractCategory, {"Reception", "Dinner", "Bar and beverages", "Rentals and staffing"});
        SetEntries(lists.clWorkOrderCats, {"Cold kitchen", "Hot line", "Bar", "Front of house"});
        vdb::Table taxes(module.db(), QStringLiteral("TaxDefinitions.DB"));
        taxes.Open();
        taxes.Append();
        // The effective date lies before the 2024 function date of the events. Each tax has two
        // rates: number 0 is the real one (5 and 7 percent) and number 1 is zero. Lines pick
        // between them with their tax category, 0 for food and 1 for the rest.
        Set(taxes, {{"Transaction Number", 1},
                    {"Effective Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2020, 1, 1))},
                    {"Tax 1 Enabled", true},
                    {"Tax 2 Enabled", true},
                    {"Tax 1 Rate 0", Money("5")},
                    {"Tax 1 Rate 1", Money("0")},
                    {"Tax 2 Rate 0", Money("7")},
                    {"Tax 2 Rate 1", Money("0")},
                    {"Site Gratuity Rate", Money("15")},
                    {"Gratuity Tax 1 Rate", 1},
                    {"Gratuity Tax 2 Rate", 1}});
        taxes.Post();
        // A second table object on the same file, opened after the row is posted. The calculator
        // is handed a bare pointer to it, so it is a member and stays open as long as events can
        // be added.
        m_taxes = std::make_unique<moxTable>(module.db(), QStringLiteral("TaxDefinitions.DB"));
        m_taxes->SetIndexName(QStringLiteral("by Reverse Effective Date"));
        m_taxes->Open();
        m_calculator.SetTaxTable(m_taxes.get());
        vdb::Table clients(module.db(), QStringLiteral("ClientList.DB"));
        clients.Open();
        clients.Append();
        // Customer number 501 is repeated in the event headers and the room bookings. The contact
        // holds a single backslash between the two names; the second one in the source is only the
        // escape.
        Set(clients, {{"Transaction Number", 1},
                      {"Customer Number", 501},
                      {"Company Name", "Lindqvist & Moreau LLP"},
                      {"Primary Contact", "Moreau\\Claire"},
                      {"Address", "Suite 400, 1801 Hollis Street\r\nHalifax, NS B3J 3N4"}});
        clients.Post();
        vdb::Table roomList(module.db(), QStringLiteral("RoomList.DB"));
        roomList.Open();
        // The short names must match those AddRooms stores, since the bookings name their room by
        // short name.
        for (const auto& [number, shortName, name] :
             {std::tuple{1, "TERRACE", "Harbour Terrace"}, std::tuple{2, "BALLROOM", "Grand Ballroom"}}) {
            roomList.Append();
            Set(roomList, {{"Transaction Number", number}, {"Room Short Name", shortName}, {"Name", name}});
            roomList.Post();
        }
        m_headers = std::make_unique<moxTable>(module.db(), QStringLiteral("OrderHeaders.DB"));
        m_headers->SetMonitor(&module.Orders);
        m_headers->Open();
        m_quotes = std::make_unique<moxTable>(module.db(), QStringLiteral("QuoteHeaders.DB"));
        m_quotes->SetMonitor(&module.Quotes);
        m_quotes->Open();
    }

    // Takes the bare table pointer back from the calculator while the table still exists.
    ~OrderDocumentSite() { m_calculator.SetTaxTable(nullptr); }

    // Amounts are written as text so that they are parsed as decimals and do not pass through a
    // binary floating-point literal.
    static vbase::Currency Money(const char* text) { return vbase::Currency::Parse(QString::fromLatin1(text)); }

    // A new order (or quote) with its rooms and lines, totalled by the totals engine; the header
    // table is left on it. Its discounts: none, the dinner discount on text line 1, or that and a
    // loyalty discount on everything else on text line 3.
    moxTable& AddEvent(bool quote = false, int discountLines = 1)
    {
        // The header chosen here is also the link owner of the lines and the target of the totals,
        // so orders and quotes take the same path from here on.
        moxTable& header = quote ? *m_quotes : *m_headers;
        // Each event takes two consecutive booking numbers, one per room: the first gets 7002 and
        // 7003, the second 7004 and 7005. The counter is raised here, so the later uses of
        // m_events give groups 41 and 42. Orders and quotes share it, which keeps their rooms
        // apart in the same table.
        const int booking = 7000 + 2 * ++m_events;
        header.Insert();
        Set(header, {{"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 9, 14))},
                     {"Function Name", "Lindqvist & Moreau 25th anniversary dinner"},
                     {"Start Time", vbase::Variant::FromDateTime(vbase::EncodeTime(17, 30))},
                     {"End Time", vbase::Variant::FromDateTime(vbase::EncodeTime(23, 30))},
                     {"Bar Service Time", vbase::Variant::FromDateTime(vbase::EncodeTime(17, 30))},
                     {"Appetizer Service Time", vbase::Variant::FromDateTime(vbase::EncodeTime(18, 0))},
                     {"Meal Service Time", vbase::Variant::FromDateTime(vbase::EncodeTime(19, 15))},
                     {"Speeches Service Time", vbase::Variant::FromDateTime(vbase::EncodeTime(21, 0))},
                     {"Customer Number", 501},
                     {"Customer Company Name", "Lindqvist & Moreau LLP"},
                     {"Customer Contact", "Moreau\\Claire"},
                     {"Purchase Order Number", "PO-2291"},
                     {"Expected Guest Total", 80},
                     {"Guaranteed Guest Count", 76},
                     {"Booking Number", booking},
                     {"Group Number", 40 + m_events},
                     {"Amount Deposit Total", Money("1500.00")},
                     {"Fixed Comments", "Head table for ten on the stage side. Two guests need gluten-free meals; "
                                        "one vegan. Client brings the anniversary cake (no cake-cutting fee)."},
                     {"Delivery Instructions", "Load in through the Quay Road service door from 3 pm. "
                                               "Cake arrives with the client at 5 pm: keep it in the walk-in."}});
        header.Post();
        // Starts from the discount bytes the new record holds and changes only single entries, so
        // the rest of the set is kept.
        TDiscountSet set = TDiscountSet::FromBytes(header.FieldByName(QStringLiteral("Discounts")).AsBytes());
        if (discountLines >= 1) {
            set.entries[3].percent = Money("10");
            set.entries[3].targetCategory = 3;
            set.entries[3].textLine = 1;
            set.texts[0] = QStringLiteral("Early booking discount, dinner 10%");
        }
        if (discountLines >= 2) {
            set.entries[4].percent = Money("5");
            set.entries[4].targetCategory = 4;
            set.entries[4].textLine = 3;
            set.texts[2] = QStringLiteral("Returning client 5%");
        }
        // The first Post ended the editing of the new record, so it is opened again to store the
        // discounts. This has to be done before the totals are calculated.
        header.Edit();
        header.FieldByName(QStringLiteral("Discounts")).SetAsBytes(set.ToBytes());
        header.Post();
        AddRooms(booking, 40 + m_events);
        auto lines = std::make_unique<moxOrderedTable>(m_module.db(), QStringLiteral("DetailLines.DB"));
        lines->SetMonitor(&m_module.DetailLines);
        // Ties the lines to the header's current record through its transaction number. The header
        // is therefore posted before this point and must not be moved while lines are added.
        lines->SetLinkOwner(&header);
        lines->SetLinkOwnerFields(QStringLiteral("Transaction Number"));
        lines->Open();
        lines->Relink();
        AddLines(*lines);
        // Comes last because it needs the discounts in the header and all the lines. It is handed
        // the calculator that reads the site's tax table.
        RecalculateHeaderTotals(header, *lines, m_calculator);
        return header;
    }

private:
    // One menu row. Quantity and price stay text until AddLines parses them, and the quantity text
    // also goes into the work order note as written.
    struct Line {
        int category; // contract category; the kitchen's is the same code
        const char* title;
        const char* description;
        const char* quantity;
        const char* price;
        int salesCategory; // 3 dinner, 4 everything else
        bool food;         // service charge and both taxes
        bool onWorkOrder;
        // Defaults to false so that only the row that needs it, coffee and tea, has to name it.
        bool suppressPrice = false;
    };

    // Adds the twenty menu rows in the order listed. The table must already be open and linked to
    // its header.
    void AddLines(moxOrderedTable& lines)
    {
        const std::vector<Line> menu{
            {0, "Smoked salmon blini", "Crème fraîche, dill, pickled shallot", "160", "3.25", 4, true, true},
            {0, "Lobster rolls (mini)", "Brioche, lemon aioli", "160", "4.75", 4, true, true},
            {0, "Wild mushroom tartlets", "Vegetarian", "120", "2.90", 4, true, true},
            {0, "Artisan cheese board", "Three Nova Scotia cheeses, preserves, crackers", "4", "85.00", 4, true, true},
            {0, "Crudités and hummus", "Vegan, gluten-free", "4", "42.00", 4, true, true},
            {1, "Roasted beet and chèvre salad", "Candied walnuts, maple vinaigrette", "80", "9.50", 3, true, true},
            {1, "Pan-seared halibut", "Saffron risotto, asparagus, beurre blanc", "44", "38.00", 3, true, true},
            {1, "Braised short rib", "Parsnip purée, red wine jus", "34", "36.00", 3, true, true},
            {1, "Vegan mushroom Wellington", "Herb gravy", "2", "32.00", 3, true, true},
            {1, "Lemon tart", "Blueberry compote", "80", "8.50", 3, true, true},
            {2, "House wine, red and white", "Per bottle opened", "36", "34.00", 4, true, true},
            {2, "Local craft beer", "Per bottle", "120", "7.25", 4, true, true},
            {2, "Sparkling toast", "One glass per guest", "80", "6.50", 4, true, true},
            {2, "Soft drinks and juices", "Unlimited", "80", "2.50", 4, true, true},
            {2, "Coffee and tea service", "With dessert", "80", "2.75", 4, true, true, true},
            {3, "Round tables and linen", "Ten tables of eight, ivory linen", "10", "28.00", 4, false, false},
            {3, "Head table staging", "Riser and skirting", "1", "150.00", 4, false, false},
            {3, "Servers", "Six servers, five hours", "30", "32.00", 4, false, true},
            {3, "Bartenders", "Two bartenders, six hours", "12", "34.00", 4, false, true},
            {3, "Event captain", "On site from load-in to tear-down", "1", "275.00", 4, false, true},
        };
        for (const Line& line : menu) {
            lines.InsertAfter();
            lines.Edit();
            const vbase::Currency quantity = Money(line.quantity);
            const vbase::Currency price = Money(line.price);
            // Extended price is quantity times unit price, and costs are 35 percent of the prices:
            // 160 blini at 3.25 extend to 520.00 and cost 182.00. Food lines get a note such as
            // "Plate at 160", other lines an empty one. Print flag 0 is set on every line; flag 1
            // is off for the linen and the staging only, so the two flags select different sets of
            // lines.
            Set(lines, {{"Title", line.title},
                        {"Description", line.description},
                        {"Work Order Note", line.food ? QStringLiteral("Plate at %1").arg(line.quantity) : QString()},
                        {"Contract Category", line.category},
                        {"Work Order Category", line.category},
                        {"Sales Category", line.salesCategory},
                        {"Tax 1 Category", line.food ? 0 : 1},
                        {"Tax 2 Category", line.food ? 0 : 1},
                        {"Calculate Service Charge", line.food},
                        {"Add To Price Per Person", line.category == 0}, // the reception priced a head
                        {"Quantity", quantity},
                        {"Unit Price", price},
                        {"Extended Price", quantity * price},
                        {"Unit Cost", price * 0.35},
                        {"Extended Cost", quantity * price * 0.35},
                        {"Suppress Price/Quantity", line.suppressPrice},
                        {"Print On Flag 0", true},
                        {"Print On Flag 1", line.onWorkOrder}});
            lines.Post();
        }
    }

    // Books both rooms for one event. The group number ties the two rows together, while each has
    // its own booking number.
    void AddRooms(int booking, int group)
    {
        vdb::Table rooms(m_module.db(), QStringLiteral("RoomBook.DB"));
        rooms.Open();
        // Takes whole hours and adds the client's margins: one hour before the start and half an
        // hour after the end. The terrace from 17 to 19 is held from 16:00 to 19:30, the ballroom
        // from 19 to 23 from 18:00 to 23:30. The start must be at least 1, or the hour before it
        // would be negative.
        const auto add = [&](int number, const char* room, int from, int to, int guests) {
            rooms.Append();
            Set(rooms, {{"Transaction Number", number},
                        {"Booking Number", number},
                        {"Group Number", group},
                        {"Room Short Name", room},
                        {"Function Date", vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 9, 14))},
                        {"Time Client In", vbase::Variant::FromDateTime(vbase::EncodeTime(from - 1, 0))},
                        {"Time Start", vbase::Variant::FromDateTime(vbase::EncodeTime(from, 0))},
                        {"Time End", vbase::Variant::FromDateTime(vbase::EncodeTime(to, 0))},
                        {"Time Client Out", vbase::Variant::FromDateTime(vbase::EncodeTime(to, 30))},
                        {"Expected Guests", guests},
                        {"Customer Number", 501}});
            rooms.Post();
        };
        // The number serves as both transaction and booking number, which is why AddEvent advances
        // by two.
        add(booking, "TERRACE", 17, 19, 80);
        add(booking + 1, "BALLROOM", 19, 23, 80);
    }

    // Sets entries from code 0 upwards, one for each description. Codes beyond the end of the list
    // given are not touched.
    static void SetEntries(moxCodeList& list, const QStringList& descriptions)
    {
        for (int code = 0; code < descriptions.size(); ++code)
            list.SetEntry(code, {code, {}, descriptions[code]});
    }

    // Only assigns values: the caller must have put the table into insert or edit state and must
    // post afterwards.
    static void Set(vdb::Table& table, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        for (const auto& [name, value] : fields)
            table.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
    }

    TMainDatabase& m_module;
    std::unique_ptr<moxTable> m_taxes;
    std::unique_ptr<moxTable> m_headers;
    std::unique_ptr<moxTable> m_quotes;
    // Declared after m_taxes, so it is destroyed before the table it reads.
    moxTaxCalculator m_calculator;
    int m_events = 0;
};

} // namespace vtest
