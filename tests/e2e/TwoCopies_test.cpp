// Two workstations on one client: the second is told at its first key that the first holds the
// record, and the first one's typing is saved.
#include "tests/e2e/Road.h"

namespace e2e {
namespace {

const QString kList = QStringLiteral("Customer List");
const QString kEditor = QStringLiteral("Customer #1001, Ames & Co");
constexpr int kSecond = 1;

class TwoCopies : public Road {
protected:
    // The second copy's control panel, once it is up and active.
    Window SecondPanel()
    {
        std::optional<Window> panel;
        desk().WaitUntil(
            [&] {
                for (const Window& w : desk().Windows(kSecond))
                    if (w.Class() == QLatin1String("TMainControlPanelForm") && w.Active()) {
                        panel = w;
                        return true;
                    }
                return false;
            },
            QStringLiteral("the second copy's control panel"));
        return *panel;
    }
};

TEST_F(TwoCopies, TheSecondIsToldAtItsFirstKeyAndTheFirstKeepsItsTyping)
{
    Open(QStringLiteral("Clients"), {kList});
    Tool(kList, QStringLiteral("Insert/New"));
    const QString fresh = QStringLiteral("New Customer");
    desk().WaitForWindow(fresh);
    desk().Fill(fresh, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().Fill(fresh, QStringLiteral("Number"), QStringLiteral("1001"));
    Tool(fresh, QStringLiteral("Save"));
    desk().WaitForWindow(kEditor);
    WaitForRows(QStringLiteral("ClientList"), 1, QStringLiteral("\"Company Name\" = 'Ames & Co'"));
    // The first copy starts an edit, which holds the record.
    desk().Fill(kEditor, QStringLiteral("Primary Contact"), QStringLiteral("Dana Ames"));

    desk().StartProgram();
    const Window panel = SecondPanel();
    desk().Click(desk().Button(panel.Title(), QStringLiteral("Clients"), kSecond));
    desk().MenuPath({kList}, kSecond);
    desk().WaitForWindow(kList, true, kSecond);
    // The list opens on its first client; Return opens it, as a desktop list does.
    desk().Key(QStringLiteral("Return"));
    desk().WaitForWindow(kEditor, true, kSecond);
    const Widget contact = desk().Field(kEditor, QStringLiteral("Primary Contact"), 0, kSecond);
    desk().Click(contact);
    desk().Type(QStringLiteral("X"));
    std::optional<Window> told;
    desk().WaitUntil(
        [&] {
            for (const Window& w : desk().Windows(kSecond))
                if (w.data.value("modal").toBool())
                    for (const Widget& widget : desk().Widgets(w, kSecond))
                        if (widget.Text().startsWith(QLatin1String("Record locked by "))) {
                            told = w;
                            return true;
                        }
            return false;
        },
        QStringLiteral("the second copy told that the record is locked"));
    desk().Shot(QStringLiteral("two-copies-locked"));
    desk().Click(desk().Button(told->Title(), QStringLiteral("OK"), kSecond));
    EXPECT_EQ(desk().Field(kEditor, QStringLiteral("Primary Contact"), 0, kSecond).Text(), QString())
        << "the refused key is not in the field";

    // The second copy leaves; the first saves what it typed.
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(kEditor, kSecond);
    desk().Click(desk().WaitForWidget(
        kList,
        [](const Widget& w) { return w.Class() == QLatin1String("QToolButton") && w.Text() == QLatin1String("Close"); },
        QStringLiteral("the second list's Close"), kSecond));
    desk().WaitWindowGone(kList, kSecond);
    desk().Click(desk().Field(kEditor, QStringLiteral("Company Name")));
    Tool(kEditor, QStringLiteral("Save"));
    WaitForRows(QStringLiteral("ClientList"), 1, QStringLiteral("\"Primary Contact\" = 'Dana Ames'"));
}

} // namespace
} // namespace e2e
