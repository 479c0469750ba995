/*
 * Drives the client and group editors by key presses, waiting for a window title, a field or a
 * stored row where the next step depends on it. AddClient has to come first, since AddGroup picks
 * that client by name and waits for its contact to show. AddGroup returns the title of the saved
 * editor, by which a caller finds the window it leaves open.
 */
#include "tests/e2e/GroupSteps.h"

namespace e2e {

const QString GroupSteps::kClient = QStringLiteral("Ames & Co");
const QString GroupSteps::kGroupList = QStringLiteral("Groups");

void GroupSteps::AddClient()
{
    const QString clients = QStringLiteral("Customer List");
    const QString client = QStringLiteral("New Customer");
    // The title after saving carries the number and company typed below, so a change to either
    // belongs here too.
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

QString GroupSteps::AddGroup(const QString& name, const QString& inOn, const QString& outOn)
{
    const QString group = QStringLiteral("New Group");
    // A list still open from an earlier group is used as it is.
    if (!desk().FindWindow(kGroupList))
        OpenByKeys(QStringLiteral("Groups"), {QStringLiteral("Current Group List")});
    desk().WaitForWindow(kGroupList);
    desk().Key(QStringLiteral("Insert"));
    desk().WaitForWindow(group);
    // The client picked by typing its name in the selector, as a desktop list does.
    TabToField(group, QStringLiteral("Client"));
    desk().Type(kClient.left(4));
    desk().WaitUntil(
        [&] { return desk().Field(group, QStringLiteral("Contact")).Text() == QLatin1String("Dana Ames"); },
        QStringLiteral("the client's contact on the group"));
    TypeInto(group, QStringLiteral("Group Name"), name);
    TypeInto(group, QStringLiteral("In On"), inOn);
    TypeInto(group, QStringLiteral("Out On"), outOn);
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+s"));
    // The name goes into the condition between single quotes as it stands, so it must hold none
    // itself.
    WaitForRows(QStringLiteral("GroupHeaders"), 1, QStringLiteral("\"Group Name\" = '%1'").arg(name));
    std::optional<Window> saved;
    // The group's number is not known beforehand, so the title is matched by its start and the
    // window kept.
    desk().WaitUntil(
        [&] {
            saved = Active();
            return saved->Title().startsWith(QStringLiteral("Group #"));
        },
        QStringLiteral("the saved group's editor"));
    return saved->Title();
}

} // namespace e2e
