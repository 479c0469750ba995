/*
 * Packs files into an archive of zlib streams, extracts them again and spreads a finished archive
 * over several disks. An archive begins with a record count and a volume-set flag, and its
 * fixed-size records are linked by byte position. A single archive keeps each record right before
 * its data; a volume set keeps all records together on volume 1, ahead of the data. Compress,
 * Extract and TransferToDisks run inside Guarded and share the header list, the statistics and the
 * Abort flag. Methods that look up records load the headers on demand.
 */
#include "installers/kit/cmp_TCoblCompress.h"

#include "installers/kit/KitDates.h"
#include "installers/kit/KitFile.h"
#include "installers/kit/KitFormat.h"
#include "installers/kit/exceptions_Cobbleway.h"
#include "installers/kit/routines_Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace vkit {
namespace {

// Buffer sizes in bytes. CompressOne reads its input in pieces of eight copy blocks, 65536 bytes.
constexpr qint64 kDeflateOut = 65536;
constexpr qint64 kInflateIn = 65536;
constexpr qint64 kInflateOut = 4096;
constexpr qint64 kCopyBlock = 8192;
constexpr int kNoRecord = -1;

const QString kCorrupt = QStringLiteral(
    "Could not read the file headers for the compressed file. The Archive file could possible be corrupt");

// Formats the message before throwing. Texts that need no arguments are also thrown directly as
// ECoblCompress in places, without passing through here.
[[noreturn]] void Fail(const QString& format, const QVariantList& arguments = {})
{
    throw ECoblCompress(KitFormat(format, arguments));
}

// Stores the lowest byte first, whatever the host's byte order: 349, which is 0x015D, becomes 5D
// 01 00 00. The shifts work on the unsigned value, so negative numbers keep their bit pattern and
// GetInt returns them unchanged.
void PutInt(QByteArray& bytes, int at, qint32 value)
{
    const auto u = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

qint32 GetInt(const char* bytes, int at)
{
    quint32 u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<quint8>(bytes[at + i]);
    return static_cast<qint32>(u);
}

// Writes a length byte followed by at most width bytes of text. The rest of the field is left as
// it was, so the caller supplies a zeroed buffer with room for width + 1 bytes.
void PutShortString(QByteArray& bytes, int at, const QByteArray& text, int width)
{
    const QByteArray cut = text.left(width);
    bytes[at] = static_cast<char>(cut.size());
    std::memcpy(bytes.data() + at + 1, cut.constData(), static_cast<size_t>(cut.size()));
}

QByteArray GetShortString(const char* bytes, int at, int width)
{
    // The length byte comes from the file and may be damaged. Limiting it to width keeps the read
    // inside the field: a length of 255 in a 100-byte field yields 100 bytes.
    const int length = std::min<int>(static_cast<quint8>(bytes[at]), width);
    return QByteArray(bytes + at + 1, length);
}

// An empty whole gives 0 instead of a division by zero. The result may exceed 100, as when
// compressed data is larger than its source, and stops at 255 to fit the byte: 300 of 100 gives
// 255.
quint8 Percent(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    const double value = std::nearbyint(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
    return static_cast<quint8>(std::clamp(value, 0.0, 255.0));
}

// Lets the user interface react during long loops, which is how a handler gets the chance to set
// Abort. Without an application object it does nothing.
void PumpMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QString FilePart(const QString& name)
{
    const QString path = PlatformPath(name);
    // Without a separator lastIndexOf returns -1, so mid(0) keeps the whole name. A name ending in
    // a separator gives an empty part, which RefuseOutsideName rejects.
    return path.mid(path.lastIndexOf(kPathSeparator) + 1);
}

// Only a plain name below the extract directory: a damaged record cannot steer the file elsewhere.
void RefuseOutsideName(const QString& extractName, const QString& path)
{
    const QString name = FilePart(extractName);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        Fail(QStringLiteral("Cannot create the file %s"), {path});
}

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::colNone: return 0;
    case TCompressionLevel::colFastest: return 1;
    case TCompressionLevel::colDefault: return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::colMax: return 9;
    }
    // Reached only by a value outside the enumeration, which is treated like the maximum level.
    return 9;
}

void WriteExactly(KitFile& file, const QByteArray& bytes, const QString& failure)
{
    if (file.Write(bytes.constData(), bytes.size()) != bytes.size())
        throw ECoblCompress(failure);
}

} // namespace

// Lays the record out at fixed offsets that Decode mirrors, so a change here needs the same change
// there and alters the archive format. The buffer starts zeroed, so gaps such as bytes 13 to 15
// and the unused ends of the strings are written as zeros.
QByteArray TFileRecord::Encode() const
{
    QByteArray bytes(kSize, '\0');
    PutInt(bytes, 0, Sequence);
    std::memcpy(bytes.data() + 4, &Date, 8); // little-endian hosts only, as the format
    bytes[12] = static_cast<char>(LastVolume);
    PutInt(bytes, 16, LastByte);
    PutShortString(bytes, 20, Name, kMaxName);
    PutInt(bytes, 124, NextRecord);
    PutInt(bytes, 128, FileSize);
    PutInt(bytes, 132, FirstByte);
    PutInt(bytes, 136, CompressedSize);
    bytes[140] = static_cast<char>(FirstVolume);
    PutInt(bytes, 144, FileID);
    PutShortString(bytes, 148, FileVersion, kMaxVersion);
    return bytes;
}

