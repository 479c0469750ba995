/*
 * Exercises the windows around event bars: the posting and copy dialogs, the list of open bars,
 * the register and history lists, and the requirement windows opened from a menu. Each test starts
 * with one current bar, m_bar, and several follow it as it is posted, voided or copied. A posted
 * or voided bar leaves the current bars while its register row stays with another state, so checks
 * read both places. Dialogs are opened through Window(), which uses one launch info for the Id
 * going in and the Result coming out.
 */
#include "catalog/engine/EventBarPosting.h"
#include "catalog/windows/CatalogWindows.h"
#include "catalog/windows/velBarRequirementsParametersAnyPeriodForm.h"
#include "catalog/windows/velBarRequirementsParametersForm.h"
#include "catalog/windows/velEventBarForm.h"
#include "catalog/windows/velCopyEventBar.h"
#include "catalog/windows/velEventBarListForm.h"
#include "catalog/windows/velEventBarPost.h"
#include "catalog/windows/velEventBarRegisterLists.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCTEditCell.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/ReportPrint.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "platform/db/Field.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/catalog/EventBarTestFixture.h"
#include "tests/support/WindowShot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>

namespace {

using T = moxToolBarButtonTypes;
using vcatalog::BarSalesTransfer;
using vtest::Money;

class EventBarWindowTest : public vtest::EventBarTest {
protected:
    void SetUp() override
    {
        EventBarTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // UseSecurity lives in the one global instance, so it is saved here and put back in
        // TearDown; a value left behind would reach the tests that follow.
        m_savedSecurity = VelmoraGlobals::Instance().UseSecurity;
        m_savedPrint = vcore::ReportPrintRoutine();
        // Collects print requests in place of carrying them out. The lambda holds this, so
        // TearDown has to restore the saved routine while the fixture still exists.
        vcore::ReportPrintRoutine() = [this](vui::Form&, const vcore::ReportPrint& print) {
            m_prints.push_back(print);
        };
        m_bar = AddBar(vtest::MixedBar, true, "5.00", 7);
    }

    void TearDown() override
    {
        vcore::ReportPrintRoutine() = m_savedPrint;
        VelmoraGlobals::Instance().UseSecurity = m_savedSecurity;
        EventBarTest::TearDown();
    }

    // Opens a dialog of the given type on a bar. m_info is cleared on each call and shared by the
    // windows, so opening a second one wipes the Result of the first.
    template <class Form>
    std::unique_ptr<Form> Window(int id)
    {
        auto form = std::make_unique<Form>();
        m_info = {};
        m_info.Id = id;
        m_info.Modal = true;
        form->SetTagPointer(&m_info);
        form->show();
        QCoreApplication::processEvents();
        return form;
    }

    // QComboBox emits activated() on a user's choice and not on setCurrentIndex(), so the signal
    // is sent by hand to set off the dialog's reaction.
    static void Choose(TEventBarPost& post, int choice)
    {
        post.cbSales->setCurrentIndex(choice);
        emit post.cbSales->activated(choice);
    }

    // Brings the table's record and the grid's active row together, so that the list's actions
    // find the same bar by either. A failed ASSERT leaves just this helper; the calling test goes
    // on.
    template <class List>
    static void Select(List& list, int bar)
    {
        ASSERT_TRUE(list.Bars->Locate(QStringLiteral("Transaction Number"), bar));
        list.BarList->SetActiveRow(list.BarList->RowOfRecNo(list.Bars->RecNo()));
    }

    // Reads the register, where the row outlasts posting and voiding. The number in the windows'
    // texts is this field and not the transaction number that the tests use as their key.
    int BarNumber(int bar)
    {
        auto row = Open("EventBarHeadersRegister.DB");
        EXPECT_TRUE(row->Locate("Transaction Number", bar));
        return row->FieldByName("Bar Number").AsInteger();
    }

