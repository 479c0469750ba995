#include "tests/e2e/Road.h"

#include <QJsonArray>

#include <algorithm>

namespace e2e {

void Road::Open(const QString& panelButton, const QStringList& menuItems)
{
    const Window panel = ControlPanel();
    std::optional<Widget> button;
    desk().WaitUntil(
        [&] {
            for (const Widget& w : desk().Widgets(panel))
                if (w.Class() == QLatin1String("QToolButton") && w.Text() == panelButton && w.Enabled()) {
                    button = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("the control panel's button \"%1\"").arg(panelButton));
    desk().Click(*button);
    if (!menuItems.isEmpty())
        desk().MenuPath(menuItems);
}

void Road::Tool(const QString& windowTitle, const QString& button)
{
    desk().WaitForWindow(windowTitle);
    desk().Click(desk().WaitForWidget(
        windowTitle,
        [&](const Widget& w) { return w.Class() == QLatin1String("QToolButton") && w.Text() == button && w.Enabled(); },
        QStringLiteral("the enabled tool \"%1\"").arg(button)));
}

Widget Road::Grid(const QString& windowTitle, int nth)
{
    std::optional<Widget> grid;
    desk().WaitUntil(
        [&] {
            const auto window = desk().FindWindow(windowTitle);
            if (!window)
                return false;
            QList<Widget> grids;
            for (const Widget& w : desk().Widgets(*window))
                if (w.data.contains("cells"))
                    grids.append(w);
            std::sort(grids.begin(), grids.end(), [](const Widget& a, const Widget& b) {
                return a.Rect().y() != b.Rect().y() ? a.Rect().y() < b.Rect().y() : a.Rect().x() < b.Rect().x();
            });
            if (grids.size() <= nth)
                return false;
            grid = grids.at(nth);
            return true;
        },
        QStringLiteral("grid %1 of \"%2\"").arg(nth).arg(windowTitle));
    return *grid;
}

QRect Road::Cell(const QString& windowTitle, int row, int col, int gridIndex)
{
    std::optional<QRect> rect;
    desk().WaitUntil(
        [&] {
            for (const QJsonValue& cell : Grid(windowTitle, gridIndex).data.value("cells").toArray()) {
                const QJsonObject c = cell.toObject();
                if (c.value("row").toInt() == row && c.value("col").toInt() == col) {
                    const QJsonObject r = c.value("rect").toObject();
                    rect =
                        QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
                    return true;
                }
            }
            return false;
        },
        QStringLiteral("cell %1,%2 of \"%3\"").arg(row).arg(col).arg(windowTitle));
    return *rect;
}

void Road::WaitForRows(const QString& table, int rows, const QString& where)
{
    const Site site = SiteDatabase();
    desk().WaitUntil([&] { return site.Count(table, where) == rows; },
                     QStringLiteral("%1 row(s) in %2%3")
                         .arg(rows)
                         .arg(table, where.isEmpty() ? QString() : QStringLiteral(" where ") + where));
}

Window Road::Active()
{
    std::optional<Window> active;
    desk().WaitUntil(
        [&] {
            for (const Window& w : desk().Windows())
                if (w.Active() && !w.data.value("popup").toBool()) {
                    active = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("an active window"));
    return *active;
}

QRect Road::NamedCell(const QString& windowTitle, const QString& name, int row, int col)
{
    std::optional<QRect> rect;
    desk().WaitUntil(
        [&] {
            for (const QJsonValue& cell : NamedGrid(windowTitle, name).data.value("cells").toArray()) {
                const QJsonObject c = cell.toObject();
                if (c.value("row").toInt() == row && c.value("col").toInt() == col) {
                    const QJsonObject r = c.value("rect").toObject();
                    rect =
                        QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt());
                    return true;
                }
            }
            return false;
        },
        QStringLiteral("cell %1,%2 of %3").arg(row).arg(col).arg(name));
    return *rect;
}

Window Road::WaitForBox(const QString& text)
{
    std::optional<Window> box;
    desk().WaitUntil(
        [&] {
            // The box itself: a modal window's children, and so its boxes, are listed with it too.
            for (const Window& w : desk().Windows())
                if (w.data.value("modal").toBool() && w.Class() == QLatin1String("QMessageBox"))
                    for (const Widget& widget : desk().Widgets(w))
                        if (widget.Text().contains(text)) {
                            box = w;
                            return true;
                        }
            return false;
        },
        QStringLiteral("a message box saying \"%1\"").arg(text));
    return *box;
}

void Road::Reply(const QString& text, const QString& button)
{
    const Window box = WaitForBox(text);
    desk().Click(desk().Button(box.Title(), button));
    desk().WaitWindowGone(box.Title());
}

void Road::Answer(const QString& text, const QString& key)
{
    const Window box = WaitForBox(text);
    desk().WaitForWindow(box.Title());
    desk().Key(key);
    desk().WaitWindowGone(box.Title());
}

Widget Road::NamedGrid(const QString& windowTitle, const QString& name)
{
    return desk().WaitForWidget(
        windowTitle, [&](const Widget& w) { return w.Name() == name && w.data.contains("cells"); },
        QStringLiteral("the grid %1").arg(name));
}

void Road::Page(const QString& windowTitle, const QString& tab)
{
    const Widget bar = desk().WaitForWidget(
        windowTitle, [](const Widget& w) { return w.Class() == QLatin1String("QTabBar"); },
        QStringLiteral("the pages"));
    for (const QJsonValue& value : bar.data.value("tabs").toArray()) {
        const QJsonObject t = value.toObject();
        if (t.value("text").toString() == tab) {
            const QJsonObject r = t.value("rect").toObject();
            desk().Click(QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt()));
            return;
        }
    }
    ADD_FAILURE() << "no page " << tab.toStdString() << " in " << windowTitle.toStdString();
}

void Road::AddDinnerOrder(const QString& today, const char* const (&times)[4])
{
    const QString taxes = QStringLiteral("Tax & Gratuity Definitions");
    const QString tax = QStringLiteral("Tax & Gratuity Definition");
    Open(QStringLiteral("Configuration"), {QStringLiteral("Sales Taxes & Gratuities")});
    Tool(taxes, QStringLiteral("Insert/New"));
    desk().WaitForWindow(tax);
    desk().Fill(tax, QStringLiteral("Effective Date"), today);
    desk().Fill(tax, QStringLiteral("Site Wide Gratuity Rate"), QStringLiteral("15"));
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
    const QString saved = QStringLiteral("Customer #1001, Ames & Co");
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
    Tool(clients, QStringLiteral("Close"));
    desk().WaitWindowGone(clients);

    const QString rooms = QStringLiteral("Room List");
    const QString room = QStringLiteral("New Room");
    Open(QStringLiteral("Configuration"), {QStringLiteral("Rooms and Facilities"), rooms});
    Tool(rooms, QStringLiteral("Insert/New"));
    desk().WaitForWindow(room);
    desk().Fill(room, QStringLiteral("Short Name"), QStringLiteral("Ballroom"));
    desk().Fill(room, QStringLiteral("Name"), QStringLiteral("Grand Ballroom"));
    Tool(room, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("RoomList"), 1);
    const QString savedRoom = QStringLiteral("Room Ballroom - Grand Ballroom");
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
    desk().Fill(order, QStringLiteral("Function Name"), QStringLiteral("Ames dinner"));
    desk().Fill(order, QStringLiteral("Function Date"), today);
    desk().Choose(order, QStringLiteral("Room"), QStringLiteral("Ballroom"));
    desk().Fill(order, QStringLiteral("Total"), QStringLiteral("20"));
    // The room is booked for the dinner's times.
    const char* const labels[] = {"In At", "Start", "End", "Out At"};
    for (int time = 0; time < 4; ++time)
        desk().Fill(order, QString::fromLatin1(labels[time]), QString::fromLatin1(times[time]));
    desk().Key(QStringLiteral("Tab"));
    Tool(order, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Expected Guest Total\" = 20"));
    desk().WaitUntil([&] { return Active().Title().startsWith(QStringLiteral("Order #")); },
                     QStringLiteral("the saved order's editor"));
}

} // namespace e2e