// Needs kSize readable bytes. Nothing is checked here except the string lengths; ReadHeaderTable
// and Inflate test the numbers they depend on.
TFileRecord TFileRecord::Decode(const char* bytes)
{
    TFileRecord record;
    record.Sequence = GetInt(bytes, 0);
    std::memcpy(&record.Date, bytes + 4, 8);
    record.LastVolume = static_cast<quint8>(bytes[12]);
    record.LastByte = GetInt(bytes, 16);
    record.Name = GetShortString(bytes, 20, kMaxName);
    record.NextRecord = GetInt(bytes, 124);
    record.FileSize = GetInt(bytes, 128);
    record.FirstByte = GetInt(bytes, 132);
    record.CompressedSize = GetInt(bytes, 136);
    record.FirstVolume = static_cast<quint8>(bytes[140]);
    record.FileID = GetInt(bytes, 144);
    record.FileVersion = GetShortString(bytes, 148, kMaxVersion);
    return record;
}

// Reverses the QFile::encodeName of RecordFromSource, since the record holds the name as encoded
// bytes.
QString TFileRecord::FileName() const
{
    return QFile::decodeName(Name);
}

TFileHeader& TFileHeaders::GetFileHeaders(int index)
{
    if (index < 0 || index >= Count())
        Fail(QStringLiteral("%d is an invalid TFileHeader index in TFileHeaders.GetFileHeaders"), {index});
    return *m_headers[static_cast<size_t>(index)];
}

const TFileHeader& TFileHeaders::GetFileHeaders(int index) const
{
    // The cast lets both overloads share one range check; the shared code changes nothing.
    return const_cast<TFileHeaders*>(this)->GetFileHeaders(index);
}

void TFileHeaders::Add(const TFileHeader& header)
{
    if (header.Record.Name.trimmed().isEmpty())
        Fail(QStringLiteral("Tried to add an invalid file header"));
    // Each header has its own allocation, so a reference from GetFileHeaders stays valid while
    // further headers are added.
    m_headers.push_back(std::make_unique<TFileHeader>(header));
}

TCoblCompress::TCoblCompress()
{
    ClearIDs();
}

TCoblCompress::~TCoblCompress() = default;

// Volumes of one set differ only in their extension, so going from files.1 to files.2 keeps the
// loaded headers. A path with another stem marks them as outdated, and the next lookup reads them
// again. Case is ignored in both comparisons.
void TCoblCompress::SetCompressedFile(const QString& path)
{
    const auto sameSet = [this](const QString& a, const QString& b) {
        return QString::compare(VolumeName(a, 1), VolumeName(b, 1), Qt::CaseInsensitive) == 0;
    };
    if (QString::compare(path, m_compressedFile, Qt::CaseInsensitive) != 0 && !sameSet(path, m_compressedFile)) {
        m_loaded = false;
        m_compressed = false;
    }
    m_compressedFile = path;
}

void TCoblCompress::SetFilesToProcess(const QStringList& files)
{
    m_filesToProcess.clear();
    for (const QString& entry : files) {
        if (!entry.trimmed().isEmpty())
            m_filesToProcess.append(entry);
    }
}

void TCoblCompress::ClearIDs()
{
    m_ids.fill(kNoRecord);
}

// Enters the record in the table behind IndexOfFileID. IDs outside the table are skipped without
// an error, and when several records share an ID the last one noted wins.
void TCoblCompress::Note(int index)
{
    const qint32 id = m_headers.GetFileHeaders(index).Record.FileID;
    if (id >= 0 && id < static_cast<qint32>(m_ids.size()))
        m_ids[static_cast<size_t>(id)] = index;
}

QString TCoblCompress::VolumeName(const QString& path, int volume) const
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Replaces the extension with the volume number: files.1 and volume 2 give files.2. A name
    // without an extension keeps its full length, so setup gives setup.1, and so does "setup."
    // because the final dot is cut off.
    const QString stem = suffix.isEmpty() && !path.endsWith(u'.') ? path : path.left(path.size() - suffix.size() - 1);
    return stem + u'.' + QString::number(volume);
}

// Positions in the table count from base, the place in the file where the archive starts, so the
// same links work when the archive sits behind other data. The old headers are dropped first;
// after a failure the list may be half filled, and ReadHeaders clears it.
void TCoblCompress::ReadHeaderTable(KitFile& file, qint64 base)
{
    m_headers.Clear();
    ClearIDs();
    char head[5];
    if (!file.Seek(base) || file.Read(head, 5) != 5)
        Fail(QStringLiteral("Could not read the file header count for the compressed file"));
    const qint32 count = GetInt(head, 0);
    m_headers.VolumeSet = static_cast<quint8>(head[4]);
    const qint64 size = file.Size();
    // Every record takes 172 bytes of this volume: a count beyond that is damage, not a long wait.
    if (count < 0 || m_headers.VolumeSet > 1 || count > (size - base - 5) / TFileRecord::kSize)
        throw ECoblCompress(kCorrupt);
    // The first record follows the five-byte head directly; each later one is found through the
    // NextRecord of the one before.
    qint64 position = 5;
    for (qint32 i = 0; i < count; ++i) {
        char bytes[TFileRecord::kSize];
        if (!file.Seek(base + position) || file.Read(bytes, TFileRecord::kSize) != TFileRecord::kSize)
            throw ECoblCompress(kCorrupt);
        TFileHeader header{TFileRecord::Decode(bytes), true};
        m_headers.Add(header);
        Note(i);
        // In a single archive the link skips the record's data, in a volume set it leads straight
        // to the next record. The link of the last record is not checked, because nothing is read
        // there.
        const qint64 next = header.Record.NextRecord;
        // Records only move forward, so a damaged chain cannot loop.
        if (i + 1 < count && next < position + TFileRecord::kSize)
            throw ECoblCompress(kCorrupt);
        position = next;
    }
}

