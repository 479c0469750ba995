// A caterer's day on a new site, as a user does it with the mouse and the keyboard.
#include "tests/e2e/Road.h"

#include "tests/support/PdfText.h"

#include <QDir>
#include <QJsonArray>

namespace e2e {
namespace {

// The day at the two screens the program is used on most.
class CatererDay : public Road, public ::testing::WithParamInterface<QSize> {
protected:
    QSize ScreenSize() const override { return GetParam(); }
    // Puts the size in front of the name, so that the pictures of the two runs stay apart:
    // "01-tax" becomes "1366x768-01-tax".
    QString Shot(const QString& name)
    {
        return desk().Shot(QStringLiteral("%1x%2-%3").arg(GetParam().width()).arg(GetParam().height()).arg(name));
    }
    void DefineTax();
    void DefinePriceList();
    void AddCatalogItem(const QString& shortName, const QString& title, const QString& cost, const QString& price);
    void AddTemplate();
    void AddSeatingStyle();
    void AddRoom();
    void AddClient();
    void AddPhone(const QString& client, const QString& type, const QString& number);
    // Gives the title of the quote's editor, left open.
    QString StartQuote();
    void AddLines(const QString& editor);
    // Gives the new order's number.
    QString Convert(const QString& editor);
    void SeeOnTheRoomBook();
    void SeeOnTheCalendar();
    // Opens the order from the contract list; gives its editor's title.
    QString OpenOrder();
    void PrintContract(const QString& editor);
    void CopyToAQuote(const QString& editor);
    void VoidTheQuote();
};

const QString kTaxList = QStringLiteral("Tax & Gratuity Definitions");
const QString kTaxForm = QStringLiteral("Tax & Gratuity Definition");
const QString kPriceLists = QStringLiteral("Price Lists Methods Of Calculation");
const QString kCatalogList = QStringLiteral("Catalog List");
const QString kNewItem = QStringLiteral("New Catalog Item");
const QString kTemplateList = QStringLiteral("Template List");
const QString kNewTemplate = QStringLiteral("New Template");
const QString kTemplateItem = QStringLiteral("Template Item From Catalog");
const QString kSiteTypes = QStringLiteral("Site Defined Types");
const QString kRoomList = QStringLiteral("Room List");
const QString kNewRoom = QStringLiteral("New Room");
const QString kClientList = QStringLiteral("Customer List");
const QString kNewClient = QStringLiteral("New Customer");
// Made up of the number and company name that AddClient types; the three have to change together.
const QString kClient = QStringLiteral("Customer #1001, Ames & Co");
const QString kPhone = QStringLiteral("Phone Number");
const QString kQuoteList = QStringLiteral("Quote List");
const QString kNewQuote = QStringLiteral("New Quote");

void CatererDay::DefineTax()
{
    Open(QStringLiteral("Configuration"), {QStringLiteral("Sales Taxes & Gratuities")});
    Tool(kTaxList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kTaxForm);
    desk().Fill(kTaxForm, QStringLiteral("Effective Date"), QStringLiteral("3/1/2027"));
    desk().Fill(kTaxForm, QStringLiteral("Site Wide Gratuity Rate"), QStringLiteral("15"));
    // Two fields carry the label "Standard"; the last argument picks between them, 0 for the first
    // and 1 for the second.
    desk().Fill(kTaxForm, QStringLiteral("Standard"), QStringLiteral("5"), 0);
    desk().Fill(kTaxForm, QStringLiteral("Standard"), QStringLiteral("9.975"), 1);
    Tool(kTaxForm, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("TaxDefinitions"), 1);
    // first() needs a row to be there, which the wait above has seen to. The rates are looked for
    // anywhere in the row, so the check does not depend on column names or order; they are stored
    // as percent times 10,000, so 9.975 becomes 99750.
    const QStringList tax = SiteDatabase().Rows(QStringLiteral("SELECT * FROM TaxDefinitions")).first();
    EXPECT_TRUE(tax.contains(QStringLiteral("50000"))) << tax.join(QLatin1Char('|')).toStdString();  // 5 %
    EXPECT_TRUE(tax.contains(QStringLiteral("99750"))) << tax.join(QLatin1Char('|')).toStdString();  // 9.975 %
    EXPECT_TRUE(tax.contains(QStringLiteral("150000"))) << tax.join(QLatin1Char('|')).toStdString(); // 15 %
    Tool(kTaxForm, QStringLiteral("Close"));
    desk().WaitWindowGone(kTaxForm);
    Tool(kTaxList, QStringLiteral("Close"));
    desk().WaitWindowGone(kTaxList);
}

// Adds "Wedding Prices" as the third price list. AddCatalogItem types its price in row 3 of the
// item's own price grid and StartQuote chooses the list by name, so this step has to come before
// both.
void CatererDay::DefinePriceList()
{
    Open(QStringLiteral("Configuration"),
         {QStringLiteral("Catalog"), QStringLiteral("Price List Methods Of Calculation")});
    desk().WaitForWindow(kPriceLists);
    // A new site defines the price lists it ships, so a price is typed on them at once.
    WaitForRows(QStringLiteral("PriceListDefinitions"), 2, QStringLiteral("\"Method Of Calculation\" = 0"));
    // The first free row of the list (rows 1 and 2 hold the two lists a site starts with).
    desk().Click(Cell(kPriceLists, 3, 1));
    desk().Fill(kPriceLists, QStringLiteral("Price List Name"), QStringLiteral("Wedding Prices"));
    Tool(kPriceLists, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("PriceListDefinitions"), 1, QStringLiteral("Name = 'Wedding Prices'"));
    Tool(kPriceLists, QStringLiteral("Close"));
    desk().WaitWindowGone(kPriceLists);
}

// Adds one item and leaves the catalog list open for the next. The first call opens the list
// through the menu, later calls find it on the desktop, and the test closes it after the last
// item.
void CatererDay::AddCatalogItem(const QString& shortName, const QString& title, const QString& cost,
                                const QString& price)
{
    if (!desk().FindWindow(kCatalogList))
        Open(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Catalog Item List")});
    Tool(kCatalogList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewItem);
    desk().Fill(kNewItem, QStringLiteral("Short Name"), shortName);
    desk().Fill(kNewItem, QStringLiteral("Title"), title);
    desk().Fill(kNewItem, QStringLiteral("Unit Cost"), cost);
    desk().Choose(kNewItem, QStringLiteral("Sales Category"), QStringLiteral("Food"));
    // The price on the third price list, "Wedding Prices".
    desk().Click(Cell(kNewItem, 3, 1));
    desk().Type(price);
    desk().Key(QStringLiteral("Return"));
    Shot(QStringLiteral("02-item-") + shortName);
    Tool(kNewItem, QStringLiteral("Save"));
    // Saving turns "New Catalog Item" into a window titled by the short name, such as "Catalog
    // Item Canapes", so the remaining steps address it by the new title.
    const QString saved = QStringLiteral("Catalog Item ") + shortName;
    desk().WaitForWindow(saved);
    WaitForRows(QStringLiteral("Catalog"), 1, QStringLiteral("\"Catalog Short Name\" = '%1'").arg(shortName));
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
}

// Builds a template of one catalog item, the Canapes added earlier. Only the item's window gets a
// Save; the waits for a header and a detail row show that the template is stored as well, and its
// window then bears the short name and title.
void CatererDay::AddTemplate()
{
    Open(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Template List")});
    Tool(kTemplateList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewTemplate);
    desk().Fill(kNewTemplate, QStringLiteral("Short Name"), QStringLiteral("Dinner"));
    desk().Fill(kNewTemplate, QStringLiteral("Title"), QStringLiteral("Dinner package"));
    Tool(kNewTemplate, QStringLiteral("Insert After"));
    desk().MenuPath({QStringLiteral("Catalog Item")});
    desk().WaitForWindow(kTemplateItem);
    // One pick, by the field's first click, is the pick.
    desk().Choose(kTemplateItem, QStringLiteral("Catalog Short Name"), QStringLiteral("Canapes"));
    // The quantity follows the template into the quote: the lines there come to 2,983.25, which is
    // 1 x 12.50 for the canapes and 85 x 34.95 for the salmon.
    desk().Fill(kTemplateItem, QStringLiteral("Quantity"), QStringLiteral("1"));
    Tool(kTemplateItem, QStringLiteral("Save"));
    Tool(kTemplateItem, QStringLiteral("Close"));
    desk().WaitWindowGone(kTemplateItem);
    WaitForRows(QStringLiteral("TemplateHeaders"), 1, QStringLiteral("\"Template Short Name\" = 'Dinner'"));
    WaitForRows(QStringLiteral("TemplateDetails"), 1);
    const QString saved = QStringLiteral("Template Dinner - Dinner package");
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
    Tool(kTemplateList, QStringLiteral("Close"));
    desk().WaitWindowGone(kTemplateList);
}

void CatererDay::AddSeatingStyle()
{
    Open(QStringLiteral("Configuration"), {QStringLiteral("Site Defined Types")});
    desk().WaitForWindow(kSiteTypes);
    // The list finds an entry by the first letters typed, as a user looks it up.
    const Widget types = desk().WaitForWidget(
        kSiteTypes, [](const Widget& w) { return w.Class() == QLatin1String("QListWidget"); },
        QStringLiteral("the list of types"));
    // A point just inside the list's top left corner, enough to give it the keyboard for the
    // letters typed next.
    desk().Click(types.Rect().topLeft() + QPoint(40, 8));
    desk().Type(QStringLiteral("Seat"));
    // The label changes with the chosen type. Without this wait the cell clicked below could still
    // belong to the grid of another type.
    desk().WaitForWidget(
        kSiteTypes,
        [](const Widget& w) {
            return w.Class().contains(QLatin1String("AttachedLabel")) && w.Text() == QLatin1String("Seating Styles");
        },
        QStringLiteral("the seating styles"));
    // After the four styles a new site starts with.
    desk().Click(Cell(kSiteTypes, 5, 1));
    desk().Type(QStringLiteral("Cocktail"));
    desk().Key(QStringLiteral("Return"));
    Tool(kSiteTypes, QStringLiteral("Close"));
    desk().WaitWindowGone(kSiteTypes);
}

void CatererDay::AddRoom()
{
    Open(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), QStringLiteral("Room List")});
    Tool(kRoomList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewRoom);
    desk().Fill(kNewRoom, QStringLiteral("Short Name"), QStringLiteral("Ballroom"));
    desk().Fill(kNewRoom, QStringLiteral("Name"), QStringLiteral("Grand Ballroom"));
    desk().Fill(kNewRoom, QStringLiteral("Rental Price"), QStringLiteral("500"));
    desk().Key(QStringLiteral("Tab"));
    // The seating style comes from its picker, which shows once the pointer is over the styles.
    desk().Click(Cell(kNewRoom, 1, 1));
    const QString picker = QStringLiteral("Seating Style Picker");
    desk().WaitForWindow(picker, false);
    desk().Drag(Cell(picker, 1, 1).center(), Cell(kNewRoom, 1, 1).center());
    // The style is stored with the room, which the drop saves first.
    WaitForRows(QStringLiteral("RoomSeatingCapacities"), 1);
    // The drop has saved the room, so its window no longer has the title "New Room" but one made
    // of the short name and the name typed above.
    const QString saved = QStringLiteral("Room Ballroom - Grand Ballroom");
    // The press on the picker took the activation; the user comes back to the room.
    desk().WaitForWindow(saved, false);
    desk().Click(desk().Field(saved, QStringLiteral("Name")));
    // Styles are numbered from 0, so row 1 of the picker is stored as 0. The query needs no
    // condition, because the table holds just the one row waited for above.
    EXPECT_EQ(SiteDatabase().Value(QStringLiteral("SELECT \"Seating Style\" FROM RoomSeatingCapacities")),
              QStringLiteral("0"))
        << "Banquet, the first style";
    Shot(QStringLiteral("03-room"));
    Tool(saved, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("RoomList"), 1, QStringLiteral("\"Room Short Name\" = 'Ballroom'"));
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
    Tool(kRoomList, QStringLiteral("Close"));
    desk().WaitWindowGone(kRoomList);
}

// Adds one phone number in the window of a client that is already saved. The Insert key has to
// reach the grid and not an open cell editor, so the method clicks the grid, leaves a cell that
// began editing with Escape, and only then presses Insert.
void CatererDay::AddPhone(const QString& client, const QString& type, const QString& number)
{
    // Insert on the phone grid opens the phone's own editor.
    desk().Click(Cell(client, 1, 2));
    // Either state will do: the click may give the grid the focus or start editing in the cell,
    // where the focus may lie with the cell's editor instead.
    desk().WaitUntil(
        [&] {
            const Widget grid = Grid(client);
            return grid.Focus() || grid.data.value("editing").toBool();
        },
        QStringLiteral("the phone grid to have the focus"));
    if (Grid(client).data.value("editing").toBool())
        desk().Key(QStringLiteral("Escape"));
    // Escape takes effect in the program's own time; Insert sent too early could go to the cell
    // still being edited.
    desk().WaitUntil([&] { return !Grid(client).data.value("editing").toBool(); },
                     QStringLiteral("the phone grid to leave its cell"));
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kPhone);
    desk().Choose(kPhone, QStringLiteral("Type Of Number"), type);
    desk().Fill(kPhone, QStringLiteral("Phone Number"), number);
    Tool(kPhone, QStringLiteral("Save"));
    // AddClient calls this twice, so the wait goes by the number; a count of the whole table would
    // be 2 the second time.
    WaitForRows(QStringLiteral("PhoneNumbers"), 1, QStringLiteral("\"Phone Number\" = '%1'").arg(number));
    Tool(kPhone, QStringLiteral("Close"));
    desk().WaitWindowGone(kPhone);
}

// Saves the client before adding phones, because AddPhone works in the saved client's window,
// which kClient names. The contact typed here is the one StartQuote expects to see filled in on
// the quote.
void CatererDay::AddClient()
{
    Open(QStringLiteral("Clients"), {QStringLiteral("Customer List")});
    Tool(kClientList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewClient);
    desk().Fill(kNewClient, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().Fill(kNewClient, QStringLiteral("Number"), QStringLiteral("1001"));
    desk().Fill(kNewClient, QStringLiteral("Primary Contact"), QStringLiteral("Dana Ames"));
    Tool(kNewClient, QStringLiteral("Save"));
    desk().WaitForWindow(kClient);
    WaitForRows(QStringLiteral("ClientList"), 1, QStringLiteral("\"Company Name\" = 'Ames & Co'"));
    AddPhone(kClient, QStringLiteral("Office"), QStringLiteral("555-0101"));
    AddPhone(kClient, QStringLiteral("Mobile"), QStringLiteral("555-0188"));
    Shot(QStringLiteral("04-client"));
    Tool(kClient, QStringLiteral("Close"));
    desk().WaitWindowGone(kClient);
    Tool(kClientList, QStringLiteral("Close"));
    desk().WaitWindowGone(kClientList);
}

// Takes the quote's header through a full round: filled in and saved, changed and saved again,
// closed, found in the list and reopened. Customer, room and price list are chosen by the names
// given in AddClient, AddRoom and DefinePriceList, so those must have run. The quote list and the
// reopened editor stay on the desktop for AddLines and Convert.
QString CatererDay::StartQuote()
{
    Open(QStringLiteral("Quotes"), {QStringLiteral("Current Quote List")});
    Tool(kQuoteList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewQuote);
    desk().Choose(kNewQuote, QStringLiteral("Customer"), QStringLiteral("Ames & Co"));
    // Choosing the customer brings in the contact. The wait keeps the fields typed next from
    // running into that change.
    desk().WaitUntil(
        [&] { return desk().Field(kNewQuote, QStringLiteral("Contact")).Text() == QLatin1String("Dana Ames"); },
        QStringLiteral("the client's contact on the quote"));
    desk().Fill(kNewQuote, QStringLiteral("Function Name"), QStringLiteral("Ames wedding"));
    desk().Fill(kNewQuote, QStringLiteral("Function Date"), QStringLiteral("6/12/2027"));
    desk().Choose(kNewQuote, QStringLiteral("Room"), QStringLiteral("Ballroom"));
    desk().Choose(kNewQuote, QStringLiteral("Price List"), QStringLiteral("Wedding Prices"));
    desk().Fill(kNewQuote, QStringLiteral("Total"), QStringLiteral("80"));
    // The event's times first: the client's in and out times then give the setup and tear-down.
    desk().Fill(kNewQuote, QStringLiteral("Start"), QStringLiteral("6:00 PM"));
    desk().Fill(kNewQuote, QStringLiteral("End"), QStringLiteral("11:00 PM"));
    desk().Fill(kNewQuote, QStringLiteral("In At"), QStringLiteral("5:00 PM"));
    desk().Fill(kNewQuote, QStringLiteral("Out At"), QStringLiteral("11:30 PM"));
    desk().Key(QStringLiteral("Tab"));
    Shot(QStringLiteral("05-quote-header"));
    Tool(kNewQuote, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("QuoteHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 80"));
    const Site site = SiteDatabase();
    const QString quote = site.Value(QStringLiteral("SELECT \"Quote Number\" FROM QuoteHeaders"));
    // The title changes with the save and holds the quote number, which is not known in advance,
    // so it is read from the active window. An empty title stands for a desktop with no windows,
    // where there is no active one to ask.
    const QString editor = desk().Windows().isEmpty() ? QString() : Active().Title();
    EXPECT_TRUE(editor.contains(quote)) << editor.toStdString();

    // The guest count changes and is saved again.
    desk().Fill(editor, QStringLiteral("Total"), QStringLiteral("85"));
    desk().Key(QStringLiteral("Tab"));
    Tool(editor, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("QuoteHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 85"));
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);

    // Found again in the quote list, and opened from it.
    desk().WaitForWindow(kQuoteList);
    Tool(kQuoteList, QStringLiteral("Refresh"));
    // One quote is expected but 2 rows are asked for, so the grid counts a row besides the quote;
    // the quote itself is in row 1, clicked below.
    desk().WaitUntil([&] { return Grid(kQuoteList).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the quote in the quote list"));
    desk().Click(Cell(kQuoteList, 1, 1).center());
    Tool(kQuoteList, QStringLiteral("Properties"));
    desk().WaitForWindow(editor);
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Total")).Text(), QStringLiteral("85"));
    // The times stay as typed; the setup and tear-down are what lies between them.
    const std::pair<const char*, const char*> times[] = {{"Start", "6:00 PM"}, {"End", "11:00 PM"},
                                                         {"In At", "5:00 PM"}, {"Out At", "11:30 PM"},
                                                         {"Setup", "1,380"},   {"Tear Down", "1,410"}};
    // 1,380 is the 1,440 minutes of a day less the 60 from 5:00 PM to 6:00 PM, and 1,410 is a day
    // less the 30 from 11:00 PM to 11:30 PM. That is why both tool tips checked below speak of a
    // neighbouring day.
    for (const auto& [label, shown] : times)
        EXPECT_EQ(desk().Field(editor, QString::fromLatin1(label)).Text(), QString::fromLatin1(shown)) << label;
    // Kept as typed, and told what they mean: the room is booked from the day before to the day after.
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Setup")).data.value("toolTip").toString(),
              QStringLiteral("Room booked from the day before; check it"));
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Tear Down")).data.value("toolTip").toString(),
              QStringLiteral("Room booked into the day after; check it"));
    Shot(QStringLiteral("06-quote-reopened"));
    return editor;
}

// From the quote's Tools menu; the quote goes, an order holds it, its booking now confirmed.
QString CatererDay::Convert(const QString& editor)
{
    desk().Key(QStringLiteral("F9"));
    desk().MenuPath({QStringLiteral("Convert To Order")});
    Reply(QStringLiteral("Convert this quote to a pending order (contract)?"), QStringLiteral("Yes"));
    // The notice names the new order's number, so it is matched by the part of its text that comes
    // before the number.
    Reply(QStringLiteral("converted to Order #"), QStringLiteral("OK"));
    desk().WaitWindowGone(editor);
    WaitForRows(QStringLiteral("QuoteHeaders"), 0);
    // Money is stored times 10,000, so this is 3,944.50, the quote's total as AddLines found it:
    // the conversion must carry it over unchanged.
    WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Amount Total\" = 39445000"));
    const Site site = SiteDatabase();
    EXPECT_EQ(
        site.Count(QStringLiteral("DetailLines"),
                   QStringLiteral("\"Owner Transaction Number\" = (SELECT \"Transaction Number\" FROM OrderHeaders)")),
        2);
    EXPECT_EQ(site.Value(QStringLiteral("SELECT \"Confirmed\" FROM RoomBook")), QStringLiteral("1"));
    return site.Value(QStringLiteral("SELECT \"Order Number\" FROM OrderHeaders"));
}

