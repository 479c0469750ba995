// A group made from the current group list on a real desktop: its client picked, its name and days
// typed, saved, found again in the list, opened and closed.
#include "tests/e2e/Road.h"

namespace e2e {
namespace group_road {
namespace {

const QString kClientList = QStringLiteral("Customer List");
const QString kNewClient = QStringLiteral("New Customer");
const QString kClient = QStringLiteral("Customer #1001, Ames & Co");
const QString kGroups = QStringLiteral("Groups");
const QString kNewGroup = QStringLiteral("New Group");

struct Workstation {
    const char* locale;
    const char* inOn;  // 5 March 2027, as the locale writes it
    const char* outOn; // 7 March 2027
    const char* perGuest;
    const char* expectedTotal;
};

class GroupEditorRoad : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
};

TEST_P(GroupEditorRoad, AGroupIsMadeSavedFoundAgainAndClosed)
{
    const Workstation& at = GetParam();
    Open(QStringLiteral("Clients"), {kClientList});
    Tool(kClientList, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewClient);
    desk().Fill(kNewClient, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().Fill(kNewClient, QStringLiteral("Number"), QStringLiteral("1001"));
    desk().Fill(kNewClient, QStringLiteral("Primary Contact"), QStringLiteral("Dana Ames"));
    Tool(kNewClient, QStringLiteral("Save"));
    desk().WaitForWindow(kClient);
    Tool(kClient, QStringLiteral("Close"));
    desk().WaitWindowGone(kClient);
    Tool(kClientList, QStringLiteral("Close"));
    desk().WaitWindowGone(kClientList);

    Open(QStringLiteral("Groups"), {QStringLiteral("Current Group List")});
    desk().WaitForWindow(kGroups);
    Tool(kGroups, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewGroup);
    desk().Choose(kNewGroup, QStringLiteral("Client"), QStringLiteral("Ames & Co"));
    desk().WaitUntil(
        [&] { return desk().Field(kNewGroup, QStringLiteral("Contact")).Text() == QLatin1String("Dana Ames"); },
        QStringLiteral("the client's contact on the group"));
    desk().Fill(kNewGroup, QStringLiteral("Group Name"), QStringLiteral("Ames reunion"));
    desk().Fill(kNewGroup, QStringLiteral("In On"), QString::fromLatin1(at.inOn));
    desk().Fill(kNewGroup, QStringLiteral("Out On"), QString::fromLatin1(at.outOn));
    desk().Fill(kNewGroup, QStringLiteral("Expected Guests"), QStringLiteral("120"));
    desk().Fill(kNewGroup, QStringLiteral("Expected Sales/Guest"), QString::fromLatin1(at.perGuest));
    desk().Key(QStringLiteral("Tab"));
    desk().WaitUntil(
        [&] {
            return desk().Field(kNewGroup, QStringLiteral("Total Expected Sales")).Text() ==
                   QString::fromLatin1(at.expectedTotal);
        },
        QStringLiteral("the expected sales of 120 guests"));
    desk().Shot(QStringLiteral("group-editor-") + Locale());
    Tool(kNewGroup, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("GroupHeaders"), 1,
                QStringLiteral("\"Group Name\" = 'Ames reunion' AND \"Customer Number\" = 1001 AND "
                               "\"Total Expected Guests\" = 120"));
    const QString editor = Active().Title();
    EXPECT_TRUE(editor.startsWith(QStringLiteral("Group #"))) << editor.toStdString();
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);

    // Found in the list and opened from it as saved.
    desk().WaitForWindow(kGroups);
    Tool(kGroups, QStringLiteral("Refresh"));
    desk().WaitUntil([&] { return Grid(kGroups).data.value("rows").toInt() >= 2; },
                     QStringLiteral("the group in the group list"));
    desk().Click(Cell(kGroups, 1, 1).center());
    Tool(kGroups, QStringLiteral("Properties"));
    desk().WaitForWindow(editor);
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Group Name")).Text(), QStringLiteral("Ames reunion"));
    EXPECT_EQ(desk().Field(editor, QStringLiteral("In On")).Text(), QString::fromLatin1(at.inOn));
    EXPECT_EQ(desk().Field(editor, QStringLiteral("Total Expected Sales")).Text(),
              QString::fromLatin1(at.expectedTotal));
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);
    Tool(kGroups, QStringLiteral("Close"));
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