void TCoblCompress::ReadHeaders()
{
    KitFile file;
    if (!file.Open(m_compressedFile, KitFile::Mode::Read))
        Fail(QStringLiteral("Cannot open the compressed file %s"), {m_compressedFile});
    try {
        ReadHeaderTable(file, Offset);
    } catch (const ECoblCompress&) {
        // The table may be partly filled when the exception arrives. It is emptied so that no
        // lookup sees half an archive, and every cause is reported with the same message. m_loaded
        // is set only after a complete read.
        m_headers.Clear();
        ClearIDs();
        throw ECoblCompress(kCorrupt);
    }
    m_loaded = true;
}

void TCoblCompress::WriteHeaderTable(KitFile& file)
{
    const QString failure = QStringLiteral("Could not write the file headers for the compressed file");
    QByteArray head(5, '\0');
    PutInt(head, 0, m_headers.Count());
    head[4] = static_cast<char>(m_headers.VolumeSet);
    if (!file.Seek(0))
        throw ECoblCompress(failure);
    WriteExactly(file, head, failure);
    // For a single archive only the head is written here, since CompressOne writes each record
    // next to its data. A volume set gets its whole table at once.
    if (m_headers.VolumeSet != 1)
        return;
    for (int i = 0; i < m_headers.Count(); ++i) {
        TFileRecord& record = m_headers.GetFileHeaders(i).Record;
        // The records stand back to back after the head, so with 172-byte records the first links
        // to 177 and the second to 349. This replaces the links taken from the single archive.
        record.NextRecord = 5 + (i + 1) * TFileRecord::kSize;
        WriteExactly(file, record.Encode(), failure);
    }
}

TFileHeader TCoblCompress::RecordFromSource(const QString& entry, int sequence) const
{
    // An entry may carry further fields after a semicolon; only the first one is the path.
    const QString source = GetField(entry, 1, u';');
    TFileHeader header;
    header.Record.Sequence = sequence;
    header.Record.Name = QFile::encodeName(source);
    // The Part's reader would cut a long name and then never find it again; refuse it instead.
    if (header.Record.Name.size() > TFileRecord::kMaxName)
        Fail(QStringLiteral("The file name %s is longer than 100 characters and cannot be stored in the archive"),
             {source});
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open the file %s"), {source});
    // Sizes and positions are signed 32-bit numbers in the record, so 2147483647 bytes is the
    // largest size accepted.
    if (file.size() > std::numeric_limits<qint32>::max())
        Fail(QStringLiteral("The file %s is 2 GB or larger and cannot be stored in the archive"), {source});
    // This size is a promise: CompressOne fails when it reads a different number of bytes, for
    // example because the file changed in between.
    header.Record.FileSize = static_cast<qint32>(file.size());
    header.Record.Date = FileDateTime(source).value_or(0.0);
    header.Record.FileVersion = TVersionResource(source).VersionInfo().FileVersion.left(20).toLatin1();
    return header;
}

// Gives the long operations one way to end. An abort stops here quietly, with OnAborted called for
// ECompressAborted only; other exceptions go on to the caller. Locals of the operation are
// destroyed before the handlers run, so OnAborted already sees the cleared file list.
void TCoblCompress::Guarded(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const ECompressAborted&) {
        if (OnAborted)
            OnAborted(*this);
    } catch (const EAbort&) {
    } catch (...) {
        // The flag stays set after a failure until the next Compress, Extract or TransferToDisks,
        // or the owner, clears it.
        Abort = true;
        throw;
    }
}

