// Compressing and extracting the main install set at levels 1, zlib's default and 9, in MB/s of
// the uncompressed files. Best of three runs each; everything is written below a temporary folder.
#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TCoblCompress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// BestSeconds times a callable and keeps the shortest run, while main feeds it one lambda that
// builds the archive and one that unpacks it, for each level in turn. The order matters:
// extraction and the archive's size both rely on the file that the last compress run left on disk.
// The platform has to be set before the kit's classes are used and is withdrawn while it still
// exists.
double BestSeconds(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    vkit::FolderPlatform platform(dir.filePath(QStringLiteral("machine")));
    vkit::SetPlatform(&platform);
    const QStringList files = QString::fromUtf8(VELMORA_INSTALL_SET).split(u'|');
    qint64 bytes = 0;
    for (const QString& file : files)
        bytes += QFileInfo(file).size();
    const double megabytes = static_cast<double>(bytes) / 1e6;
    std::printf("install set: %lld files, %.1f MB\n", static_cast<long long>(files.size()), megabytes);
    const QString archive = dir.filePath(QStringLiteral("files.1"));
    struct Level {
        vkit::TCompressionLevel level;
        const char* name;
    } const levels[] = {{vkit::TCompressionLevel::colFastest, "1"},
                        {vkit::TCompressionLevel::colDefault, "default"},
                        {vkit::TCompressionLevel::colMax, "9"}};
    for (const Level& level : levels) {
        vkit::TCoblCompress builder;
        builder.CompressionLevel = level.level;
        const double compress = BestSeconds([&] {
            // A run hands over one file at a time, the first with lzcOverwrite and the rest with
            // lzcOnlyAdd, so that each of the three runs starts the archive over.
            builder.SetCompressedFile(archive);
            for (int i = 0; i < files.size(); ++i) {
                builder.SetFilesToProcess({files.at(i)});
                builder.Compress(i == 0 ? vkit::TlzhCommand::lzcOverwrite : vkit::TlzhCommand::lzcOnlyAdd, i);
            }
        });
        const double archived = static_cast<double>(QFileInfo(archive).size()) / 1e6;
        const double extract = BestSeconds([&] {
            // The reader is made inside the timed code, so its set-up counts towards the extract
            // time.
            vkit::TCoblCompress reader;
            reader.SetCompressedFile(archive);
            reader.ExtractDirectory = dir.filePath(QStringLiteral("out"));
            reader.SetFilesToProcess(files);
            reader.Extract();
        });
        // With 50 MB of files, an archive of 20 MB prints as 40%, and a best compress time of 2 s
        // as 25 MB/s.
        std::printf("level %-7s  archive %.1f MB (%.0f%%)  compress %.1f MB/s  extract %.1f MB/s\n", level.name,
                    archived, archived / megabytes * 100.0, megabytes / compress, megabytes / extract);
    }
    vkit::SetPlatform(nullptr);
    return 0;
}
