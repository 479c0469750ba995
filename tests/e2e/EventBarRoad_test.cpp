// An event bar for an order, worked from the keyboard once its editor is open: the header typed,
// one item dropped from the catalog picker by Return and one by drag, the count typed in the
// grid with the bar's cost following, saved, opened again from the list, its count sheet printed
// and the close after typing asking first.
#include "tests/e2e/Road.h"

#include "tests/support/PdfText.h"

#include <QDir>

namespace e2e {
namespace bar_road {
namespace {

// These are window titles, which the steps use to find their windows. kNewBar and kNewItem hold
// only until the first save: after it the bar's editor is titled "Event Bar #1 on ..." and an
// item's "Catalog Item GIN", so later steps must go by the new title.
const QString kBarList = QStringLiteral("Event Bar List");
const QString kNewBar = QStringLiteral("New Bar");
const QString kPicker = QStringLiteral("Catalog & Template Picker");
const QString kCatalogList = QStringLiteral("Catalog List");
const QString kNewItem = QStringLiteral("New Catalog Item");

// One run's locale and the texts that depend on it. Dates, times and costs are typed or compared
// as plain strings, so each must be spelled as the program writes it under that locale.
struct Workstation {
    const char* locale;
    const char* decimal;
    const char* today; // the program's clock
    const char* functionDate;
    // Matched by position with the labels in AddCustomerRoomAndOrder, so the order of the four
    // must stay the same in both places.
    const char* times[4]; // in at, start, end, out at
    // As the Total Cost field shows it, with currency sign and decimal mark: 12 x 20.00 + 4 x 1.50
    // = 240.00 + 6.00 = 246.00.
    const char* barCost;  // 12 bottles of gin at 20.00 and 4 of tonic at 1.50
};

// The steps share the desktop and the site's database, and each builds on the rows and windows
// left by the one before. The bar's window title is handed from step to step, because it is known
// only once the bar is saved.
class EventBarRoad : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    // The locale in the name keeps the pictures of the two runs apart.
    QString Shot(const QString& name) { return desk().Shot(QStringLiteral("bar-%1-%2").arg(Locale(), name)); }
    QString Decimal() const { return QString::fromLatin1(GetParam().decimal); }