void TCoblCompress::Compress(TlzhCommand command, int fileID)
{
    Guarded([&] {
        // Clears the list and the loaded mark on every way out, exceptions included, so files of a
        // failed run are not processed again and a later lookup that needs the headers takes them
        // from disk.
        struct ClearList {
            QStringList& list;
            bool& loaded;
            ~ClearList()
            {
                list.clear();
                loaded = false;
            }
        } clearAfter{m_filesToProcess, m_loaded};
        Abort = false;
        m_operation = Operation::Compressing;
        m_compressed = false;
        // An archive written here starts at the beginning of its file, so an offset left from
        // reading an embedded archive must not stay.
        Offset = 0;
        QDir().mkpath(QFileInfo(m_compressedFile).absolutePath());

        KitFile archive;
        // Adding to an archive that does not exist falls through to creating it.
        if (command == TlzhCommand::lzcOnlyAdd && QFile::exists(m_compressedFile)) {
            if (!archive.Open(m_compressedFile, KitFile::Mode::ReadWrite))
                Fail(QStringLiteral("Cannot open the compressed file %s"), {m_compressedFile});
            ReadHeaderTable(archive, 0);
            // A volume set keeps its records ahead of all data: a new record would overwrite it.
            if (m_headers.VolumeSet == 1)
                Fail(QStringLiteral("Cannot add files to %s because it is a volume set; build a single archive "
                                    "and transfer it again"),
                     {m_compressedFile});
        } else {
            m_headers.Clear();
            ClearIDs();
            if (!archive.Open(m_compressedFile, KitFile::Mode::Create))
                Fail(QStringLiteral("Cannot create the file %s"), {m_compressedFile});
        }
        m_headers.VolumeSet = 0;
        // Records before this index were already in the archive. The totals and the compression
        // loop start here, so existing files are neither counted nor packed again.
        const int first = m_headers.Count();
        for (int i = 0; i < m_filesToProcess.size(); ++i) {
            TFileHeader header = RecordFromSource(m_filesToProcess.at(i), i + 1);
            // All files of one call get the same ID, so IndexOfFileID returns the last of them.
            header.Record.FileID = fileID;
            m_headers.Add(header);
        }
        // The head must be on disk before the first CompressOne, which appends at the end of the
        // file: in a new archive the five bytes written here make the first record land at
        // position 5.
        WriteHeaderTable(archive);
        m_stats = TlzhFileStats();
        for (int i = first; i < m_headers.Count(); ++i) {
            m_stats.TotalFileSize += m_headers.GetFileHeaders(i).Record.FileSize;
        }
        for (int i = first; i < m_headers.Count(); ++i) {
            CompressOne(archive, m_headers.GetFileHeaders(i));
            Note(i);
        }
        m_operation = Operation::None;
        // Lets FileCount answer from the headers in memory, although m_loaded is cleared on the
        // way out.
        m_compressed = true;
    });
}

void TCoblCompress::CompressOne(KitFile& archive, TFileHeader& header)
{
    TFileRecord& record = header.Record;
    const QString source = record.FileName();
    KitFile input;
    if (!input.Open(source, KitFile::Mode::Read))
        Fail(QStringLiteral("Cannot open the file %s"), {source});
    // Appends at the current end. That is where the NextRecord of the record before points, so the
    // chain continues without changing older records.
    const qint64 at = archive.Size();
    const QString writeFailure = QStringLiteral("Could not write the file headers for the compressed file");
    if (!archive.Seek(at))
        throw ECoblCompress(writeFailure);
    // Holds the place of the record while the data is written after it. Its positions and
    // compressed size are known only afterwards, when the finished record overwrites it.
    WriteExactly(archive, record.Encode(), writeFailure);
    record.FirstByte = static_cast<qint32>(at + TFileRecord::kSize);
    FillStats(record);
    if (OnBeforeAdding)
        OnBeforeAdding(*this, m_stats);

    z_stream stream{};
    if (deflateInit(&stream, ZlibLevel(CompressionLevel)) != Z_OK)
        Fail(QStringLiteral("error"));
    // Frees zlib's state on every exit, also when a handler, an abort or a write error throws.
    struct EndDeflate {
        z_stream& s;
        ~EndDeflate() { deflateEnd(&s); }
    } endDeflate{stream};
    std::vector<char> in(static_cast<size_t>(kCopyBlock * 8));
    std::vector<char> out(static_cast<size_t>(kDeflateOut));
    qint64 read = 0;
    qint64 written = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = input.Read(in.data(), static_cast<qint64>(in.size()));
        if (got < 0)
            Fail(QStringLiteral("Cannot open the file %s"), {source});
        read += got;
        // The last block is known from the recorded size, without an extra empty read: a file of
        // 70000 bytes arrives as 65536 and then 4464, and the second block already finishes the
        // stream. An empty file finishes at once and still gets a valid, short stream.
        flush = got == 0 || read >= record.FileSize ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(got);
        // A completely filled output buffer means that deflate may hold more, so it is called
        // again on the same input until some room is left over.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                Fail(QStringLiteral("error"));
            const qint64 have = static_cast<qint64>(out.size()) - stream.avail_out;
            if (have > 0) {
                if (archive.Write(out.data(), have) != have)
                    DoFullDisk();
                written += have;
                Progress(read, record.FileSize);
            }
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    if (read != record.FileSize)
        Fail(QStringLiteral("Cannot open the file %s"), {source});

    m_stats.CompressedSize = static_cast<qint32>(written);
    m_stats.CompressionRatio = Percent(written, record.FileSize);
    m_stats.TotalCompressedSize += static_cast<qint32>(written);
    m_stats.Done = true;
    // Nothing new was read, so this call adds zero bytes to the totals. It delivers the final
    // status with Done set and gives an abort one more chance before the record is completed.
    Progress(read, record.FileSize);
    m_stats.Done = false;
    // For a record at 5 with 100 bytes of data, the data starts at 177 and end is 277. LastByte is
    // inclusive and becomes 276, while NextRecord is 277, where the next file will be appended.
    const qint64 end = at + TFileRecord::kSize + written;
    if (end > std::numeric_limits<qint32>::max())
        Fail(QStringLiteral("The archive %s would grow past 2 GB"), {m_compressedFile});
    record.LastByte = static_cast<qint32>(end - 1);
    record.NextRecord = static_cast<qint32>(end);
    record.CompressedSize = static_cast<qint32>(written);
    // Goes back to fill in the place held above. The record has the same fixed size, so the data
    // behind it is untouched.
    if (!archive.Seek(at))
        throw ECoblCompress(writeFailure);
    WriteExactly(archive, record.Encode(), writeFailure);
    archive.Seek(end);
    m_stats.FileHeader = record;
    if (OnAfterAdding)
        OnAfterAdding(*this, m_stats);
}

