/*
 * Turns a user's steps into clicks and keystrokes on the desktop and reads back what the windows
 * report about their widgets as JSON. The common pattern is to wait until a widget, menu item,
 * grid cell or database row shows up, then act on it, since the program under test answers in its
 * own time. Keyboard steps read the focus or the active item before and after a key, so that the
 * next key is not sent on an old reading. Larger steps are built from smaller ones: printing
 * presses a button, types into a field and then polls the file, and cells are looked up through
 * their grid.
 */
#include "tests/e2e/Road.h"

#include "tests/support/PdfText.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace e2e {

void Road::Open(const QString& panelButton, const QStringList& menuItems)
{
    const Window panel = ControlPanel();
    std::optional<Widget> button;
    desk().WaitUntil(
        [&] {
            // The widgets are listed afresh on each poll, so a button that is disabled at first is
            // picked up once it becomes enabled.
            for (const Widget& w : desk().Widgets(panel))
                if (w.Class() == QLatin1String("QToolButton") && w.Text() == panelButton && w.Enabled()) {
                    button = w;
                    return true;
                }
            return false;
        },
        QStringLiteral("the control panel's button \"%1\"").arg(panelButton));
    // The dereference relies on WaitUntil coming back only after the lambda has returned true and
    // so filled the optional.
    desk().Click(*button);
    if (!menuItems.isEmpty())
        desk().MenuPath(menuItems);
}

namespace {

// "Alt+G" as xdotool names it.
QString XKeys(const QString& portable)
{
    // Single characters and the three modifiers are lowered, and longer key names keep their case:
    // "Alt+G" becomes "alt+g", while "Alt+F4" becomes "alt+F4".
    QStringList parts = portable.split(QLatin1Char('+'));
    for (QString& part : parts)
        part = part.size() == 1 || part == QLatin1String("Alt") || part == QLatin1String("Ctrl") ||
                       part == QLatin1String("Shift")
                   ? part.toLower()
                   : part;
    return parts.join(QLatin1Char('+'));
}

// The open menu that lists the item, and which of its items is active ("" for none).
struct OpenMenu {
    bool found = false;
    QString active;
};

// Looks through the popup windows for the first menu with an action of exactly this text. With no
// such menu the result has found false and an empty active text.
OpenMenu MenuListing(Desktop& desk, const QString& item)
{
    for (const Window& w : desk.Windows())
        if (w.data.value("popup").toBool())
            for (const Widget& menu : desk.Widgets(w)) {
                // Made anew for each menu, so the active text comes from the same menu as the item
                // and not from a parent menu that is open too.
                OpenMenu open;
                for (const QJsonValue& value : menu.data.value("actions").toArray()) {
                    const QJsonObject action = value.toObject();
                    // The loop goes on after a match because the active action may stand before or
                    // after the wanted one in the list.
                    open.found = open.found || action.value("text").toString() == item;
                    if (action.value("active").toBool())
                        open.active = action.value("text").toString();
                }
                if (open.found)
                    return open;
            }
    return {};
}

} // namespace

void Road::OpenByKeys(const QString& panelButton, const QStringList& menuItems)
{
    const Window panel = ControlPanel();
    desk().WaitForWindow(panel.Title());
    const Widget button = desk().WaitForWidget(
        panel.Title(),
        [&](const Widget& w) {
            return w.Class() == QLatin1String("QToolButton") && w.Text() == panelButton && w.Enabled() &&
                   w.data.contains("mnemonic");
        },
        QStringLiteral("the control panel's button \"%1\" with its Alt key").arg(panelButton));
    // Key() is given no window, so the panel has to be up before its Alt key is sent.
    desk().Key(XKeys(button.data.value("mnemonic").toString()));
    for (qsizetype i = 0; i < menuItems.size(); ++i) {
        const QString& item = menuItems.at(i);
        // A submenu is listed only some time after the key that opens it, so each level is waited
        // for before its active item is read.
        desk().WaitUntil([&] { return MenuListing(desk(), item).found; },
                         QStringLiteral("the menu listing \"%1\"").arg(item));
        // An item that is already active needs no Down. With the first item active and the third
        // wanted, two are sent.
        for (int step = 0; MenuListing(desk(), item).active != item; ++step) {
            ASSERT_LT(step, 40) << "Down never reached " << item.toStdString();
            const QString before = MenuListing(desk(), item).active;
            desk().Key(QStringLiteral("Down"));
            // Waits for the active item to change before the loop reads it again; otherwise a slow
            // menu would get a second Down and could step past the item.
            desk().WaitUntil([&] { return MenuListing(desk(), item).active != before; },
                             QStringLiteral("Down to move in the menu of \"%1\"").arg(item));
        }
        // For two items the first gets Right, which opens its submenu, and the second gets Return.
        // A single item gets Return at once.
        desk().Key(i + 1 < menuItems.size() ? QStringLiteral("Right") : QStringLiteral("Return"));
    }
}

void Road::TabTo(const QString& windowTitle, const std::function<bool(const Widget&)>& match, const QString& what)
{
    desk().WaitForWindow(windowTitle);
    // Where the keyboard is: the focused control, and in a grid its cell.
    const auto where = [&] {
        // Row and column are needed beside the rectangle because Tab can move between cells of one
        // grid while the focused control stays the same. No focus gives an empty object, which
        // also differs from a focused control.
        const auto focus = desk().Focused();
        return focus ? QJsonObject{{"rect", focus->data.value("rect")},
                                   {"row", focus->data.value("activeRow")},
                                   {"col", focus->data.value("activeCol")}}
                     : QJsonObject{};
    };
    const auto there = [&] {
        const auto focus = desk().Focused();
        return focus && match(*focus);
    };
    // The match is tested before the first Tab, so a control that already has the focus gets no
    // key.
    for (int step = 0; !there(); ++step) {
        // At most 80 Tabs are sent, for steps 0 to 79. ASSERT_LT leaves the function by a plain
        // return, so the method has to stay void.
        ASSERT_LT(step, 80) << "Tab never reached " << what.toStdString() << " in " << windowTitle.toStdString();
        const QJsonObject before = where();
        desk().Key(QStringLiteral("Tab"));
        desk().WaitUntil([&] { return where() != before; },
                         QStringLiteral("Tab to move the keyboard in \"%1\"").arg(windowTitle));
    }
}