    void AddCustomerRoomAndOrder();
    void AddBarTypes();
    void AddCatalogItem(const QString& shortName, const QString& title, const QString& cost, const QString& category);
    // Gives the saved bar's title.
    QString StartBar();
    void DropLines(const QString& bar);
    void TypeTheCount(const QString& bar);
    QString Reopen();
    void PrintCountSheet(const QString& bar);
    void CloseAskingFirst(const QString& bar);
    void WaitForCost(const QString& bar, const QString& cost)
    {
        // The field is looked up again at each try, so a recalculation that arrives late is still
        // seen. The whole text must match, currency sign and decimal mark included.
        desk().WaitUntil([&] { return desk().Field(bar, QStringLiteral("Total Cost")).Text() == cost; },
                         QStringLiteral("the bar's total cost showing %1").arg(cost));
    }
};

// An order needs a tax definition in effect, a customer and a room booked for its times.
void EventBarRoad::AddCustomerRoomAndOrder()
{
    const QString taxes = QStringLiteral("Tax & Gratuity Definitions");
    const QString tax = QStringLiteral("Tax & Gratuity Definition");
    Open(QStringLiteral("Configuration"), {QStringLiteral("Sales Taxes & Gratuities")});
    Tool(taxes, QStringLiteral("Insert/New"));
    desk().WaitForWindow(tax);
    // Effective from the program's today, 1 March, so the definition already applies on the
    // function date, 5 March.
    desk().Fill(tax, QStringLiteral("Effective Date"), QString::fromLatin1(GetParam().today));
    desk().Fill(tax, QStringLiteral("Standard"), QStringLiteral("5"), 0);
    Tool(tax, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("TaxDefinitions"), 1);
    Tool(tax, QStringLiteral("Close"));
    desk().WaitWindowGone(tax);
    Tool(taxes, QStringLiteral("Close"));
    desk().WaitWindowGone(taxes);

    const QString clients = QStringLiteral("Customer List");
    const QString client = QStringLiteral("New Customer");
    Open(QStringLiteral("Clients"), {clients});
    Tool(clients, QStringLiteral("Insert/New"));
    desk().WaitForWindow(client);
    desk().Fill(client, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().Fill(client, QStringLiteral("Number"), QStringLiteral("1001"));
    Tool(client, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("ClientList"), 1);
    // Saving renames the editor from "New Customer" to its number and name, so the Close has to be
    // sent to this title. The room's editor below does the same.
    const QString savedClient = QStringLiteral("Customer #1001, Ames & Co");
    Tool(savedClient, QStringLiteral("Close"));
    desk().WaitWindowGone(savedClient);
    Tool(clients, QStringLiteral("Close"));
    desk().WaitWindowGone(clients);

    const QString rooms = QStringLiteral("Room List");
    const QString room = QStringLiteral("New Room");
    Open(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), rooms});
    Tool(rooms, QStringLiteral("Insert/New"));
    desk().WaitForWindow(room);
    desk().Fill(room, QStringLiteral("Short Name"), QStringLiteral("Terrace"));
    desk().Fill(room, QStringLiteral("Name"), QStringLiteral("Garden Terrace"));
    Tool(room, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("RoomList"), 1);
    const QString savedRoom = QStringLiteral("Room Terrace - Garden Terrace");
    Tool(savedRoom, QStringLiteral("Close"));
    desk().WaitWindowGone(savedRoom);
    Tool(rooms, QStringLiteral("Close"));
    desk().WaitWindowGone(rooms);

