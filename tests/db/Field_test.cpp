/*
 * Checks how table fields convert, store and return values of the types under test, including
 * nulls, limits, blobs and calculated fields. The fixture creates one table and keeps a cursor
 * open on it; tests append or edit through that cursor, post, and then read the last row through a
 * second cursor, so the values compared come from the storage and not from the writer's record
 * buffer. Tests that provoke an error cancel the pending record afterwards, because a refused
 * value leaves the insert open. The suite runs for the storages that Storages() lists.
 */
#include "DbFixture.h"

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"

#include <cstring>

namespace vdbtest {
namespace {

// The order and sizes of these fields are part of the tests: Money must stay at index 5, counted
// from zero, Text must hold 5 characters for the truncation check, and Fixed must hold 4 bytes for
// the padding check.
vdb::TableDef AllTypesTable()
{
    vdb::TableDef def;
    // Cursors open this table as "AllTypes.DB", so the fixture also relies on table names matching
    // without regard to case.
    def.fileName = QStringLiteral("AllTypes.db");
    def.fields = {
        {QStringLiteral("Text"), FieldType::String, 5, false},
        {QStringLiteral("Small"), FieldType::SmallInt, 0, false},
        {QStringLiteral("Int"), FieldType::Integer, 0, false},
        {QStringLiteral("Word"), FieldType::Word, 0, false},
        {QStringLiteral("Float"), FieldType::Float, 0, false},
        {QStringLiteral("Money"), FieldType::Currency, 0, false},
        {QStringLiteral("Bcd"), FieldType::BCD, 0, false},
        {QStringLiteral("Day"), FieldType::Date, 0, false},
        {QStringLiteral("Clock"), FieldType::Time, 0, false},
        {QStringLiteral("Stamp"), FieldType::DateTime, 0, false},
        {QStringLiteral("Flag"), FieldType::Boolean, 0, false},
        {QStringLiteral("Auto"), FieldType::AutoInc, 0, false},
        {QStringLiteral("Memo"), FieldType::Memo, 0, false},
        {QStringLiteral("Fmt"), FieldType::FormattedMemo, 0, false},
        {QStringLiteral("Pic"), FieldType::Graphic, 0, false},
        {QStringLiteral("Raw"), FieldType::Blob, 0, false},
        {QStringLiteral("Fixed"), FieldType::Bytes, 4, false},
    };
    return def;
}

class FieldTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself before it uses Db(). m_table then stays null, which is harmless because
        // the test body does not run after a skip.
        if (IsSkipped())
            return;
        Db().EnsureTables({AllTypesTable()});
        m_table = OpenTable(QStringLiteral("AllTypes.DB"));
    }

    // Works on the current record of m_table, not on a reread row. An unknown name throws
    // FieldNotFound, so the returned reference needs no null check.
    vdb::Field& F(const char* name) { return m_table->FieldByName(QString::fromLatin1(name)); }

    // Posts the current insert or edit and reads the row back through a fresh cursor.
    std::unique_ptr<vdb::Table> PostAndReread()
    {
        m_table->Post();
        auto reread = OpenTable(QStringLiteral("AllTypes.DB"));
        // Finds the posted row because the tests append at the end or edit the sole row. Editing
        // an earlier row of several would read back a different one. Callers must hold on to the
        // returned table while they use references to its fields.
        reread->Last();
        return reread;
    }

    std::unique_ptr<vdb::Table> m_table;
};