void Road::TabToField(const QString& windowTitle, const QString& label, int nth)
{
    const QRect field = desk().Field(windowTitle, label, nth).Rect();
    // Overlap is enough, so a focused control that covers just part of the field's rectangle also
    // counts. The rectangle is read once, before the first Tab.
    TabTo(
        windowTitle, [&](const Widget& focus) { return focus.Rect().intersects(field); },
        QStringLiteral("\"%1\"").arg(label));
}

void Road::Press(const QString& windowTitle, const QString& button)
{
    const Widget pressed = desk().WaitForWidget(
        windowTitle, [&](const Widget& w) { return w.Text() == button && w.Enabled() && w.data.contains("mnemonic"); },
        QStringLiteral("the enabled button \"%1\" with its Alt key").arg(button));
    desk().Key(XKeys(pressed.data.value("mnemonic").toString()));
}

void Road::TypeInto(const QString& windowTitle, const QString& label, const QString& text, int nth)
{
    TabToField(windowTitle, label, nth);
    // End puts the cursor behind the text and shift+Home selects back to its start, so typing
    // replaces the old value. In an empty field nothing is selected and the text is simply typed.
    desk().Key(QStringLiteral("End shift+Home"));
    desk().Type(text);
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
            // Orders by top edge first, then by left edge. Grids at x,y of 300,10 and 10,10 and
            // 10,200 get the numbers 1, 0 and 2.
            std::sort(grids.begin(), grids.end(), [](const Widget& a, const Widget& b) {
                return a.Rect().y() != b.Rect().y() ? a.Rect().y() < b.Rect().y() : a.Rect().x() < b.Rect().x();
            });
            // Too few grids means keep waiting, as the window may still be building them; nth
            // counts from 0.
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
            // The grid is fetched again on each poll, so a cell that appears late, or moves, is
            // found where it is now.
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
    // The count must match exactly, so extra rows keep the wait going just as missing ones do.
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
            // Works like Cell, but picks the grid by object name, so the result does not depend on
            // where the grid stands among others.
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

void Road::Reply(const QString& text, const QString& button)
{
    const Window box = MessageBox(text);
    // The box is recognised by its text, but from here on it is addressed by its title.
    desk().Click(desk().Button(box.Title(), button));
    desk().WaitWindowGone(box.Title());
}

void Road::Answer(const QString& text, const QString& key)
{
    const Window box = MessageBox(text);
    // The key goes to no named window, so the box must already be up, which MessageBox has waited
    // for.
    desk().Key(key);
    desk().WaitWindowGone(box.Title());
}

Window Road::MessageBox(const QString& text)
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
    // The tabs are read once, and the method returns right after the click without waiting for the
    // page to show.
    for (const QJsonValue& value : bar.data.value("tabs").toArray()) {
        const QJsonObject t = value.toObject();
        if (t.value("text").toString() == tab) {
            const QJsonObject r = t.value("rect").toObject();
            desk().Click(QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("w").toInt(), r.value("h").toInt()));
            return;
        }
    }
    // Records a failure without leaving the test, so the steps after it still run.
    ADD_FAILURE() << "no page " << tab.toStdString() << " in " << windowTitle.toStdString();
}

void Road::TurnToPage(const QString& windowTitle, const QString& tab)
{
    const auto current = [&] {
        const Widget bar = desk().WaitForWidget(
            windowTitle, [](const Widget& w) { return w.Class() == QLatin1String("QTabBar"); },
            QStringLiteral("the pages"));
        // The bar gives the current page as an index into its tabs; the text at that index is what
        // gets compared.
        const int index = bar.data.value("current").toInt();
        return bar.data.value("tabs").toArray().at(index).toObject().value("text").toString();
    };
    for (int step = 0; current() != tab; ++step) {
        ASSERT_LT(step, 12) << "F7 never reached the page " << tab.toStdString();
        const QString before = current();
        desk().Key(QStringLiteral("F7"));
        // Without this wait a slow page turn would draw another F7 and could skip the wanted page.
        desk().WaitUntil([&] { return current() != before; }, QStringLiteral("F7 to turn the page"));
    }
}

QString Road::PrintReportToPdf(const QString& fileName)
{
    Press(QStringLiteral("Report"), QStringLiteral("Print"));
    const QString dialog = QStringLiteral("Print");
    desk().WaitForWindow(dialog);
    const QString pdf = QDir(desk().Home()).filePath(fileName);
    TypeInto(dialog, QStringLiteral("Output file"), pdf);
    desk().Key(QStringLiteral("Return"));
    desk().WaitWindowGone(dialog);
    QString text;
    // The dialog can close before the file is complete, so the PDF is read again until it yields
    // text. Give each print in a test its own file name, since text from an earlier print could
    // end the wait too soon.
    desk().WaitUntil(
        [&] {
            text = vtest::PdfText(pdf);
            return !text.isEmpty();
        },
        QStringLiteral("the report printed to %1").arg(pdf));
    return text;
}

} // namespace e2e
