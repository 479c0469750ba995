#include "DbFixture.h"

#include "platform/db/Errors.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFileInfo>

namespace vdbtest {
namespace {

vdb::TableDef NotesTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Notes.DB");
    def.fields = {
        {QStringLiteral("Id"), FieldType::Integer, 0, true},
        {QStringLiteral("Note"), FieldType::Memo, 0, false},
    };
    return def;
}

class DiskFullTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db().EnsureTables({NotesTable()});
        auto notes = OpenTable(QStringLiteral("Notes.DB"));
        AddRow(*notes, {{"Id", 1}, {"Note", "short"}});
    }

    // Room for the small writes of opening and locking, not for a long note.
    qint64 LimitAboveTheFiles() const
    {
        qint64 largest = 0;
        for (const QFileInfo& file : QDir(Dir()).entryInfoList(QDir::Files | QDir::Hidden))
            largest = std::max(largest, file.size());
        return largest + 64 * 1024;
    }
};

TEST_P(DiskFullTest, APostThatCannotBeCommittedReportsItsOwnErrorAndKeepsTheEditForARetry)
{
    const QString longNote(512 * 1024, u'n');
    const std::string reply = UnderFileSizeLimit(rlim_t(LimitAboveTheFiles()), [&] {
        vdb::Database database(Location(), QStringLiteral("Work"), QStringLiteral("Poster"));
        vdb::Table notes(database, QStringLiteral("Notes.DB"));
        notes.Open();
        notes.Edit();
        notes.FieldByName(QStringLiteral("Note")).SetAsString(longNote);
        std::string failure = "posted";
        try {
            notes.Post();
        } catch (const vdb::DatabaseError& error) {
            failure = error.what();
        }
        const std::string state = notes.Editing() ? "editing" : "browsing";
        LiftFileSizeLimit();
        notes.Post();
        return failure + "|" + state + "|" + (notes.Editing() ? "editing" : "posted");
    });

    const std::string database = QDir(Dir()).filePath(QString::fromLatin1(vdb::Database::FileName)).toStdString();
    // A file-size limit fails the write itself (SQLite's I/O error); a full disk gives "The disk is full".
    EXPECT_EQ(reply, "Database error: disk I/O error in the database " + database + " (COMMIT).|editing|posted");
    auto notes = OpenTable(QStringLiteral("Notes.DB"));
    EXPECT_EQ(notes->FieldByName(QStringLiteral("Note")).AsString(), longNote);
}

// A file-size limit reaches only a storage in the program's own files.
INSTANTIATE_TEST_SUITE_P(Storages, DiskFullTest, ::testing::Values(Storage::Sqlite), CaseName());

} // namespace
} // namespace vdbtest