TEST_P(FieldTest, MetadataOfEachType)
{
    // dataSize follows from the type and, for sized types, from the size: Text has size 5 and
    // takes 6 bytes, while Fixed has size 4 and takes exactly 4. Blob types report 0 here, since
    // their length belongs to the value and comes from BlobSize().
    struct Case {
        const char* name;
        FieldType type;
        int size;
        int dataSize;
        bool blob;
        bool readOnly;
    };
    const Case cases[] = {
        {"Text", FieldType::String, 5, 6, false, false},  {"Small", FieldType::SmallInt, 0, 2, false, false},
        {"Int", FieldType::Integer, 0, 4, false, false},  {"Word", FieldType::Word, 0, 2, false, false},
        {"Float", FieldType::Float, 0, 8, false, false},  {"Money", FieldType::Currency, 0, 8, false, false},
        {"Day", FieldType::Date, 0, 4, false, false},     {"Stamp", FieldType::DateTime, 0, 8, false, false},
        {"Flag", FieldType::Boolean, 0, 2, false, false}, {"Auto", FieldType::AutoInc, 0, 4, false, true},
        {"Memo", FieldType::Memo, 0, 0, true, false},     {"Pic", FieldType::Graphic, 0, 0, true, false},
        {"Fixed", FieldType::Bytes, 4, 4, false, false},
    };
    for (const Case& c : cases) {
        const vdb::Field& field = F(c.name);
        EXPECT_EQ(field.DataType(), c.type) << c.name;
        EXPECT_EQ(field.Size(), c.size) << c.name;
        EXPECT_EQ(field.DataSize(), c.dataSize) << c.name;
        EXPECT_EQ(field.IsBlob(), c.blob) << c.name;
        EXPECT_EQ(field.ReadOnly(), c.readOnly) << c.name;
    }
    // Field names match without regard to case. Counting from zero, Text, Small, Int, Word and
    // Float come before Money, which gives 5.
    EXPECT_EQ(m_table->FieldByName(QStringLiteral("money")).Index(), 5);
    // The two lookups differ on a missing name: FindField returns null for callers that can do
    // without the field, FieldByName throws.
    EXPECT_EQ(m_table->FindField(QStringLiteral("Nothing")), nullptr);
    try {
        m_table->FieldByName(QStringLiteral("Nothing"));
        FAIL();
    } catch (const vdb::FieldNotFound& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Field 'Nothing' not found."));
    }
}

TEST_P(FieldTest, NullIsDistinctFromZeroEmptyAndFalse)
{
    // storedNull is the state expected after the round trip, which can differ from what was
    // assigned: an empty QString goes in as a text value and comes back as null.
    struct Case {
        const char* field;
        Variant value;
        bool storedNull;
    };
    const Case cases[] = {
        {"Int", Variant(0), false},
        {"Int", Variant(), true},
        {"Small", Variant(0), false},
        {"Float", Variant(0.0), false},
        {"Money", Variant(vbase::Currency()), false},
        {"Money", Variant(), true},
        {"Flag", Variant(false), false},
        {"Flag", Variant(), true},
        {"Day", Variant::FromDateTime(0), false},
        {"Day", Variant(), true},
        {"Text", Variant(QString()), true}, // blank text is stored as null
        {"Text", Variant(QStringLiteral(" ")), false},
        {"Memo", Variant(QString()), true},
    };
    for (const Case& c : cases) {
        // Every case adds its own row, so the fields it doesn't set are untouched by earlier cases
        // and the newest row is the one that PostAndReread finds.
        m_table->Append();
        F(c.field).SetAsVariant(c.value);
        auto reread = PostAndReread();
        const vdb::Field& field = reread->FieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(field.IsNull(), c.storedNull) << c.field;
        EXPECT_EQ(field.AsVariant().IsNull(), c.storedNull) << c.field;
        // Reading a null through a typed getter gives the neutral value of that type and does not
        // throw, so callers who must tell null from 0 have to ask IsNull().
        if (c.storedNull) {
            EXPECT_EQ(field.AsInteger(), 0) << c.field;
            EXPECT_EQ(field.AsString(), QString()) << c.field;
            EXPECT_FALSE(field.AsBoolean()) << c.field;
        }
    }
    // An empty text assigned to a number clears it.
    m_table->Append();
    // The 5 goes in first because Int is null in a newly appended record anyway; without it the
    // check would pass even if assigning the empty text did nothing.
    F("Int").SetAsInteger(5);
    F("Int").SetAsString(QString());
    EXPECT_TRUE(F("Int").IsNull());
    m_table->Cancel();
}

