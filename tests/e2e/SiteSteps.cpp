/*
 * Fills a new site through the program's own windows with typed keys, and carries an order on to
 * its invoice. The steps build on each other: taxes, client and room come before an order, a
 * catalog item before the line that names it, and invoicing after both. A typical step opens a
 * list, presses Insert, fills the editor, saves with ctrl+s and closes what it opened. Key and
 * Type name no window, so the waits for titles, rows and closed windows between them keep the
 * typing in the right place.
 */
#include "tests/e2e/SiteSteps.h"


#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

namespace e2e {

// The group and order steps pick this client by typing its first four letters, "Ames". AddClient
// spells the name out again in the title it waits for, so the two change together.
const QString SiteSteps::kClient = QStringLiteral("Ames & Co");
const QString SiteSteps::kGroupList = QStringLiteral("Groups");
const QString SiteSteps::kOrderList = QStringLiteral("Current Order (Contract) List");

// The row count below has no condition, so it vouches for this definition only when the table
// started empty.
void SiteSteps::AddTaxes(const QString& effective)
{
    const QString taxes = QStringLiteral("Tax & Gratuity Definitions");
    const QString tax = QStringLiteral("Tax & Gratuity Definition");
    OpenByKeys(QStringLiteral("Configuration"), {QStringLiteral("Sales Taxes & Gratuities")});
    desk().WaitForWindow(taxes);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(tax);
    TypeInto(tax, QStringLiteral("Effective Date"), effective);
    TypeInto(tax, QStringLiteral("Site Wide Gratuity Rate"), QStringLiteral("15"));
    TypeInto(tax, QStringLiteral("Standard"), QStringLiteral("5"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("TaxDefinitions"), 1);
    // The saved editor's title is taken from the active window, not spelled out here. It is read
    // before Escape, as afterwards another window is active and the wait would watch the wrong
    // one.
    const QString saved = Active().Title();
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(saved);
    desk().WaitForWindow(taxes);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(taxes);
}

void SiteSteps::AddRoom()
{
    const QString rooms = QStringLiteral("Room List");
    const QString room = QStringLiteral("New Room");
    OpenByKeys(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), rooms});
    desk().WaitForWindow(rooms);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(room);
    TypeInto(room, QStringLiteral("Short Name"), QStringLiteral("Ballroom"));
    TypeInto(room, QStringLiteral("Name"), QStringLiteral("Grand Ballroom"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("RoomList"), 1);
    // Made of the short name and name typed above. The editor was "New Room" until the save, so
    // this title shows that the editor has caught up with the stored row before Escape closes it.
    const QString saved = QStringLiteral("Room Ballroom - Grand Ballroom");
    desk().WaitForWindow(saved);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(saved);
    desk().WaitForWindow(rooms);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(rooms);
}

// The times go by position: times[0] is In At, times[1] Out At, times[2] Start and times[3] End.
// The order editor must already be open, and saving is left to the caller.
void SiteSteps::TypeOrder(const QString& order, const QString& name, const QString& day, const char* const (&times)[4])
{
    TypeInto(order, QStringLiteral("Function Name"), name);
    TypeInto(order, QStringLiteral("Function Date"), day);
    TabToField(order, QStringLiteral("Room"));
    // The start of "Ballroom", the short name AddRoom gives, so that room must exist by now.
    desk().Type(QStringLiteral("Ball"));
    TypeInto(order, QStringLiteral("Total"), QStringLiteral("20"));
    // In the order the editor tabs through them.
    const char* const labels[] = {"In At", "Out At", "Start", "End"};
    for (int time = 0; time < 4; ++time)
        TypeInto(order, QString::fromLatin1(labels[time]), QString::fromLatin1(times[time]));
    // Leaves the End field, so the caller's ctrl+s does not come while it is still being edited.
    desk().Key(QStringLiteral("Tab"));
}

void SiteSteps::AddClient()
{
    const QString clients = QStringLiteral("Customer List");
    const QString client = QStringLiteral("New Customer");
    // Holds the number and company name typed below; changing either there leaves the wait for
    // this title in vain.
    const QString saved = QStringLiteral("Customer #1001, Ames & Co");
    OpenByKeys(QStringLiteral("Clients"), {clients});
    desk().WaitForWindow(clients);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(client);
    TypeInto(client, QStringLiteral("Company Name"), kClient);
    TypeInto(client, QStringLiteral("Number"), QStringLiteral("1001"));
    TypeInto(client, QStringLiteral("Primary Contact"), QStringLiteral("Dana Ames"));
    desk().Key(QStringLiteral("ctrl+s"));
    desk().WaitForWindow(saved);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(saved);
    desk().WaitForWindow(clients);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(clients);
}

QString SiteSteps::AddGroup(const QString& name, const QString& inOn, const QString& outOn)
{
    const QString group = QStringLiteral("New Group");
    // The list stays open behind the group's editor, so a second call finds it there and skips the
    // menu.
    if (!desk().FindWindow(kGroupList))
        OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Current Group List")});
    desk().WaitForWindow(kGroupList);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(group);
    // The client picked by typing its name in the selector, as a desktop list does.
    TabToField(group, QStringLiteral("Client"));
    desk().Type(kClient.left(4));
    // "Dana Ames" is the contact AddClient entered. Its arrival on the group shows that the four
    // typed letters picked the client, before the keys move on to other fields.
    desk().WaitUntil(
        [&] { return desk().Field(group, QStringLiteral("Contact")).Text() == QLatin1String("Dana Ames"); },
        QStringLiteral("the client's contact on the group"));
    TypeInto(group, QStringLiteral("Group Name"), name);
    TypeInto(group, QStringLiteral("In On"), inOn);
    TypeInto(group, QStringLiteral("Out On"), outOn);
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("GroupHeaders"), 1, QStringLiteral("\"Group Name\" = '%1'").arg(name));
    return WaitForGroupWindow(QStringLiteral("the saved group's editor"));
}

