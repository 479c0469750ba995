/*
 * Checks moxCodeList against files built byte by byte: loading, gaps, saving with a backup,
 * damaged files, capacity and text encoding. A test writes records into a temporary directory,
 * loads them with Open(), changes the list and compares the file with the expected records. The
 * first record carries the default code in its code field, and the entries follow with their own
 * codes. A list loads once it has both a file name and a database; a change through SetEntry is
 * saved at once unless an update is open or automatic saving is off.
 */
#include "components/data/mxCodeList.h"

#include "mxCodeListRecords.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testbytes;

namespace {

QByteArray Record(std::int32_t code, const QByteArray& description = {})
{
    return CodeListRecord(code, description);
}

class CodeListTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that is missing or cannot be opened gives the same empty result as one of no bytes,
    // so tests that care about the difference ask QFile::exists.
    QByteArray ReadFile(const QString& name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A list on the temporary directory, loaded from the given file.
    std::unique_ptr<moxCodeList> Open(const QString& name, int maxEntries = 100) const
    {
        auto list = std::make_unique<moxCodeList>();
        // Set before the name and the database, so that the capacity is already in force when the
        // file is read.
        list->SetMaxEntries(maxEntries);
        list->SetFileName(name);
        list->SetDatabase(m_database.get());
        return list;
    }
    static void SetDescription(moxCodeList& list, int code, const QString& description)
    {
        CodeListEntry entry;
        // Starting from the stored entry keeps its other fields, such as the reserved bytes, when
        // SetEntry puts it back.
        list.GetEntry(code, entry);
        entry.description = description;
        list.SetEntry(code, entry);
    }

    // The list files beside the tables.
    QStringList ListFiles() const
    {
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
        // Matching by prefix also drops files whose names merely start with that of the database
        // file.
        files.removeIf([](const QString& name) { return name.startsWith(vdb::Database::FileName); });
        return files;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, whose path it needs, and so destroyed before the directory is removed.
    // The lists get a plain pointer to it and, being locals of the tests, go first.
    std::unique_ptr<vdb::Database> m_database = std::make_unique<vdb::Database>(m_dir.path());
};

} // namespace

TEST_F(CodeListTest, GapsReadAsNotUsedAndSaveWritesEveryCodeUpToTheHighest)
{
    WriteFile("clSales", Record(10) + Record(0, "Tax 1") + Record(1, "Gratuity") + Record(4, "Food"));
    auto list = Open("clSales");
    // The count is the highest code plus one, gaps included: codes 0, 1 and 4 give 5. The default
    // of 10 is kept although no entry has that code.
    EXPECT_EQ(list->UsedEntries(), 5);
    EXPECT_EQ(list->GetDefaultCode(), 10);
    EXPECT_EQ(list->GetDescription(1), QStringLiteral("Gratuity"));
    EXPECT_EQ(list->GetDescription(2), QStringLiteral("<not used>"));
    EXPECT_EQ(list->GetDescription(3), QStringLiteral("<not used>"));
    EXPECT_EQ(list->GetDescription(4), QStringLiteral("Food"));
    EXPECT_EQ(list->GetDescription(5), QString());

    list->Save();
    EXPECT_EQ(ReadFile("clSales"), Record(10) + Record(0, "Tax 1") + Record(1, "Gratuity") + Record(2, "<not used>") +
                                       Record(3, "<not used>") + Record(4, "Food"));
}

TEST_F(CodeListTest, TrailingNotUsedCodesAreDroppedOnSave)
{
    WriteFile("clTypes", Record(0) + Record(0, "A") + Record(1, "B") + Record(3, "D"));
    auto list = Open("clTypes");
    list->SetDoingUpdate(true);
    // Code 2 was a gap already, so with code 3 gone both 2 and 3 are trailing, and the list
    // shrinks from 4 entries to 2.
    SetDescription(*list, 3, QStringLiteral("<not used>"));
    list->SetDoingUpdate(false);
    EXPECT_EQ(list->UsedEntries(), 2);
    EXPECT_EQ(ReadFile("clTypes"), Record(0) + Record(0, "A") + Record(1, "B"));
}

TEST_F(CodeListTest, EachSaveKeepsThePreviousFileAsTheOneBackup)
{
    const QByteArray original = Record(0) + Record(0, "Lunch");
    WriteFile("clVoidReasons.DAT", original);
    auto list = Open("clVoidReasons.DAT");
    SetDescription(*list, 1, QStringLiteral("Dinner")); // saves at once
    const QByteArray first = ReadFile("clVoidReasons.DAT");
    EXPECT_EQ(first, original + Record(1, "Dinner"));
    EXPECT_EQ(ReadFile("clVoidReasons.BAK"), original);

    SetDescription(*list, 2, QStringLiteral("Brunch"));
    // The backup now holds the result of the first save; the original with "Lunch" alone is gone,
    // since there is one backup and not a series.
    EXPECT_EQ(ReadFile("clVoidReasons.BAK"), first);
    EXPECT_EQ(ListFiles(), QStringList({"clVoidReasons.BAK", "clVoidReasons.DAT"}));
}

TEST_F(CodeListTest, MissingFileIsAnEmptyListAndSavingCreatesIt)
{
    auto list = Open("clNew");
    EXPECT_EQ(list->UsedEntries(), 0);
    EXPECT_EQ(list->GetDescription(0), QString());
    SetDescription(*list, 0, QStringLiteral("First"));
    EXPECT_EQ(ReadFile("clNew"), Record(0) + Record(0, "First"));
    // There was no earlier file to keep, so the first save makes no backup.
    EXPECT_FALSE(QFile::exists(Path("clNew.BAK")));
}

TEST_F(CodeListTest, FileHoldingOnlyTheDefaultIsAnEmptyList)
{
    WriteFile("clEmpty", Record(3));
    auto list = Open("clEmpty");
    // The default record is not counted as an entry.
    EXPECT_EQ(list->UsedEntries(), 0);
    EXPECT_EQ(list->GetDefaultCode(), 3);
}

TEST_F(CodeListTest, DamagedFileGivesItsErrorAndIsNeverSavedOver)
{
    struct Case {
        const char* name;
        QByteArray contents;
        QString message;
    };
    const QByteArray good = Record(0) + Record(0, "A") + Record(1, "B");
    // A file of no bytes is damaged, unlike a missing one, which is an empty list. In the last
    // case 55 of the third entry's 56 bytes are there. Read errors count entries from 1, so the
    // third is #3, while write errors use the code.
    const Case cases[] = {
        {"clNothing", QByteArray(), "Unable to read default from file \"%1\""},
        {"clHalfDefault", QByteArray(30, '\0'), "Unable to read default from file \"%1\""},
        {"clCutFirst", Record(0) + QByteArray(20, 'x'), "Unable to read record #1 from file \"%1\""},
        {"clCutThird", good + QByteArray(55, '\0'), "Unable to read record #3 from file \"%1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.contents);
        auto list = std::make_unique<moxCodeList>();
        // The database comes first here, unlike in Open(), so that the load and its exception
        // happen in SetFileName, inside the try block.
        list->SetDatabase(m_database.get());
        const QString expected = QString(c.message).arg(Path(c.name));
        try {
            list->SetFileName(c.name);
            ADD_FAILURE() << "loaded";
        } catch (const moxCodeListException& error) {
            EXPECT_EQ(error.Message(), expected);
        }
        // Loaded, not retried, and the file that failed is kept as it is.
        EXPECT_NO_THROW(list->GetDescription(0));
        // The list remembers the failed load: a change that would save throws the same message
        // again, before the file or a backup is written.
        try {
            SetDescription(*list, 5, QStringLiteral("Lost"));
            ADD_FAILURE() << "saved";
        } catch (const moxCodeListException& error) {
            EXPECT_EQ(error.Message(), expected);
        }
        EXPECT_EQ(ReadFile(c.name), c.contents);
        EXPECT_FALSE(QFile::exists(Path(QString(c.name) + ".BAK")));
    }
}

TEST_F(CodeListTest, PathThatCannotBeWrittenGivesTheOpenError)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("clFolder"));
    auto list = Open("clFolder");
    // A folder of that name loads as an empty list without an error; the trouble shows when the
    // save tries to open the path for writing.
    EXPECT_EQ(list->UsedEntries(), 0);
    try {
        SetDescription(*list, 0, QStringLiteral("A"));
        ADD_FAILURE() << "saved";
    } catch (const moxCodeListException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to open file \"%1\" for writing").arg(Path("clFolder")));
    }
}

