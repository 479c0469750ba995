// A deposit taken on an order from its Accounting page on a real desktop: the deposit window typed
// by the keyboard alone, saved, closed, opened again on the saved deposit and closed.
#include "tests/e2e/SiteSteps.h"

namespace e2e {
namespace deposit_road {
namespace {

struct Workstation {
    const char* locale;
    const char* functionDay; // 1 March 2027, as the locale writes it
    const char* received;    // 2 March 2027
    const char* amount;      // 250.50
    const char* shown;       // as the window shows it again
    const char* times[4];    // the client in at and out at, the room from and to
};

class DepositRoad : public SiteSteps, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }

    // The deposit grid of the Accounting page focused, then the toolbar button.
    void OnTheDeposits(const QString& editor, const QString& button)
    {
        Page(editor, QStringLiteral("Accounting"));
        desk().Click(NamedGrid(editor, QStringLiteral("DepositList")));
        Tool(editor, button);
    }

    QString WaitForTheDepositWindow()
    {
        desk().WaitUntil(
            [&] { return Active().Title().startsWith(QStringLiteral("Deposits - Order #")) && desk().Focused(); },
            QStringLiteral("the deposit window with the keyboard"));
        return Active().Title();
    }
};

TEST_P(DepositRoad, ADepositIsTypedSavedAndOpenedAgain)
{
    const Workstation& at = GetParam();
    AddDinnerOrder(QString::fromLatin1(at.functionDay), at.times);
    const QString editor = Active().Title();
    OnTheDeposits(editor, QStringLiteral("Insert/New"));
    const QString window = WaitForTheDepositWindow();
    // The date has the focus; the amount is typed in the workstation's format.
    desk().Type(QString::fromLatin1(at.received));
    desk().Key(QStringLiteral("Tab"));
    desk().Type(QStringLiteral("Cheque 4417"));
    desk().Key(QStringLiteral("Tab"));
    desk().Key(QStringLiteral("ctrl+a"));
    desk().Type(QString::fromLatin1(at.amount));
    desk().Key(QStringLiteral("Tab"));
    desk().Shot(QStringLiteral("deposit-") + Locale());
    desk().Key(QStringLiteral("ctrl+s"));
    WaitForRows(QStringLiteral("DepositRegister"), 1,
                QStringLiteral("\"Amount\" = 2505000 AND \"Reference\" = 'Cheque 4417' AND \"Locked\" = 0"));
    WaitForRows(QStringLiteral("AccountsReceivableBatch"), 1,
                QStringLiteral("\"Amount\" = -2505000 AND \"Reference\" = 'Deposit On Order #' || \"Order Number\" "
                               "|| ' - Cheque 4417'"));
    WaitForRows(QStringLiteral("OrderHeaders"), 1, QStringLiteral("\"Amount Deposit Total\" = 2505000"));
    desk().Key(QStringLiteral("Escape"));
    desk().WaitWindowGone(window);

    // Opened again from the grid on the saved deposit.
    desk().WaitForWindow(editor);
    OnTheDeposits(editor, QStringLiteral("Properties"));
    WaitForTheDepositWindow();
    EXPECT_EQ(desk().Field(window, QStringLiteral("Reference")).Text(), QStringLiteral("Cheque 4417"));
    EXPECT_EQ(desk().Field(window, QStringLiteral("Amount Of Deposit")).Text(), QString::fromUtf8(at.shown));
    EXPECT_EQ(desk().Field(window, QStringLiteral("Deposit Date")).Text(), QString::fromLatin1(at.received));
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(window);
    desk().WaitForWindow(editor);
    Tool(editor, QStringLiteral("Close"));
    desk().WaitWindowGone(editor);
}

INSTANTIATE_TEST_SUITE_P(
    Workstations, DepositRoad,
    ::testing::Values(
        Workstation{
            "en_US.UTF-8", "3/1/2027", "3/2/2027", "250.50", "$250.50", {"5:00 PM", "9:30 PM", "6:00 PM", "9:00 PM"}},
        Workstation{
            "de_DE.UTF-8", "01.03.2027", "02.03.2027", "250,50", "$250,50", {"17:00", "21:30", "18:00", "21:00"}}),
    [](const ::testing::TestParamInfo<Workstation>& at) { return std::string(at.param.locale).substr(0, 5); });

} // namespace
} // namespace deposit_road
} // namespace e2e
