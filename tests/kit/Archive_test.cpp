/*
 * Checks the archive class against bytes computed by hand and against disks that fill up,
 * processes that die and damaged input. In a single archive a five-byte head is followed by
 * records of 172 bytes, each with its zlib stream right behind it; in a volume set the records
 * stand together at the front and the streams run on across files. The tests compress files, read
 * the raw bytes or a fresh reader's view, and extract again. The fixture's one archive object
 * keeps its settings between calls, so overwrite rule, callbacks and paths carry over within a
 * test.
 */
#include "installers/kit/cmp_TCoblCompress.h"
#include "installers/kit/exceptions_Cobbleway.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ForkedProcess.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zlib.h>

#include <cstring>

namespace {

using vkit::TCoblCompress;
using vkit::TlzhCommand;
using vkit::TOverwriteType;

// Reads a little-endian number, highest byte first: 02 01 00 00 gives 0x0102, or 258. The cast to
// an unsigned byte keeps values from 0x80 up from spreading their sign. Four bytes must exist from
// the offset on.
qint32 IntAt(const QByteArray& bytes, qsizetype at)
{
    quint32 u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<quint8>(bytes[at + i]);
    return static_cast<qint32>(u);
}

// The inverse of IntAt, lowest byte first: 172 becomes AC 00 00 00. Shifting the unsigned value
// also gives negative numbers their plain bit pattern.
void PutInt(QByteArray& bytes, int at, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFF);
}

QByteArray Inflated(const QByteArray& stream, qsizetype size)
{
    QByteArray out(size, '\0');
    uLongf length = static_cast<uLongf>(size);
    const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                              reinterpret_cast<const Bytef*>(stream.constData()), static_cast<uLong>(stream.size()));
    // The length must match exactly. A stream that ends early or holds more than expected gives a
    // text that does not equal the contents a test compares with.
    return rc == Z_OK && static_cast<qsizetype>(length) == size ? out : QByteArray("inflate failed");
}