TEST_F(CodeListTest, CapacityIsOneTo1022AndCodesBeyondItAreSkipped)
{
    moxCodeList list;
    // Values outside 1 to 1022 are ignored and leave the capacity at its initial 100, not at the
    // nearest bound.
    for (const int ignored : {0, 1023, -5}) {
        list.SetMaxEntries(ignored);
        EXPECT_EQ(list.MaxEntries(), 100);
    }
    // Grown before any file exists (a new site), the list still finds code 0 by its code.
    moxCodeList grown;
    grown.SetMaxEntries(150);
    *grown.GetDescriptionPtr(0) = QStringLiteral("Banquet");
    EXPECT_EQ(grown.GetDescription(0), QStringLiteral("Banquet"));
    CodeListEntry gained;
    grown.GetEntry(120, gained);
    // An entry that was never set already carries its own code, even beyond the initial 100.
    EXPECT_EQ(gained.code, 120);
    QByteArray file = Record(1021);
    // Codes 0 to 1023 go into the file, two more than the largest capacity takes.
    for (int k = 0; k < 1024; ++k)
        file += Record(k, "Code " + QByteArray::number(k));
    WriteFile("clBig", file);

    auto big = Open("clBig", 1022);
    EXPECT_EQ(big->MaxEntries(), 1022);
    EXPECT_EQ(big->UsedEntries(), 1022);
    EXPECT_EQ(big->GetDescription(1021), QStringLiteral("Code 1021"));
    EXPECT_EQ(big->GetDescription(1022), QString());
    big->Save();
    // Saving writes the default and codes 0 to 1021, 1023 records in all. Codes 1022 and 1023 were
    // skipped on loading and so drop out of the file.
    EXPECT_EQ(ReadFile("clBig"), file.left(56 * 1023));

    auto small = Open("clBig", 3);
    EXPECT_EQ(small->UsedEntries(), 3);
    EXPECT_EQ(small->GetDescription(2), QStringLiteral("Code 2"));
}

