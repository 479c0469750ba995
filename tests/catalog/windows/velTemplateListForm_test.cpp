/*
 * Checks the list of templates: copying one under a free name, refusing to copy lines where they
 * would make a template include itself, and what each level of rights offers. The fixture builds a
 * chain in which Buffet includes Lunch and Lunch includes Dinner. Tests choose a row in the list,
 * script the answer to the coming question, call the command, and then look at the current record
 * or count the stored headers.
 */
#include "catalog/windows/velTemplateListForm.h"

#include "catalog/engine/TemplateCopies.h"
#include "components/grid/mxBaseGrid.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;

class TemplateListTest : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        vtest::OrdersTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_buffet = AddTemplate("Buffet");
        m_lunch = AddTemplate("Lunch");
        m_dinner = AddTemplate("Dinner");
        AddTemplateLine(m_buffet, 1000000, 0, {{"Title", "Soup"}});
        // Together with the next line this makes the chain Buffet, Lunch, Dinner, so Dinner is
        // reached from Buffet only through Lunch.
        AddTemplateLine(m_buffet, 2000000, 1, {{"Sub Template Short Name", "Lunch"}});
        AddTemplateLine(m_lunch, 1000000, 1, {{"Sub Template Short Name", "Dinner"}});
    }

    // The lines of the template: transaction number and sequence number, in order.
    std::vector<std::pair<int, int>> LinesOf(int owner)
    {
        const auto lines = Open("TemplateDetails.DB");
        // The same owner as lower and upper bound limits the table to this template's lines.
        lines->SetRange({owner}, {owner});
        std::vector<std::pair<int, int>> result;
        for (lines->First(); !lines->Eof(); lines->Next())
            result.emplace_back(lines->FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                                lines->FieldByName(QStringLiteral("Sequence Number")).AsInteger());
        return result;
    }

    // Moves both the table and the grid's active row to the template, so that the two agree on the
    // current one. The row is worked out from the record number, so the table has to be moved
    // first.
    static void Choose(TTemplateListForm& list, const char* name)
    {
        ASSERT_TRUE(list.Templates->Locate(QStringLiteral("Template Short Name"), QString::fromLatin1(name)));
        list.TemplateList->SetActiveRow(list.TemplateList->RowOfRecNo(list.Templates->RecNo()));
    }

    int m_buffet = 0;
    int m_lunch = 0;
    int m_dinner = 0;
};

TEST_P(TemplateListTest, CopiesTakeTheNextFreeNameAndTheLinesInOrderUnderNewNumbers)
{
    TTemplateListForm list;
    list.show();
    vui::ScriptedMessageBoxes boxes;
    QList<int> copies;
    for (int n = 1; n <= 2; ++n) {
        // After a copy the list stands on the new template, so Buffet is chosen again. Otherwise
        // the second round would copy "Buffet (1)".
        Choose(list, "Buffet");
        boxes.Answer(vui::ModalResult::Yes);
        list.CopyAsNewTemplate();
        EXPECT_EQ(boxes.LastText(), QStringLiteral("Make a copy of template Buffet?"));
        EXPECT_EQ(list.Templates->FieldByName(QStringLiteral("Template Short Name")).AsString(),
                  QStringLiteral("Buffet (%1)").arg(n));
        copies << list.Templates->FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }
    const auto source = LinesOf(m_buffet);
    const auto copy = LinesOf(copies.front());
    ASSERT_EQ(copy.size(), source.size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        // The sequence number is kept, so the order is too, while the transaction number must
        // differ because it identifies a single line.
        EXPECT_EQ(copy[i].second, source[i].second);
        EXPECT_NE(copy[i].first, source[i].first);
    }
    Choose(list, "Lunch");
    boxes.Answer(vui::ModalResult::No);
    list.CopyAsNewTemplate();
    // Three seeded templates and two copies make five; the No for Lunch adds none.
    EXPECT_EQ(RowCount(QStringLiteral("TemplateHeaders.DB")), 5) << "only Yes copies";
}

// A name taken in other letters is taken: the editor refuses "buffet (1)" beside "Buffet (1)".
TEST_P(TemplateListTest, ACopyNameTakenInOtherLettersIsPassedOver)
{
    AddTemplate("BUFFET (1)");
    TTemplateListForm list;
    list.show();
    vui::ScriptedMessageBoxes boxes;
    Choose(list, "Buffet");
    boxes.Answer(vui::ModalResult::Yes);
    list.CopyAsNewTemplate();
    EXPECT_EQ(list.Templates->FieldByName(QStringLiteral("Template Short Name")).AsString(), QStringLiteral("Buffet (2)"));
}

TEST_P(TemplateListTest, LinesAreNotCopiedIntoATemplateTheyWouldMakeIncludeItself)
{
    // The source is whatever record this table stands on, so allowed() locates it first and passes
    // only the target by name.
    const auto headers = std::make_unique<moxTable>(Db(), QStringLiteral("TemplateHeaders.DB"));
    headers->Open();
    const auto allowed = [&](const char* source, const char* target) {
        EXPECT_TRUE(headers->Locate(QStringLiteral("Template Short Name"), QString::fromLatin1(source)));
        return vcatalog::LinesMayBeCopiedInto(*headers, QString::fromLatin1(target));
    };
    EXPECT_FALSE(allowed("Buffet", "Buffet")) << "itself";
    // Written in small letters although the template is "Lunch", so the check also has to match
    // names regardless of case.
    EXPECT_FALSE(allowed("Buffet", "lunch")) << "Buffet includes Lunch";
    EXPECT_FALSE(allowed("Buffet", "Dinner")) << "through Lunch";
    EXPECT_TRUE(allowed("Dinner", "Buffet"));
    EXPECT_TRUE(allowed("Lunch", "Buffet")) << "Lunch's lines include Dinner only";
}

TEST_P(TemplateListTest, RightsAndDeletingAsksFirst)
{
    struct Case {
        int level;
        bool tools;
        bool remove;
    };
    // Level 1 only views, level 2 adds the copy and insert tools and an editable grid, and level 3
    // adds deleting.
    for (const Case& c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        LogInWith({{"Templates", c.level}});
        TTemplateListForm list;
        list.show();
        EXPECT_EQ(list.ToolBar->ShownButtons().Contains(T::tbbDesktop), c.tools) << c.level;
        EXPECT_EQ(list.ToolBar->ShownButtons().Contains(T::tbbInsert), c.tools) << c.level;
        EXPECT_EQ(list.ToolBar->ShownButtons().Contains(T::tbbVoid), c.remove) << c.level;
        EXPECT_EQ(list.TemplateList->Access(), c.tools ? vui::CellAccess::otxNormal : vui::CellAccess::otxReadOnly);
    }
    TTemplateListForm list;
    list.show();
    Choose(list, "Dinner");
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Cancel);
    list.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Delete template Dinner?"));
    // Cancel leaves the three seeded templates, and the Yes that follows takes away one.
    EXPECT_EQ(RowCount(QStringLiteral("TemplateHeaders.DB")), 3);
    boxes.Answer(vui::ModalResult::Yes);
    list.Void();
    EXPECT_EQ(RowCount(QStringLiteral("TemplateHeaders.DB")), 2);
}

INSTANTIATE_TEST_SUITE_P(Storages, TemplateListTest, vtest::Storages(), vtest::CaseName());

} // namespace
