/*
 * Drives the two class lists (blank reports, letterheads) and the report manager as a user would,
 * then checks what is left in storage. A test seeds layouts or a login, opens a window, makes a
 * row active and calls Void, InsertNew or the table's own Edit and Post. Message boxes are
 * scripted, so an answer has to be queued before the call that asks for it. Results are read back
 * through the module's ReportLayouts table or a query as well as through the window's list. The
 * whole suite runs once per storage from vtest::Storages().
 */
#include "tests/reporting/LayoutEditorFixture.h"

#include "components/grid/mxBaseGrid.h"
#include "platform/db/Query.h"
#include "reporting/engine/velRepLayoutRules.h"
#include "reporting/windows/velDesignLayoutsForms.h"
#include "reporting/windows/velReportManagerForm.h"

#include <QApplication>
#include <QTimer>

namespace {

using T = moxToolBarButtonTypes;

class LayoutListsTest : public vtest::LayoutEditorTest {
protected:
    // The walk takes the table's own cursor to the end, so a test picks its row with ToRow
    // afterwards before it voids.
    static QStringList Names(moxTable& table)
    {
        QStringList names;
        for (table.First(); !table.Eof(); table.Next())
            names << table.FieldByName(QStringLiteral("Report Class")).AsString() + QLatin1Char(':') +
                         table.FieldByName(QStringLiteral("Report Name")).AsString();
        return names;
    }

    // Moving the table alone is not enough: the record number is translated to a grid row, which
    // is then made active. A failed Locate ends just this helper, with the active row unchanged,
    // and the calling test goes on.
    static void ToRow(TListWindow& list, moxTable& table, moxBaseGrid& grid, const QString& name)
    {
        ASSERT_TRUE(table.Locate(QStringLiteral("Report Name"), name)) << name.toStdString();
        grid.SetActiveRow(grid.RowOfRecNo(table.RecNo()));
        (void)list;
    }

    bool Exists(const QString& unique)
    {
        // The windows change layouts through tables of their own, so this one is refreshed before
        // the lookup. The key is "class:name" with the class spelled as it was stored.
        m_module->ReportLayouts.Refresh();
        return m_module->ReportLayouts.Locate(QStringLiteral("Unique Name"), unique);
    }
};

TEST_P(LayoutListsTest, TheTwinFormsListTheirOwnClassAndVoidRefusesAReadOnlyRowSayingWhy)
{
    AddLayout(QStringLiteral("Blank"), QStringLiteral("Menu Card"));
    AddLayout(QStringLiteral("Blank"), QStringLiteral("Place Card"));
    // The class is in capitals on purpose. The letterheads list must show it next to the shipped
    // "Letterheads" row, so classes are matched without regard to case.
    AddLayout(QStringLiteral("LETTERHEADS"), QStringLiteral("Branch Office"));
    TDesignBlankReportsForm blank;
    blank.show();
    EXPECT_EQ(Names(*blank.lLayouts), (QStringList{"Blank:Menu Card", "Blank:Place Card"}));
    TDesignLetterheadsForm letterheads;
    letterheads.show();
    EXPECT_EQ(Names(*letterheads.lLayouts),
              (QStringList{"LETTERHEADS:Branch Office", "Letterheads:Standard Letterhead"}));

    // The flag is written to storage while the window is open, hence the RefreshList before the
    // row is picked.
    SetStored(QStringLiteral("Letterheads:Standard Letterhead"), QStringLiteral("Read Only"), true);
    letterheads.RefreshList();
    vui::ScriptedMessageBoxes boxes;
    ToRow(letterheads, *letterheads.lLayouts, *letterheads.LayoutGrid, QStringLiteral("Standard Letterhead"));
    letterheads.Void();
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vlayouts::ReadOnlyText));
    EXPECT_TRUE(Exists(QStringLiteral("Letterheads:Standard Letterhead")));

    ToRow(letterheads, *letterheads.lLayouts, *letterheads.LayoutGrid, QStringLiteral("Branch Office"));
    // Answering No keeps the layout and leaves its row active, so the second Void with Yes needs
    // no new ToRow.
    boxes.Answer(vui::ModalResult::No);
    letterheads.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove report layout \"Branch Office\"?"));
    EXPECT_TRUE(Exists(QStringLiteral("LETTERHEADS:Branch Office")));
    boxes.Answer(vui::ModalResult::Yes);
    letterheads.Void();
    EXPECT_FALSE(Exists(QStringLiteral("LETTERHEADS:Branch Office")));

    // Removing needs level 3 of the letterheads' own area.
    LogInWith({{"Report Letterheads", 2}, {"Blank Reports", 3}});
    AddLayout(QStringLiteral("Letterheads"), QStringLiteral("Invoice Head"));
    letterheads.RefreshList();
    ToRow(letterheads, *letterheads.lLayouts, *letterheads.LayoutGrid, QStringLiteral("Invoice Head"));
    // Yes is queued although no removal is expected: if the question were asked, the layout would
    // go. Its survival shows that level 2 stops the removal.
    boxes.Answer(vui::ModalResult::Yes);
    letterheads.Void();
    EXPECT_TRUE(Exists(QStringLiteral("Letterheads:Invoice Head")));
}