// The room book on the function's day: the order's booking is drawn in the Ballroom's row.
void CatererDay::SeeOnTheRoomBook()
{
    const QString book = QStringLiteral("Room Book");
    Open(book, {book});
    desk().WaitForWindow(book);
    const Widget date = desk().WaitForWidget(
        book, [](const Widget& w) { return w.Class() == QLatin1String("moxDateEdit"); },
        QStringLiteral("the active date"));
    desk().Click(date);
    // Selects the date shown, so that the typing replaces it; Tab then leaves the field.
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("6/12/2027"));
    desk().Key(QStringLiteral("Tab"));
    desk().WaitUntil(
        [&] {
            // Looked up anew on each try: date was read before the typing and would go on showing
            // the old text.
            return desk()
                       .WaitForWidget(
                           book, [](const Widget& w) { return w.Class() == QLatin1String("moxDateEdit"); },
                           QStringLiteral("the active date"))
                       .Text() == QLatin1String("6/12/2027");
        },
        QStringLiteral("the room book on June 12"));
    Shot(QStringLiteral("10-room-book"));
    Tool(book, QStringLiteral("Close"));
    desk().WaitWindowGone(book);
}

// The event calendar's month of the function shows the order on its day.
void CatererDay::SeeOnTheCalendar()
{
    const QString calendar = QStringLiteral("Event Calendar");
    Open(QStringLiteral("Calendar"), {calendar});
    desk().WaitForWindow(calendar);
    const Widget month = desk().WaitForWidget(
        calendar, [](const Widget& w) { return w.Name() == QLatin1String("MonthName"); }, QStringLiteral("the month"));
    // The click opens the drop-down list, which Qt shows as a window of its own, of class
    // QComboBoxPrivateContainer. That is why the search below goes through the desktop's windows
    // and not through the calendar's widgets.
    desk().Click(month);
    std::optional<QPoint> june;
    desk().WaitUntil(
        [&] {
            for (const Window& w : desk().Windows())
                if (w.Class() == QLatin1String("QComboBoxPrivateContainer"))
                    for (const Widget& list : desk().Widgets(w))
                        for (const QJsonValue& entry : list.data.value("items").toArray())
                            if (entry.toObject().value("text").toString() == QLatin1String("June 2027")) {
                                // An entry is no widget of its own; its place comes from the
                                // rectangle listed with it, and the middle of that is clicked.
                                const QJsonObject r = entry.toObject().value("rect").toObject();
                                june = QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(),
                                             r.value("h").toInt())
                                           .center();
                                return true;
                            }
            return false;
        },
        QStringLiteral("June 2027 in the months"));
    desk().Click(*june);
    desk().WaitUntil(
        [&] {
            return desk()
                       .WaitForWidget(
                           calendar, [](const Widget& w) { return w.Name() == QLatin1String("MonthName"); },
                           QStringLiteral("the month"))
                       .Text() == QLatin1String("June 2027");
        },
        QStringLiteral("the calendar on June 2027"));
    Shot(QStringLiteral("11-calendar"));
    Tool(calendar, QStringLiteral("Close"));
    desk().WaitWindowGone(calendar);
}