// Starts the figures of one file and leaves the totals alone, so they keep growing from file to
// file.
void TCoblCompress::FillStats(const TFileRecord& record)
{
    m_stats.PercentDone = 0;
    m_stats.BytesDone = 0;
    m_stats.FileName = record.FileName();
    m_stats.CompressedSize = record.CompressedSize;
    m_stats.CompressionRatio = Percent(record.CompressedSize, record.FileSize);
    m_stats.FileSize = record.FileSize;
    m_stats.FileHeader = record;
    m_stats.Done = false;
}

void TCoblCompress::ComputeTotals()
{
    m_stats = TlzhFileStats();
    // Summed in 64 bits because many files together may pass the 32-bit fields. The reported
    // totals stop at 2147483647, while the ratio is taken from the full sums.
    qint64 size = 0;
    qint64 compressed = 0;
    for (int i = 0; i < m_headers.Count(); ++i) {
        size += m_headers.GetFileHeaders(i).Record.FileSize;
        compressed += m_headers.GetFileHeaders(i).Record.CompressedSize;
    }
    m_stats.TotalFileSize = static_cast<qint32>(std::min<qint64>(size, std::numeric_limits<qint32>::max()));
    m_stats.TotalCompressedSize = static_cast<qint32>(std::min<qint64>(compressed, std::numeric_limits<qint32>::max()));
    m_stats.TotalCompressionRatio = Percent(compressed, size);
}

void TCoblCompress::Progress(qint64 bytesDone, qint64 ofSize)
{
    // An abort is noticed here, between blocks, and travels as an exception up to Guarded. A flag
    // set by a handler during the message pump or OnStatus below takes effect at the next check.
    if (Abort)
        throw ECompressAborted();
    PumpMessages();
    // bytesDone is the running count for the current file, so only its growth since the last call
    // goes into the total. After 65536, a call with 70000 adds 4464.
    const qint64 increase = bytesDone - m_stats.BytesDone;
    m_stats.BytesDone = static_cast<qint32>(bytesDone);
    m_stats.TotalBytesDone += static_cast<qint32>(increase);
    m_stats.PercentDone = Percent(bytesDone, ofSize);
    m_stats.TotalPercentDone = Percent(m_stats.TotalBytesDone, m_stats.TotalFileSize);
    if (OnStatus)
        OnStatus(*this, m_stats);
}

void TCoblCompress::Extract()
{
    Guarded([&] {
        // ExtractName is meant for this run only. Clearing it on every exit keeps a failed
        // extraction from naming the first file of the next one.
        struct ClearList {
            QStringList& list;
            QString& name;
            ~ClearList()
            {
                list.clear();
                name.clear();
            }
        } clearAfter{m_filesToProcess, ExtractName};
        Abort = false;
        m_operation = Operation::Extracting;
        if (!m_loaded)
            ReadHeaders();
        m_volume = 0;
        ComputeTotals();
        // Works on a copy, so a handler that changes the list cannot disturb the loop.
        const QStringList entries = m_filesToProcess;
        for (const QString& entry : entries)
            ExtractOne(entry);
        m_operation = Operation::None;
    });
}