TEST_P(LayoutListsTest, InsertOpensTheEditorForTheFormsClassAndTheListLandsOnTheSavedLayout)
{
    TDesignBlankReportsForm blank;
    blank.show();
    // InsertNew does not return while the modal editor is open, so the work on the editor is
    // queued beforehand and runs inside the editor's event loop. The lambda finds the editor
    // through QApplication, because the test never gets a pointer to it.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<TmogLayoutEdit*>(QApplication::activeModalWidget());
        if (!editor) {
            ADD_FAILURE() << "no layout editor";
            return;
        }
        EXPECT_EQ(editor->ReportClass(), QStringLiteral("Blank"));
        Type(*editor->edtReportName, QStringLiteral("Name Tags"));
        editor->Save();
        // Closing ends the modal loop and lets InsertNew return to the test.
        editor->close();
    });
    blank.InsertNew();
    EXPECT_EQ(Names(*blank.lLayouts), QStringList{"Blank:Name Tags"});
    EXPECT_EQ(blank.lLayouts->FieldByName(QStringLiteral("Report Name")).AsString(), QStringLiteral("Name Tags"));
}

TEST_P(LayoutListsTest, TheReportManagerKeepsNamesUniquePerClassCopiesInRangeAndCarriesRenames)
{
    {
        // A user's default that points at "Orders:Work Order"; the rename further down must carry
        // it along. The block ends this table's life before the manager opens.
        moxTable defaults(m_module->db(), QStringLiteral("ReportDefaults.db"));
        defaults.Open();
        defaults.Append();
        defaults.FieldByName(QStringLiteral("User Name")).SetAsString(QStringLiteral("BEN"));
        defaults.FieldByName(QStringLiteral("Report Class")).SetAsString(QStringLiteral("Orders"));
        defaults.FieldByName(QStringLiteral("Program Name")).SetAsString(QStringLiteral("TOrderList"));
        defaults.FieldByName(QStringLiteral("Report Name")).SetAsString(QStringLiteral("Work Order"));
        defaults.Post();
    }
    TReportManager manager;
    manager.show();
    TManagedLayouts& layouts = *manager.Layouts;
    vui::ScriptedMessageBoxes boxes;
    // The edit goes through the manager's own table, so its checks run in Post. The ASSERT leaves
    // the lambda, not the test.
    const auto rename = [&](const QString& from, const QString& to) {
        ASSERT_TRUE(layouts.Locate(QStringLiteral("Unique Name"), from));
        layouts.Edit();
        layouts.FieldByName(QStringLiteral("Report Name")).SetAsString(to);
        layouts.Post();
    };
    // Orders already has "Contract", so the clash is in spelling other than case: names are
    // compared without regard to it. The refused row stays in edit until Cancel.
    rename(QStringLiteral("Orders:Work Order"), QStringLiteral("CONTRACT"));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Report name is not unique."));
    EXPECT_EQ(layouts.State(), vdb::DataSetState::Edit) << "the row stays in edit";
    layouts.Cancel();
    EXPECT_TRUE(Exists(QStringLiteral("Orders:Work Order")));

    rename(QStringLiteral("Orders:Work Order"), QStringLiteral("Quote")); // a name of another class
    EXPECT_EQ(layouts.State(), vdb::DataSetState::Browse);
    EXPECT_TRUE(Exists(QStringLiteral("Orders:Quote")));
    vdb::Query query(m_module->db());
    query.SetSql(QStringLiteral("SELECT \"Report Name\" FROM ReportDefaults WHERE \"User Name\" = :User"));
    query.SetParam(QStringLiteral("User"), QStringLiteral("BEN"));
    query.Open();
    ASSERT_FALSE(query.Eof());
    EXPECT_EQ(query.Value(QStringLiteral("Report Name")).AsString(), QStringLiteral("Quote"));

    // A value out of range is stored as 1 and not cut to the nearest limit: 0 gives 1, 100 also
    // gives 1, and 12 stays 12.
    for (const auto& [typed, kept] : {std::pair{0, 1}, std::pair{100, 1}, std::pair{12, 12}}) {
        ASSERT_TRUE(layouts.Locate(QStringLiteral("Unique Name"), QStringLiteral("Orders:Contract")));
        layouts.Edit();
        layouts.FieldByName(QStringLiteral("Copies")).SetAsInteger(typed);
        layouts.Post();
        EXPECT_EQ(Stored(QStringLiteral("Orders:Contract"), QStringLiteral("Copies")).AsInteger(), kept) << typed;
    }

    // A read-only layout goes from here, at level 3.
    SetStored(QStringLiteral("Orders:Contract"), QStringLiteral("Read Only"), true);
    manager.RefreshList();
    ASSERT_TRUE(layouts.Locate(QStringLiteral("Unique Name"), QStringLiteral("Orders:Contract")));
    manager.LayoutGrid->SetActiveRow(manager.LayoutGrid->RowOfRecNo(layouts.RecNo()));
    // Unlike in the letterheads list, the read-only flag does not refuse the removal: the manager
    // asks, and Yes removes the row.
    boxes.Answer(vui::ModalResult::Yes);
    manager.Void();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Remove report \"Contract\"?"));
    EXPECT_FALSE(Exists(QStringLiteral("Orders:Contract")));
}