    const QString contracts = QStringLiteral("Current Order (Contract) List");
    const QString order = QStringLiteral("New Contract");
    Open(QStringLiteral("Contracts"), {contracts});
    Tool(contracts, QStringLiteral("Insert/New"));
    desk().WaitForWindow(order);
    desk().Choose(order, QStringLiteral("Customer"), QStringLiteral("Ames & Co"));
    desk().Fill(order, QStringLiteral("Function Name"), QStringLiteral("Ames reception"));
    desk().Fill(order, QStringLiteral("Function Date"), QString::fromLatin1(GetParam().functionDate));
    desk().Choose(order, QStringLiteral("Room"), QStringLiteral("Terrace"));
    desk().Fill(order, QStringLiteral("Total"), QStringLiteral("40"));
    const char* const labels[] = {"In At", "Start", "End", "Out At"};
    for (int time = 0; time < 4; ++time)
        desk().Fill(order, QString::fromLatin1(labels[time]), QString::fromLatin1(GetParam().times[time]));
    // Leaves the last time field, so that its entry is finished before Save is pressed.
    desk().Key(QStringLiteral("Tab"));
    Tool(order, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 40"));
    // Read from the active window instead of being spelled out here. It is read once, without
    // waiting, so it has to come after the wait for the stored order.
    const QString editor = Active().Title();
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);
    Tool(contracts, QStringLiteral("Close"));
    desk().WaitWindowGone(contracts);
}

// A new site has no bar types; code 0 stands for none, so the bar's type is the second entry.
void EventBarRoad::AddBarTypes()
{
    const QString types = QStringLiteral("Site Defined Types");
    Open(QStringLiteral("Configuration"), {types});
    desk().WaitForWindow(types);
    const Widget lists = desk().WaitForWidget(
        types, [](const Widget& w) { return w.Class() == QLatin1String("QListWidget"); },
        QStringLiteral("the list of types"));
    // A press near the list's top left corner gives it the keyboard; the letters typed next then
    // find the entry by its beginning, as Qt's item views do.
    desk().Click(lists.Rect().topLeft() + QPoint(40, 8));
    desk().Type(QStringLiteral("Bar T"));
    // The heading shows that the page has changed to the bar types. Without this wait the clicks
    // below could land in the grid of another type.
    desk().WaitForWidget(
        types,
        [](const Widget& w) {
            return w.Class().contains(QLatin1String("AttachedLabel")) && w.Text() == QLatin1String("Bar Types");
        },
        QStringLiteral("the bar types"));
    // The rows fill in code order: row 1 is code 0, "None", and row 2 is code 1, "Open bar".
    // StartBar relies on this when it expects "Bar Type" = 1 in the saved header.
    desk().Click(Cell(types, 1, 1));
    desk().Type(QStringLiteral("None"));
    desk().Key(QStringLiteral("Return"));
    desk().Click(Cell(types, 2, 1));
    desk().Type(QStringLiteral("Open bar"));
    desk().Key(QStringLiteral("Return"));
    Tool(types, QStringLiteral("Close"));
    desk().WaitWindowGone(types);
}

// Makes one item and closes its editor but leaves the catalog list open for the next call; the
// caller closes the list after the last item. The cost is passed with a point whatever the locale.
void EventBarRoad::AddCatalogItem(const QString& shortName, const QString& title, const QString& cost,
                                  const QString& category)
{
    if (!desk().FindWindow(kCatalogList))
        Open(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Catalog Item List")});
    Tool(kCatalogList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewItem);
    desk().Fill(kNewItem, QStringLiteral("Short Name"), shortName);
    desk().Fill(kNewItem, QStringLiteral("Title"), title);
    // Works on a copy, since replace changes the string in place: "20.00" stays as it is for en_US
    // and becomes "20,00" for de_DE.
    desk().Fill(kNewItem, QStringLiteral("Unit Cost"), QString(cost).replace(QLatin1Char('.'), Decimal()));
    desk().Choose(kNewItem, QStringLiteral("Sales Category"), category);
    Tool(kNewItem, QStringLiteral("Save"));
    const QString saved = QStringLiteral("Catalog Item ") + shortName;
    desk().WaitForWindow(saved);
    // Filtered by short name, so the expected count is 1 for the second item as well, when the
    // catalog already holds two.
    WaitForRows(QStringLiteral("Catalog"), 1, QStringLiteral("\"Catalog Short Name\" = '%1'").arg(shortName));
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
}

// The order comes from its drop-down, the rest by the fields' accelerators.
QString EventBarRoad::StartBar()
{
    Open(QStringLiteral("Event Bars"), {QStringLiteral("Current Event Bar List")});
    desk().WaitForWindow(kBarList);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewBar);
    // Key presses go to whatever has the focus, so the drop-down keys must wait until the order
    // field has it. There may be no focused widget yet while the window comes up, hence the check
    // before its label is read.
    desk().WaitUntil(
        [&] {
            const auto focus = desk().Focused();
            return focus && focus->Label() == QLatin1String("Order #");
        },
        QStringLiteral("the focus in the order"));
    desk().Key(QStringLiteral("alt+Down"));
    desk().Key(QStringLiteral("Return"));
    // The customer's name arriving shows that the pick has been taken over; only then can the
    // room, date and customer number be read once, without waits of their own.
    desk().WaitUntil(
        [&] { return desk().Field(kNewBar, QStringLiteral("Company Name")).Text() == QLatin1String("Ames & Co"); },
        QStringLiteral("the order's customer on the bar"));
    EXPECT_EQ(desk().Field(kNewBar, QStringLiteral("Room Short Name")).Text(), QStringLiteral("Terrace"));
    EXPECT_EQ(desk().Field(kNewBar, QStringLiteral("Function Date")).Text(),
              QString::fromLatin1(GetParam().functionDate));
    EXPECT_EQ(desk().Field(kNewBar, QStringLiteral("Customer #")).Text(), QStringLiteral("1001"));
    desk().Key(QStringLiteral("alt+e"));
    desk().Type(QStringLiteral("Terrace bar"));
    desk().Key(QStringLiteral("alt+g"));
    // Selects whatever the guest count already holds, so that 40 replaces it instead of being
    // added to its digits.
    desk().Key(QStringLiteral("End shift+Home"));
    desk().Type(QStringLiteral("40"));
    desk().Key(QStringLiteral("alt+y"));
    // One letter is enough: of the two types, "None" and "Open bar", only the second begins with
    // O.
    desk().Type(QStringLiteral("O"));
    desk().Key(QStringLiteral("Tab"));
    desk().WaitUntil(
        [&] { return desk().Field(kNewBar, QStringLiteral("Bar Type")).Text() == QLatin1String("Open bar"); },
        QStringLiteral("the bar type picked"));
    Shot(QStringLiteral("01-summary"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("EventBarHeaders"), 1,
                QStringLiteral("\"Order Number\" = 1 AND \"Description\" = 'Terrace bar' AND \"Expected Guests\" = 40 "
                               "AND \"Bar Type\" = 1"));
    // Only the start of the title is matched, since a varying part follows "on". The full title is
    // then read from the window and returned for the later steps.
    desk().WaitUntil([&] { return Active().Title().startsWith(QStringLiteral("Event Bar #1 on ")); },
                     QStringLiteral("the saved bar's title"));
    return Active().Title();
}

// The picker comes up beside the lines once they have the focus: Return in its grid drops the
// item under its cursor, and an item dragged onto the lower edge of a line goes in below it.
void EventBarRoad::DropLines(const QString& bar)
{
    // F7 takes the keyboard from the header to the lines; CloseAskingFirst goes back with
    // shift+F7.
    desk().Key(QStringLiteral("F7"));
    desk().WaitForWidget(
        bar, [](const Widget& w) { return w.Name() == QLatin1String("BarGrid") && w.Focus(); },
        QStringLiteral("the focused bar grid"));
    desk().WaitForWindow(kPicker, false);
    Page(kPicker, QStringLiteral("Catalog"));
    // Gin is the first of the two items.
    desk().Click(NamedCell(kPicker, QStringLiteral("CatalogList"), 1, 1));
    desk().Key(QStringLiteral("Return"));
    // The line is stored by the drop itself, with no ctrl+s before this wait. It must also be
    // there before the drag, which takes its target from the rectangle of row 1.
    WaitForRows(QStringLiteral("EventBarDetailLines"), 1, QStringLiteral("\"Catalog Short Name\" = 'GIN'"));
    desk().WaitForWindow(bar, false);
    const QRect line = NamedCell(bar, QStringLiteral("BarGrid"), 1, 1);
    // Released two pixels above the bottom of the gin line, inside its lower edge, so that the
    // tonic goes in below it and not above.
    desk().Drag(NamedCell(kPicker, QStringLiteral("CatalogList"), 2, 1).center(),
                QPoint(line.center().x(), line.bottom() - 2));
    // Checks the place as well as the item: the tonic's sequence number must be greater than the
    // gin's. The inner query gives one value because there is a single gin line.
    WaitForRows(QStringLiteral("EventBarDetailLines"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'TONIC' AND \"Sequence Number\" > "
                               "(SELECT \"Sequence Number\" FROM EventBarDetailLines WHERE \"Catalog Short Name\" = "
                               "'GIN')"));
    Shot(QStringLiteral("02-dropped"));
}

// Start, additions and closing of each line, Return storing each and moving on; the used quantity
// and the bar's cost follow.
void EventBarRoad::TypeTheCount(const QString& bar)
{
    // The press on the picker took the activation; the user comes back to the bar's grid.
    desk().WaitForWindow(bar, false);
    // Column 3 is the start count. One click per line is enough, as each Return moves on to the
    // next quantity: gin 10 + 5 - 3 = 12 used, tonic 6 + 0 - 2 = 4 used.
    desk().Click(NamedCell(bar, QStringLiteral("BarGrid"), 1, 3));
    for (const char* quantity : {"10", "5", "3"}) {
        desk().Type(QString::fromLatin1(quantity));
        desk().Key(QStringLiteral("Return"));
    }
    desk().Click(NamedCell(bar, QStringLiteral("BarGrid"), 2, 3));
    for (const char* quantity : {"6", "0", "2"}) {
        desk().Type(QString::fromLatin1(quantity));
        desk().Key(QStringLiteral("Return"));
    }
    // Waiting for the final total before saving makes sure that the last closing count has been
    // worked in.
    WaitForCost(bar, QString::fromUtf8(GetParam().barCost));
    Shot(QStringLiteral("03-counted"));
    desk().Key(QStringLiteral("ctrl+s"));
    // Amounts and quantities are stored as whole numbers, ten thousand to the unit: 246.00 is
    // 2460000 and the 12 bottles below are 120000.
    WaitForRows(QStringLiteral("EventBarHeaders"), 1, QStringLiteral("\"Total Costs\" = 2460000"));
    WaitForRows(QStringLiteral("EventBarDetailLines"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'GIN' AND \"Quantity Consumed\" = 120000"));
    // Everything is saved by now, so Escape closes the editor without a question. With unsaved
    // typing it would ask, as CloseAskingFirst shows.
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(bar);
}

// Found again in the list, the bar opens by F8 with its lines and cost as saved.
QString EventBarRoad::Reopen()
{
    desk().WaitForWindow(kBarList);
    // The grid's row count is one more than its entries, which start at row 1, so a single bar
    // makes it 2.
    desk().WaitUntil([&] { return Grid(kBarList).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the bar in the list"));
    desk().WaitForWidget(
        kBarList, [](const Widget& w) { return w.Name() == QLatin1String("BarList") && w.Focus(); },
        QStringLiteral("the focused bar list"));
    // F8 opens the entry under the list's cursor, which is why the list must have the focus first.
    desk().Key(QStringLiteral("F8"));
    desk().WaitUntil([&] { return Active().Title().startsWith(QStringLiteral("Event Bar #1 on ")); },
                     QStringLiteral("the bar reopened"));
    const QString bar = Active().Title();
    desk().Key(QStringLiteral("F7"));
    WaitForCost(bar, QString::fromUtf8(GetParam().barCost));
    return bar;
}

// The count sheet, a page to count the bar by hand, through the report window into a PDF file.
void EventBarRoad::PrintCountSheet(const QString& bar)
{
    desk().Key(QStringLiteral("F4"));
    const QString report = QStringLiteral("Report");
    desk().WaitForWindow(report);
    desk().Choose(report, QStringLiteral("Select Report"), QStringLiteral("Bar Count Sheet"));
    desk().Click(desk().Button(report, QStringLiteral("Print")));
    const QString dialog = QStringLiteral("Print");
    desk().WaitForWindow(dialog);
    // Kept in the desktop's own home directory, and given as a full path so that the same file can
    // be read back below.
    const QString pdf = QDir(desk().Home()).filePath(QStringLiteral("count-sheet.pdf"));
    desk().Fill(dialog, QStringLiteral("Output file"), pdf);
    desk().Click(desk().Button(dialog, QStringLiteral("Print")));
    desk().WaitWindowGone(dialog);
    QString text;
    // The dialog closing does not prove that the file is complete, so it is read again until it
    // yields some text. The last reading stays in text for the checks that follow.
    desk().WaitUntil(
        [&] {
            text = vtest::PdfText(pdf);
            return !text.isEmpty();
        },
        QStringLiteral("the count sheet printed to %1").arg(pdf));
    // The items' titles are looked for, not their short names, and finding both shows that both
    // lines reached the sheet. A failure prints all the text that was read.
    for (const char* printed : {"Terrace bar", "Ames & Co", "London gin", "Tonic water"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << " is not on the count sheet:\n"
                                                               << text.toStdString();
    desk().Click(desk().Button(report, QStringLiteral("Close")));
    desk().WaitWindowGone(report);
    // The next step sends its keys straight to the bar, so its window has to be back first.
    desk().WaitForWindow(bar);
}

// The frame's close right after typing asks first; Cancel keeps the typing, and Escape then asks
// again, No dropping it.
void EventBarRoad::CloseAskingFirst(const QString& bar)
{
    desk().Key(QStringLiteral("shift+F7"));
    desk().Key(QStringLiteral("alt+e"));
    // Puts the cursor behind the existing text, so that the typing extends "Terrace bar" to
    // "Terrace bar west" instead of replacing it.
    desk().Key(QStringLiteral("End"));
    desk().Type(QStringLiteral(" west"));
    // Pressed with the cursor still in the description, with no Tab or save in between, so the
    // question has to take account of a field that is still being typed in.
    desk().Key(QStringLiteral("alt+F4"));
    Reply(QStringLiteral("Save the changes to "), QStringLiteral("Cancel"));
    desk().WaitForWindow(bar);
    EXPECT_EQ(desk().Field(bar, QStringLiteral("Bar Description")).Text(), QStringLiteral("Terrace bar west"));
    desk().Key(QStringLiteral("Escape"));
    // Being asked a second time shows that Cancel left the change unsaved as well as on screen.
    Reply(QStringLiteral("Save the changes to "), QStringLiteral("No"));
    desk().WaitWindowGone(bar);
    // There is one bar in the database, so the query needs no condition. It must still hold the
    // description saved in StartBar, without " west".
    EXPECT_EQ(SiteDatabase().Value(QStringLiteral("SELECT \"Description\" FROM EventBarHeaders")),
              QStringLiteral("Terrace bar"));
}

// Runs the whole road once per locale. The order of calls is fixed: the bar needs the order and
// the bar type, the picker needs both catalog items, and the count needs the dropped lines.
TEST_P(EventBarRoad, ABarIsTypedFilledFromThePickerCountedSavedReopenedPrintedAndClosed)
{
    AddCustomerRoomAndOrder();
    AddBarTypes();
    AddCatalogItem(QStringLiteral("GIN"), QStringLiteral("London gin"), QStringLiteral("20.00"),
                   QStringLiteral("Liquor"));
    AddCatalogItem(QStringLiteral("TONIC"), QStringLiteral("Tonic water"), QStringLiteral("1.50"),
                   QStringLiteral("Beverages"));
    Tool(kCatalogList, QStringLiteral("Close"));
    desk().WaitWindowGone(kCatalogList);
    const QString bar = StartBar();
    DropLines(bar);
    TypeTheCount(bar);
    const QString reopened = Reopen();
    PrintCountSheet(reopened);
    CloseAskingFirst(reopened);
    // Both lines are still stored after the unsaved header change has been dropped.
    EXPECT_EQ(SiteDatabase().Count(QStringLiteral("EventBarDetailLines")), 2);
}

// Both runs show dollars; what differs is the decimal mark and the way dates and times are
// written. The test name keeps the first five characters, "en_US" or "de_DE", because GoogleTest
// does not accept the dot and hyphen of ".UTF-8" in a name.
INSTANTIATE_TEST_SUITE_P(
    Locales, EventBarRoad,
    ::testing::Values(
        Workstation{
            "en_US.UTF-8", ".", "3/1/2027", "3/5/2027", {"5:00 PM", "6:00 PM", "9:00 PM", "9:30 PM"}, "$246.00"},
        Workstation{"de_DE.UTF-8", ",", "01.03.2027", "05.03.2027", {"17:00", "18:00", "21:00", "21:30"}, "$246,00"}),
    [](const ::testing::TestParamInfo<Workstation>& at) { return std::string(at.param.locale).substr(0, 5); });

} // namespace
} // namespace bar_road
} // namespace e2e