void TCoblCompress::ExtractOne(const QString& entry)
{
    const QString wanted = GetField(entry, 1, u';');
    const TFileRecord* found = nullptr;
    for (int i = 0; i < m_headers.Count() && !found; ++i) {
        const TFileRecord& record = m_headers.GetFileHeaders(i).Record;
        // Compares the full stored name without regard to case; with duplicate names the first
        // record is extracted.
        if (QString::compare(record.FileName(), wanted, Qt::CaseInsensitive) == 0)
            found = &record;
    }
    if (!found)
        Fail(QStringLiteral("The file <%s> was not found in the archive <%s>"), {entry, m_compressedFile});
    // A copy, so the record stays usable even if an event handler causes the header list to be
    // rebuilt.
    const TFileRecord record = *found;
    FillStats(record);
    // A name set by the caller applies to the first entry only, because it is cleared after each
    // file. Later entries take the last part of their stored name.
    if (ExtractName.trimmed().isEmpty())
        ExtractName = FilePart(record.FileName());
    if (OnBeforeExtracting)
        OnBeforeExtracting(*this, m_stats);
    // Evaluated only after OnBeforeExtracting and once more after OnReplace, so a directory or
    // name changed by either handler takes effect.
    const auto target = [this] { return JoinPath(ExtractDirectory, FilePart(ExtractName)); };
    QString path = target();
    RefuseOutsideName(ExtractName, path);
    if (QFileInfo::exists(path)) {
        if (!Replaces(
                TVersionResource::IsFileNewer(QString::fromLatin1(record.FileVersion), path, Overwrite, record.Date))) {
            SignalDone();
            // A kept file also ends the use of the name; otherwise the next entry would be
            // extracted under it.
            ExtractName.clear();
            return;
        }
        path = target();
    }
    // Checked a second time because OnReplace may have changed the name since the first check.
    RefuseOutsideName(ExtractName, path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    ReplacementFile output;
    if (!output.Open(path, TargetMode))
        Fail(QStringLiteral("Cannot create the file %s"), {path});
    Inflate(record, output.File());
    SignalDone();
    // Inflate stops data that is too long but lets a stream that ends early pass, so the shorter
    // case is caught here, before Commit.
    if (output.File().Size() != record.FileSize)
        Fail(QStringLiteral("The decompressed file's size does not match with the actual size of the file.  The file "
                            "is %s"),
             {record.FileName()});
    if (!output.SetDate(MSecsFromDateTime(record.Date)))
        Fail(QStringLiteral("Cannot set the date of the file just extracted."));
    if (!output.Commit())
        Fail(QStringLiteral("Cannot create the file %s"), {path});
    ExtractName.clear();
}

// Reads the zlib stream of one record, moving on to the next volume when one runs out, and writes
// to target until the stream reports its end. The statistics are updated directly here rather than
// through Progress.
void TCoblCompress::Inflate(const TFileRecord& record, KitFile& target)
{
    const QString sizeMismatch =
        QStringLiteral("The decompressed file's size does not match with the actual size of the file.  The file is %s");
    // Single archives may carry volume number 0, which stands for volume 1.
    const int first = record.FirstVolume == 0 ? 1 : record.FirstVolume;
    const int last = record.LastVolume == 0 ? 1 : record.LastVolume;
    if (last < first || record.FileSize < 0 || record.FirstByte < 0)
        throw ECoblCompress(kCorrupt);
    KitFile input;
    OpenVolume(input, first, false);
    m_volume = first;
    // Only volume 1 can sit behind other data. Further volumes are files of their own that start
    // at byte 0.
    const qint64 base = first == 1 ? Offset : 0;
    if (!input.Seek(base + record.FirstByte))
        throw ECoblCompress(kCorrupt);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        Fail(QStringLiteral("error"));
    struct EndInflate {
        z_stream& s;
        ~EndInflate() { inflateEnd(&s); }
    } endInflate{stream};
    std::vector<char> in(static_cast<size_t>(kInflateIn));
    std::vector<char> out(static_cast<size_t>(kInflateOut));
    qint64 produced = 0;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        qint64 want = kInflateIn;
        // Only the last volume has a limit, since the data fills earlier ones to their end.
        // LastByte is inclusive: with offset 0, a first byte of 177 and a last byte of 276,
        // reading stops at 277 after 100 bytes and leaves the following record alone.
        if (m_volume == last) {
            const qint64 stop = (m_volume == 1 ? Offset : 0) + static_cast<qint64>(record.LastByte) + 1;
            want = std::min(want, stop - input.Position());
        }
        const qint64 got = want > 0 ? input.Read(in.data(), want) : 0;
        if (got < 0)
            Fail(QStringLiteral("Cannot open the compressed file %s"), {input.Path()});
        // On a volume before the last this is the normal change of disk. It also covers a file
        // whose first volume was already full when its copy began, so that nothing of it is stored
        // there. The inflate state carries on across the change.
        if (got == 0) {
            if (m_volume >= last)
                Fail(sizeMismatch, {record.FileName()}); // the stream ends early: a damaged archive
            OpenVolume(input, m_volume + 1, false);
            ++m_volume;
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(got);
        // One input block can expand to many 4096-byte pieces of output, so inflate is called
        // until the block is used up or the stream ends.
        while (stream.avail_in > 0 && result != Z_STREAM_END) {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            const uInt before = stream.avail_in;
            result = inflate(&stream, Z_NO_FLUSH);
            // A stream that asks for a preset dictionary (a damaged header can) or moves no byte
            // would never end: both are damage.
            if ((result < 0 && result != Z_BUF_ERROR) || result == Z_NEED_DICT)
                Fail(QStringLiteral("error"));
            const qint64 have = static_cast<qint64>(out.size()) - stream.avail_out;
            if (have == 0 && stream.avail_in == before)
                Fail(QStringLiteral("error"));
            // Never more than the record says: a damaged stream cannot fill the disk.
            if (produced + have > record.FileSize)
                Fail(sizeMismatch, {record.FileName()});
            if (have > 0) {
                if (Abort)
                    throw ECompressAborted();
                // Runs once per piece of output, so the interface stays responsive even when a
                // small input expands to a large file.
                PumpMessages();
                if (target.Write(out.data(), have) != have)
                    DoFullDisk();
                produced += have;
                m_stats.BytesDone = static_cast<qint32>(produced);
                m_stats.TotalBytesDone += static_cast<qint32>(have);
                m_stats.PercentDone = Percent(produced, record.FileSize);
                m_stats.TotalPercentDone = Percent(m_stats.TotalBytesDone, m_stats.TotalFileSize);
                if (OnStatus)
                    OnStatus(*this, m_stats);
            }
        }
    }
}

void TCoblCompress::OpenVolume(KitFile& file, int volume, bool forWriting)
{
    // The path of the last opened volume is remembered, so volume 3 is first looked for in the
    // directory where volume 2 was found. Volume 1 and single archives start again from the
    // archive's own path.
    if (m_volumePath.isEmpty() || volume == 1 || m_headers.VolumeSet != 1)
        m_volumePath = m_compressedFile;
    QString name = m_headers.VolumeSet == 1 ? VolumeName(m_volumePath, volume) : m_volumePath;
    const auto mode = forWriting ? KitFile::Mode::ReadWrite : KitFile::Mode::Read;
    // The file is looked for up to four times. After a miss OnNewDisk can name another directory,
    // in which the same file name is tried; without a handler the first miss is final.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (QFileInfo(name).isFile()) {
            if (!file.Open(name, mode))
                Fail(QStringLiteral("Cannot open the compressed file %s"), {name});
            m_volumePath = name;
            return;
        }
        if (!OnNewDisk)
            Fail(QStringLiteral("Could not open the correct disk file %d"), {volume});
        QString directory = QFileInfo(name).absolutePath();
        OnNewDisk(*this, volume, directory);
        name = JoinPath(directory, QFileInfo(name).fileName());
    }
    Fail(QStringLiteral("Cannot open the compressed file %s"), {name});
}