TEST_P(FieldTest, ValuesRoundTripWithTheirTypes)
{
    m_table->Append();
    F("Text").SetAsString(QStringLiteral("abcdefgh")); // cut to the field's size
    F("Small").SetAsString(QStringLiteral("-12"));
    // 2.5 lies exactly between 2 and 3 and goes to the even one, 2. Rounding half up would store 3
    // and fail below.
    F("Int").SetAsFloat(2.5); // half to even
    // The top of the Word range, which would come back as -1 if the value passed through a signed
    // 16-bit type.
    F("Word").SetAsInteger(65535);
    F("Float").SetAsString(QStringLiteral("1.25"));
    // Currency counts in ten-thousandths, so 1234.5678 is the raw value 12345678, and the 0.1
    // given to Bcd below is the raw value 1000. Comparing raw values keeps binary rounding out of
    // the check.
    F("Money").SetAsString(QStringLiteral("1234.5678"));
    F("Bcd").SetAsFloat(0.1);
    // The 0.75 is 18:00 as a fraction of a day; the value read back must equal the bare date, here
    // a leap day.
    F("Day").SetAsDateTime(vbase::EncodeDate(2024, 2, 29) + 0.75); // a date keeps its day only
    F("Clock").SetAsDateTime(vbase::EncodeTime(13, 30));
    F("Stamp").SetAsDateTime(45000.5);
    F("Flag").SetAsString(QStringLiteral("True"));
    F("Memo").SetAsString(QStringLiteral("Ünïcode memo"));
    auto row = PostAndReread();
    // The explicit return type matters: without it the lambda would deduce a plain value type and
    // return the field by value instead of referring to the one in row. The references are good
    // for as long as row lives.
    const auto R = [&](const char* name) -> const vdb::Field& { return row->FieldByName(QString::fromLatin1(name)); };
    EXPECT_EQ(R("Text").AsString(), QStringLiteral("abcde"));
    EXPECT_EQ(R("Small").AsInteger(), -12);
    EXPECT_EQ(R("Int").AsInteger(), 2);
    EXPECT_EQ(R("Word").AsInteger(), 65535);
    EXPECT_DOUBLE_EQ(R("Float").AsFloat(), 1.25);
    EXPECT_EQ(R("Money").AsCurrency(), vbase::Currency::FromRaw(12345678));
    EXPECT_EQ(R("Money").AsString(), QStringLiteral("1234.5678"));
    EXPECT_EQ(R("Bcd").AsCurrency(), vbase::Currency::FromRaw(1000));
    EXPECT_DOUBLE_EQ(R("Day").AsDateTime(), vbase::EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(R("Clock").AsDateTime(), vbase::EncodeTime(13, 30));
    EXPECT_DOUBLE_EQ(R("Stamp").AsDateTime(), 45000.5);
    EXPECT_TRUE(R("Flag").AsBoolean());
    EXPECT_EQ(R("Memo").AsString(), QStringLiteral("Ünïcode memo"));
    // Auto was not assigned above; the storage numbers the first row of the table with 1.
    EXPECT_EQ(R("Auto").AsInteger(), 1);
}

// 1.0 is 24:00, the midnight that ends the day; the midnight that starts one stays 0.
TEST_P(FieldTest, ATimeKeepsTheMidnightThatEndsTheDay)
{
    // Exactly 1.0 is kept as 24:00, while a larger value loses its whole days: 45000.75 leaves
    // 0.75, which is 18:00, and 45001.0 leaves 0 and not 1.0. A null text means that the text form
    // is not checked for that case.
    const struct {
        const char* name;
        Variant value;
        double stored;
        const char* text;
    } cases[] = {
        {"24:00", Variant::FromDateTime(1.0), 1.0, "24:00:00"},
        {"24:00 as text", Variant(QStringLiteral("24:00")), 1.0, "24:00:00"},
        {"24:00:00 as text", Variant(QStringLiteral("24:00:00")), 1.0, "24:00:00"},
        {"23:59", Variant::FromDateTime(vbase::EncodeTime(23, 59)), vbase::EncodeTime(23, 59), "23:59:00"},
        {"0:00", Variant::FromDateTime(0.0), 0.0, nullptr},
        {"a date and time keeps its time", Variant::FromDateTime(45000.75), 0.75, "18:00:00"},
        {"the next day's midnight", Variant::FromDateTime(45001.0), 0.0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_table->Append();
        // Stores the position of the case in the array, so the lookups below can tell which row
        // they found. The subtraction needs c to be a reference to the array element; a copy would
        // have an unrelated address.
        F("Int").SetAsInteger(int(&c - cases));
        F("Clock").SetAsVariant(c.value);
        // Checked before the post as well as after it, which separates a wrong conversion on
        // assignment from a loss in the storage.
        EXPECT_DOUBLE_EQ(F("Clock").AsDateTime(), c.stored) << "in the record buffer";
        auto row = PostAndReread();
        const vdb::Field& clock = row->FieldByName(QStringLiteral("Clock"));
        EXPECT_DOUBLE_EQ(clock.AsDateTime(), c.stored) << "read back";
        if (c.text) {
            EXPECT_EQ(clock.AsString(), QString::fromLatin1(c.text));
        }
    }
    auto rows = OpenTable(QStringLiteral("AllTypes.DB"));
    // Three rows hold 1.0, with Int 0, 1 and 2, and Locate must stop at the first. Searching by a
    // time value and by the text "24:00:00" has to lead to the same row.
    ASSERT_TRUE(rows->Locate(QStringLiteral("Clock"), Variant::FromDateTime(1.0)));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("Int")).AsInteger(), 0);
    ASSERT_TRUE(rows->Locate(QStringLiteral("Clock"), Variant(QStringLiteral("24:00:00"))));
    EXPECT_EQ(rows->FieldByName(QStringLiteral("Int")).AsInteger(), 0);
    m_table->Append();
    // The refusal comes at the assignment, not at the post, so the appended record is still
    // pending and has to be cancelled.
    EXPECT_THROW(F("Clock").SetAsString(QStringLiteral("24:01")), vdb::DatabaseError) << "no time after 24:00";
    m_table->Cancel();
}