TEST_F(CodeListTest, DescriptionsAreWindows1252CutTo41AndReservedBytesCarriedOver)
{
    // A record holds the code in bytes 0 to 3, reserved bytes in 4 to 11 and the description from
    // byte 12. With 41 characters the text ends at byte 52, and the zero belongs in byte 53.
    QByteArray full41 = Record(1, QByteArray(41, 'w'));
    full41.replace(53, 3, "XYZ"); // no zero where one belongs
    // The literal is split because a hex escape takes in any hex digit that follows: the final "e"
    // would otherwise become part of \xE9.
    QByteArray reserved = Record(0, "Cr\xE8me br\xFBl\xE9"
                                    "e");
    reserved.replace(4, 8, "RESERVED");
    WriteFile("clText", Record(0) + reserved + full41);

    auto list = Open("clText");
    EXPECT_EQ(list->GetDescription(0), QString::fromUtf8("Crème brûlée"));
    EXPECT_EQ(list->GetDescription(1), QString(41, QLatin1Char('w')));
    SetDescription(*list, 2, QString(50, QLatin1Char('z')));
    EXPECT_EQ(list->GetDescription(2), QString(41, QLatin1Char('z')));

    const QByteArray saved = ReadFile("clText");
    ASSERT_EQ(saved.size(), 56 * 4);
    // Code n starts at byte 56 * (n + 1), behind the default record. Code 0 comes back with its
    // reserved bytes unchanged, while in code 1 the "XYZ" after the text is replaced by zeros.
    EXPECT_EQ(saved.mid(56, 56), reserved);
    EXPECT_EQ(saved.mid(112, 56), Record(1, QByteArray(41, 'w')));
    EXPECT_EQ(saved.mid(168, 56), Record(2, QByteArray(41, 'z')));
}

