// A group made from the current group list on a real desktop by the keyboard alone: its client
// picked, its name and days typed, saved, found again in the list, opened and closed.
#include "tests/e2e/SiteSteps.h"

namespace e2e {
namespace group_road {
namespace {

const QString kGroups = QStringLiteral("Groups");
const QString kNewGroup = QStringLiteral("New Group");

struct Workstation {
    const char* locale;
    const char* inOn;  // 5 March 2027, as the locale writes it
    const char* outOn; // 7 March 2027
    const char* perGuest;
    const char* expectedTotal;
};

class GroupEditorRoad : public SiteSteps, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
};

TEST_P(GroupEditorRoad, AGroupIsMadeSavedFoundAgainAndClosed)
{
    const Workstation& at = GetParam();
    AddClient();

    OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Current Group List")});
    desk().WaitForWindow(kGroups);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(kNewGroup);
    // The client picked by typing its name in the selector, as a desktop list does.
    TabToField(kNewGroup, QStringLiteral("Client"));
    desk().Type(QStringLiteral("Ames"));
    desk().WaitUntil(
        [&] { return desk().Field(kNewGroup, QStringLiteral("Contact")).Text() == QLatin1String("Dana Ames"); },
        QStringLiteral("the client's contact on the group"));
    TypeInto(kNewGroup, QStringLiteral("Group Name"), QStringLiteral("Ames reunion"));
    TypeInto(kNewGroup, QStringLiteral("In On"), QString::fromLatin1(at.inOn));
    TypeInto(kNewGroup, QStringLiteral("Out On"), QString::fromLatin1(at.outOn));
    TypeInto(kNewGroup, QStringLiteral("Expected Guests"), QStringLiteral("120"));
    TypeInto(kNewGroup, QStringLiteral("Expected Sales/Guest"), QString::fromLatin1(at.perGuest));
    desk().Key(QStringLiteral("Tab"));
    desk().WaitUntil(
        [&] {
            return desk().Field(kNewGroup, QStringLiteral("Total Expected Sales")).Text() ==
                   QString::fromLatin1(at.expectedTotal);
        },
        QStringLiteral("the expected sales of 120 guests"));
    desk().Shot(QStringLiteral("group-editor-") + Locale());
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("GroupHeaders"), 1,
                QStringLiteral("\"Group Name\" = 'Ames reunion' AND \"Customer Number\" = 1001 AND "
                               "\"Total Expected Guests\" = 120"));
    const QString editor = Active().Title();
    EXPECT_TRUE(editor.startsWith(QStringLiteral("Group #"))) << editor.toStdString();
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(editor);

    // Found in the list, which follows the save, and opened from it as saved by F8.
    desk().WaitForWindow(kGroups);
    desk().WaitUntil([&] { return Grid(kGroups).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the group in the group list"));
    desk().Key(QStringLiteral("F8"));
    desk().WaitForWindow(editor);
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Group Name")).Text(), QStringLiteral("Ames reunion"));
    EXPECT_EQ(desk().Field(editor, QStringLiteral("In On")).Text(), QString::fromLatin1(at.inOn));
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Total Expected Sales")).Text(),
              QString::fromLatin1(at.expectedTotal));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(editor);
    desk().WaitForWindow(kGroups);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kGroups);
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, GroupEditorRoad,
    ::testing::Values(Workstation{"en_US.UTF-8", "3/5/2027", "3/7/2027", "45.50", "$5,460.00"},
                      Workstation{"de_DE.UTF-8", "05.03.2027", "07.03.2027", "45,50", "$5.460,00"}),
    [](const ::testing::TestParamInfo<Workstation>& at) { return std::string(at.param.locale).substr(0, 5); });

} // namespace
} // namespace group_road
} // namespace e2e