    TFormLaunchInfo m_info;
    std::vector<vcore::ReportPrint> m_prints;
    std::function<void(vui::Form&, const vcore::ReportPrint&)> m_savedPrint;
    bool m_savedSecurity = false;
    int m_bar = 0;
};

// No must leave the bar current; Yes must post it, set Result to 1 and print once. The print names
// the register's report, as the bar is no longer among the current ones by then.
TEST_P(EventBarWindowTest, ThePostingDialogProposesAsksInItsWordsAndPostsOnYesOnly)
{
    vui::ScriptedMessageBoxes boxes;
    auto post = Window<TEventBarPost>(m_bar);
    EXPECT_EQ(post->windowTitle(), "Post Event Bar");
    EXPECT_EQ(post->edtBarNumber->text(), QString::number(BarNumber(m_bar)));
    EXPECT_EQ(post->cbSales->currentIndex(), 3) << "the bar charges corkage";
    EXPECT_FALSE(post->cbIncludeZeroPrice->isVisible());
    vtest::KeepScreenShot({post.get()}, QStringLiteral("EventBarPost"));

    // Cleared on purpose, so that the tick seen after the choice can only come from the choice.
    post->cbTransferCosts->setChecked(false);
    Choose(*post, 2);
    EXPECT_TRUE(post->cbTransferCosts->isChecked()) << "a sales choice ticks the costs";
    EXPECT_TRUE(post->cbIncludeZeroPrice->isVisible());
    Choose(*post, 0);
    EXPECT_FALSE(post->cbIncludeZeroPrice->isVisible());
    post->cbTransferCosts->setChecked(false);

    boxes.Answer(vui::ModalResult::No);
    post->btnPost->click();
    // The expected question is built for no costs, no sales and no zero-price lines, which matches
    // choice 0 and the box unticked just above.
    EXPECT_EQ(boxes.LastText(), vcatalog::PostingQuestion({false, BarSalesTransfer::None, false}));
    EXPECT_TRUE(IsCurrent(m_bar));

    Choose(*post, 1);
    boxes.Answer(vui::ModalResult::Yes);
    post->btnPost->click();
    EXPECT_FALSE(IsCurrent(m_bar));
    EXPECT_EQ(m_info.Result, 1);
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, "Event Bars Register");
    ASSERT_TRUE(m_prints[0].record.has_value());
    EXPECT_EQ(m_prints[0].record->transactionNumber, m_bar);
    EXPECT_EQ(OrderLines().size(), 4u) << "corkage and three sales lines";
}

// The order is deleted and the new bar is added with order number 4711, so posting finds no order
// to write to. Even after a Yes the bar has to stay current and Result has to stay 0.
TEST_P(EventBarWindowTest, ARefusedPostingIsSaidAndNothingChanges)
{
    vui::ScriptedMessageBoxes boxes;
    auto post = Window<TEventBarPost>(m_bar);
    m_order->Delete();
    const int again = AddBar(vtest::MixedBar, false, "0", 0, 4711);
    auto orphan = Window<TEventBarPost>(again);
    boxes.Answer(vui::ModalResult::Yes);
    orphan->btnPost->click();
    EXPECT_TRUE(boxes.LastText().contains("Order #4711")) << boxes.LastText().toStdString();
    EXPECT_TRUE(IsCurrent(again));
    EXPECT_EQ(m_info.Result, 0);
}

TEST_P(EventBarWindowTest, TheListVoidsAfterAskingAndOffersItsToolsWithRows)
{
    vui::ScriptedMessageBoxes boxes;
    TEventBarListForm list;
    list.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.windowTitle(), "Event Bar List");
    EXPECT_EQ(list.Bars->RecordCount(), 1);
    list.BarList->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list.ToolBar->EnabledButtons().Contains(T::tbbDesktop));
    EXPECT_TRUE(list.ToolBar->EnabledButtons().Contains(T::tbbPrint));
    vtest::KeepScreenShot({&list}, QStringLiteral("EventBarList"));

    // Uses the bar number and is built before the loop, since the same question has to appear in
    // both passes.
    const QString question = QStringLiteral("Delete event bar #%1?").arg(BarNumber(m_bar));
    for (const vui::ModalResult answer : {vui::ModalResult::No, vui::ModalResult::Yes}) {
        Select(list, m_bar);
        boxes.Answer(answer);
        list.Void();
        EXPECT_EQ(boxes.LastText(), question);
        // Covers both passes in one check: after No the bar is still current, after Yes it is not.
        EXPECT_EQ(IsCurrent(m_bar), answer == vui::ModalResult::No);
    }
    EXPECT_EQ(StateOf("EventBarHeadersRegister.DB", m_bar), 2) << "voided in the register";
    EXPECT_EQ(OwnedRows("EventBarDetailLines.DB", m_bar), 0);
    list.BarList->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(list.ToolBar->EnabledButtons().Contains(T::tbbDesktop)) << "no rows";

    // Printing the list must work with no rows left, as its report does not depend on a selected
    // bar.
    list.Print();
    ASSERT_EQ(m_prints.size(), 1u);
    EXPECT_EQ(m_prints[0].reportClass, "Event Bars");
}