TEST_F(CodeListTest, DescriptionLookupIgnoresCaseAndPrefersTheHigherCode)
{
    WriteFile("clCats", Record(0) + Record(0, "Sales") + Record(1, "Bar") + Record(2, "BAR"));
    auto list = Open("clCats");
    EXPECT_EQ(list->IndexOfDescription("sales"), 0);
    // Codes 1 and 2 both match "bar" once case is ignored, and the higher one is returned; no
    // match gives -1.
    EXPECT_EQ(list->IndexOfDescription("bar"), 2);
    EXPECT_EQ(list->IndexOfDescription("Room"), -1);
}

TEST_F(CodeListTest, FileNameMatchesWithoutRegardToCase)
{
    WriteFile("CLSEATING", Record(0) + Record(0, "Banquet"));
    auto list = Open("clSeating");
    EXPECT_EQ(list->GetDescription(0), QStringLiteral("Banquet"));
    SetDescription(*list, 1, QStringLiteral("Theatre"));
    // The save goes to the spelling found on disk, and the backup is named after it too. On a file
    // system that tells case apart, using the given name would have left a second file beside the
    // first.
    EXPECT_EQ(ReadFile("CLSEATING"), Record(0) + Record(0, "Banquet") + Record(1, "Theatre"));
    EXPECT_EQ(ListFiles(), QStringList({"CLSEATING", "CLSEATING.BAK"}));
}

TEST_F(CodeListTest, SavesWaitForTheEndOfAnUpdateOrForNeedsSave)
{
    WriteFile("clBars", Record(0) + Record(0, "Cash"));
    auto list = Open("clBars");
    const int changes = list->ChangeCount();
    list->SetDoingUpdate(true);
    SetDescription(*list, 1, QStringLiteral("Host"));
    list->SetDefaultCode(1);
    EXPECT_TRUE(list->NeedsSave());
    // Taken while the update is still open: the description and the default have both been
    // changed, yet the count has risen by one.
    EXPECT_EQ(list->ChangeCount(), changes + 1);
    EXPECT_EQ(ReadFile("clBars"), Record(0) + Record(0, "Cash"));
    list->SetDoingUpdate(false);
    EXPECT_FALSE(list->NeedsSave());
    EXPECT_EQ(ReadFile("clBars"), Record(1) + Record(0, "Cash") + Record(1, "Host"));

    list->SetAutoSave(false);
    SetDescription(*list, 2, QStringLiteral("Open"));
    EXPECT_TRUE(list->NeedsSave());
    // Setting the flag by hand saves immediately, even with automatic saving off. The file then
    // has the default and codes 0 to 2, four records.
    list->SetNeedsSave(true);
    EXPECT_EQ(ReadFile("clBars").size(), 56 * 4);
}

TEST_F(CodeListTest, DefaultFileNameIsTheComponentNameAndNoDatabaseMeansNoLoad)
{
    WriteFile("clPhoneTypes.DAT", Record(0) + Record(0, "Office"));
    moxCodeList list;
    list.setObjectName("clPhoneTypes");
    // With no file name set, Loaded() takes the object name and adds ".DAT".
    list.Loaded();
    EXPECT_EQ(list.FileName(), QStringLiteral("clPhoneTypes.DAT"));
    EXPECT_EQ(list.GetDescription(0), QString()); // no database yet
    EXPECT_EQ(list.DatabasePath(), QString());
    list.SetDatabase(m_database.get());
    EXPECT_EQ(list.DatabasePath(), m_dir.path() + "/");
    // Setting the database was the missing piece: the list now reads the file without another call
    // to Loaded().
    EXPECT_EQ(list.GetDescription(0), QStringLiteral("Office"));
    list.SetDatabase(nullptr);
    EXPECT_EQ(list.DatabasePath(), QString());
}

TEST_F(CodeListTest, PointerAccessorsEditInPlace)
{
    WriteFile("clRooms", Record(0) + Record(0, "Hall"));
    auto list = Open("clRooms", 5);
    *list->GetDescriptionPtr(0) = QStringLiteral("Great Hall");
    EXPECT_EQ(list->GetDescription(0), QStringLiteral("Great Hall"));
    // With capacity 5 the codes run from 0 to 4. A code past the end gives a null pointer, which
    // callers have to check, while a negative one throws.
    EXPECT_EQ(list->GetEntryPtr(5), nullptr);
    EXPECT_THROW(list->GetEntryPtr(-1), std::out_of_range);
}