// The same seed gives the same bytes in each run. Random bytes hardly compress, so the stored size
// stays close to the given one, which the volume and full-disk tests rely on.
QByteArray Noise(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

class ArchiveTest : public KitFixture {
protected:
    QString Archive() const { return Path(QStringLiteral("build/files.1")); }

    // The archive empties its file list when it is done, so the list is set for each call. The id
    // is written into the record of each file added by this call.
    void Compress(const QStringList& files, TlzhCommand command = TlzhCommand::lzcOverwrite, int id = 0)
    {
        m_archive.SetCompressedFile(Archive());
        m_archive.SetFilesToProcess(files);
        m_archive.Compress(command, id);
    }

    // Sets only the folder and the entry; the overwrite rule, the new name and the callbacks stay
    // as the test left them.
    void ExtractInto(const QString& directory, const QString& entry)
    {
        m_archive.SetCompressedFile(Archive());
        m_archive.ExtractDirectory = directory;
        m_archive.SetFilesToProcess({entry});
        m_archive.Extract();
    }

    // Catches only the named error type. Another type passes through and fails the test, and a
    // body that does not throw gives a text that matches no expected message.
    template <typename Error = vkit::Exception, typename Body>
    static QString ErrorOf(Body body)
    {
        try {
            body();
        } catch (const Error& error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    }

    TCoblCompress m_archive;
};

TEST_F(ArchiveTest, TwoFilesLayOutAsTheHandMadeFixture)
{
    const QByteArray first = QByteArray("menu card ").repeated(300);
    const QByteArray second = Noise(5000, 1);
    const QString a = MakeFile(QStringLiteral("src/menu.txt"), first, 45123.75);
    const QString b = MakeFile(QStringLiteral("src/plan.bin"), second, 45124.5);
    m_platform.RecordFileVersion(a, QStringLiteral("1.4.0.12"));
    // Text after a semicolon is dropped and a blank entry is skipped, so three entries make two
    // records. Both files get the id 17.
    Compress({a + QStringLiteral(";ignored"), QStringLiteral("  "), b}, TlzhCommand::lzcOverwrite, 17);

    const QByteArray bytes = Read(Archive());
    ASSERT_GT(bytes.size(), 5 + 2 * 172);
    EXPECT_EQ(IntAt(bytes, 0), 2);
    EXPECT_EQ(bytes[4], '\0');

    struct Expect {
        const QString& path;
        const QByteArray& contents;
        double date;
        int sequence;
        QByteArray version;
    } const files[] = {{a, first, 45123.75, 1, "1.4.0.12"}, {b, second, 45124.5, 2, ""}};
    qsizetype at = 5;
    for (const Expect& file : files) {
        // The compressed length cannot be known beforehand, so it is taken from the record. The
        // other offsets are computed from it, and inflating the stream and reaching the exact end
        // of the file prove it right.
        const qint32 compressed = IntAt(bytes, at + 136);
        // Starts as zeros and is compared as a whole, so bytes not set below must be zero in the
        // archive too.
        QByteArray record(172, '\0');
        PutInt(record, 0, file.sequence);
        std::memcpy(record.data() + 4, &file.date, 8);
        // The last byte of the stream; offset 124 holds the start of the next record and 132 the
        // first byte of the stream. With the first record at 5 and 60 compressed bytes, the stream
        // runs from 177 to 236 and the next record starts at 237.
        PutInt(record, 16, static_cast<qint32>(at + 172 + compressed - 1));
        const QByteArray name = QFile::encodeName(file.path);
        // Strings are stored as a length byte followed by the characters, here at 20 and 21 and
        // for the version at 148 and 149.
        record[20] = static_cast<char>(name.size());
        std::memcpy(record.data() + 21, name.constData(), static_cast<size_t>(name.size()));
        PutInt(record, 124, static_cast<qint32>(at + 172 + compressed));
        PutInt(record, 128, static_cast<qint32>(file.contents.size()));
        PutInt(record, 132, static_cast<qint32>(at + 172));
        PutInt(record, 136, compressed);
        PutInt(record, 144, 17);
        record[148] = static_cast<char>(file.version.size());
        std::memcpy(record.data() + 149, file.version.constData(), static_cast<size_t>(file.version.size()));
        EXPECT_EQ(bytes.mid(at, 172).toHex(), record.toHex()) << file.sequence;
        EXPECT_EQ(Inflated(bytes.mid(at + 172, compressed), file.contents.size()), file.contents);
        at += 172 + compressed;
    }
    // No bytes may follow the last stream.
    EXPECT_EQ(at, bytes.size());
    EXPECT_TRUE(m_archive.FilesToProcess().isEmpty());

    EXPECT_EQ(m_archive.FileCount(), 2);
    vkit::TlzhFileStats stats;
    m_archive.GetFileStats(1, stats);
    EXPECT_EQ(stats.FileSize, 5000);
    // The sum over the archive: 10 bytes repeated 300 times make 3000, plus 5000.
    EXPECT_EQ(stats.TotalFileSize, 8000);
    // Indexes start at 0, so with two files 2 is the first one out of range.
    EXPECT_EQ(ErrorOf([&] { m_archive.GetFileStats(2, stats); }),
              QStringLiteral("Tried to access the 2th file. This file is not defined"));
    EXPECT_EQ(m_archive.IndexOfFileID(17), 1); // the last record that carries it
    EXPECT_EQ(m_archive.IndexOfFileID(18), -1);
    EXPECT_EQ(m_archive.IndexOfFileID(4000), -1);
    EXPECT_EQ(m_archive.IndexOfFileID(-1), -1);
}

TEST_F(ArchiveTest, AppendingKeepsTheOldRecordsAndData)
{
    const QString a = MakeFile(QStringLiteral("src/a.txt"), "first file");
    const QString b = MakeFile(QStringLiteral("src/b.txt"), "second file, added later");
    Compress({a}, TlzhCommand::lzcOnlyAdd, 1); // a missing archive is made
    const QByteArray before = Read(Archive());
    EXPECT_EQ(IntAt(before, 0), 1);

    Compress({b}, TlzhCommand::lzcOnlyAdd, 2);
    const QByteArray after = Read(Archive());
    EXPECT_EQ(IntAt(after, 0), 2);
    // Appending may change only the count in the first four bytes. The new record starts exactly
    // where the old file ended, so its id lies 144 bytes past the old size.
    EXPECT_EQ(after.mid(4, before.size() - 4), before.mid(4));
    EXPECT_EQ(IntAt(after, before.size() + 144), 2);

    // A new object has to read the file from disk, so it cannot answer from what the writing
    // object still remembers.
    TCoblCompress reader;
    reader.SetCompressedFile(Archive());
    EXPECT_EQ(reader.FileCount(), 2);
    EXPECT_EQ(reader.IndexOfFileID(2), 1);
    ExtractInto(Path(QStringLiteral("out")), b);
    EXPECT_EQ(Read(Path(QStringLiteral("out/b.txt"))), "second file, added later");
}

TEST_F(ArchiveTest, ExtractionFollowsTheOverwriteRuleAndRestoresTheDate)
{
    const QString source = MakeFile(QStringLiteral("src/app.dat"), "shipped", 45200.5);
    Compress({source});
    // The shipped file is dated 45200.5, so 45300 is a newer installed file and 45100 an older
    // one. By date only the older one is replaced. No version is recorded here, so the rule for
    // version and date must come down to the date, and a file that is not there yet is extracted
    // even under owNever.
    struct Case {
        TOverwriteType rule;
        double existingDate; // 0: no file there
        bool replaced;
    } const cases[] = {
        {TOverwriteType::owAlways, 45300.0, true}, {TOverwriteType::owNever, 45100.0, false},
        {TOverwriteType::owNever, 0, true},        {TOverwriteType::owDate, 45300.0, false},
        {TOverwriteType::owDate, 45100.0, true},   {TOverwriteType::owVersionDate, 45100.0, true},
        {TOverwriteType::owVersion, 0, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString directory = Path(QStringLiteral("out%1").arg(++n));
        const QString target = directory + QStringLiteral("/app.dat");
        if (c.existingDate > 0)
            MakeFile(QStringLiteral("out%1/app.dat").arg(n), "installed", c.existingDate);
        int done = 0;
        m_archive.OnStatus = [&](TCoblCompress&, const vkit::TlzhFileStats& stats) { done += stats.Done ? 1 : 0; };
        m_archive.Overwrite = c.rule;
        ExtractInto(directory, source);
        // The end is reported once per file, also when the rule left the installed file alone.
        EXPECT_EQ(done, 1) << n;
        EXPECT_EQ(Read(target), c.replaced ? "shipped" : "installed") << n;
        // A replaced file takes the date stored in the archive; a file that was kept keeps its
        // own.
        EXPECT_EQ(vkit::FileDateTime(target).value_or(0), c.replaced ? 45200.5 : c.existingDate) << n;
        // Hidden files are counted too, so a temporary file left beside the target would show.
        EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden).size(), 1) << n;
    }
}

TEST_F(ArchiveTest, ExtractionUnderAnotherNameAndItsRefusals)
{
    const QString source = MakeFile(QStringLiteral("src/app.dat"), "shipped");
    Compress({source});
    m_archive.ExtractName = QStringLiteral("renamed.dat");
    ExtractInto(Path(QStringLiteral("out")), source.toUpper()); // names match ignoring case
    EXPECT_EQ(Read(Path(QStringLiteral("out/renamed.dat"))), "shipped");
    // The new name holds for one extraction only; otherwise the next file would be written under
    // it as well.
    EXPECT_TRUE(m_archive.ExtractName.isEmpty());

    EXPECT_EQ(ErrorOf([&] { ExtractInto(Path(QStringLiteral("out")), QStringLiteral("other.dat")); }),
              QStringLiteral("The file <other.dat> was not found in the archive <%1>").arg(Archive()));
    m_archive.SetCompressedFile(Path(QStringLiteral("none.1")));
    m_archive.SetFilesToProcess({source});
    EXPECT_EQ(ErrorOf([&] { m_archive.Extract(); }),
              QStringLiteral("Cannot open the compressed file %1").arg(Path(QStringLiteral("none.1"))));
    // A failed open also leaves the abort flag set, for callers that look at the state and not at
    // the exception.
    EXPECT_TRUE(m_archive.Abort);
}

TEST_F(ArchiveTest, BuildRefusesWhatTheFormatCannotHold)
{
    // The record stores the path as given, so the folders count towards the limit. The file name
    // alone already has 104 characters.
    const QString longName = MakeFile(QStringLiteral("src/") + QString(100, u'n') + QStringLiteral(".txt"), "x");
    EXPECT_EQ(ErrorOf([&] { Compress({longName}); }),
              QStringLiteral("The file name %1 is longer than 100 characters and cannot be stored in the archive")
                  .arg(longName));

    const QString huge = Path(QStringLiteral("src/huge.bin"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Exactly 2147483648 bytes, one more than a signed 32-bit size field can hold. The first
        // factor is 64 bits wide because the product would overflow an int.
        ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no space taken
    }
    EXPECT_EQ(ErrorOf([&] { Compress({huge}); }),
              QStringLiteral("The file %1 is 2 GB or larger and cannot be stored in the archive").arg(huge));
    QFile::remove(huge);

    const QString small = MakeFile(QStringLiteral("src/s.txt"), "small");
    Compress({small});
    // A transfer makes a volume set even when everything fits on one disk, so the copy refuses
    // additions that the single archive would take.
    m_archive.TransferToDisks(Path(QStringLiteral("disks")), QStringLiteral("files.1"));
    const QByteArray volumeSet = Read(Path(QStringLiteral("disks/files.1")));
    m_archive.SetCompressedFile(Path(QStringLiteral("disks/files.1")));
    m_archive.SetFilesToProcess({small});
    EXPECT_EQ(ErrorOf([&] { m_archive.Compress(TlzhCommand::lzcOnlyAdd, 0); }),
              QStringLiteral("Cannot add files to %1 because it is a volume set; build a single archive and transfer "
                             "it again")
                  .arg(Path(QStringLiteral("disks/files.1"))));
    // The refusal has to come before anything is written.
    EXPECT_EQ(Read(Path(QStringLiteral("disks/files.1"))), volumeSet);
}

TEST_F(ArchiveTest, AVolumeTransferSplitsABlockAcrossSizeLimitedVolumes)
{
    const QByteArray first = Noise(12000, 2);
    const QByteArray second = Noise(9000, 3);
    const QString a = MakeFile(QStringLiteral("src/a.bin"), first, 45001.0);
    const QString b = MakeFile(QStringLiteral("src/b.bin"), second, 45002.0);
    Compress({a, b});
    const QString disks = Path(QStringLiteral("disks"));
    // Each volume holds 10000 bytes: the child's files cannot grow past that.
    const std::string reply = UnderFileSizeLimit(10000, [&] {
        m_archive.OnNewDisk = [&](TCoblCompress&, int disk, QString& path) {
            path = disks + QStringLiteral("/disk%1").arg(disk);
        };
        m_archive.TransferToDisks(disks + QStringLiteral("/disk1"), QStringLiteral("files.1"));
        return std::string("done");
    });
    ASSERT_EQ(reply, "done");
    // Noise keeps its size, so about 349 bytes of head and records, 12000 and 9000 make some 21350
    // bytes. In volumes of 10000 the first file ends in the second volume and the second file in
    // the third, and no fourth is needed.
    EXPECT_TRUE(QFileInfo::exists(disks + QStringLiteral("/disk3/files.3")));
    EXPECT_FALSE(QFileInfo::exists(disks + QStringLiteral("/disk4/files.4")));
    EXPECT_EQ(QFileInfo(disks + QStringLiteral("/disk1/files.1")).size(), 10000);

    TCoblCompress reader;
    reader.SetCompressedFile(disks + QStringLiteral("/disk1/files.1"));
    ASSERT_EQ(reader.FileCount(), 2);
    EXPECT_EQ(reader.Headers().VolumeSet, 1);
    const vkit::TFileRecord& record = reader.Headers().GetFileHeaders(0).Record;
    EXPECT_EQ(record.FirstVolume, 1);
    EXPECT_EQ(record.LastVolume, 2);
    // In a volume set the next record follows directly, at 177, with no stream in between as there
    // is in a single archive.
    EXPECT_EQ(record.NextRecord, 5 + 172);
    EXPECT_EQ(reader.Headers().GetFileHeaders(1).Record.LastVolume, 3);

    QList<int> asked;
    reader.OnNewDisk = [&](TCoblCompress&, int disk, QString& path) {
        asked.append(disk);
        path = disks + QStringLiteral("/disk%1").arg(disk);
    };
    reader.ExtractDirectory = Path(QStringLiteral("out"));
    reader.SetFilesToProcess({a, b});
    reader.Extract();
    EXPECT_EQ(Read(Path(QStringLiteral("out/a.bin"))), first);
    EXPECT_EQ(Read(Path(QStringLiteral("out/b.bin"))), second);
    EXPECT_EQ(vkit::FileDateTime(Path(QStringLiteral("out/b.bin"))).value_or(0), 45002.0);
    // The first volume is already named by SetCompressedFile. The second is asked for once,
    // although both files have data in it.
    EXPECT_EQ(asked, (QList<int>{2, 3}));
}

TEST_F(ArchiveTest, AFullDiskOrAKilledExtractionLeavesTheOldFileWhole)
{
    const QByteArray big = Noise(3 * 1024 * 1024, 4);
    const QString source = MakeFile(QStringLiteral("src/big.bin"), big);
    Compress({source});
    const QString target = MakeFile(QStringLiteral("out/big.bin"), "the old program");
    // Three megabytes of noise cannot fit under a limit of one, so the write fails partway through
    // the file.
    const std::string full = UnderFileSizeLimit(1024 * 1024, [&] {
        ExtractInto(Path(QStringLiteral("out")), source);
        return std::string("extracted");
    });
    EXPECT_EQ(full, "thrown: The disk is full");
    EXPECT_EQ(Read(target), "the old program");
    // Only the old file may remain: what was written before the disk filled up must be removed,
    // hidden files included.
    EXPECT_EQ(QDir(Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

    ForkedProcess child([&](ForkedProcess::Channel& channel) {
        bool told = false;
        m_archive.OnStatus = [&](TCoblCompress&, const vkit::TlzhFileStats& stats) {
            // Reports once, after more than 100000 bytes, and then blocks. The kill therefore
            // strikes in the middle of the extraction and does not depend on timing.
            if (!told && stats.BytesDone > 100000) {
                told = true;
                channel.Send("halfway");
                channel.Receive(); // killed while it waits
            }
        };
        ExtractInto(Path(QStringLiteral("out")), source);
        channel.Send("finished");
        return 0;
    });
    EXPECT_EQ(child.Receive(), "halfway");
    child.Kill();
    // A killed process cannot tidy up, so only the old file's contents are checked here and not
    // what else lies in the folder.
    EXPECT_EQ(Read(target), "the old program");

    m_archive.OnStatus = nullptr;
    // A later extraction must succeed whatever the killed one left behind.
    ExtractInto(Path(QStringLiteral("out")), source);
    EXPECT_EQ(Read(target), big);
}

TEST_F(ArchiveTest, CopyFileFollowsTheRulesAndKeepsTheDate)
{
    const QString source = MakeFile(QStringLiteral("src/help.txt"), "new help", 45500.0);
    const QString dest = MakeFile(QStringLiteral("dest/help.txt"), "old help", 45400.0);
    m_archive.Overwrite = TOverwriteType::owNever;
    m_archive.CopyFile(source, dest);
    EXPECT_EQ(Read(dest), "old help");
    m_archive.Overwrite = TOverwriteType::owDate;
    int replaced = 0;
    m_archive.OnReplace = [&](TCoblCompress&, const vkit::TlzhFileStats&) { ++replaced; };
    // The source is dated 45500 and the target 45400, so the date rule replaces what owNever kept
    // before.
    m_archive.CopyFile(source, dest);
    EXPECT_EQ(Read(dest), "new help");
    // Checked before the last copy, which goes to a new path whose folder has to be made.
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(vkit::FileDateTime(dest).value_or(0), 45500.0);
    m_archive.CopyFile(source, Path(QStringLiteral("dest/sub/copy.txt")));
    EXPECT_EQ(Read(Path(QStringLiteral("dest/sub/copy.txt"))), "new help");
}

TEST_F(ArchiveTest, AStreamAskingForADictionaryIsDamageNotAWait)
{
    const QString source = MakeFile(QStringLiteral("src/a.txt"), QByteArray("menu ").repeated(400));
    Compress({source});
    QByteArray bytes = Read(Archive());
    // A zlib header whose flags ask for a preset dictionary, its check bits still right.
    bytes[5 + 172] = '\x78';
    // The first stream starts at 5 + 172 = 177. In 0xBB the bit 0x20 asks for a dictionary, and
    // 0x78BB is 30907, or 31 times 997, so zlib accepts the header. It then asks for the
    // dictionary and makes no progress, and a loop that just calls it again would never end.
    bytes[5 + 172 + 1] = '\xBB';
    QFile file(Archive());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(ErrorOf([&] { ExtractInto(Path(QStringLiteral("out")), source); }), QStringLiteral("error"));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("out/a.txt"))));
}

// Damaged archives through the header reader and extraction: errors, never a crash, a hang, a file
// beyond the target directory or one larger than its record says.
TEST_F(ArchiveTest, MutatedArchivesFailCleanly)
{
    const QString a = MakeFile(QStringLiteral("src/a.txt"), QByteArray("abcdefgh").repeated(500));
    const QString b = MakeFile(QStringLiteral("src/b.bin"), Noise(3000, 5));
    Compress({a, b});
    const QByteArray good = Read(Archive());
    // The fixed seed makes the same 400 archives in each run, so the round number in a failure is
    // enough to find its case.
    QRandomGenerator random(76);
    const QString damaged = Path(QStringLiteral("damaged/files.1"));
    QDir().mkpath(Path(QStringLiteral("damaged")));
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes = good;
        const int kind = round % 3;
        if (kind == 0) {
            for (int flips = 1 + random.bounded(4); flips > 0; --flips)
                bytes[random.bounded(static_cast<int>(bytes.size()))] = static_cast<char>(random.bounded(256));
        } else if (kind == 1) {
            // Puts a random number somewhere in the first 349 bytes, where the head and the first
            // record lie. Offset 141, for instance, is 5 + 136 and hits the first file's
            // compressed size. An offset too close to the end falls back to 0, the file count.
            const int at = random.bounded(5 + 2 * 172);
            PutInt(bytes, at - at % 4 + 1 > bytes.size() - 4 ? 0 : at, static_cast<qint32>(random.generate()));
        } else {
            // The new length runs from 0 to one less than the full size, so an empty file can
            // occur and an undamaged one cannot.
            bytes.truncate(random.bounded(static_cast<int>(bytes.size())));
        }
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // One level below the folder searched afterwards, so a damaged name that climbs out by one
        // folder is still found.
        const QString out = Path(QStringLiteral("fuzz/out"));
        TCoblCompress reader;
        reader.SetCompressedFile(damaged);
        reader.ExtractDirectory = out;
        try {
            QStringList names;
            for (int i = 0; i < reader.FileCount(); ++i)
                names.append(reader.Headers().GetFileHeaders(i).Record.FileName());
            reader.SetFilesToProcess(names);
            reader.Extract();
        } catch (const vkit::Exception&) {
        }
        QDirIterator files(Path(QStringLiteral("fuzz")), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info(files.next());
            if (info.isDir())
                continue;
            EXPECT_EQ(info.absolutePath(), out) << round;
            // The larger source is 8 times 500, or 4000 bytes, so a damaged size must not make a
            // file grow beyond that.
            EXPECT_LE(info.size(), 4000) << round;
        }
        // Cleared in each round, so a file found by the search was written by the archive of that
        // round.
        QDir(Path(QStringLiteral("fuzz"))).removeRecursively();
    }
}

} // namespace
