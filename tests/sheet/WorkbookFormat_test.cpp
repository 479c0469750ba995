/*
 * Tests that a workbook survives being written to its byte block and read back, and that a bad
 * block is refused without touching the workbook it is read into. FillEveryKind builds a varied
 * workbook, Write and Read carry it through the block, and ExpectSameSheets compares both sides.
 * Blocks the writer would not produce are put together with Block, and ReadError turns the
 * resulting SheetError into its message, so the wording is pinned along with the refusal. The
 * tables of hostile blocks share one test body, while the file tests repeat the round trip on disk
 * and check permissions.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/Limits.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/WorkbookFormat.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace vsheet;
using sheettest::Area;
using sheettest::At;

namespace {

// A block written field by field, to make stored workbooks the writer never would.
class Block {
public:
    // The cast keeps the low byte, so U8(256) would write 0; U16 cuts its value to two bytes in
    // the same way.
    Block& U8(quint32 v) { return Put(quint8(v)); }
    Block& U16(quint32 v) { return Put(quint16(v)); }
    Block& U32(quint32 v) { return Put(quint32(v)); }
    // The bits travel as an integer, so a double gets the same little-endian order as the other
    // numbers, and NaN or infinity reaches the block unchanged.
    Block& F64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Put(bits);
    }
    // The length counts bytes, not characters, and is narrowed by U8, so a string given here must
    // stay within 255 bytes.
    Block& Str8(const QByteArray& s) { return U8(quint32(s.size())).Raw(s); }
    Block& Str16(const QByteArray& s) { return U16(quint32(s.size())).Raw(s); }
    Block& Str32(const QByteArray& s) { return U32(quint32(s.size())).Raw(s); }
    // Adds bytes without a length, which lets a case promise more than it gives:
    // U32(50).Raw("abc") announces 50 bytes and supplies 3.
    Block& Raw(const QByteArray& s)
    {
        m_body.append(s);
        return *this;
    }
    // Sheet header: name, flags, cell count.
    Block& Sheet(const QByteArray& name, quint32 cells, quint32 flags = 0) { return Str16(name).U8(flags).U32(cells); }
    // A cell after its kind and payload: number format, alignment, flags, colours.
    Block& Format(const QByteArray& numberFormat = {}, quint32 alignment = 0, quint32 flags = 4, quint32 font = 0,
                  quint32 background = 0xFFFFFF)
    {
        // The defaults come to 11 bytes: a zero length for the number format, one byte each for
        // alignment and flags, and four for each colour.
        return Str8(numberFormat).U8(alignment).U8(flags).U32(font).U32(background);
    }
    // The kind byte decides what follows it: 1 is followed by an eight-byte number, 3 by a formula
    // with a two-byte length.
    Block& NumberCell(quint32 row, quint32 col, double number) { return U32(row).U16(col).U8(1).F64(number).Format(); }
    Block& FormulaCell(quint32 row, quint32 col, const QByteArray& formula)
    {
        return U32(row).U16(col).U8(3).Str16(formula).Format();
    }

    // Puts a ten-byte header before the body: four bytes of signature, two of version, four of
    // body length. The body is left as it is, so one Block can be finished several times under
    // different versions.
    QByteArray Finish(quint16 version = WorkbookFormatVersion) const
    {
        QByteArray block("VWBK");
        const quint16 v = qToLittleEndian(version);
        const quint32 length = qToLittleEndian(quint32(m_body.size()));
        block.append(reinterpret_cast<const char*>(&v), 2);
        block.append(reinterpret_cast<const char*>(&length), 4);
        block.append(m_body);
        return block;
    }

private:
    // The type of the argument sets the stored width, which is why the callers cast first; a plain
    // int would add four bytes.
    template <typename T>
    Block& Put(T v)
    {
        const T little = qToLittleEndian(v);
        m_body.append(reinterpret_cast<const char*>(&little), sizeof little);
        return *this;
    }

    QByteArray m_body;
};

// A workbook with every kind of cell, format and sheet setting.
void FillEveryKind(Workbook& book)
{
    // This reference is still used after AddSheet below, so adding a sheet must not move the
    // sheets already there.
    Sheet& allocation = book.SheetAt(0);
    book.RenameSheet(0, QStringLiteral("Allocation"));
    Sheet& rates = book.AddSheet(QStringLiteral("Tax Rates"));
    rates.SetNumber(At("A1"), 0.07);
    rates.SetNumber(At("A2"), -1e300);
    rates.SetText(At("A3"), QStringLiteral("Café ✓\tzwei Zeilen\nhier"));
    allocation.SetNumber(At("B5"), 128.25);
    allocation.SetText(At("A7"), QStringLiteral("Food"));
    // The space in the sheet name makes the quotes necessary. The result is 128.25 * 0.07 =
    // 8.9775, rounded to 8.98, which the round-trip test looks for.
    allocation.SetFormula(At("B7"), QStringLiteral("=ROUND(B5*'Tax Rates'!A1,2)"));
    // B1 sums a range starting at B7 and so is 8.98, not 0: the IF yields its text, and 1/0 stays
    // in the branch not taken. The doubled quotes put real quotes around B1 in that text.
    allocation.SetFormula(At("B2"), QStringLiteral("=IF(B1<>0,\"check \"\"B1\"\"\",1/0)"));
    allocation.SetFormula(At("B1"), QStringLiteral("=SUM(B7:B262)"));
    allocation.SetNumberFormat(At("B1"), QStringLiteral("#,##0.00"));
    allocation.SetNumberFormat(Area("E18:E22"), QStringLiteral("#,0"));
    allocation.SetAlignment(At("A7"), Alignment::Center);
    allocation.SetFont(At("B2"), Font{0xFF0000, true, true});
    allocation.SetBackground(At("B2"), 0x00FF00);
    allocation.SetLocked(At("B5"), false);
    allocation.SetLocked(Area("G4:H262"), false);
    allocation.SetProtected(true);
    allocation.SetPrintArea(Area("A1:E262"));
    rates.SetShowFormulas(true);
}

// A failed ASSERT in here returns from this helper alone; the calling test carries on.
void ExpectSameSheets(const Workbook& a, const Workbook& b)
{
    ASSERT_EQ(a.SheetCount(), b.SheetCount());
    for (int s = 0; s < a.SheetCount(); ++s) {
        const Sheet& x = a.SheetAt(s);
        const Sheet& y = b.SheetAt(s);
        EXPECT_EQ(x.Name(), y.Name());
        EXPECT_EQ(x.IsProtected(), y.IsProtected());
        EXPECT_EQ(x.ShowFormulas(), y.ShowFormulas());
        EXPECT_EQ(x.PrintArea(), y.PrintArea());
        EXPECT_EQ(x.StoredCellCount(), y.StoredCellCount());
        // The loops walk the range of x only, so the ranges have to match first, or cells of y
        // outside it would go uncompared. Two empty sheets match with no range and are skipped
        // before the dereference.
        ASSERT_EQ(x.UsedRange(), y.UsedRange());
        if (!x.UsedRange())
            continue;
        const Range used = *x.UsedRange();
        for (int row = used.first.row; row <= used.last.row; ++row) {
            for (int col = used.first.col; col <= used.last.col; ++col) {
                const CellRef cell{row, col};
                EXPECT_EQ(x.Kind(cell), y.Kind(cell)) << cell.ToA1().toStdString();
                EXPECT_EQ(x.Entry(cell), y.Entry(cell));
                EXPECT_EQ(x.Format(cell), y.Format(cell)) << cell.ToA1().toStdString();
                EXPECT_EQ(x.ValueAt(cell), y.ValueAt(cell)) << cell.ToA1().toStdString();
            }
        }
    }
}

// The block of the first version, as it was written; it must load for as long as the program lives.
const char* const Version1Fixture = "5657424b0100ac00000001000a00416c6c6f636174696f6e0105000000010000"
                                    "000200030a0053554d2842373a42392908232c2323302e3030000400000000ff"
                                    "ffff0005000000020001000000000000594000000000000000ffffff00060000"
                                    "00050001ec51b81e85ebb13f04302e3025030400000000ffffff000700000001"
                                    "00020300000054617800000500000000ffffff00070000000200030e00524f55"
                                    "4e442842352a45362c32290000040000ff00ffffff00";

// Gives the message of the SheetError that Read throws, or a null string if the block loads. Other
// exceptions pass through and fail the test, so a refusal has to arrive as a SheetError.
QString ReadError(Workbook& book, const QByteArray& block)
{
    try {
        book.Read(block);
    } catch (const SheetError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST(WorkbookFormat, EveryKindOfCellSurvivesTheByteBlock)
{
    Workbook original;
    FillEveryKind(original);
    const QByteArray block = original.Write();
    Workbook copy;
    int recalculations = 0;
    copy.SetOnEndRecalc([&] { ++recalculations; });
    copy.Read(block);
    // One notification is expected for the whole block, although it holds two sheets and several
    // formulas.
    EXPECT_EQ(recalculations, 1) << "values are computed afresh on reading";
    ExpectSameSheets(original, copy);
    EXPECT_EQ(copy.SheetAt(0).Number(At("B7")), 8.98);
    EXPECT_EQ(copy.SheetAt(1).Entry(At("A3")), QStringLiteral("Café ✓\tzwei Zeilen\nhier"));
    // Writing the copy has to give identical bytes, so the order and encoding of the output may
    // depend only on the contents, not on how the workbook came about.
    EXPECT_EQ(copy.Write(), block);
}

// A GUI application takes the user's locale for the C library too; a German one must not turn the
// point of a number inside a formula into a comma.
TEST(WorkbookFormat, FormulasWithFractionsSurviveUnderAGermanLocale)
{
    // The returned pointer may be overwritten by a later setlocale, so the name is copied before
    // the switch. A failed switch leaves the locale unchanged, and the skip has nothing to
    // restore.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/install-deps generates it)";
    Workbook book;
    book.SheetAt(0).SetNumber(At("B5"), 10);
    book.SheetAt(0).SetFormula(At("B10"), QStringLiteral("=B5*0.5"));
    const QByteArray block = book.Write();
    Workbook read;
    EXPECT_NO_THROW(read.Read(block));
    // The locale belongs to the whole process, so it is put back before the value is checked and
    // before other tests run.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(read.SheetAt(0).Number(At("B10")), 5);
}

// Reads fixed bytes instead of a block made by Write, so a change made to writer and reader alike
// cannot hide that old blocks stopped loading. The values hang together: B5 is 100 and E6 shows
// 7.0%, so ROUND(B5*E6,2) gives 7, which B1 shows as 7.00.
TEST(WorkbookFormat, ABlockOfTheFirstVersionStillLoads)
{
    Workbook book;
    book.Read(QByteArray::fromHex(Version1Fixture));
    ASSERT_EQ(book.SheetCount(), 1);
    const Sheet& sheet = book.SheetAt(0);
    EXPECT_EQ(sheet.Name(), QStringLiteral("Allocation"));
    EXPECT_TRUE(sheet.IsProtected());
    EXPECT_TRUE(sheet.IsEditable(At("B5")));
    EXPECT_FALSE(sheet.IsEditable(At("B7")));
    EXPECT_EQ(sheet.Number(At("B5")), 100);
    EXPECT_EQ(sheet.Entry(At("A7")), QStringLiteral("Tax"));
    EXPECT_TRUE(sheet.Format(At("A7")).font.bold);
    EXPECT_EQ(sheet.Entry(At("B7")), QStringLiteral("=ROUND(B5*E6,2)"));
    EXPECT_EQ(sheet.Format(At("B7")).font.colour, 0xFF0000u);
    EXPECT_EQ(sheet.Number(At("B7")), 7);
    EXPECT_EQ(sheet.DisplayText(At("B1")), QStringLiteral("7.00"));
    EXPECT_EQ(sheet.DisplayText(At("E6")), QStringLiteral("7.0%"));
    EXPECT_EQ(sheet.Format(At("E6")).alignment, Alignment::Right);
}

TEST(WorkbookFormat, ZeroPaddingOfATransferBlockIsAcceptedAnythingElseAfterTheBodyIsNot)
{
    Workbook original;
    FillEveryKind(original);
    QByteArray padded = original.Write();
    // Fills up to exactly 32768 bytes, so the block from FillEveryKind has to stay shorter than
    // that. The length in the header still covers the body alone, which marks where the padding
    // begins.
    padded.append(QByteArray(32768 - padded.size(), '\0'));
    Workbook book;
    book.Read(padded);
    ExpectSameSheets(original, book);
    // The last byte is the one changed, so a reader that looks at just the start of the padding
    // would fail here.
    padded[padded.size() - 1] = 1;
    EXPECT_EQ(ReadError(book, padded), QStringLiteral("The workbook data is damaged."));
}

TEST(WorkbookFormat, AForeignOrNewerBlockIsRefusedByName)
{
    Workbook book;
    EXPECT_EQ(ReadError(book, QByteArray()), QStringLiteral("The data is not a workbook."));
    EXPECT_EQ(ReadError(book, QByteArray("PK\x03\x04 zip file")), QStringLiteral("The data is not a workbook."));
    // One body is finished under three versions. The last line loads it under the current one,
    // which shows that the two refusals came from the version number and not from the body.
    Block v2;
    v2.U16(1).Sheet("Sheet1", 0);
    EXPECT_EQ(ReadError(book, v2.Finish(WorkbookFormatVersion + 1)),
              QStringLiteral("The workbook was saved by a newer version of the program."));
    EXPECT_EQ(ReadError(book, v2.Finish(0)), QStringLiteral("The workbook data is damaged."));
    EXPECT_NO_THROW(book.Read(v2.Finish()));
}

TEST(WorkbookFormat, ATruncatedBlockIsRefusedAtEveryLengthAndTheWorkbookStaysAsItWas)
{
    Workbook original;
    FillEveryKind(original);
    const QByteArray block = original.Write();
    Workbook book;
    book.SheetAt(0).SetNumber(At("A1"), 42);
    for (qsizetype length = 0; length < block.size(); ++length) {
        // Cut short, and cut short with the header's length kept at the whole.
        EXPECT_FALSE(ReadError(book, block.left(length)).isEmpty()) << length;
        // From ten bytes on the header is whole, and its length field at offset 6 can be rewritten
        // to fit the shortened body; a cut at 10 then claims a body of 0 bytes. The header no
        // longer gives the cut away, so the reader has to notice it while reading the fields.
        if (length >= 10) {
            QByteArray body = block.left(length);
            const quint32 bodyLength = qToLittleEndian(quint32(length - 10));
            std::memcpy(body.data() + 6, &bodyLength, 4);
            EXPECT_FALSE(ReadError(book, body).isEmpty()) << length;
        }
    }
    // The original has two sheets, so a count of one shows that no refused block left a sheet
    // behind.
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.SheetAt(0).Number(At("A1")), 42);
}

// The block is a function, not bytes, so it is built when its test runs and not when the table is
// registered; one of them is over 16 MB.
struct HostileCase {
    const char* what;
    std::function<QByteArray()> block;
    const char* message;
};

// GoogleTest finds this function through the type of its argument and uses it to print the
// parameter, so a failing case is shown by its description.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.what;
}

const char* const Damaged = "The workbook data is damaged.";
const char* const TooLarge = "The workbook is too large.";

// Announces one sheet with one cell and leaves that cell to the callback. To test a single field,
// the callback must write the rest of the cell correctly, or the block is refused for another
// reason.
QByteArray OneCell(const std::function<void(Block&)>& cell, quint32 sheetFlags = 0)
{
    Block b;
    b.U16(1).Sheet("Allocation", 1, sheetFlags);
    cell(b);
    return b.Finish();
}

class HostileBlockTest : public ::testing::TestWithParam<HostileCase> {};

// No hostile block holds the number 42, so a reader that cleared or filled the workbook before
// finding the fault would fail the last check.
TEST_P(HostileBlockTest, IsRefusedCleanly)
{
    Workbook book;
    book.SheetAt(0).SetNumber(At("A1"), 42);
    EXPECT_EQ(ReadError(book, GetParam().block()), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(book.SheetAt(0).Number(At("A1")), 42);
}

// Limits are checked before the bytes are: 65535 sheets with nothing behind them count as too
// large, while two announced sheets with one present are damage. The oversized block starts with
// "VVVV", no valid signature, yet is still reported as too large, so the size check comes first of
// all.
INSTANTIATE_TEST_SUITE_P(
    Counts, HostileBlockTest,
    ::testing::Values(
        HostileCase{"no sheets", [] { return Block().U16(0).Finish(); }, Damaged},
        HostileCase{"65535 sheets", [] { return Block().U16(65535).Finish(); }, TooLarge},
        HostileCase{"65 sheets", [] { return Block().U16(limits::MaxSheets + 1).Finish(); }, TooLarge},
        HostileCase{"more sheets than bytes", [] { return Block().U16(2).Sheet("A", 0).Finish(); }, Damaged},
        HostileCase{"4 billion cells", [] { return Block().U16(1).Sheet("A", 0xFFFFFFFF).Finish(); }, TooLarge},
        HostileCase{"one cell over the limit",
                    [] { return Block().U16(1).Sheet("A", quint32(limits::MaxCells) + 1).Finish(); }, TooLarge},
        HostileCase{"cells over the limit across sheets",
                    [] {
                        Block b;
                        b.U16(2).Sheet("A", quint32(limits::MaxCells));
                        // The cells must ascend by row and then column, or the block would be
                        // refused as damaged: i = 0, 1, 2 gives (1,1), (1,2), (2,1). Two columns
                        // halve the rows needed, as row 65537 is itself refused.
                        for (quint32 i = 0; i < quint32(limits::MaxCells); ++i)
                            b.U32(i / 2 + 1).U16(i % 2 + 1).U8(0).Format({}, 0, 0);
                        // Sheet B announces one cell and supplies none. The expected message is
                        // the one for size, so the total across sheets has to be checked before
                        // the cell is read.
                        return b.Sheet("B", 1).Finish();
                    },
                    TooLarge},
        HostileCase{"more cells than bytes", [] { return Block().U16(1).Sheet("A", 1000).Finish(); }, Damaged},
        HostileCase{"text of 4 GB", [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(2).U32(0xFFFFFFFF); }); },
                    Damaged},
        HostileCase{"text longer than its bytes",
                    [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(2).U32(50).Raw("abc"); }); }, Damaged},
        HostileCase{"a block over 16 MB", [] { return QByteArray(limits::MaxBlockSize + 1, 'V'); }, TooLarge},
        HostileCase{"body length past the end",
                    [] {
                        QByteArray block = Block().U16(1).Sheet("A", 0).Finish();
                        // Byte 6 is the low byte of the body length. The body has 10 bytes (2 for
                        // the count, 3 for the name, 1 for flags, 4 for the cell count), and the
                        // header now claims 255.
                        block[6] = char(0xFF);
                        return block;
                    },
                    Damaged},
        HostileCase{"bytes left in the body", [] { return Block().U16(1).Sheet("A", 0).U8(0).Finish(); }, Damaged}));

// Whatever the formula parser objects to has to come out as damaged data, not as a parser message.
// ROUND(1,2,3) has one argument more than the ROUND formulas used elsewhere in these tests.
INSTANTIATE_TEST_SUITE_P(
    Formulas, HostileBlockTest,
    ::testing::Values(
        HostileCase{"nested 1000 deep",
                    [] {
                        // The parentheses balance, so the depth and not the syntax is at fault; a
                        // parser that recursed without a bound could run out of stack here.
                        const QByteArray deep = QByteArray(1000, '(') + "1" + QByteArray(1000, ')');
                        return OneCell([&](Block& b) { b.FormulaCell(1, 1, deep); });
                    },
                    Damaged},
        HostileCase{"a formula longer than allowed",
                    [] {
                        // Grows as 1, 1+1, 1+1+1 and stops at the first length over the limit. It
                        // stays a valid formula without nesting, so its length is the only thing
                        // wrong.
                        QByteArray chain("1");
                        while (chain.size() <= limits::MaxFormulaLength)
                            chain += "+1";
                        return OneCell([&](Block& b) { b.FormulaCell(1, 1, chain); });
                    },
                    Damaged},
        HostileCase{"a syntax error", [] { return OneCell([](Block& b) { b.FormulaCell(1, 1, "1+"); }); }, Damaged},
        HostileCase{"an unknown function with too many arguments",
                    [] { return OneCell([](Block& b) { b.FormulaCell(1, 1, "ROUND(1,2,3)"); }); }, Damaged}));

// Each case breaks one rule for a stored field. Rows and columns count from 1, and cells must
// strictly ascend, so a repeated cell is refused like a misplaced one. Sheet names are compared
// without regard to case, as "Rates" and "RATES" collide. The inverted print area is written by
// hand because its corners, row 9 to row 1, sit between the sheet flags and the cell count, where
// Sheet leaves no room.
INSTANTIATE_TEST_SUITE_P(
    Fields, HostileBlockTest,
    ::testing::Values(
        HostileCase{"row 0", [] { return OneCell([](Block& b) { b.NumberCell(0, 1, 1); }); }, Damaged},
        HostileCase{"row 65537", [] { return OneCell([](Block& b) { b.NumberCell(65537, 1, 1); }); }, Damaged},
        HostileCase{"row 4 billion", [] { return OneCell([](Block& b) { b.NumberCell(0xFFFFFFFF, 1, 1); }); }, Damaged},
        HostileCase{"column 257", [] { return OneCell([](Block& b) { b.NumberCell(1, 257, 1); }); }, Damaged},
        HostileCase{"unknown kind", [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(9).Format(); }); }, Damaged},
        HostileCase{
            "not a number",
            [] { return OneCell([](Block& b) { b.NumberCell(1, 1, std::numeric_limits<double>::quiet_NaN()); }); },
            Damaged},
        HostileCase{
            "infinite",
            [] { return OneCell([](Block& b) { b.NumberCell(1, 1, std::numeric_limits<double>::infinity()); }); },
            Damaged},
        HostileCase{"empty text", [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(2).Str32("").Format(); }); },
                    Damaged},
        HostileCase{"text not UTF-8",
                    [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(2).Str32("caf\xE9").Format(); }); }, Damaged},
        HostileCase{"unknown number format",
                    [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(0).Format("0.00 kg"); }); }, Damaged},
        HostileCase{"alignment 7", [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(0).Format({}, 7); }); },
                    Damaged},
        HostileCase{"unknown cell flag",
                    [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(0).Format({}, 0, 0x84); }); }, Damaged},
        HostileCase{"colour beyond RGB",
                    [] { return OneCell([](Block& b) { b.U32(1).U16(1).U8(0).Format({}, 0, 4, 0x1000000); }); },
                    Damaged},
        HostileCase{"unknown sheet flag", [] { return Block().U16(1).Sheet("A", 0, 0x10).Finish(); }, Damaged},
        HostileCase{"invalid sheet name", [] { return Block().U16(1).Sheet("a:b", 0).Finish(); }, Damaged},
        HostileCase{"empty sheet name", [] { return Block().U16(1).Sheet("", 0).Finish(); }, Damaged},
        HostileCase{"two sheets of one name",
                    [] { return Block().U16(2).Sheet("Rates", 0).Sheet("RATES", 0).Finish(); }, Damaged},
        HostileCase{"inverted print area",
                    [] { return Block().U16(1).Str16("A").U8(4).U32(9).U16(1).U32(1).U16(1).U32(0).Finish(); },
                    Damaged},
        HostileCase{"cells out of order",
                    [] { return Block().U16(1).Sheet("A", 2).NumberCell(2, 1, 1).NumberCell(1, 5, 1).Finish(); },
                    Damaged},
        HostileCase{"a cell twice",
                    [] { return Block().U16(1).Sheet("A", 2).NumberCell(2, 1, 1).NumberCell(2, 1, 2).Finish(); },
                    Damaged}));

TEST(WorkbookFormat, RandomDamageNeverGetsPastTheReader)
{
    Workbook original;
    FillEveryKind(original);
    const QByteArray block = original.Write();
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(20240701);
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = block;
        const int changes = 1 + int(random() % 4);
        // Two changes may hit the same byte, or a byte may get the value it had, so a round can
        // leave the block intact and load rightly.
        for (int i = 0; i < changes; ++i)
            damaged[qsizetype(random() % quint32(damaged.size()))] = char(random() & 0xFF);
        Workbook book;
        try {
            book.Read(damaged);
            // Some damage gives another valid workbook, such as a changed digit in a number; what
            // loads is written again to show that it is usable. Exceptions other than SheetError
            // are not caught and fail the test.
            ++loaded;
            (void)book.Write();
        } catch (const SheetError&) {
        }
    }
    // A bound on the count is all that can be asked for, since some rounds may load; at least one
    // has to be refused.
    EXPECT_LT(loaded, 3000);
}

// A saved workbook is the user's file: in a folder anyone may write, the umask decides who reads it,
// not the folder's bits.
TEST(WorkbookFiles, ANewFileFollowsTheUmask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opens the folder to everyone, with the sticky bit, so that permissions copied from the
    // folder would show up in the file.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString fileName = dir.filePath(QStringLiteral("allocation.vwb"));
    // The umask holds for the whole process, so it is restored right after saving, before an
    // assertion can leave the test.
    const mode_t before = umask(077);
    Workbook().SaveToFile(fileName);
    umask(before);
    struct stat made {};
    ASSERT_EQ(stat(QFile::encodeName(fileName).constData(), &made), 0);
    // 0666 without the bits of 077 is 0600. The mask 0777 first removes the file type, which
    // st_mode also holds.
    EXPECT_EQ(made.st_mode & 0777, mode_t(0600));
}

TEST(WorkbookFiles, HoldTheSameBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("allocation.vwb"));
    Workbook original;
    FillEveryKind(original);
    original.SaveToFile(fileName);
    Workbook loaded;
    loaded.LoadFromFile(fileName);
    ExpectSameSheets(original, loaded);

    EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.vwb"))), SheetError);
    EXPECT_THROW(original.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.vwb"))), SheetError);
    QFile huge(dir.filePath(QStringLiteral("huge.vwb")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit; resize sets the length without the test having to write 16 MB.
    ASSERT_TRUE(huge.resize(limits::MaxBlockSize + 1));
    huge.close();
    EXPECT_THROW(loaded.LoadFromFile(huge.fileName()), SheetError);
    // Neither the missing nor the oversized file may have changed the workbook loaded before.
    ExpectSameSheets(original, loaded);
}

} // namespace
