// A guest list made for an order on a real desktop: started from the order picked in its look-up
// (one workstation) or its number typed there (the other), its tables
// made by the quick list, a host with a party of three seated at one table, the list saved, found
// again in the browse, its seating chart printed to PDF; the keyboard alone once the browse is up.
#include "tests/e2e/SiteSteps.h"

namespace e2e {
namespace guest_list_road {
namespace {

const QString kBrowse = QStringLiteral("Guest Lists");
const QString kNewList = QStringLiteral("New Guest List");
const QString kQuick = QStringLiteral("Quick Table List");
const QString kNewHost = QStringLiteral("New Guest List Host");
const QString kReport = QStringLiteral("Report");

struct Workstation {
    const char* locale;
    const char* today;    // 1 March 2027, as the locale writes it
    const char* times[4]; // the client in at and out at, the room from and to
    bool picksTheOrder;   // from the look-up's list, else typed
};

class GuestListRoad : public SiteSteps, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(Locale().left(5) + u'-' + name); }

    void AddTheOrder()
    {
        AddDinnerOrder(QString::fromLatin1(GetParam().today), GetParam().times);
        const QString editor = Active().Title();
        Tool(editor, QStringLiteral("Close"));
        desk().WaitWindowGone(editor);
        Tool(kOrderList, QStringLiteral("Close"));
        desk().WaitWindowGone(kOrderList);
    }

    // The active window once its title starts so and it has the keyboard.
    QString WaitForActive(const QString& start)
    {
        desk().WaitUntil([&] { return Active().Title().startsWith(start) && desk().Focused().has_value(); },
                         QStringLiteral("%1 with the keyboard").arg(start));
        return Active().Title();
    }

    // Tabs through the active window until the focus is on the widget of that object name.
    void FocusOn(const QString& name)
    {
        TabTo(
            Active().Title(), [&](const Widget& w) { return w.Name() == name; }, name);
    }
};

TEST_P(GuestListRoad, AListIsStartedSeatedSavedFoundAndItsSeatingChartPrinted)
{
    AddTheOrder();
    const Site site = SiteDatabase();
    const QString order = site.Value(QStringLiteral("SELECT \"Order Number\" FROM OrderHeaders"));

    Open(QStringLiteral("Contracts"), {kBrowse});
    desk().WaitForWindow(kBrowse);
    FocusOn(QStringLiteral("grdGuestLists"));
    desk().Key(QStringLiteral("Insert"));
    WaitForActive(kNewList);

    // The order starts the list: its function and figures show.
    FocusOn(QStringLiteral("cbOrderNumber"));
    if (GetParam().picksTheOrder) {
        desk().Key(QStringLiteral("alt+Down"));
        desk().Key(QStringLiteral("Return"));
    } else {
        desk().Type(order);
        desk().Key(QStringLiteral("Tab"));
    }
    WaitForRows(QStringLiteral("GuestLists"), 1, QStringLiteral("\"Order Number\" = %1").arg(order));
    const QString list = WaitForActive(QStringLiteral("Guest List for Order #%1 on ").arg(order));
    desk().WaitForWidget(
        list, [](const Widget& w) { return w.Text() == QLatin1String("Ames dinner"); },
        QStringLiteral("the order's function name"));

    // Twenty expected, eight a table: the quick list offers three tables.
    desk().Key(QStringLiteral("alt+q"));
    desk().WaitForWindow(kQuick);
    EXPECT_EQ(desk().Field(kQuick, QStringLiteral("Table Count (Other)")).Text(), QStringLiteral("3"));
    Shot(QStringLiteral("01-quick-list"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kQuick);
    WaitForRows(QStringLiteral("GuestListTables"), 3);
    WaitForActive(list);

    // A host for the order's client, with a party of three.
    desk().Key(QStringLiteral("alt+h"));
    FocusOn(QStringLiteral("grdHosts0"));
    desk().Key(QStringLiteral("Insert"));
    WaitForActive(kNewHost);
    FocusOn(QStringLiteral("cbxCompanyName"));
    desk().Type(QStringLiteral("Ames"));
    desk().Key(QStringLiteral("Return"));
    WaitForRows(QStringLiteral("GuestListHosts"), 1);
    FocusOn(QStringLiteral("edtGuestCount"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QStringLiteral("3"));
    desk().Key(QStringLiteral("Tab"));
    WaitForRows(QStringLiteral("GuestListGuests"), 3);
    const QString host = Active().Title();
    Shot(QStringLiteral("02-host"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(host);
    WaitForActive(list);

    // The host's table typed for the host: the whole party sits there.
    desk().Key(QStringLiteral("alt+g"));
    FocusOn(QStringLiteral("grdGuests"));
    desk().Type(QStringLiteral("1"));
    desk().Key(QStringLiteral("Tab"));
    WaitForRows(QStringLiteral("GuestListGuests"), 3, QStringLiteral("\"Table Number\" = 1 AND \"Seat Number\" > 0"));
    Shot(QStringLiteral("03-guests"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(list);

    // Found again in the browse and opened by Return: the seating is as it was left.
    desk().WaitForWindow(kBrowse);
    FocusOn(QStringLiteral("grdGuestLists"));
    desk().Key(QStringLiteral("Return"));
    const QString again = WaitForActive(list);
    EXPECT_EQ(desk().Field(again, QStringLiteral("Order Number")).Text(), order);
    EXPECT_EQ(desk().Field(again, QStringLiteral("Assigned")).Text(), QStringLiteral("3"));
    EXPECT_EQ(desk().Field(again, QStringLiteral("Attending")).Text(), QStringLiteral("3"));
    desk().Key(QStringLiteral("F4"));
    WaitForReport();
    Shot(QStringLiteral("04-report"));
    const QString text = PrintReportToPdf(QStringLiteral("seating.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Ames dinner"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ames & Co"))) << text.toStdString();
    desk().Key(QStringLiteral("alt+c")); // the report window's Close
    desk().WaitWindowGone(kReport);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(again);
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitWindowGone(kBrowse);
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, GuestListRoad,
    ::testing::Values(Workstation{"en_US.UTF-8", "3/1/2027", {"5:00 PM", "9:30 PM", "6:00 PM", "9:00 PM"}, true},
                      Workstation{"de_DE.UTF-8", "01.03.2027", {"17:00", "21:30", "18:00", "21:00"}, false}),
    [](const ::testing::TestParamInfo<Workstation>& at) { return std::string(at.param.locale).substr(0, 5); });

} // namespace
} // namespace guest_list_road
} // namespace e2e