// Sends one status with Done set and resets the flag, so later reports are not taken for the end
// of a file.
void TCoblCompress::SignalDone()
{
    m_stats.Done = true;
    if (OnStatus)
        OnStatus(*this, m_stats);
    m_stats.Done = false;
}

// Turns the result of a version comparison into a choice: 1 and 3 keep the existing file, 2
// replaces it, and other values raise an exception. OnReplace is called before the target path is
// built again, so its changes still count.
bool TCoblCompress::Replaces(int decision)
{
    if (decision == 1 || decision == 3)
        return false;
    if (decision != 2)
        Fail(QStringLiteral("Error comparing file versions in TCoblCompress"));
    if (OnReplace)
        OnReplace(*this, m_stats);
    return true;
}

// Returns normally when there is a handler, so the decision to stop, for instance by throwing,
// rests with it. Without a handler the operation ends with ECompressDiskFull.
void TCoblCompress::DoFullDisk()
{
    if (OnFullDisk)
        OnFullDisk(*this);
    else
        throw ECompressDiskFull();
}

// Copies the compressed data unchanged and rewrites only the records. volumeName has to be the
// name of volume 1, such as files.1, because volume 1 is opened again at the end under its
// numbered name.
void TCoblCompress::TransferToDisks(const QString& destDir, const QString& volumeName)
{
    Guarded([&] {
        // The headers in memory are altered for the new set and no longer describe the source
        // archive, so they count as not loaded however the transfer ends.
        struct Unload {
            bool& loaded;
            int& volume;
            ~Unload()
            {
                loaded = false;
                volume = 0;
            }
        } unload{m_loaded, m_volume};
        Abort = false;
        m_compressed = false;
        ReadHeaders();
        m_volume = 1;
        // Set before the first table is written, because WriteHeaderTable writes the records only
        // for a volume set.
        m_headers.VolumeSet = 1;
        ComputeTotals();
        KitFile source;
        if (!source.Open(m_compressedFile, KitFile::Mode::Read))
            Fail(QStringLiteral("Cannot open the compressed file %s"), {m_compressedFile});
        const QString firstVolume = JoinPath(destDir, volumeName);
        KitFile target;
        QDir().mkpath(destDir);
        if (!target.Open(firstVolume, KitFile::Mode::Create))
            Fail(QStringLiteral("Cannot create the file %s"), {firstVolume});
        try {
            // Reserves the room for the table at the start of volume 1; the positions in it are
            // not final yet. All records must fit on the first disk, so a failed write is reported
            // as too little space.
            WriteHeaderTable(target);
        } catch (const ECoblCompress&) {
            Fail(QStringLiteral("There is too little space on this disk to operate"));
        }
        std::vector<char> block(static_cast<size_t>(kCopyBlock));
        for (int i = 0; i < m_headers.Count(); ++i) {
            TFileRecord& record = m_headers.GetFileHeaders(i).Record;
            // Computed from the source positions before the record is overwritten with its place
            // on the target. LastByte is inclusive, hence the added one.
            const qint64 stop = Offset + static_cast<qint64>(record.LastByte) + 1;
            if (!source.Seek(Offset + record.FirstByte) || stop < Offset + record.FirstByte)
                throw ECoblCompress(kCorrupt);
            FillStats(record);
            record.FirstByte = static_cast<qint32>(target.Position());
            record.FirstVolume = static_cast<quint8>(m_volume);
            qint64 copied = 0;
            while (source.Position() < stop) {
                if (Abort)
                    throw ECompressAborted();
                const qint64 got = source.Read(block.data(), std::min<qint64>(kCopyBlock, stop - source.Position()));
                if (got <= 0)
                    throw ECoblCompress(kCorrupt);
                PumpMessages();
                qint64 put = target.Write(block.data(), got);
                if (put < 0)
                    Fail(QStringLiteral("Cannot create the file %s"), {target.Path()});
                // A short write means that the disk is full. If 5000 of 8192 bytes fit, volume 2
                // begins with the remaining 3192, without any header of its own. The rest of a
                // block must fit on the new disk in one write.
                if (put < got) {
                    target.Close();
                    ++m_volume;
                    if (!OnNewDisk)
                        Fail(QStringLiteral("There was no event handler for the OnNewDisk event, therefore no new "
                                            "disk could be inserted"));
                    QString directory = destDir;
                    OnNewDisk(*this, m_volume, directory);
                    const QString next = JoinPath(directory, VolumeName(volumeName, m_volume));
                    QDir().mkpath(directory);
                    if (!target.Open(next, KitFile::Mode::Create))
                        Fail(QStringLiteral("Cannot create the file %s"), {next});
                    if (target.Write(block.data() + put, got - put) != got - put)
                        Fail(QStringLiteral("There is too little space on this disk to operate"));
                    put = got;
                }
                copied += got;
                m_stats.BytesDone = static_cast<qint32>(copied);
                m_stats.PercentDone = Percent(copied, record.CompressedSize);
                m_stats.TotalBytesDone += static_cast<qint32>(got);
                m_stats.TotalPercentDone = Percent(m_stats.TotalBytesDone, m_stats.TotalCompressedSize);
                if (OnStatus)
                    OnStatus(*this, m_stats);
            }
            // Counts within the volume on which the file ends, which may differ from the volume of
            // FirstByte.
            record.LastByte = static_cast<qint32>(target.Position() - 1);
            record.LastVolume = static_cast<quint8>(m_volume);
        }
        target.Close();
        const QString archive = m_compressedFile;
        // OpenVolume finds volume 1 through m_compressedFile, so the field points to the new set
        // for this one call and is put back whether the call succeeds or throws. If volume 1 is no
        // longer in place, OnNewDisk is asked for it.
        m_compressedFile = firstVolume;
        m_volumePath.clear();
        try {
            OpenVolume(target, 1, true);
        } catch (...) {
            m_compressedFile = archive;
            throw;
        }
        m_compressedFile = archive;
        // Overwrites the reserved table with the final volumes and positions. It has the same size
        // as the first one, so the data behind it stays intact.
        WriteHeaderTable(target);
    });
}