TEST_P(FieldTest, BadValuesAndReadOnlyFieldsRaiseClearErrors)
{
    m_table->Append();
    struct Case {
        const char* field;
        Variant value;
        const char* message;
    };
    // Messages are compared in full. They quote a text value but not a number, and they name the
    // allowed range when a number lies outside it. Auto is refused for being read-only although 5
    // would fit its type.
    const Case cases[] = {
        {"Small", Variant(40000),
         "40000 is not a valid value for field 'Small'. The allowed range is -32768 to 32767."},
        {"Word", Variant(-1), "-1 is not a valid value for field 'Word'. The allowed range is 0 to 65535."},
        {"Int", Variant(QStringLiteral("abc")), "'abc' is not a valid value for field 'Int'."},
        {"Auto", Variant(5), "Field 'Auto' cannot be modified."},
    };
    for (const Case& c : cases) {
        try {
            F(c.field).SetAsVariant(c.value);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would leave the test at the first one.
            ADD_FAILURE() << c.field;
        } catch (const vdb::DatabaseError& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(c.message));
        }
    }
    m_table->Cancel();
    // This needs the Cancel before it: while the insert was open, the same assignment would have
    // been accepted.
    EXPECT_THROW(F("Int").SetAsInteger(1), vdb::DatabaseError) << "not in edit or insert mode";
}

// The server's text cannot hold a NUL: the write is refused, saying so, rather than stored cut.
TEST_P(FieldTest, ATextWithANulIsKeptWholeOrRefusedNeverCut)
{
    // The text is built from parts so that its length is 3 with the NUL in the middle. Code that
    // treated it as a C string would keep just "x".
    const QString withNul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
    for (const char* field : {"Text", "Memo"}) {
        SCOPED_TRACE(field);
        m_table->Append();
        // The assignment itself succeeds on every storage; where the text can't be held, the
        // refusal comes from Post.
        F(field).SetAsString(withNul);
        if (Kind() == Storage::Sqlite) {
            EXPECT_EQ(PostAndReread()->FieldByName(QString::fromLatin1(field)).AsString(), withNul);
            continue;
        }
        try {
            m_table->Post();
            ADD_FAILURE() << "stored";
        } catch (const vdb::DatabaseError& error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String("NUL character"))) << error.Message().toStdString();
            // The message has to name both field and table. Case is ignored because the table is
            // created as "AllTypes.db" but opened as "AllTypes.DB".
            EXPECT_TRUE(error.Message().contains(
                QStringLiteral("'%1' of table 'AllTypes.DB'").arg(QLatin1String(field)), Qt::CaseInsensitive))
                << error.Message().toStdString();
        }
        // A failed post leaves the record in insert mode with its values, so a caller may correct
        // the field and post again or cancel, as the test does here.
        EXPECT_EQ(m_table->State(), vdb::DataSetState::Insert) << "the edit stays";
        m_table->Cancel();
        // Counted through a new cursor, which sees what the storage holds. The count is 0 in both
        // rounds because neither field's row was stored.
        EXPECT_EQ(OpenTable(QStringLiteral("AllTypes.DB"))->RecordCount(), 0) << "nothing was written";
    }
}

