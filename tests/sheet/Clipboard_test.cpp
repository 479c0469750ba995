/*
 * Checks how a block of cells travels through a Clipboard: copied or cut from a sheet, or parsed
 * from plain text, then written back with Paste or PasteValues. Paste carries entries and formats
 * and shifts relative references, while PasteValues carries results and leaves formats alone. The
 * tests start from the same small block in A1:B2 and read the target cells afterwards. Refused
 * operations show up as a thrown SheetError.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"

using namespace vsheet;
using sheettest::Area;
using sheettest::At;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A2 evaluates to 2*2 = 4. B2 stays empty, and several tests depend on that gap in the
        // block A1:B2.
        m_sheet.SetNumber(At("A1"), 2);
        m_sheet.SetFormula(At("A2"), QStringLiteral("=A1*$A$1"));
        m_sheet.SetText(At("B1"), QStringLiteral("Food"));
        m_sheet.SetNumberFormat(At("A2"), QStringLiteral("0.00"));
        m_sheet.SetFont(At("A2"), Font{0x0000FF, true, false});
    }

    Workbook m_book;
    // Bound to a sheet inside m_book, so it must stay declared after it: members are initialised
    // in declaration order.
    Sheet& m_sheet = m_book.SheetAt(0);
};

TEST_F(ClipboardTest, PasteMovesRelativeReferencesAndTakesFormats)
{
    const Clipboard clipboard = m_sheet.Copy(Area("A1:B2"));
    EXPECT_EQ(clipboard.Rows(), 2);
    EXPECT_EQ(clipboard.Cols(), 2);
    m_sheet.Paste(At("C5"), clipboard);
    // A2 lands on C6, two columns right and four rows down, so A1 becomes C5 while $A$1 stays
    // fixed. The result is 2*2 = 4.
    EXPECT_EQ(m_sheet.Entry(At("C6")), QStringLiteral("=C5*$A$1"));
    EXPECT_EQ(m_sheet.Number(At("C6")), 4);
    EXPECT_EQ(m_sheet.Entry(At("D5")), QStringLiteral("Food"));
    EXPECT_EQ(m_sheet.DisplayText(At("C6")), QStringLiteral("4.00"));
    EXPECT_EQ(m_sheet.Format(At("C6")).font, (Font{0x0000FF, true, false}));
    EXPECT_EQ(m_sheet.Entry(At("A2")), QStringLiteral("=A1*$A$1")) << "the source stays";

    // Moving A2 up one row would take its relative A1 to row 0, so that reference turns into
    // #REF!.
    const Clipboard upward = m_sheet.Copy(At("A2"));
    m_sheet.Paste(At("A1"), upward);
    EXPECT_EQ(m_sheet.Entry(At("A1")), QStringLiteral("=#REF!*$A$1"));
}

TEST_F(ClipboardTest, PasteEmptiesWhatTheCopyLeftEmptyAndKeepsEachCellsLock)
{
    // F2 receives the empty B2, so the 9 must vanish rather than survive the paste.
    m_sheet.SetNumber(At("F2"), 9);
    m_sheet.SetLocked(Area("E1:F2"), false);
    m_sheet.Paste(At("E1"), m_sheet.Copy(Area("A1:B2")));
    EXPECT_EQ(m_sheet.Kind(At("F2")), CellKind::Empty);
    EXPECT_FALSE(m_sheet.Format(At("E2")).locked) << "a paste does not lock an input cell";
    EXPECT_FALSE(m_sheet.Format(At("F2")).locked);
}

TEST_F(ClipboardTest, PasteValuesTakesTheShownValuesOnly)
{
    // The source block now ends in an error value, which PasteValues has to carry to D2 as an
    // error.
    m_sheet.SetFormula(At("B2"), QStringLiteral("=1/0"));
    m_sheet.SetNumberFormat(At("D2"), QStringLiteral("#,0"));
    m_sheet.PasteValues(At("C1"), m_sheet.Copy(Area("A1:B2")));
    EXPECT_EQ(m_sheet.Kind(At("C2")), CellKind::Number);
    EXPECT_EQ(m_sheet.Number(At("C2")), 4);
    EXPECT_EQ(m_sheet.Format(At("C2")), CellFormat()) << "formats stay as they were";
    EXPECT_EQ(m_sheet.Entry(At("D1")), QStringLiteral("Food"));
    EXPECT_TRUE(sheettest::Matches(m_sheet.ValueAt(At("D2")), ErrorCode::Div0));
    EXPECT_EQ(m_sheet.Format(At("D2")).numberFormat, QStringLiteral("#,0"));
}

TEST_F(ClipboardTest, CutClearsTheSourceAndPasteMovesIt)
{
    const Clipboard clipboard = m_sheet.Cut(Area("A1:A2"));
    EXPECT_EQ(m_sheet.Kind(At("A1")), CellKind::Empty);
    EXPECT_EQ(m_sheet.Format(At("A2")), CellFormat()) << "contents and formats go";
    m_sheet.Paste(At("H1"), clipboard);
    EXPECT_EQ(m_sheet.Entry(At("H2")), QStringLiteral("=H1*$A$1"));
    // H1 holds the pasted 2, but the emptied A1 counts as 0, so the product is 0.
    EXPECT_EQ(m_sheet.Number(At("H2")), 0) << "$A$1 still names the emptied cell";
}

TEST_F(ClipboardTest, ProtectionRefusesCutAndPasteOnLockedCellsAndChangesNothing)
{
    m_sheet.SetLocked(Area("B7:B262"), false);
    m_sheet.SetProtected(true);
    const Clipboard clipboard = m_sheet.Copy(Area("A1:B2")); // copying is always allowed
    // The block covers B7:C8. B7 and B8 are unlocked, yet nothing is written, because one locked
    // target refuses the whole paste.
    EXPECT_THROW(m_sheet.Paste(At("B7"), clipboard), SheetError) << "C7 and C8 are locked";
    EXPECT_EQ(m_sheet.Kind(At("B7")), CellKind::Empty);
    EXPECT_THROW(m_sheet.PasteValues(At("A7"), clipboard), SheetError);
    EXPECT_THROW(m_sheet.Cut(Area("A1:A2")), SheetError);
    EXPECT_EQ(m_sheet.Number(At("A2")), 4);
    // One column wide, this block touches B7:B8 only, so it passes under protection.
    m_sheet.Paste(At("B7"), m_sheet.Copy(Area("A1:A2")));
    EXPECT_EQ(m_sheet.Entry(At("B8")), QStringLiteral("=B7*$A$1"));
}

TEST_F(ClipboardTest, APasteBeyondTheSheetIsRefused)
{
    // Each block overshoots by one: two rows from row 65536 need row 65537, and two columns from
    // column 256 need column 257.
    EXPECT_THROW(m_sheet.Paste(CellRef{65536, 1}, m_sheet.Copy(Area("A1:A2"))), SheetError);
    EXPECT_THROW(m_sheet.Paste(CellRef{1, 256}, m_sheet.Copy(Area("A1:B1"))), SheetError);
}

TEST_F(ClipboardTest, TextHoldsEntriesAndTextFromElsewhereIsReadAsTyped)
{
    // Every row ends in a newline, and the empty B2 still leaves its tab. A wholly empty block
    // gives no text at all.
    EXPECT_EQ(m_sheet.Copy(Area("A1:B2")).Text(), QStringLiteral("2\tFood\n=A1*$A$1\t\n"));
    EXPECT_TRUE(m_sheet.Copy(Area("X1:Y9")).Text().isEmpty());

    // Both line endings are accepted, and the final newline adds no fourth row.
    const Clipboard text = Clipboard::FromText(QStringLiteral("1\t2\r\n=A5+B5\tcatering\n=1+\t\n"));
    EXPECT_EQ(text.Rows(), 3);
    EXPECT_EQ(text.Cols(), 2);
    m_sheet.Paste(At("A5"), text);
    EXPECT_EQ(m_sheet.Number(At("B5")), 2);
    EXPECT_EQ(m_sheet.Entry(At("A6")), QStringLiteral("=A5+B5")) << "text from elsewhere is not moved";
    EXPECT_EQ(m_sheet.Number(At("A6")), 3);
    EXPECT_EQ(m_sheet.Entry(At("B6")), QStringLiteral("catering"));
    EXPECT_EQ(m_sheet.Kind(At("A7")), CellKind::Text) << "a broken formula stays text";

    m_sheet.PasteValues(At("D5"), text);
    EXPECT_EQ(m_sheet.Kind(At("D6")), CellKind::Text);
    // Plain text has no computed result to offer, so the formula arrives as literal text, while
    // "1" still becomes a number.
    EXPECT_EQ(m_sheet.Entry(At("D6")), QStringLiteral("=A5+B5"));
    EXPECT_EQ(m_sheet.Kind(At("D5")), CellKind::Number);

    EXPECT_TRUE(Clipboard::FromText(QString()).IsEmpty());
    // 300 tabs separate 301 fields, too wide for a row.
    EXPECT_THROW(Clipboard::FromText(QString(300, u'\t')), SheetError);
}

} // namespace