// The number after "Group #" is not known beforehand, so the prefix decides. Neither the list's
// title "Groups" nor the unsaved "New Group" matches it. The title returned is the one that passed
// the test, not a later reading.
QString SiteSteps::WaitForGroupWindow(const QString& what)
{
    QString title;
    desk().WaitUntil(
        [&] {
            title = Active().Title();
            return title.startsWith(QStringLiteral("Group #"));
        },
        what);
    return title;
}

// Needs the client and the room in place, as both are picked by their first letters.
QString SiteSteps::SaveDinnerOrder(const QString& day, const char* const (&times)[4])
{
    const QString order = QStringLiteral("New Contract");
    OpenByKeys(QStringLiteral("Contracts"), {kOrderList});
    desk().WaitForWindow(kOrderList);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(order);
    TabToField(order, QStringLiteral("Customer"));
    desk().Type(kClient.left(4));
    TypeOrder(order, QStringLiteral("Ames dinner"), day, times);
    desk().Key(QStringLiteral("ctrl+s"));
    // Finds the order by the 20 guests TypeOrder entered in Total.
    WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 20"));
    desk().WaitUntil([&] { return Active().Title().startsWith(QStringLiteral("Order #")); },
                     QStringLiteral("the saved order's editor"));
    return Active().Title();
}

