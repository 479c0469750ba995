// The group lists on a real desktop by the keyboard alone: a group with a guest-room need made from
// the current list, found in the register and opened there in the read-only view with its need,
// and the history list shown while no group has been invoiced.
#include "tests/e2e/SiteSteps.h"

namespace e2e::group_lists {
namespace {

const QString kRegister = QStringLiteral("Group Register");
const QString kHistory = QStringLiteral("Group History (Invoiced Groups)");
const QString kNeed = QStringLiteral("Guest Room Requirement");

struct Region {
    const char* locale;
    const char* today;
    const char* tomorrow;
    const char* rate; // 89.50 as typed and shown
};

class GroupLists : public SiteSteps, public ::testing::WithParamInterface<Region> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
    QString Shot(const QString& name) { return desk().Shot(QStringLiteral("group-lists-%1-%2").arg(Locale(), name)); }

    // The Space page's guest rooms, with the keyboard in their grid.
    void ToGuestRooms(const QString& group)
    {
        TurnToPage(group, QStringLiteral("Space"));
        TabTo(
            group, [](const Widget& w) { return w.Name() == QLatin1String("GuestRoomList"); },
            QStringLiteral("the guest rooms"));
    }
};

TEST_P(GroupLists, AGroupWithAGuestRoomNeedIsFoundInTheRegisterAndViewedReadOnly)
{
    AddClient();
    const QString group = AddGroup(QStringLiteral("Ames reunion"), QString::fromLatin1(GetParam().today),
                                   QString::fromLatin1(GetParam().tomorrow));
    // A guest-room need from the editor's Space page: Insert opens the dialog on the group's first day.
    ToGuestRooms(group);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNeed);
    EXPECT_EQ(desk().Field(kNeed, QStringLiteral("Date")).Text(), QString::fromLatin1(GetParam().today));
    TypeInto(kNeed, QStringLiteral("Count"), QStringLiteral("12"));
    TypeInto(kNeed, QStringLiteral("Rate"), QString::fromLatin1(GetParam().rate));
    desk().Key(QStringLiteral("Tab"));
    Shot(QStringLiteral("01-guest-room-need"));
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("GroupGuestRooms"), 1, QStringLiteral("\"Count\" = 12 AND \"Rate\" = 895000"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kNeed);
    desk().WaitForWindow(group);
    desk().WaitUntil([&] { return NamedGrid(group, QStringLiteral("GuestRoomList")).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the need in the guest rooms"));
    Shot(QStringLiteral("02-space"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(group);
    desk().WaitForWindow(kGroupList);
    desk().WaitUntil([&] { return Grid(kGroupList).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the group in the current list"));
    Shot(QStringLiteral("03-current-list"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kGroupList);

    // The register lists the live group; F8 opens the view, which changes nothing.
    OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Group Register")});
    desk().WaitForWindow(kRegister);
    desk().WaitUntil([&] { return Grid(kRegister).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the group in the register"));
    Shot(QStringLiteral("04-register"));
    desk().Key(QStringLiteral("F8"));
    const QString view = WaitForGroupWindow(QStringLiteral("the group's view"));
    EXPECT_EQ(desk().Field(view, QStringLiteral("Group Name")).Text(), QStringLiteral("Ames reunion"));
    EXPECT_TRUE(desk().Field(view, QStringLiteral("Group Name")).data.value("readOnly").toBool());
    // The need opens from the view's guest rooms by F8, read-only too.
    ToGuestRooms(view);
    desk().Key(QStringLiteral("F8"));
    desk().WaitForWindow(kNeed);
    EXPECT_EQ(desk().Field(kNeed, QStringLiteral("Count")).Text(), QStringLiteral("12"));
    EXPECT_TRUE(desk().Field(kNeed, QStringLiteral("Count")).data.value("readOnly").toBool());
    Shot(QStringLiteral("05-need-read-only"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kNeed);
    desk().WaitForWindow(view);
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(view);
    desk().WaitForWindow(kRegister);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kRegister);

    // Nothing invoiced yet: the history list is empty, and closes as the others do.
    OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Historical Group List")});
    desk().WaitForWindow(kHistory);
    // An empty list offers nothing to open or print.
    for (const char* tool : {"Properties", "Print"})
        desk().WaitForWidget(
            kHistory,
            [&](const Widget& w) {
                return w.Class() == QLatin1String("QToolButton") && w.Text() == QLatin1String(tool) && !w.Enabled();
            },
            QStringLiteral("%1 disabled in the empty history").arg(QLatin1String(tool)));
    Shot(QStringLiteral("06-history"));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kHistory);
}

INSTANTIATE_TEST_SUITE_P(Regions, GroupLists,
                         ::testing::Values(Region{"en_US.UTF-8", "3/1/2027", "3/2/2027", "89.50"},
                                           Region{"de_DE.UTF-8", "01.03.2027", "02.03.2027", "89,50"}),
                         [](const ::testing::TestParamInfo<Region>& region) {
                             return std::string(region.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace e2e::group_lists
