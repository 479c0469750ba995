// Closing an editor through the window manager right after typing, as a user does with Alt+F4 or
// the title bar's close box: the question comes before anything typed is kept or lost.
#include "tests/e2e/Road.h"

namespace e2e {
namespace {

const QString kCustomers = QStringLiteral("Customer List");
const QString kNewCustomer = QStringLiteral("New Customer");
const QString kQuestion = QStringLiteral("Confirm");

struct Answer {
    const char* button;
    int rowsAfter;    // clients stored once answered
    bool editorStays; // with the typing kept
};

class EditorClosing : public Road, public ::testing::WithParamInterface<Answer> {};

TEST_P(EditorClosing, AltF4RightAfterTypingAsksAndTheAnswerSavesDropsOrStays)
{
    Open(QStringLiteral("Clients"), {QStringLiteral("Customer List")});
    Tool(kCustomers, QStringLiteral("Insert/New"));
    desk().WaitForWindow(kNewCustomer);
    desk().Fill(kNewCustomer, QStringLiteral("Number"), QStringLiteral("1001"));
    // The focus stays in the field just typed: only the close can write what it holds.
    desk().Fill(kNewCustomer, QStringLiteral("Company Name"), QStringLiteral("Ames & Co"));
    desk().Key(QStringLiteral("alt+F4"));
    desk().WaitForWindow(kQuestion);
    desk().WaitForWidget(
        kQuestion, [](const Widget& w) { return w.Text() == QLatin1String("Save the changes to New Customer?"); },
        QStringLiteral("the question naming the editor"));
    desk().Click(desk().Button(kQuestion, QString::fromLatin1(GetParam().button)));
    desk().WaitWindowGone(kQuestion);
    if (GetParam().editorStays) {
        desk().WaitForWindow(kNewCustomer);
        EXPECT_EQ(desk().Field(kNewCustomer, QStringLiteral("Company Name")).Text(), QStringLiteral("Ames & Co"));
    } else {
        desk().WaitWindowGone(kNewCustomer);
    }
    WaitForRows(QStringLiteral("ClientList"), GetParam().rowsAfter, QStringLiteral("\"Company Name\" = 'Ames & Co'"));
}

INSTANTIATE_TEST_SUITE_P(Answers, EditorClosing,
                         ::testing::Values(Answer{"Yes", 1, false}, Answer{"No", 0, false}, Answer{"Cancel", 0, true}),
                         [](const ::testing::TestParamInfo<Answer>& answer) {
                             return std::string(answer.param.button);
                         });

} // namespace
} // namespace e2e