// Makes neither client, room, taxes nor item itself. The second ctrl+s saves the order again now
// that it has its line, and the editor closes before the list behind it.
void SiteSteps::AddDinner(const QString& day, const char* const (&times)[4], const QString& item,
                          const QString& decimal)
{
    const QString editor = SaveDinnerOrder(day, times);
    OrderForty(editor, item, decimal);
    desk().Key(QStringLiteral("ctrl+s"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(editor);
    desk().WaitForWindow(kOrderList);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kOrderList);
}

void SiteSteps::AddDinnerOrder(const QString& day, const char* const (&times)[4])
{
    AddTaxes(day);
    AddClient();
    AddRoom();
    SaveDinnerOrder(day, times);
}

void SiteSteps::AddCanapes(const QString& decimal)
{
    const QString items = QStringLiteral("Catalog List");
    const QString item = QStringLiteral("New Catalog Item");
    OpenByKeys(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Catalog Item List")});
    desk().WaitForWindow(items);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(item);
    TypeInto(item, QStringLiteral("Short Name"), QStringLiteral("Canapes"));
    TypeInto(item, QStringLiteral("Title"), QStringLiteral("Canapes, chef's choice"));
    // With a decimal of "," this types "4,5", with "." it types "4.5".
    TypeInto(item, QStringLiteral("Unit Cost"), QStringLiteral("4") + decimal + QStringLiteral("5"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("Catalog"), 1, QStringLiteral("\"Catalog Short Name\" = 'Canapes'"));
    const QString savedItem = QStringLiteral("Catalog Item Canapes");
    desk().WaitForWindow(savedItem);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(savedItem);
    desk().WaitForWindow(items);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(items);
}

// The item's short name is both what is typed and what the stored line is looked up by. Forty at
// 12.50 make a line of 500.00.
void SiteSteps::OrderForty(const QString& editor, const QString& item, const QString& decimal)
{
    TurnToPage(editor, QStringLiteral("Details"));
    TabTo(
        editor, [](const Widget& w) { return w.Name() == QLatin1String("DetailList"); }, QStringLiteral("the lines"));
    desk().Key(QStringLiteral("Insert"));
    const QString line = QStringLiteral("Detail Form");
    desk().WaitForWindow(line);
    TypeInto(line, QStringLiteral("Item"), item);
    desk().Key(QStringLiteral("Tab"));
    TypeInto(line, QStringLiteral("Quantity"), QStringLiteral("40"));
    TypeInto(line, QStringLiteral("Unit Price"), QStringLiteral("12") + decimal + QStringLiteral("50"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("DetailLines"), 1, QStringLiteral("\"Catalog Short Name\" = '%1'").arg(item));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(line);
    // The order's editor must be back before returning, since AddDinner's next keys are meant for
    // it.
    desk().WaitForWindow(editor);
}

void SiteSteps::CheckFirstLine(const QString& window)
{
    // A window can be up before its list is filled, and Space on an empty list would check
    // nothing, so a line is awaited before tabbing there.
    desk().WaitForWidget(
        window,
        [](const Widget& w) {
            return w.Class() == QLatin1String("moxCheckList") && !w.data.value("items").toArray().isEmpty();
        },
        QStringLiteral("a line in the list"));
    TabTo(
        window, [](const Widget& w) { return w.Class() == QLatin1String("moxCheckList"); }, QStringLiteral("the list"));
    desk().Key(QStringLiteral("Home space"));
}

void SiteSteps::WaitForReport()
{
    const QString report = QStringLiteral("Report");
    desk().WaitForWindow(report);
    // An active title alone is not enough: some widget must hold the focus before a caller sends
    // the key that closes the report.
    desk().WaitUntil([&] { return Active().Title() == report && desk().Focused().has_value(); },
                     QStringLiteral("the report window to have the keyboard"));
}

void SiteSteps::IssueInvoices(const QString& window, const QString& question, const QString& closeReport)
{
    OpenByKeys(QStringLiteral("Accounting"), {window});
    desk().WaitForWindow(window);
    CheckFirstLine(window);
    desk().Shot(QStringLiteral("%1-%2-checked").arg(window, Locale()));
    Press(window, QStringLiteral("Issue Invoices"));
    Answer(question, QStringLiteral("Return"));
    // The invoice opens in the report window once it is committed.
    WaitForReport();
    WaitForRows(QStringLiteral("InvoiceRegister"), 1);
    desk().Key(closeReport);
    desk().WaitWindowGone(QStringLiteral("Report"));
    // The list is fetched anew at each try and must end up with no lines at all, so this step
    // suits a window that offers just one line to invoice.
    desk().WaitUntil(
        [&] {
            return desk()
                .WaitForWidget(
                    window, [](const Widget& w) { return w.Class() == QLatin1String("moxCheckList"); },
                    QStringLiteral("the list"))
                .data.value("items")
                .toArray()
                .isEmpty();
        },
        QStringLiteral("the invoiced line gone from the list"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(window);
}

void SiteSteps::SeeInRegister()
{
    const QString invoices = QStringLiteral("Invoice Register");
    OpenByKeys(QStringLiteral("Accounting"), {invoices});
    desk().WaitForWindow(invoices);
    desk().WaitUntil([&] { return Grid(invoices).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the invoice in the register"));
    desk().Shot(QStringLiteral("%1-%2").arg(invoices, Locale()));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(invoices);
}

// Works in two stages: the register's subtotal is held against the caller's text, then the printed
// text against the register.
void SiteSteps::ExpectInvoiceTotals(const QString& printed, const QString& subtotal)
{
    const Site site = SiteDatabase();
    const auto money = [&](const char* column) {
        // Amounts are stored in ten-thousandths: 5000000 / 10000 is 500, written "$500.00" for
        // en_US and "$500,00" for de_DE. The section call cuts an encoding such as ".UTF-8" off
        // the locale name. A missing value reads as 0 and gives a zero amount.
        const qint64 amount =
            site.Value(QStringLiteral("SELECT \"%1\" FROM InvoiceRegister").arg(QLatin1String(column))).toLongLong();
        return QStringLiteral("$") +
               QLocale(Locale().section(u'.', 0, 0)).toString(static_cast<double>(amount) / 10000.0, 'f', 2);
    };
    EXPECT_EQ(money("Amount Sub Total"), subtotal);
    // Caption and amount may stand any width of white space apart. The amount is escaped because
    // "$" and "." have meanings of their own in a pattern.
    for (const auto& [caption, column] : {std::pair{"Subtotal", "Amount Sub Total"}, {"Invoice total", "Amount Total"}})
        EXPECT_TRUE(printed.contains(QRegularExpression(QLatin1String(caption) + QStringLiteral("\\s+") +
                                                        QRegularExpression::escape(money(column)))))
            << caption << " is not " << money(column).toStdString() << ":\n"
            << printed.toStdString();
    for (const char* discount : {"Discounts", "Flat discount"})
        EXPECT_FALSE(printed.contains(QLatin1String(discount))) << printed.toStdString();
}

} // namespace e2e