// Copies one file outside any archive, with the same replacement decision, events and statistics
// as an extraction. It does not run inside Guarded, so exceptions reach the caller directly.
void TCoblCompress::CopyFile(const QString& source, const QString& dest)
{
    ExtractDirectory = QFileInfo(dest).path();
    ExtractName = QFileInfo(dest).fileName();
    const auto target = [this] { return JoinPath(ExtractDirectory, FilePart(ExtractName)); };
    QString path = dest;
    m_stats = TlzhFileStats();
    m_stats.FileName = source;
    m_stats.FileSize =
        static_cast<qint32>(std::min<qint64>(QFileInfo(source).size(), std::numeric_limits<qint32>::max()));
    m_stats.TotalFileSize = m_stats.FileSize;
    if (QFileInfo::exists(dest)) {
        if (!Replaces(TVersionResource::IsFileNewerByName(source, dest, Overwrite)))
            return;
        // OnReplace may have changed the directory or the name, so the path is built anew.
        path = target();
    }
    KitFile input;
    if (!input.Open(source, KitFile::Mode::Read))
        Fail(QStringLiteral("Cannot open the file %s"), {source});
    QDir().mkpath(QFileInfo(path).absolutePath());
    ReplacementFile output;
    if (!output.Open(path, TargetMode))
        Fail(QStringLiteral("Cannot create the file %s"), {path});
    std::vector<char> block(static_cast<size_t>(kCopyBlock));
    qint64 done = 0;
    for (;;) {
        // An abort between blocks leaves the old file as it was; nothing half-copied stays.
        if (Abort)
            return;
        const qint64 got = input.Read(block.data(), kCopyBlock);
        if (got < 0)
            Fail(QStringLiteral("Cannot open the file %s"), {source});
        if (got > 0 && output.File().Write(block.data(), got) != got)
            DoFullDisk();
        done += got;
        m_stats.BytesDone = static_cast<qint32>(done);
        m_stats.TotalBytesDone = m_stats.BytesDone;
        m_stats.PercentDone = Percent(done, m_stats.FileSize);
        m_stats.TotalPercentDone = m_stats.PercentDone;
        // A block that is not full marks the end of the file. With 20000 bytes the reads give
        // 8192, 8192 and 3616, so two reports come from the loop and the last one from SignalDone.
        if (got < kCopyBlock)
            break;
        if (OnStatus)
            OnStatus(*this, m_stats);
        PumpMessages();
    }
    if (output.File().Size() != done)
        DoFullDisk();
    const std::optional<double> date = FileDateTime(source);
    // The copy takes over the date of its source, and a source without a readable date counts as a
    // failure. Commit comes last, after the size and the date are settled.
    if (!date || !output.SetDate(MSecsFromDateTime(*date)) || !output.Commit())
        Fail(QStringLiteral("Cannot create the file %s"), {path});
    SignalDone();
}

// Reads the headers only when neither a load nor a finished Compress has left them in memory.
int TCoblCompress::FileCount()
{
    if (!m_loaded && !m_compressed)
        ReadHeaders();
    return m_headers.Count();
}

void TCoblCompress::GetFileStats(int index, TlzhFileStats& stats)
{
    // FileCount also loads the headers when necessary, so it must run before they are used here.
    const int count = FileCount();
    if (index < 0 || index >= count)
        Fail(QStringLiteral("Tried to access the %dth file. This file is not defined"), {index});
    // Resets the shared statistics before the file's own figures are filled in; in the other order
    // the totals would wipe those out.
    ComputeTotals();
    FillStats(m_headers.GetFileHeaders(index).Record);
    stats = m_stats;
    stats.TotalBytesDone = 0;
    stats.TotalPercentDone = 0;
}

// Returns the position in the header list, or -1 for an ID that is out of range or has no record.
// The range is checked before the headers are loaded, so a bad ID does not touch the disk.
int TCoblCompress::IndexOfFileID(int fileID)
{
    if (fileID < 0 || fileID >= static_cast<int>(m_ids.size()))
        return -1;
    if (!m_loaded)
        ReadHeaders();
    return m_ids[static_cast<size_t>(fileID)];
}

} // namespace vkit
