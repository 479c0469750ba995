/*
 * Fills the from and thru editors of four range forms in code and checks the error mark on thru,
 * the OK button and the limits the forms return. The ID, string and numeric forms judge the pair
 * as soon as a value is set and disable OK while it is wrong. The date form leaves OK enabled and
 * judges the pair on the click. A zero or blank thru means an open end, so it is accepted below
 * any from.
 */
#include "components/editors/mxDateEdit.h"
#include "components/data/mxDateEditText.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/forms/mxTypSup.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "reporting/windows/moxReportSelectorDateRange.h"
#include "reporting/windows/moxReportSelectorIdRange.h"
#include "reporting/windows/moxReportSelectorNumericRange.h"
#include "reporting/windows/moxReportSelectorStringRange.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

bool ThruInError(const moxDataEditor& thru)
{
    return thru.MsgState() == moxMessageStates::msError;
}

TEST(RangeEditorsTest, IdThruBelowFromIsAnErrorThatDisablesOKAndZeroIsNever)
{
    TvelReportSelectorIdRange form;
    const struct {
        int from, thru;
        bool error;
    } cases[] = {{5, 3, true}, {5, 0, false}, {3, 5, false}, {5, 5, false}};
    // The cases share one form, so the order matters: 5 to 3 sets the error and 5 to 0 has to
    // clear it again.
    for (const auto& c : cases) {
        form.idFrom->SetAsInteger(c.from);
        form.idThru->SetAsInteger(c.thru);
        EXPECT_EQ(ThruInError(*form.idThru), c.error) << c.from << " " << c.thru;
        EXPECT_EQ(form.btnOK->isEnabled(), !c.error);
    }
    // The last case left 5 to 5 in the editors. The limit must hold a qint32, as the comparison is
    // with a value of that type.
    EXPECT_EQ(form.ThruLimit(), vsel::LimitValue(qint32(5)));
    form.idThru->SetAsInteger(0);
    EXPECT_TRUE(vsel::IsNull(form.ThruLimit()));
}

TEST(RangeEditorsTest, StringThruIsComparedWithoutRegardToCaseAndBlankIsNeverAnError)
{
    TvelReportSelectorStringRange form;
    const struct {
        const char* from;
        const char* thru;
        // The pair "a" and "B" settles the matter: by character code "a" (97) lies above "B" (66)
        // and would be an error, but without regard to case it is in order.
        bool error;
    } cases[] = {{"b", "A", true}, {"b", "", false}, {"a", "B", false}, {"B", "b", false}};
    for (const auto& c : cases) {
        form.strFrom->setText(c.from);
        form.strThru->setText(c.thru);
        EXPECT_EQ(ThruInError(*form.strThru), c.error) << c.from << " " << c.thru;
        EXPECT_EQ(form.btnOK->isEnabled(), !c.error);
    }
}

TEST(RangeEditorsTest, NumericThruBelowFromIsAnError)
{
    TvelReportSelectorNumericRange form;
    form.numFrom->SetAsQuantity(vbase::Currency::FromInt(10));
    form.numThru->SetAsQuantity(vbase::Currency::FromInt(2));
    EXPECT_TRUE(ThruInError(*form.numThru));
    EXPECT_FALSE(form.btnOK->isEnabled());
    // A default Currency is zero, so thru becomes open and the error goes although 0 is below 10.
    form.numThru->SetAsQuantity(vbase::Currency());
    EXPECT_FALSE(ThruInError(*form.numThru));
    EXPECT_TRUE(vsel::IsNull(form.ThruLimit()));
}

TEST(RangeEditorsTest, DateOKWithThruBeforeFromKeepsTheFormOpenWithTheFocusOnThru)
{
    // The program's regional settings, the same under every locale.
    const vbase::DateTimeFormats saved = vbase::Regional().dates;
    // The formats are shared by the whole process, so they are put back at the end. The checks
    // between are all EXPECT, which lets the test run on to that line after a failed one.
    vbase::SetDateTimeFormats(vbase::DateTimeFormats{});
    TvelReportSelectorDateRange form;
    form.show();
    form.dateFrom->SetDate(vbase::EncodeDate(2024, 5, 10));
    form.dateThru->SetDate(vbase::EncodeDate(2024, 5, 1));
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.btnOK->click();
    // A modal result of None is what keeps the form open after the click.
    EXPECT_EQ(form.GetModalResult(), vui::ModalResult::None);
    EXPECT_TRUE(ThruInError(*form.dateThru));
    EXPECT_EQ(form.focusWidget(), form.dateThru);
    form.dateThru->SetDate(0);
    EXPECT_TRUE(vsel::IsNull(form.ThruLimit()));
    EXPECT_EQ(form.FromLimit(), vsel::LimitValue(vsel::LimitDate{vbase::EncodeDate(2024, 5, 10)}));
    vbase::SetDateTimeFormats(saved);
}

} // namespace
