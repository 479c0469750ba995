// The ways a user moves and chooses in the editors without thinking about them: a drop-down chosen
// by the keyboard, Tab through a whole editor, the toolbar's Insert pressed with the mouse while a
// list has the focus.
#include "tests/e2e/Road.h"

#include <QSet>

namespace e2e {
namespace {

const QString kCustomerList = QStringLiteral("Customer List");
const QString kCustomer = QStringLiteral("New Customer");
const QString kSavedCustomer = QStringLiteral("Customer #1001, Ames & Co");

class InputPaths : public Road {
protected:
    // A client saved and left open in its editor.
    void OpenSavedClient()
    {
        Open(QStringLiteral("Clients"), {QStringLiteral("Customer List")});
        Tool(kCustomerList, QStringLiteral("Insert/New"));
        desk().WaitForWindow(kCustomer);
        desk().Fill(kCustomer, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
        desk().Fill(kCustomer, QStringLiteral("Number"), QStringLiteral("1001"));
        Tool(kCustomer, QStringLiteral("Save"));
        desk().WaitForWindow(kSavedCustomer);
        WaitForRows(QStringLiteral("ClientList"), 1);
    }
    static QString Describe(const Widget& w) { return w.Class() + u'/' + (w.Label().isEmpty() ? w.Name() : w.Label()); }
};

TEST_F(InputPaths, ADropDownChosenByTheKeyboardIsStoredAndClearsItsError)
{
    const QString items = QStringLiteral("Catalog List");
    const QString item = QStringLiteral("New Catalog Item");
    Open(QStringLiteral("Configuration"), {QStringLiteral("Catalog"), QStringLiteral("Catalog Item List")});
    Tool(items, QStringLiteral("Insert/New"));
    desk().WaitForWindow(item);
    desk().Fill(item, QStringLiteral("Short Name"), QStringLiteral("Canapes"));
    desk().Fill(item, QStringLiteral("Title"), QStringLiteral("Canapes, chef's choice"));
    // Into the drop-down by Tab from the field before it, then the next entry by the arrow key.
    const Widget sales = desk().Field(item, QStringLiteral("Sales Category"));
    desk().Click(desk().Field(item, QStringLiteral("Contract Category")));
    desk().Key(QStringLiteral("Escape"));
    desk().Key(QStringLiteral("Tab Tab"));
    desk().WaitUntil(
        [&] {
            const auto focus = desk().Focused();
            return focus && focus->Rect().intersects(sales.Rect());
        },
        QStringLiteral("the focus in the sales category"));
    const QString before = desk().Field(item, QStringLiteral("Sales Category")).Text();
    desk().Key(QStringLiteral("Down"));
    desk().WaitUntil([&] { return desk().Field(item, QStringLiteral("Sales Category")).Text() != before; },
                     QStringLiteral("the next sales category shown"));
    const QString shown = desk().Field(item, QStringLiteral("Sales Category")).Text();
    Tool(item, QStringLiteral("Save"));
    const QString saved = QStringLiteral("Catalog Item Canapes");
    desk().WaitForWindow(saved);
    WaitForRows(QStringLiteral("Catalog"), 1, QStringLiteral("\"Catalog Short Name\" = 'Canapes'"));
    // Shown again as chosen once the record is read back.
    Tool(saved, QStringLiteral("Close"));
    desk().WaitWindowGone(saved);
    desk().Click(Cell(items, 1, 1));
    Tool(items, QStringLiteral("Properties"));
    desk().WaitForWindow(saved);
    EXPECT_EQ(desk().Field(saved, QStringLiteral("Sales Category")).Text(), shown);
}

TEST_F(InputPaths, TabWalksTheClientEditorInItsLayoutAndLeavesEveryGrid)
{
    OpenSavedClient();
    desk().Click(desk().Field(kSavedCustomer, QStringLiteral("Company Name")));
    // Where the keyboard is: the focused control, and in a grid its cell.
    const auto place = [&](const Widget& w) {
        return Describe(w) + (w.data.contains("activeCol") ? QStringLiteral("[%1,%2]")
                                                                 .arg(w.data.value("activeRow").toInt())
                                                                 .arg(w.data.value("activeCol").toInt())
                                                           : QString());
    };
    std::optional<Widget> focus = desk().Focused();
    ASSERT_TRUE(focus);
    const QString start = Describe(*focus);
    QStringList walk{place(*focus)};
    QStringList controls{start};
    for (int step = 0; step < 80 && (controls.size() == 1 || controls.back() != start); ++step) {
        desk().Key(QStringLiteral("Tab"));
        desk().WaitUntil(
            [&] {
                focus = desk().Focused();
                return focus && place(*focus) != walk.back();
            },
            QStringLiteral("Tab to move on from %1").arg(walk.back()));
        walk << place(*focus);
        if (Describe(*focus) != controls.back())
            controls << Describe(*focus);
    }
    const QString path = controls.join(QStringLiteral(" > "));
    // Round the whole page and back, each control once: no grid kept the keyboard.
    EXPECT_EQ(controls.back(), start) << path.toStdString();
    EXPECT_EQ(controls.size() - 1, QSet<QString>(controls.begin(), controls.end() - 1).size()) << path.toStdString();
    // In the order the page shows them: across the top, the phones after the address, the lists
    // below them.
    const QStringList order{QStringLiteral("moxEdit/Company Name"),    QStringLiteral("moxNumericEdit/Number"),
                            QStringLiteral("moxEdit/Primary Contact"), QStringLiteral("moxFormattedText/Address"),
                            QStringLiteral("moxBaseGrid/grdPhones"),   QStringLiteral("moxEdit/Salesperson")};
    qsizetype at = -1;
    for (const QString& control : order) {
        const qsizetype found = controls.indexOf(control);
        EXPECT_GT(found, at) << control.toStdString() << " in " << path.toStdString();
        at = std::max(at, found);
    }
}

TEST_F(InputPaths, TheToolbarsInsertPressedWithTheMouseAddsToTheListThatHasTheFocus)
{
    OpenSavedClient();
    const Widget phones = NamedGrid(kSavedCustomer, QStringLiteral("grdPhones"));
    desk().Click(phones.Rect().topLeft() + QPoint(40, 30));
    Tool(kSavedCustomer, QStringLiteral("Insert/New"));
    desk().WaitForWindow(QStringLiteral("Phone Number"));
    Tool(QStringLiteral("Phone Number"), QStringLiteral("Close"));
    desk().WaitWindowGone(QStringLiteral("Phone Number"));

    Page(kSavedCustomer, QStringLiteral("Contacts"));
    const Widget contacts = NamedGrid(kSavedCustomer, QStringLiteral("grdContacts"));
    desk().Click(contacts.Rect().topLeft() + QPoint(40, 30));
    Tool(kSavedCustomer, QStringLiteral("Insert/New"));
    desk().WaitForWindow(QStringLiteral("New Contact"));
}

} // namespace
} // namespace e2e