// The windows the list opens are shown by the registry; the test takes them back.
template <class Form>
std::unique_ptr<Form> TakeOpened()
{
    // Pending events run first, so that a window whose opening was queued is already there.
    // Ownership passes to the caller, whose pointer deletes the window; hidden windows of the same
    // type are passed over.
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<Form*>(window); form && form->isVisible())
            return std::unique_ptr<Form>(form);
    return nullptr;
}

TEST_P(EventBarWindowTest, TheListOpensTheEditorAndTheRequirementWindows)
{
    // The opened windows go into the panel's window menu.
    TMainControlPanelForm panel;
    // Comes before the list's actions, because the windows they open are found through the
    // registry. The panel, declared first, is destroyed after the list and the windows taken over
    // below.
    RegisterCatalogWindows();
    TEventBarListForm list;
    list.show();
    QCoreApplication::processEvents();
    Select(list, m_bar);
    list.ZoomIn();
    const auto editor = TakeOpened<TEventBarForm>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Bar->FieldByName("Transaction Number").AsInteger(), m_bar);
    EXPECT_EQ(editor->LineCount(), static_cast<int>(vtest::MixedBar.size()));

    list.miWeeklyRequirements->trigger();
    const auto weekly = TakeOpened<TBarRequirementsParametersForm>();
    ASSERT_NE(weekly, nullptr) << "the weekly requirements";
    EXPECT_EQ(weekly->windowTitle().toStdString(), "Weekly Event Bar Item Requirements - Current (Open) Bars");
    list.miPeriodRequirements->trigger();
    const auto period = TakeOpened<TBarRequirementsParametersAnyPeriodForm>();
    ASSERT_NE(period, nullptr) << "any period's requirements";
    EXPECT_TRUE(period->UseCurrent()) << "the current bars";
    list.close();
    // The work area was worked out beside this panel; later tests have none.
    ComputeWorkArea(nullptr);
}

// Of two bars one is posted and m_bar stays open, so the register counts 2 and the history 1. The
// state column has to use the module's own code list, hence the comparison of addresses before the
// descriptions are read.
TEST_P(EventBarWindowTest, TheRegisterShowsEveryBarWithItsStateAndTheHistoryOnlyPostedOnes)
{
    const int posted = AddBar(vtest::MixedBar);
    ASSERT_TRUE(vcatalog::PostEventBar(posted, {}).posted);
    TEventBarRegisterList all;
    all.show();
    TEventBarHistoryList history;
    history.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(all.windowTitle(), "Event Bar Register");
    EXPECT_EQ(history.windowTitle(), "Posted (Closed) Event Bars");
    EXPECT_EQ(all.Bars->RecordCount(), 2);
    EXPECT_EQ(history.Bars->RecordCount(), 1);
    const auto* state = dynamic_cast<moxCTEditCell*>(all.BarList->ColDefaultCell(2));
    ASSERT_TRUE(state);
    ASSERT_EQ(state->CodeList(), &Module().CodeLists().clEventBarStates);
    EXPECT_EQ(state->CodeList()->GetDescription(StateOf("EventBarHeadersRegister.DB", posted)), "Closed");
    EXPECT_EQ(state->CodeList()->GetDescription(StateOf("EventBarHeadersRegister.DB", m_bar)), "Open");
    all.Print();
    history.Print();
    ASSERT_EQ(m_prints.size(), 2u);
    EXPECT_EQ(m_prints[0].reportClass, "Event Bars Register");
    EXPECT_EQ(m_prints[1].reportClass, "Event Bars History");
}

