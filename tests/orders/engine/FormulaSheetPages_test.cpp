/*
 * Builds small sheets in memory, turns each into a paged document with FormulaSheetPages and
 * checks the draw commands it returns. The tests compare mostly the strings on a page, which Texts
 * collects, and the page count; the long sheet is also checked against the bottom margin.
 */
#include "orders/engine/FormulaSheetPages.h"

#include "platform/sheet/Workbook.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using vsheet::CellRef;

// Keeps the order of the commands, because the tests take the first string of a page as its title.
QStringList Texts(const vrep::Page& page)
{
    QStringList texts;
    for (const vrep::DrawCommand& command : page.commands)
        if (command.kind == vrep::DrawCommand::Kind::Text)
            texts << command.text;
    return texts;
}

TEST(FormulaSheetPages, PrintTheCellsAsShownUnderTheTitleWithTheirHeadings)
{
    vsheet::Workbook book;
    vsheet::Sheet& sheet = book.SheetAt(0);
    // CellRef is row then column, counted from 1: {2, 2} is B2, so the formula in B3 shows 25 * 4
    // = 100.
    sheet.SetText({2, 1}, QStringLiteral("Dinner"));
    sheet.SetNumber({2, 2}, 25);
    sheet.SetFormula({3, 2}, QStringLiteral("=B2*4"));
    const vrep::Document document = vorders::FormulaSheetPages(sheet, QStringLiteral("Wedding Split"));
    ASSERT_EQ(document.pageCount, 1);
    const QStringList texts = Texts(document.pages.front());
    EXPECT_EQ(texts.first(), "Wedding Split");
    // The list matches whole strings, so "25" cannot stand in for the row heading "2".
    for (const char* text : {"A", "B", "2", "3", "Dinner", "25", "100"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text << " in " << texts.join(" | ").toStdString();
    // The used range only: no row 4 and no column C.
    EXPECT_FALSE(texts.contains("4"));
    EXPECT_FALSE(texts.contains("C"));
}

TEST(FormulaSheetPages, ThePrintAreaLimitsWhatPrintsAndLongSheetsGoOnToMorePages)
{
    vsheet::Workbook book;
    vsheet::Sheet& sheet = book.SheetAt(0);
    for (int row = 1; row <= 120; ++row)
        sheet.SetText({row, 1}, QStringLiteral("Guest %1").arg(row));
    // B1 holds text, so only the print area, A1 to A120, keeps it off the pages.
    sheet.SetText({1, 2}, QStringLiteral("outside"));
    sheet.SetPrintArea(vsheet::Range(CellRef{1, 1}, CellRef{120, 1}));
    const vrep::Document document = vorders::FormulaSheetPages(sheet, QStringLiteral("Long"));
    ASSERT_GT(document.pageCount, 1);
    EXPECT_EQ(int(document.pages.size()), document.pageCount);
    QStringList all;
    for (const vrep::Page& page : document.pages) {
        // The title must come first on every page, not just the opening one.
        EXPECT_EQ(Texts(page).first(), "Long");
        all << Texts(page);
        for (const vrep::DrawCommand& command : page.commands)
            EXPECT_LE(command.rect.bottom(), document.setup.paperHeight - document.setup.marginBottom);
    }
    // A count of 1 catches a row lost or repeated at a page break; "Guest 1" does not match "Guest
    // 120".
    for (const int row : {1, 60, 120})
        EXPECT_EQ(all.count(QStringLiteral("Guest %1").arg(row)), 1) << row;
    EXPECT_FALSE(all.contains("outside"));
}

TEST(FormulaSheetPages, ABlankSheetGivesOnePageWithTheTitle)
{
    vsheet::Workbook book;
    const vrep::Document document = vorders::FormulaSheetPages(book.SheetAt(0), QStringLiteral("Blank"));
    ASSERT_EQ(document.pageCount, 1);
    // Comparing the whole list also rules out row and column headings.
    EXPECT_EQ(Texts(document.pages.front()), QStringList{"Blank"});
}

} // namespace
