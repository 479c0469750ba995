#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "orders/engine/OrderEditorTimes.h"
#include "tests/orders/windows/OrderEditorFixture.h"
#include "tests/support/StatesExplained.h"

#include <gtest/gtest.h>

namespace {

using S = moxMessageStates;
using vorders::OrderEditor;

class OrderEditorStates : public vtest::OrderEditorTest {
protected:
    static vbase::Variant At(int minutes) { return vbase::Variant::FromDateTime(vorders::TimeOfMinutes(minutes)); }

    // Typed into a page's minutes editor and left, as the user does.
    static void Type(OrderEditor& editor, moxNumericEdit* minutes, int value)
    {
        minutes->SetAsInteger(value);
        minutes->setModified(true);
        minutes->WriteToField();
        editor.TimeEditorExit(minutes);
    }
};

// Every warning and error names its field and what to do, on the editor and in the status list:
// those a new header starts with, and those of a header with faults of every kind.
TEST_P(OrderEditorStates, EveryWarningAndErrorSaysWhy)
{
    OrderEditor& fresh = Open(0);
    EXPECT_GE(vtest::ExpectEveryStateExplained(fresh, *fresh.ToolBar), 6);
    EXPECT_EQ(fresh.CompanyName->GetMessageText(), QStringLiteral("A client must be chosen"));

    const int id = AddHeader({{Kind().numberField, 12},
                              {"Customer Number", 1},
                              {"Room Short Name", "Hall"},
                              {"Expected Guest Total", 50},
                              {"Guaranteed Guest Count", 60},
                              {"Function Date", vbase::EncodeDate(2024, 4, 1)},
                              {"Client In At", At(18 * 60)},
                              {"Client Out At", At(23 * 60)},
                              {"Setup Minutes", 1380},
                              {"Tear Down Minutes", 400},
                              {"Tax 1 Exemption", "EX-1"}});
    OrderEditor& editor = Open(id);
    editor.fnDate->Validate();
    editor.GuarantyChange();
    editor.FNName->Validate();
    editor.Tax1ExemptionChange();
    EXPECT_GE(vtest::ExpectEveryStateExplained(editor, *editor.ToolBar), 8);

    // One editor, two errors: each says its own.
    Choose(*editor.CompanyName, QStringLiteral("Held Inc"));
    EXPECT_EQ(editor.CompanyName->GetMessageText(), QStringLiteral("Account on hold; choose another client"));
    vtest::ExpectEveryStateExplained(editor, *editor.ToolBar);
}

// The event's start typed into Setup (1,380 minutes before an 18:00 arrival) and the like: the
// minutes stay as typed, both pages warn what they mean, and a usual value lifts the warning.
TEST_P(OrderEditorStates, MarginsPastMidnightOrLongerThanTheStayAreKeptAndWarned)
{
    struct Case {
        const char* what;
        bool setup; // else the tear-down
        bool detailsPage;
        int minutes;
        const char* message; // nullptr: no warning
    };
    const Case cases[] = {
        {"setup into the day before", true, false, 1380, "Room booked from the day before; check it"},
        {"tear-down into the next day", false, true, 1410, "Room booked into the day after; check it"},
        {"setup longer than the stay", true, true, 301, "Longer than the event; check the minutes"},
        {"a usual setup", true, false, 60, nullptr},
        {"a tear-down up to midnight", false, false, 60, nullptr},
    };
    const int id = AddHeader({{Kind().numberField, 12},
                              {"Room Short Name", "Patio"},
                              {"Client In At", At(18 * 60)},
                              {"Client Out At", At(23 * 60)},
                              {"Setup Minutes", 60},
                              {"Tear Down Minutes", 30}});
    OrderEditor& editor = Open(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorders::TimeEditors& page = c.detailsPage ? editor.DetailTimes : editor.SummaryTimes;
        Type(editor, c.setup ? page.setup : page.tearDown, c.minutes);
        const char* field = c.setup ? "Setup Minutes" : "Tear Down Minutes";
        EXPECT_EQ(editor.Header->FieldByName(QString::fromLatin1(field)).AsInteger(), c.minutes);
        for (const vorders::TimeEditors* set : {&editor.SummaryTimes, &editor.DetailTimes}) {
            moxNumericEdit* shown = c.setup ? set->setup : set->tearDown;
            EXPECT_EQ(shown->GetAsInteger(), c.minutes);
            if (c.message) {
                EXPECT_EQ(shown->MsgState(), S::msWarn);
                EXPECT_EQ(shown->GetMessageText(), QString::fromLatin1(c.message));
            } else {
                EXPECT_NE(shown->MsgState(), S::msWarn);
                EXPECT_EQ(vtest::StatusEntryOf(*editor.ToolBar, shown), nullptr);
            }
        }
        vtest::ExpectEveryStateExplained(editor, *editor.ToolBar);
    }
    // A warning never blocks the save.
    const int errors = editor.ToolBar->ErrorCount();
    Type(editor, editor.SummaryTimes.setup, 1380);
    EXPECT_EQ(editor.ToolBar->ErrorCount(), errors);
}

INSTANTIATE_TEST_SUITE_P(Kinds, OrderEditorStates, ::testing::Values(&vorders::ContractKind(), &vorders::QuoteKind()),
                         [](const auto& tested) { return std::string(tested.param->isOrder ? "Contract" : "Quote"); });

} // namespace
