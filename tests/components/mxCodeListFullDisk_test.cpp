/*
 * Saves a code list while file size is limited, to show what a save cut short reports and what it
 * leaves on disk. The test lays down a list and an older backup, has a fresh moxCodeList add one
 * entry under a chosen limit, then compares the bytes of both files. Sizes are reckoned in 56-byte
 * records, with the default record ahead of the entries.
 */
#include "components/data/mxCodeList.h"

#include "mxCodeListRecords.h"
#include "platform/db/Database.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CodeListFullDiskTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }
    void WriteFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile(const char* name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Adds a third description under a file-size limit; the error text, or "saved".
    std::string AddThirdUnder(rlim_t limit) const
    {
        return UnderFileSizeLimit(limit, [this] {
            moxCodeList list;
            list.SetFileName(QStringLiteral("clSeating.DAT"));
            list.SetDatabase(m_database.get());
            CodeListEntry entry;
            entry.description = QStringLiteral("Banquet");
            try {
                list.SetEntry(2, entry);
            } catch (const moxCodeListException& error) {
                return error.Message().toStdString();
            }
            return std::string("saved");
        });
    }

    // Must stay ahead of m_database, which is opened on this path; members are destroyed in
    // reverse order, so the directory goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_database = std::make_unique<vdb::Database>(m_dir.path());
};

TEST_F(CodeListFullDiskTest, ASaveCutShortIsReportedAndLeavesTheListAndAGoodBackup)
{
    const QByteArray older = CodeListRecord(0) + CodeListRecord(0, "Theatre");
    const QByteArray current = older + CodeListRecord(1, "Classroom");
    WriteFile("clSeating.BAK", older);
    WriteFile("clSeating.DAT", current);

    // Room for the backup (168 bytes) but not for the new list (224).
    EXPECT_EQ(AddThirdUnder(178), "Unable to write record #2 in file \"" + Path("clSeating.DAT").toStdString() + "\"");
    // The fourth record of the new list would end at byte 224, past the limit of 178. Write errors
    // count entries from 0 without the default, hence #2 for code 2.
    EXPECT_EQ(ReadFile("clSeating.DAT"), current);
    EXPECT_EQ(ReadFile("clSeating.BAK"), current);

    // No room even for the backup: the one there stays, and the list is not touched.
    WriteFile("clSeating.BAK", older);
    // Two records fill 112 bytes and the third would end at 168, past 150, so the backup fails at
    // code 1.
    EXPECT_EQ(AddThirdUnder(150), "Unable to write record #1 in file \"" + Path("clSeating.BAK").toStdString() + "\"");
    EXPECT_EQ(ReadFile("clSeating.BAK"), older);
    EXPECT_EQ(ReadFile("clSeating.DAT"), current);
    // Hidden files are listed too, so a partly written temporary file named after the list would
    // show up.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("clSeating*")}, QDir::Files | QDir::Hidden),
              QStringList({"clSeating.BAK", "clSeating.DAT"}));

    moxCodeList reloaded;
    reloaded.SetFileName(QStringLiteral("clSeating.DAT"));
    reloaded.SetDatabase(m_database.get());
    EXPECT_EQ(reloaded.UsedEntries(), 2);
    EXPECT_EQ(reloaded.GetDescription(1), QStringLiteral("Classroom"));

    EXPECT_EQ(AddThirdUnder(100000), "saved");
    EXPECT_EQ(ReadFile("clSeating.DAT"), current + CodeListRecord(2, "Banquet"));
    EXPECT_EQ(ReadFile("clSeating.BAK"), current);
}

} // namespace