// Opens the day's one order from the contract list. The list stays open behind the editor until
// CopyToAQuote closes both.
QString CatererDay::OpenOrder()
{
    const QString contracts = QStringLiteral("Current Order (Contract) List");
    Open(QStringLiteral("Contracts"), {QStringLiteral("Current Order (Contract) List")});
    desk().WaitForWindow(contracts);
    desk().WaitUntil([&] { return Grid(contracts).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the order in the contract list"));
    desk().Click(Cell(contracts, 1, 1).center());
    Tool(contracts, QStringLiteral("Properties"));
    // The list stays active until the editor has come up, later on a loaded machine.
    desk().WaitUntil([&] { return Active().Title().startsWith(QStringLiteral("Order #")); },
                     QStringLiteral("the order editor to be active"));
    return Active().Title();
}

// Printed through the report window and the print dialog into a PDF file, read back as text.
void CatererDay::PrintContract(const QString& editor)
{
    Tool(editor, QStringLiteral("Print"));
    const QString report = QStringLiteral("Report");
    desk().WaitForWindow(report);
    desk().Choose(report, QStringLiteral("Select Report"), QStringLiteral("Contract"));
    Shot(QStringLiteral("12-report"));
    // "Print" stands on two buttons: this one in the report window brings up the print dialog, the
    // one in the dialog further down starts the printing.
    desk().Click(desk().Button(report, QStringLiteral("Print")));
    const QString dialog = QStringLiteral("Print");
    desk().WaitForWindow(dialog);
    const QString pdf = QDir(desk().Home()).filePath(QStringLiteral("contract.pdf"));
    desk().Fill(dialog, QStringLiteral("Output file"), pdf);
    Shot(QStringLiteral("13-print-dialog"));
    desk().Click(desk().Button(dialog, QStringLiteral("Print")));
    desk().WaitWindowGone(dialog);
    QString text;
    // The file may be missing or unfinished when the dialog closes, so it is read again until some
    // text comes out. The variable keeps the last reading for the checks below.
    desk().WaitUntil(
        [&] {
            text = vtest::PdfText(pdf);
            return !text.isEmpty();
        },
        QStringLiteral("the contract printed to %1").arg(pdf));
    // The amounts trace the bill: 2,970.75 is 85 x 34.95, 2,983.25 adds the 12.50 of canapes,
    // 447.49 is the gratuity, 171.54 and 342.22 are the two taxes and 3,944.50 is the sum. A
    // change to a price, a rate or the guest count in the earlier steps changes them.
    for (const char* printed : {"CATERING CONTRACT", "Order No. 1", "Ames & Co", "Dana Ames", "Ames wedding",
                                "Saturday, June 12, 2027", "Ballroom", "Canapes, chef's choice", "Grilled salmon",
                                "$2,970.75", "$2,983.25", "$447.49", "$171.54", "$342.22", "$3,944.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(printed))) << printed << " is not on the contract:\n"
                                                               << text.toStdString();
    desk().Click(desk().Button(report, QStringLiteral("Close")));
    desk().WaitWindowGone(report);
}

// The order copied to a quote a week later, from the order's Tools menu.
void CatererDay::CopyToAQuote(const QString& editor)
{
    desk().Key(QStringLiteral("F9"));
    desk().MenuPath({QStringLiteral("Copy As New Quote")});
    Reply(QStringLiteral("as new quote?"), QStringLiteral("Yes"));
    const QString copy = QStringLiteral("Enter New Date, Room, Or Customer");
    desk().WaitForWindow(copy);
    desk().Fill(copy, QStringLiteral("New Date"), QStringLiteral("6/19/2027"));
    desk().Key(QStringLiteral("Tab"));
    Tool(copy, QStringLiteral("Save"));
    // The copy reports its end as text in the same window, so the wait is for that text and not
    // for the window to go.
    desk().WaitForWidget(
        copy, [](const Widget& w) { return w.Text().startsWith(QLatin1String("Copy complete.")); },
        QStringLiteral("the copy to be done"));
    Shot(QStringLiteral("14-copied"));
    Tool(copy, QStringLiteral("Close"));
    desk().WaitWindowGone(copy);
    // The first quote left the table at its conversion, so this one row is the copy, and the
    // subquery below needs no condition. Its total equals the order's, as the lines are copied at
    // the same prices.
    WaitForRows(QStringLiteral("QuoteHeaders"), 1, QStringLiteral("\"Amount Total\" = 39445000"));
    const Site site = SiteDatabase();
    EXPECT_EQ(
        site.Count(QStringLiteral("DetailLines"),
                   QStringLiteral("\"Owner Transaction Number\" = (SELECT \"Transaction Number\" FROM QuoteHeaders)")),
        2);
    EXPECT_EQ(site.Count(QStringLiteral("RoomBook")), 2) << "the copy books the room on its own day";
    desk().WaitForWindow(editor);
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);
    const QString contracts = QStringLiteral("Current Order (Contract) List");
    Tool(contracts, QStringLiteral("Close"));
    desk().WaitWindowGone(contracts);
}

// The copy voided from the quote list with a reason, which its register entry keeps.
void CatererDay::VoidTheQuote()
{
    Open(QStringLiteral("Quotes"), {QStringLiteral("Current Quote List")});
    desk().WaitForWindow(kQuoteList);
    Tool(kQuoteList, QStringLiteral("Refresh"));
    desk().WaitUntil([&] { return Grid(kQuoteList).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the copy in the quote list"));
    desk().Click(Cell(kQuoteList, 1, 1).center());
    Tool(kQuoteList, QStringLiteral("Void"));
    const QString reason = QStringLiteral("Reason For Void");
    desk().WaitForWindow(reason);
    // The reason is picked by its text but stored by its number from 0, so the third is looked for
    // below as 2. Quote Number 2 is the copy, the second quote made on this site.
    desk().Choose(reason, QStringLiteral("Reason For Void"), QStringLiteral("Cancelled By Client"));
    desk().Fill(reason, QStringLiteral("Explanation/Notes"), QStringLiteral("Chose the earlier date"));
    Shot(QStringLiteral("15-void-reason"));
    Tool(reason, QStringLiteral("Save"));
    desk().WaitWindowGone(reason);
    // The copy leaves the quote table and one booking goes with it: the room book falls from the
    // two rows seen in CopyToAQuote to one.
    WaitForRows(QStringLiteral("QuoteHeaders"), 0);
    WaitForRows(QStringLiteral("RoomBook"), 1);
    // "Cancelled By Client" is the third of the reasons a new site has.
    WaitForRows(QStringLiteral("QuoteHeadersRegister"), 1,
                QStringLiteral(
                    "\"Quote Number\" = 2 AND \"Void Reason\" = 2 AND \"Void Notes\" LIKE '%Chose the earlier date%'"));
    Shot(QStringLiteral("16-voided"));
}

// The template and one item go onto the quote's lines from the catalog and template picker.
void CatererDay::AddLines(const QString& editor)
{
    // Works on the quote's Details page, with the picker as a second window to drag from. Each
    // drop is waited for in the database before the next step, as the second drop aims at the line
    // the first one made.
    Page(editor, QStringLiteral("Details"));
    const QString picker = QStringLiteral("Catalog & Template Picker");
    // The picker comes up once the pointer is over the lines.
    desk().Click(NamedCell(editor, QStringLiteral("DetailList"), 0, 1));
    desk().WaitForWindow(picker, false);
    Shot(QStringLiteral("07-picker"));
    Page(picker, QStringLiteral("Templates"));
    desk().Drag(NamedCell(picker, QStringLiteral("TemplateList"), 1, 1).center(),
                NamedCell(editor, QStringLiteral("DetailList"), 1, 1).center());
    WaitForRows(QStringLiteral("DetailLines"), 1);
    // An item dropped on the lower edge of the line goes in below it.
    Page(picker, QStringLiteral("Catalog"));
    // Measured after the template's line has come in, since the drop point depends on where that
    // line now is.
    const QRect line = NamedCell(editor, QStringLiteral("DetailList"), 1, 1);
    // Row 3 is the Salmon, as the price check below requires; by name the three items run Cake,
    // Canapes, Salmon, so a new item sorted before it would move it down. The drop aims 2 pixels
    // above the line's bottom edge, still inside the line but in its lower part.
    desk().Drag(NamedCell(picker, QStringLiteral("CatalogList"), 3, 1).center(),
                QPoint(line.center().x(), line.bottom() - 2));
    WaitForRows(QStringLiteral("DetailLines"), 2);
    // The press on the picker took the activation; the user comes back to the quote.
    desk().WaitForWindow(editor, false);
    Page(editor, QStringLiteral("Details"));
    Tool(editor, QStringLiteral("Save"));
    // Priced from the quote's price list: 85 guests of canapes at 12.50 and one salmon at 34.95.
    WaitForRows(QStringLiteral("DetailLines"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'Canapes' AND \"Unit Price\" = 125000"));
    WaitForRows(QStringLiteral("DetailLines"), 1,
                QStringLiteral("\"Catalog Short Name\" = 'Salmon' AND \"Unit Price\" = 349500"));
    // The gratuity comes first: 15 % of 2,983.25 is 447.4875, rounded to 447.49. Both taxes are
    // then taken on 3,430.74, the lines plus the gratuity: 171.537 becomes 171.54 and 342.216
    // becomes 342.22. The four amounts add up to 3,944.50.
    EXPECT_EQ(SiteDatabase().Value(QStringLiteral("SELECT \"Amount Total\" FROM QuoteHeaders")),
              QStringLiteral("39445000"))
        << "3,944.50: 2,983.25 of lines, 15 % service charge, 5 % and 9.975 % tax, each rounded to the cent";
    Shot(QStringLiteral("08-lines"));

    // A line opens in the line editor by F8 and a new one by Insert After, each after a click in the
    // lines; closed untouched, they leave the lines as they were.
    const QString lineEditor = QStringLiteral("Detail Form");
    // Row 1 is the canapes, row 2 the salmon dropped below it; both ways into the line editor
    // start from an existing line.
    desk().Click(NamedCell(editor, QStringLiteral("DetailList"), 1, 3));
    desk().Key(QStringLiteral("F8"));
    desk().WaitForWindow(lineEditor);
    Shot(QStringLiteral("08-line-editor"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(lineEditor);
    desk().Click(NamedCell(editor, QStringLiteral("DetailList"), 2, 3));
    Tool(editor, QStringLiteral("Insert After"));
    desk().WaitForWindow(lineEditor);
    Tool(lineEditor, QStringLiteral("Cancel"));
    desk().WaitWindowGone(lineEditor);
    desk().WaitForWindow(editor);
    EXPECT_EQ(SiteDatabase().Count(QStringLiteral("DetailLines")), 2);
}

// The steps share one site and build on one another: the third price list gives the items their
// price row, the Canapes go into the template, client, room and price list are chosen on the
// quote, the quote becomes the order, and the order is copied to the quote that is voided. A step
// moved or left out can take away what later ones look for. The returned titles carry the open
// editors from step to step.
TEST_P(CatererDay, FromANewSiteToAPrintedContract)
{
    DefineTax();
    Shot(QStringLiteral("01-tax"));
    DefinePriceList();
    AddCatalogItem(QStringLiteral("Canapes"), QStringLiteral("Canapes, chef's choice"), QStringLiteral("4.5"),
                   QStringLiteral("12.50"));
    AddCatalogItem(QStringLiteral("Salmon"), QStringLiteral("Grilled salmon"), QStringLiteral("11"),
                   QStringLiteral("34.95"));
    AddCatalogItem(QStringLiteral("Cake"), QStringLiteral("Wedding cake"), QStringLiteral("3.25"),
                   QStringLiteral("8.75"));
    Tool(kCatalogList, QStringLiteral("Close"));
    desk().WaitWindowGone(kCatalogList);
    Shot(QStringLiteral("02-catalog"));
    AddTemplate();
    AddSeatingStyle();
    AddClient();
    AddRoom();
    const QString quote = StartQuote();
    AddLines(quote);
    const QString order = Convert(quote);
    Shot(QStringLiteral("09-converted"));
    Tool(kQuoteList, QStringLiteral("Close"));
    desk().WaitWindowGone(kQuoteList);
    SeeOnTheRoomBook();
    SeeOnTheCalendar();
    const QString contract = OpenOrder();
    PrintContract(contract);
    CopyToAQuote(contract);
    VoidTheQuote();
}

INSTANTIATE_TEST_SUITE_P(Screens, CatererDay, ::testing::Values(QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& screen) {
                             // Google Test allows letters, digits and underscores in these names,
                             // so the two numbers are joined by an x, as in 1366x768.
                             return std::to_string(screen.param.width()) + "x" + std::to_string(screen.param.height());
                         });

} // namespace
} // namespace e2e