// A current bar proposes its own order and can be saved straight away. A posted one proposes none,
// shown as 0, and Save stays disabled until an order is chosen.
TEST_P(EventBarWindowTest, TheCopyProposesTheBarsOwnOrderAndCopiesOnSave)
{
    vui::ScriptedMessageBoxes boxes;
    auto copy = Window<TCopyEventBar>(m_bar);
    EXPECT_EQ(copy->lblHeading->text(), "Copy Event Bar");
    EXPECT_EQ(copy->ChosenOrder(), m_orderNumber);
    EXPECT_TRUE(copy->ToolBar->EnabledButtons().Contains(T::tbbSave));
    EXPECT_TRUE(copy->pnlOrder->isVisible());
    vtest::KeepScreenShot({copy.get()}, QStringLiteral("CopyEventBar"));
    copy->Save();
    ASSERT_GT(copy->LastCopy(), 0);
    EXPECT_TRUE(IsCurrent(copy->LastCopy()));
    EXPECT_TRUE(copy->isVisible()) << "stays for a further copy";
    copy->close();

    ASSERT_TRUE(vcatalog::PostEventBar(m_bar, {}).posted);
    // With CloseOnSave set, the dialog closes after its copy and leaves the new bar's number in
    // Result; the first dialog, saved before this line, stayed open.
    VelmoraGlobals::Instance().CloseOnSave = true;
    auto posted = Window<TCopyEventBar>(m_bar);
    EXPECT_EQ(posted->lblHeading->text(), "Copy Posted Event Bar");
    EXPECT_EQ(posted->ChosenOrder(), 0);
    EXPECT_FALSE(posted->ToolBar->EnabledButtons().Contains(T::tbbSave));
    posted->ChooseOrder(m_orderNumber);
    posted->Save();
    EXPECT_EQ(m_info.Result, posted->LastCopy());
    EXPECT_FALSE(posted->isVisible()) << "closed on save";
}

// Each action runs once below its level and once at it, and the same function tells both times
// whether the database changed. Posting depends on two rights: Event Bars stays at 2 in both
// rounds, and raising Contracts from 1 to 2 is what lets it through.
TEST_P(EventBarWindowTest, EveryHandlerChangesNothingWithoutItsLevel)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> below, enough;
        bool asks;
        std::function<void()> act;
        std::function<bool()> changed;
    };
    // The lambdas read bars and m_bar when they run, so they see the values that the loop sets
    // anew for each case.
    int bars = RowCount(QStringLiteral("EventBarHeadersRegister.DB"));
    const Case cases[] = {
        {"post dialog",
         {{"Event Bars", 2}, {"Contracts", 1}},
         {{"Event Bars", 2}, {"Contracts", 2}},
         true,
         [&] { Window<TEventBarPost>(m_bar)->PostClick(); },
         [&] { return !IsCurrent(m_bar); }},
        {"copy dialog",
         {{"Event Bars", 1}},
         {{"Event Bars", 2}},
         false,
         [&] {
             auto copy = Window<TCopyEventBar>(m_bar);
             copy->ChooseOrder(m_orderNumber);
             copy->Save();
         },
         [&] { return RowCount(QStringLiteral("EventBarHeadersRegister.DB")) > bars; }},
        {"list Void",
         {{"Event Bars", 2}},
         {{"Event Bars", 3}},
         true,
         [&] {
             TEventBarListForm list;
             list.show();
             Select(list, m_bar);
             list.Void();
         },
         [&] { return RowCount(QStringLiteral("EventBarHeaders.DB")) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vui::ScriptedMessageBoxes boxes;
        m_bar = AddBar(vtest::MixedBar);
        // Counted after the new bar is added, so that a single further register row, the copy, is
        // enough to exceed it.
        bars = RowCount(QStringLiteral("EventBarHeadersRegister.DB"));
        // Only the new bar is current, so that the list's removal is seen.
        vdb::Table current(Db(), QStringLiteral("EventBarHeaders.DB"));
        current.Open();
        // Delete brings the following row under the cursor, so Next is called just for the row
        // that is kept; advancing after a delete as well would skip a bar.
        for (current.First(); !current.Eof();) {
            if (current.FieldByName("Transaction Number").AsInteger() != m_bar)
                current.Delete();
            else
                current.Next();
        }
        vtest::LogInWithRights(Module(), c.below);
        c.act();
        EXPECT_FALSE(c.changed()) << "below the level";
        vtest::LogInWithRights(Module(), c.enough);
        if (c.asks)
            boxes.Answer(vui::ModalResult::Yes);
        // Works on the same bar as the refused round, which is possible because that round left it
        // unchanged.
        c.act();
        EXPECT_TRUE(c.changed()) << "with the level";
    }
}

// Repeats these tests for each storage in vtest::Storages(), with CaseName() supplying the suffix
// of each test's name.
INSTANTIATE_TEST_SUITE_P(Storages, EventBarWindowTest, vtest::Storages(), vtest::CaseName());

} // namespace
