// The change in A/R position on a real desktop, by the keyboard alone once the window is open:
// its period typed, printed to PDF from its own run, the run's rows gone when the report closes.
#include "tests/e2e/Road.h"

namespace e2e {
namespace ar_change_road {
namespace {

const QString kWindow = QStringLiteral("Change In Accounts Receivable Position");
const QString kReport = QStringLiteral("Report");

struct Workstation {
    const char* locale;
    const char* start; // 1 March 2027, as the locale writes it
    const char* end;   // 31 March 2027
};

class ARChangeRoad : public Road, public ::testing::WithParamInterface<Workstation> {
protected:
    QString Locale() const override { return QString::fromLatin1(GetParam().locale); }
};

TEST_P(ARChangeRoad, APeriodIsTypedPrintedAndItsRunRemoved)
{
    const Workstation& at = GetParam();
    Open(QStringLiteral("Accounting"), {QStringLiteral("Change In A/R Position")});
    desk().WaitForWindow(kWindow);
    desk().Fill(kWindow, QStringLiteral("Period Start"), QString::fromLatin1(at.start));
    desk().Fill(kWindow, QStringLiteral("Period End"), QString::fromLatin1(at.end));
    desk().Key(QStringLiteral("Tab"));
    desk().Shot(QStringLiteral("ar-change-") + Locale());
    desk().Key(QStringLiteral("F4"));
    desk().WaitForWindow(kReport);
    desk().WaitUntil([&] { return Active().Title() == kReport && desk().Focused().has_value(); },
                     QStringLiteral("the report window to have the keyboard"));
    const QString text = PrintReportToPdf(QStringLiteral("change.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Change In Accounts Receivable Position"))) << text.toStdString();
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kReport);
    WaitForRows(QStringLiteral("ARChangeInPosReport"), 0);
    desk().Key(QStringLiteral("F11"));
    desk().WaitWindowGone(kWindow);
}

INSTANTIATE_TEST_SUITE_P(Workstations, ARChangeRoad,
                         ::testing::Values(Workstation{"en_US.UTF-8", "3/1/2027", "3/31/2027"},
                                           Workstation{"de_DE.UTF-8", "01.03.2027", "31.03.2027"}),
                         [](const ::testing::TestParamInfo<Workstation>& at) {
                             return std::string(at.param.locale).substr(0, 5);
                         });

} // namespace
} // namespace ar_change_road
} // namespace e2e
