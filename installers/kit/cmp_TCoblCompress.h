#pragma once

#include "installers/kit/cmp_TVersionResource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vkit {

class KitFile;

enum class TCompressionLevel { colNone, colFastest, colDefault, colMax };
enum class TlzhCommand { lzcOverwrite, lzcOnlyAdd };

// One 172-byte file record of the archive, as it is stored.
struct TFileRecord {
    static constexpr int kSize = 172;
    static constexpr int kMaxName = 100;
    static constexpr int kMaxVersion = 20;

    qint32 Sequence = 0;
    double Date = 0;
    quint8 LastVolume = 0;
    qint32 LastByte = 0;
    QByteArray Name; // the source path as added, in the file system's encoding
    qint32 NextRecord = 0;
    qint32 FileSize = 0;
    qint32 FirstByte = 0;
    qint32 CompressedSize = 0;
    quint8 FirstVolume = 0;
    qint32 FileID = 0;
    QByteArray FileVersion;

    QByteArray Encode() const;
    static TFileRecord Decode(const char* bytes);
    QString FileName() const; // Name decoded
};

struct TFileHeader {
    TFileRecord Record;
    bool FromArchive = false;
};

class TFileHeaders final {
public:
    int Count() const { return static_cast<int>(m_headers.size()); }
    TFileHeader& GetFileHeaders(int index);
    const TFileHeader& GetFileHeaders(int index) const;
    void Add(const TFileHeader& header);
    void Clear() { m_headers.clear(); }
    quint8 VolumeSet = 0;

private:
    std::vector<std::unique_ptr<TFileHeader>> m_headers;
};

struct TlzhFileStats {
    quint8 PercentDone = 0;
    qint32 BytesDone = 0;
    QString FileName;
    qint32 CompressedSize = 0;
    quint8 CompressionRatio = 0;
    qint32 FileSize = 0;
    TFileRecord FileHeader;
    bool Done = false;
    quint8 TotalPercentDone = 0;
    qint32 TotalBytesDone = 0;
    qint32 TotalCompressedSize = 0;
    quint8 TotalCompressionRatio = 0;
    qint32 TotalFileSize = 0;
};

// The kit's archive: one zlib stream per file behind its record, appended to, extracted under the
// overwrite rules, moved onto a set of volumes. A target is replaced only by a complete file.
class TCoblCompress final {
public:
    using StatsEvent = std::function<void(TCoblCompress&, const TlzhFileStats&)>;
    using NotifyEvent = std::function<void(TCoblCompress&)>;
    using NewDiskEvent = std::function<void(TCoblCompress&, int diskNumber, QString& path)>;

    TCoblCompress();
    ~TCoblCompress();
    TCoblCompress(const TCoblCompress&) = delete;
    TCoblCompress& operator=(const TCoblCompress&) = delete;

    QString CompressedFile() const { return m_compressedFile; }
    void SetCompressedFile(const QString& path);
    TCompressionLevel CompressionLevel = TCompressionLevel::colMax;
    QString ExtractDirectory;
    QString ExtractName;
    const QStringList& FilesToProcess() const { return m_filesToProcess; }
    void SetFilesToProcess(const QStringList& files);
    qint64 Offset = 0;
    TOverwriteType Overwrite = TOverwriteType::owAlways;
    bool Abort = false;
    // The permissions an extracted or copied file gets; 0 keeps those of the file it replaces, or
    // gives a new one those of vos::NewFileMode.
    mode_t TargetMode = 0;

    NotifyEvent OnAborted;
    StatsEvent OnBeforeAdding;
    StatsEvent OnAfterAdding;
    StatsEvent OnBeforeExtracting;
    StatsEvent OnReplace;
    StatsEvent OnStatus;
    NotifyEvent OnFullDisk;
    NewDiskEvent OnNewDisk;

    void Compress(TlzhCommand command, int fileID);
    void Extract();
    void TransferToDisks(const QString& destDir, const QString& volumeName);
    void CopyFile(const QString& source, const QString& dest);

    int FileCount();
    void GetFileStats(int index, TlzhFileStats& stats);
    int IndexOfFileID(int fileID);
    const TFileHeaders& Headers() const { return m_headers; }

    // A target took fewer bytes than written: OnFullDisk, or ECompressDiskFull without one.
    void DoFullDisk();

private:
    enum class Operation { None, Compressing, Extracting };

    void ReadHeaders();
    void ReadHeaderTable(KitFile& file, qint64 base);
    void WriteHeaderTable(KitFile& file);
    TFileHeader RecordFromSource(const QString& entry, int sequence) const;
    void CompressOne(KitFile& archive, TFileHeader& header);
    void ExtractOne(const QString& entry);
    // After the overwrite rule's answer for an existing target: false keeps it, true replaces it
    // (after OnReplace, which may change the target's directory and name).
    bool Replaces(int decision);
    // The status that closes a file.
    void SignalDone();
    void Inflate(const TFileRecord& record, KitFile& target);
    void OpenVolume(KitFile& file, int volume, bool forWriting);
    QString VolumeName(const QString& path, int volume) const;
    void ComputeTotals();
    void FillStats(const TFileRecord& record);
    void Progress(qint64 bytesDone, qint64 ofSize);
    void Guarded(const std::function<void()>& operation);
    void ClearIDs();
    void Note(int index);

    QString m_compressedFile;
    QStringList m_filesToProcess;
    TFileHeaders m_headers;
    bool m_loaded = false;
    bool m_compressed = false; // the table in memory is the one just written
    Operation m_operation = Operation::None;
    int m_volume = 0;
    QString m_volumePath;
    TlzhFileStats m_stats;
    std::array<int, 4000> m_ids{};
};

} // namespace vkit