TEST_P(FieldTest, BlobsReadIntoAZeroedBufferWriteWholeAndCopyRaw)
{
    // The length is passed explicitly because the third byte is zero; the constructor without a
    // length would stop there and keep two bytes.
    const QByteArray picture("\x01\x02\x00\x03", 4);
    m_table->Append();
    F("Pic").SetAsBytes(picture);
    F("Fixed").SetAsBytes(QByteArray("ab"));
    F("Memo").SetAsString(QStringLiteral("é"));
    m_table->Post();

    char buffer[8];
    // Filled with a non-zero byte so that the zeros found after the read must have been written by
    // ReadBlob.
    std::memset(buffer, 0x7F, sizeof buffer);
    EXPECT_EQ(F("Pic").BlobSize(), 4);
    // The result is the number of bytes copied, not the size of the buffer: 4 bytes arrive and the
    // other 4 are zeroed.
    EXPECT_EQ(F("Pic").ReadBlob(buffer, sizeof buffer), 4);
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray("\x01\x02\x00\x03\x00\x00\x00\x00", 8));
    // With a buffer smaller than the blob, the read stops at the buffer's size and returns that
    // count, 2 of 4.
    EXPECT_EQ(F("Pic").ReadBlob(buffer, 2), 2);
    EXPECT_EQ(F("Fixed").AsBytes(), QByteArray("ab\0\0", 4)) << "a byte field has its fixed size";
    // BlobSize counts bytes, not characters: the single letter é takes two.
    EXPECT_EQ(F("Memo").BlobSize(), 2) << "memo bytes are UTF-8";

    m_table->Edit();
    // Has to come before Pic is overwritten two lines down, since the copy takes the content that
    // Pic has at this moment. Raw must then still hold the four original bytes while Pic holds
    // "x".
    F("Raw").CopyBlobFrom(F("Pic"));
    F("Fmt").CopyBlobFrom(F("Memo"));
    F("Pic").SetAsBytes(QByteArray("x")); // replaces the whole content
    auto row = PostAndReread();
    EXPECT_EQ(row->FieldByName(QStringLiteral("Raw")).AsBytes(), picture);
    EXPECT_EQ(row->FieldByName(QStringLiteral("Fmt")).AsBytes(), QStringLiteral("é").toUtf8());
    EXPECT_EQ(row->FieldByName(QStringLiteral("Pic")).AsBytes(), QByteArray("x"));
    EXPECT_TRUE(row->FieldByName(QStringLiteral("Fmt")).IsBlob());

    std::memset(buffer, 0x7F, sizeof buffer);
    m_table->Append();
    EXPECT_EQ(F("Pic").ReadBlob(buffer, sizeof buffer), 0) << "an empty blob zeroes the buffer";
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray(8, '\0'));
    m_table->Cancel();
}

TEST_P(FieldTest, CalculatedFieldsAreWrittenOnlyByTheirEvent)
{
    // The calculated field is added while the table is closed; reopening makes it part of the
    // cursor's fields.
    m_table->Close();
    m_table->AddCalculatedField({QStringLiteral("Label"), FieldType::String, 30, false});
    int calls = 0;
    // Derives Label from Int, so the row with Int 7 shows "#7". Inside this event the assignment
    // to Label is allowed, although the field reports itself as read-only everywhere else in the
    // test.
    m_table->OnCalcFields = [&](vdb::Table& table) {
        ++calls;
        table.FieldByName(QStringLiteral("Label"))
            .SetAsString(QStringLiteral("#") + table.FieldByName(QStringLiteral("Int")).AsString());
    };
    m_table->Open();
    AddRow(*m_table, {{"Int", 7}});
    EXPECT_EQ(m_table->FieldByName(QStringLiteral("Label")).AsString(), QStringLiteral("#7"));
    EXPECT_TRUE(m_table->FieldByName(QStringLiteral("Label")).ReadOnly());
    // Edit mode is entered first so that the exception can be put down to the calculated field and
    // not to a table that isn't being edited.
    m_table->Edit();
    EXPECT_THROW(m_table->FieldByName(QStringLiteral("Label")).SetAsString(QStringLiteral("x")), vdb::DatabaseError);
    m_table->Cancel();
    // How often the event runs is left open; the test asks only that it ran.
    EXPECT_GT(calls, 0);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, FieldTest, Storages(), CaseName());

} // namespace vdbtest