TEST_P(LayoutListsTest, TheReportManagerIsReadOnlyBelowLevelTwoAndVoidsOnlyAtLevelThree)
{
    LogInWith({{"Blank Reports", 1}});
    TReportManager reader;
    reader.show();
    EXPECT_EQ(reader.LayoutGrid->Access(), vui::CellAccess::otxReadOnly);
    ASSERT_TRUE(reader.Layouts->Locate(QStringLiteral("Unique Name"), QStringLiteral("Orders:Contract")));
    reader.LayoutGrid->SetActiveRow(reader.LayoutGrid->RowOfRecNo(reader.Layouts->RecNo()));
    // No answer is queued. The empty Shown() proves that Void gave up before asking anything.
    vui::ScriptedMessageBoxes boxes;
    reader.Void();
    EXPECT_TRUE(Exists(QStringLiteral("Orders:Contract")));
    EXPECT_TRUE(boxes.Shown().empty());

    LogInWith({{"Blank Reports", 2}});
    // A second window is opened under the new login, and its grid must accept edits at level 2.
    TReportManager editor;
    editor.show();
    EXPECT_EQ(editor.LayoutGrid->Access(), vui::CellAccess::otxNormal);
}

INSTANTIATE_TEST_SUITE_P(Storages, LayoutListsTest, vtest::Storages(), vtest::CaseName());

} // namespace
