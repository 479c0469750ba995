/*
 * Exercises a grid cell's own settings and the way a painted grid uses them. The first two tests
 * work on a bare cell, setting a table, field name and message codes and reading back what was
 * accepted. The other two add rows, open a table, show a grid and paint it, because painting is
 * what refreshes the headings and calls the cell's handlers. States judged in a paint stay stored
 * per row until cleared.
 */
#include "components/grid/mxBaseTableCell.h"

#include "components/data/mxTypSupPrompts.h"
#include "tests/components/mxBaseGridFixture.h"

#include <QDir>
#include <QFile>

namespace mxgridtest {
namespace {

class BaseTableCell : public GridTest {};

TEST_F(BaseTableCell, AFieldIsTakenOnlyWhereTheTableCanHaveIt)
{
    auto table = OpenTable();
    moxBaseTableCell cell;
    cell.SetDataField(QStringLiteral("Name"));
    EXPECT_EQ(cell.DataField(), QString()) << "no table yet";
    cell.SetDataTable(table.get());
    cell.SetDataField(QStringLiteral("Nope"));
    EXPECT_EQ(cell.DataField(), QString()) << "the open table has no such field";
    cell.SetDataField(QStringLiteral("Name"));
    EXPECT_EQ(cell.DataField(), QStringLiteral("Name"));
    cell.SetDataField(QStringLiteral("NAME"));
    EXPECT_EQ(cell.DataField(), QStringLiteral("NAME")) << "only the letter case changes";
    // A refused name empties the field; the earlier "NAME" does not survive.
    cell.SetDataField(QStringLiteral("A name far longer than forty-five characters, cut"));
    EXPECT_EQ(cell.DataField(), QString());

    table->Close();
    cell.SetDataField(QStringLiteral("Anything"));
    EXPECT_EQ(cell.DataField(), QStringLiteral("Anything")) << "a closed table takes the name unchecked";
    table->Open();
    moxTable other(*m_db, QStringLiteral("GridRows.DB"));
    other.Open();
    cell.SetDataTable(&other);
    EXPECT_EQ(cell.DataField(), QString()) << "the new open table lacks it";
    cell.SetDataField(QStringLiteral("Code"));
    // other is declared after cell and so destroyed before it, which is why the cell is detached
    // first. Without a table the field name reads empty.
    cell.SetDataTable(nullptr);
    EXPECT_EQ(cell.DataField(), QString());
}

TEST_F(BaseTableCell, MessagesComeFromTheMessageListForTheState)
{
    auto list = MakeCodeList(QStringLiteral("clMessages.DAT"), {"Fine", "Check it", "Wrong"}, 3);
    moxBaseTableCell cell;
    cell.SetMsgTable(list.get());
    // Message codes count from 0, so the three entries are 0 to 2 and 3 is the first one outside.
    cell.SetMsgNormal(0);
    cell.SetMsgWarn(1);
    cell.SetMsgError(3); // beyond the list: refused
    EXPECT_EQ(cell.MsgError(), -1);
    cell.SetMsgError(2);
    EXPECT_EQ(cell.GetMessageText(), QString()) << "msNone has no message";
    cell.SetMsgState(moxMessageStates::msWarn);
    EXPECT_EQ(cell.GetMessageText(), QStringLiteral("Check it"));
    cell.SetMsgState(moxMessageStates::msError);
    EXPECT_EQ(cell.GetMessageText(), QStringLiteral("Wrong"));
}

TEST_F(BaseTableCell, TheHeadingTakesTheSitesPromptAndTheGridShowsIt)
{
    const QString ini = QDir(m_dir.path()).filePath(QStringLiteral("FieldInfo.INI"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Prompts]\nName=Client Name\n");
    file.close();
    SetFieldInfoFile(ini);
    AddRows(3);
    auto table = OpenTable();
    ShowGrid(*table);
    m_cell->SetColumnHeading(QStringLiteral("Name"));
    // The key in the file is "Name"; the lower-case name must still find it.
    m_cell->SetUserFieldName(QStringLiteral("name"));
    m_cell->Loaded();
    // Loaded has already taken the prompt, so the setting can be reset here before it reaches
    // other tests.
    SetFieldInfoFile(QString());
    EXPECT_EQ(m_cell->ColumnHeading(), QStringLiteral("Client Name"));
    EXPECT_TRUE(m_headings->Stale());
    Paint();
    EXPECT_FALSE(m_headings->Stale());
    // The empty first heading belongs to the column before the cell's.
    EXPECT_EQ(m_headings->Headings(), QStringList({QString(), QStringLiteral("Client Name")}));
}

TEST_F(BaseTableCell, EachRowIsJudgedOnceAndColouredByItsOwnState)
{
    AddRows(8);
    auto table = OpenTable();
    ShowGrid(*table);
    std::map<QString, int> judged;
    m_cell->OnValidate = [&](QObject*, const Variant& value, moxMessageStates& rslt) {
        // Counted before the throw below, so the failing row is held to one call as well.
        ++judged[value.AsString()];
        if (value.AsString() == NameOf(3))
            rslt = moxMessageStates::msWarn;
        if (value.AsString() == NameOf(5))
            throw std::runtime_error("a handler that fails");
    };
    std::map<int, QColor> recoloured;
    m_cell->OnResolveAttributes = [&](QObject*, int row, int, moxCellAttributes& attributes) {
        // Stores the colour as it arrives, showing that the row's state was applied before this
        // handler ran.
        recoloured[row] = attributes.color;
        if (row == 6)
            throw std::runtime_error("swallowed");
    };
    // Drops states judged before the handlers were set, so the first paint asks OnValidate and the
    // second must reuse the answers.
    m_cell->States().Clear();
    Paint();
    Paint();
    for (const auto& [name, times] : judged)
        EXPECT_EQ(times, 1) << name.toStdString();
    EXPECT_EQ(m_cell->States().GetState(3), moxMessageStates::msWarn);
    EXPECT_EQ(m_cell->States().GetState(5), moxMessageStates::msError) << "a failing handler judges the row in error";
    EXPECT_EQ(recoloured[3], MessageStateStyles(moxMessageStates::msWarn).background);
    EXPECT_EQ(recoloured[5], MessageStateStyles(moxMessageStates::msError).background);
    EXPECT_NE(recoloured[4], MessageStateStyles(moxMessageStates::msWarn).background);
}

} // namespace
} // namespace mxgridtest
