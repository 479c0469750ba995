/*
 * Exercises cells and sheets through the public interface of Workbook and Sheet: addressing,
 * contents, formats, protection, selection, size limits and sheet names. Each test that needs
 * cells starts from a new Workbook, which already has one sheet, and relies on automatic
 * recalculation, so a formula can be read right after a write. Many tests also provoke a refusal
 * and then look at the state again, because a refused call must leave things as they were.
 * Coordinates are given row first, so CellRef{5, 2} is B5.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"

#include <cmath>
#include <stdexcept>

using namespace vsheet;
using sheettest::Area;
using sheettest::At;

namespace {

TEST(CellAddressing, A1NotationAndRowColumnMeetTheSameCell)
{
    EXPECT_EQ(At("B5"), (CellRef{5, 2}));
    EXPECT_EQ(At("$E$12"), (CellRef{12, 5}));
    // The last cell of a sheet: IV is column 9 * 26 + 22 = 256. Letters are accepted in either
    // case.
    EXPECT_EQ(At("iv65536"), (CellRef{65536, 256}));
    EXPECT_EQ((CellRef{262, 2}).ToA1(), QStringLiteral("B262"));
    EXPECT_EQ(ColumnName(27), QStringLiteral("AA"));
    // Corners given in reverse are put in order, so a range always compares by its area.
    EXPECT_EQ(Area("B262:B10"), Range(At("B10"), At("B262")));
    EXPECT_EQ(Area("B7:B262").CellCount(), 256);
    EXPECT_EQ(Area("G4:H262").ToA1(), QStringLiteral("G4:H262"));
    // IW1 and A65537 are each one step past the edge, and B0 is one before it, as rows count from
    // 1.
    for (const char* bad : {"", "5B", "B0", "IW1", "A65537", "B5:", "AAAA1", "B 5"})
        EXPECT_THROW(Range::FromA1(QString::fromLatin1(bad)), SheetError) << bad;
}

TEST(CellContents, EachKindIsKeptAndShown)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetNumber(CellRef{5, 2}, 99.5);
    sheet.SetText(At("A7"), QStringLiteral("Food"));
    sheet.SetFormula(At("B1"), QStringLiteral("=B5*2"));
    EXPECT_EQ(sheet.Kind(At("B5")), CellKind::Number);
    EXPECT_EQ(sheet.Kind(At("A7")), CellKind::Text);
    EXPECT_EQ(sheet.Kind(At("B1")), CellKind::Formula);
    EXPECT_EQ(sheet.Kind(At("C1")), CellKind::Empty);
    EXPECT_EQ(sheet.Number(At("B1")), 199);
    // Number gives 0 for a text cell instead of throwing.
    EXPECT_EQ(sheet.Number(At("A7")), 0);
    EXPECT_EQ(sheet.Entry(At("B1")), QStringLiteral("=B5*2"));
    EXPECT_EQ(sheet.Entry(At("B5")), QStringLiteral("99.5"));

    // Empty text clears the cell rather than storing an empty string, which leaves B5 and B1 as
    // the two stored cells.
    sheet.SetText(At("A7"), QString());
    EXPECT_EQ(sheet.Kind(At("A7")), CellKind::Empty);
    EXPECT_EQ(sheet.StoredCellCount(), 2);
    // The exception type tells the cause: out_of_range for a position off the sheet,
    // invalid_argument for a number that is not finite, and SheetError for content that is
    // refused.
    EXPECT_THROW(sheet.SetNumber(CellRef{0, 1}, 1), std::out_of_range);
    EXPECT_THROW(sheet.SetNumber(CellRef{1, 257}, 1), std::out_of_range);
    EXPECT_THROW(sheet.SetNumber(At("A1"), std::nan("")), std::invalid_argument);
    EXPECT_THROW(sheet.SetFormula(At("A1"), QStringLiteral("=1+")), SheetError);
    EXPECT_EQ(sheet.Kind(At("A1")), CellKind::Empty) << "a refused formula changes nothing";
    EXPECT_THROW(sheet.SetText(At("A1"), QString(limits::MaxTextLength + 1, u'x')), SheetError);
}

struct EntryCase {
    const char* typed;
    CellKind kind;
    const char* entry;
};

class CellEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Checks the kind chosen for typed text and the text that Entry gives back for editing, which is
// the normal form and not the keystrokes.
TEST_P(CellEntryTest, IsReadAsTyped)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetEntry(At("C3"), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(sheet.Kind(At("C3")), GetParam().kind) << GetParam().typed;
    EXPECT_EQ(sheet.Entry(At("C3")), QString::fromUtf8(GetParam().entry));
}

// Blanks around a number are ignored and 15% is stored as 0.15, but a thousands separator or a
// unit makes the entry text.
INSTANTIATE_TEST_SUITE_P(
    Typed, CellEntryTest,
    ::testing::Values(EntryCase{"12.5", CellKind::Number, "12.5"}, EntryCase{" 7 ", CellKind::Number, "7"},
                      EntryCase{"-0.15", CellKind::Number, "-0.15"}, EntryCase{"15%", CellKind::Number, "0.15"},
                      EntryCase{"1e3", CellKind::Number, "1000"}, EntryCase{"1,234", CellKind::Text, "1,234"},
                      EntryCase{"abc", CellKind::Text, "abc"}, EntryCase{"12 kg", CellKind::Text, "12 kg"},
                      EntryCase{"=1+1", CellKind::Formula, "=1+1"},
                      EntryCase{"=sum(b7:b262)", CellKind::Formula, "=SUM(B7:B262)"},
                      EntryCase{"", CellKind::Empty, ""}));

TEST(CellFormats, AreKeptPerCellAndShapeTheShownText)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetNumber(At("B1"), 1234.5);
    sheet.SetNumberFormat(At("B1"), QStringLiteral("#,##0.00"));
    sheet.SetNumberFormat(Area("E18:E22"), QStringLiteral("#,0"));
    sheet.SetNumber(At("E18"), 150);
    sheet.SetAlignment(At("B1"), Alignment::Right);
    sheet.SetFont(At("B2"), Font{0xFF0000, false, true});
    sheet.SetBackground(At("B2"), 0xFFFFFF);
    EXPECT_EQ(sheet.DisplayText(At("B1")), QStringLiteral("1,234.50"));
    EXPECT_EQ(sheet.DisplayText(At("E18")), QStringLiteral("150"));
    // E22 has no content, so this shows that a format is kept on an empty cell.
    EXPECT_EQ(sheet.Format(At("E22")).numberFormat, QStringLiteral("#,0"));
    EXPECT_EQ(sheet.Format(At("B1")).alignment, Alignment::Right);
    EXPECT_EQ(sheet.Format(At("B2")).font, (Font{0xFF0000, false, true}));
    // A cell that was never touched reports the default format.
    EXPECT_EQ(sheet.Format(At("C9")), CellFormat());
    EXPECT_THROW(sheet.SetNumberFormat(At("B1"), QStringLiteral("0.00 kg")), SheetError);
    // The refused pattern must not replace the one already set.
    EXPECT_EQ(sheet.Format(At("B1")).numberFormat, QStringLiteral("#,##0.00"));

    sheet.SetFormula(At("C1"), QStringLiteral("=B1/0"));
    sheet.SetFormula(At("C2"), QStringLiteral("=B1>0"));
    EXPECT_EQ(sheet.DisplayText(At("C1")), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(sheet.DisplayText(At("C2")), QStringLiteral("TRUE"));
    // Switches formula cells to their source text; B1 holds a number and still goes through its
    // format.
    sheet.SetShowFormulas(true);
    EXPECT_EQ(sheet.DisplayText(At("C1")), QStringLiteral("=B1/0"));
    EXPECT_EQ(sheet.DisplayText(At("B1")), QStringLiteral("1,234.50"));
}

TEST(CellFormats, CellsBackToTheDefaultFormatAreNotKept)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetLocked(Area("G4:H262"), false);
    // Unlocking differs from the default format, so each cell of the area must be stored: 2
    // columns by 262 - 4 + 1 = 259 rows.
    EXPECT_EQ(sheet.StoredCellCount(), 2 * 259);
    // Locking again restores the default, and a cell with neither content nor a format of its own
    // is dropped.
    sheet.SetLocked(Area("G4:H262"), true);
    EXPECT_EQ(sheet.StoredCellCount(), 0);
    EXPECT_FALSE(sheet.UsedRange());
    sheet.SetNumber(At("C3"), 1);
    // F9 holds nothing but a format, and still stretches the used range.
    sheet.SetLocked(At("F9"), false);
    EXPECT_EQ(sheet.UsedRange(), Range(At("C3"), At("F9")));
}

TEST(Protection, LimitsTheUserNotTheProgram)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    sheet.SetProtected(true);
    sheet.SetLocked(At("B5"), false);
    sheet.SetLocked(Area("B7:B262"), false);
    EXPECT_TRUE(sheet.IsEditable(At("B5")));
    EXPECT_TRUE(sheet.IsEditable(At("B262")));
    // Nothing has set a lock on E4 or B6: cells are locked by default, and protection makes that
    // count.
    EXPECT_FALSE(sheet.IsEditable(At("E4")));
    EXPECT_FALSE(sheet.IsEditable(At("B6")));

    sheet.Enter(At("B5"), QStringLiteral("120"));
    EXPECT_EQ(sheet.Number(At("B5")), 120);
    EXPECT_THROW(sheet.Enter(At("E4"), QStringLiteral("1")), SheetError);
    // The lock is checked before anything is stored.
    EXPECT_EQ(sheet.Kind(At("E4")), CellKind::Empty);
    sheet.SetNumber(At("E4"), 0.15); // the program writes where the user may not
    EXPECT_EQ(sheet.Number(At("E4")), 0.15);

    sheet.SetProtected(false);
    // Without protection the lock on E4 is still there but has no effect.
    EXPECT_TRUE(sheet.IsEditable(At("E4")));
    sheet.Enter(At("E4"), QStringLiteral("0.2"));
    EXPECT_EQ(sheet.Number(At("E4")), 0.2);
}

TEST(Selection, HoldsARangeWithItsActiveCell)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.ActiveCell(), At("A1"));
    sheet.Select(Area("B7:B262"), At("B10"));
    EXPECT_EQ(sheet.Selection(), Area("B7:B262"));
    EXPECT_EQ(sheet.ActiveCell(), At("B10"));
    // A single cell serves as a range of one.
    sheet.Select(At("B5"), At("B5"));
    EXPECT_EQ(sheet.Selection(), Area("B5"));
    // The active cell must lie inside the range. After the refusal the earlier selection is still
    // in place.
    EXPECT_THROW(sheet.Select(Area("B7:B9"), At("C1")), std::invalid_argument);
    EXPECT_EQ(sheet.ActiveCell(), At("B5"));
}

TEST(WorkbookLimits, TooManyCellsAreRefusedWithoutAPartialChange)
{
    Workbook book;
    Sheet& sheet = book.SheetAt(0);
    // The area has 65536 * 256 = 16,777,216 cells. The count of 0 afterwards shows that none were
    // created before the refusal.
    EXPECT_THROW(sheet.SetLocked(Area("A1:IV65536"), false), SheetError);
    EXPECT_EQ(book.CellCount(), 0);
    // Fills the workbook exactly, in 100 columns. This needs MaxCells to be a multiple of 100 and
    // the next row, used below, to exist on the sheet.
    const int rows = int(limits::MaxCells / 100);
    sheet.SetLocked(Range(At("A1"), CellRef{rows, 100}), false);
    EXPECT_EQ(book.CellCount(), limits::MaxCells);
    EXPECT_THROW(sheet.SetNumber(CellRef{rows + 1, 1}, 1), SheetError);
    sheet.SetNumber(At("A1"), 1); // an existing cell takes a value
    EXPECT_EQ(sheet.Number(At("A1")), 1);
}

TEST(Sheets, AreFoundByNameAndReferencesFollowThem)
{
    Workbook book;
    EXPECT_EQ(book.SheetAt(0).Name(), QStringLiteral("Sheet1"));
    book.RenameSheet(0, QStringLiteral("Allocation"));
    Sheet& rates = book.AddSheet(QStringLiteral("Rates"));
    rates.SetNumber(At("A1"), 0.07);
    // The lookup ignores case and returns a pointer, which is null for an unknown name, as checked
    // near the end.
    Sheet& allocation = *book.FindSheet(u"allocation");
    allocation.SetFormula(At("B1"), QStringLiteral("=Rates!A1*100"));
    EXPECT_DOUBLE_EQ(allocation.Number(At("B1")), 7);

    // Names must differ by more than case, since references find a sheet in the same way.
    EXPECT_THROW(book.AddSheet(QStringLiteral("RATES")), SheetError);
    // The last name has 32 characters and is refused for its length; the others are empty or
    // contain a character that has a meaning in references.
    for (const char* bad : {"", "a:b", "x'y", "Sheet!", "[1]", "1234567890123456789012345678901x"})
        EXPECT_THROW(book.AddSheet(QString::fromLatin1(bad)), SheetError) << bad;
    EXPECT_NO_THROW(book.RenameSheet(1, QStringLiteral("rates"))); // its own name in another case

    // Renaming rewrites the formulas that mention the sheet, adding quotes for the blank, and
    // their values stay the same.
    book.RenameSheet(1, QStringLiteral("Tax Rates"));
    EXPECT_EQ(allocation.Entry(At("B1")), QStringLiteral("='Tax Rates'!A1*100"));
    EXPECT_DOUBLE_EQ(allocation.Number(At("B1")), 7);

    // Removal replaces the reference in the formula text itself, so the old sheet name is gone
    // from it.
    book.RemoveSheet(1);
    EXPECT_EQ(allocation.Entry(At("B1")), QStringLiteral("=#REF!*100"));
    EXPECT_TRUE(sheettest::Matches(allocation.ValueAt(At("B1")), ErrorCode::Ref));
    // A workbook keeps at least one sheet.
    EXPECT_THROW(book.RemoveSheet(0), SheetError);
    EXPECT_EQ(book.FindSheet(u"Tax Rates"), nullptr);
    EXPECT_THROW(book.SheetAt(1), std::out_of_range);
}

TEST(Sheets, AReferenceToASheetAddedLaterFindsIt)
{
    Workbook book;
    Sheet& first = book.SheetAt(0);
    // An unknown sheet name is no syntax error: the formula is stored with the name and evaluates
    // to #REF!.
    first.SetFormula(At("A1"), QStringLiteral("=Later!A1+1"));
    EXPECT_TRUE(sheettest::Matches(first.ValueAt(At("A1")), ErrorCode::Ref));
    // The name is looked up again on recalculation, so the formula recovers without being entered
    // anew: 4 + 1 = 5.
    book.AddSheet(QStringLiteral("Later")).SetNumber(At("A1"), 4);
    EXPECT_EQ(first.Number(At("A1")), 5);
}

} // namespace
