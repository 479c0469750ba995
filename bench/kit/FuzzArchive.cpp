// Damaged archives through the header reader and extraction for a given number of seconds (run it
// under the asan preset): every round must end in a kit error or a good extraction, with nothing
// written outside the extract directory and no file larger than its record. Exit status 1 on a
// breach; a crash or a hang is the sanitizer's or the caller's to see.
#include "installers/kit/KitPlatform.h"
#include "installers/kit/cmp_TCoblCompress.h"
#include "installers/kit/exceptions_Cobbleway.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One archive is built from three generated files and its bytes are held in memory; each round
// damages a fresh copy, writes it out and runs a new reader over it. Extraction goes to a folder
// inside a watched one, which is listed after the round and then removed, so a round is judged by
// its own files alone. Kit errors are counted and the loop goes on, while a misplaced or oversized
// file ends the program at once.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray Mutated(const QByteArray& good, QRandomGenerator& random)
{
    QByteArray bytes = good;
    switch (random.bounded(4)) {
    case 0:
        // One to eight bytes are replaced by random values; a position can come up twice, and a
        // new value can equal the old one.
        for (int flips = 1 + random.bounded(8); flips > 0; --flips)
            bytes[random.bounded(static_cast<int>(bytes.size()))] = static_cast<char>(random.bounded(256));
        break;
    case 1: {
        // A random 32-bit value, low byte first, goes over four bytes near the start. The position
        // stays below 5 + 3 x 172 = 521 and below the size less 4, so all four bytes fit.
        const int at = random.bounded(static_cast<int>(std::min<qsizetype>(bytes.size() - 4, 5 + 3 * 172)));
        const quint32 value = random.generate();
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        break;
    }
    // The new length is below the old one, so at least one byte is lost, and nothing may remain.
    case 2: bytes.truncate(random.bounded(static_cast<int>(bytes.size()))); break;
    // Up to 63 bytes of 0xFF push the rest along; a length of 0 leaves the archive whole.
    default: bytes.insert(random.bounded(static_cast<int>(bytes.size())), QByteArray(random.bounded(64), '\xFF'));
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 60.0;
    QTemporaryDir dir;
    vkit::FolderPlatform platform(dir.filePath(QStringLiteral("machine")));
    vkit::SetPlatform(&platform);
    QDir().mkpath(dir.filePath(QStringLiteral("src")));
    // The fixed seed gives the same contents and the same sequence of damage on each run; only the
    // number of rounds depends on the time.
    QRandomGenerator random(76);
    QStringList sources;
    for (int i = 0; i < 3; ++i) {
        // The sizes are 1000, 4000 and 7000 bytes. The middle file is random and hardly
        // compresses, while the other two use three letters and compress well.
        QByteArray contents(1000 + 3000 * i, '\0');
        for (char& c : contents)
            c = static_cast<char>(i == 1 ? random.bounded(256) : 'a' + random.bounded(3));
        sources.append(dir.filePath(QStringLiteral("src/f%1.bin").arg(i)));
        Write(sources.last(), contents);
    }
    const QString good = dir.filePath(QStringLiteral("good.1"));
    vkit::TCoblCompress builder;
    builder.SetCompressedFile(good);
    builder.SetFilesToProcess(sources);
    builder.Compress(vkit::TlzhCommand::lzcOverwrite, 0);
    QFile goodFile(good);
    goodFile.open(QIODevice::ReadOnly);
    const QByteArray bytes = goodFile.readAll();

    const QString damaged = dir.filePath(QStringLiteral("damaged/files.1"));
    const QString fuzz = dir.filePath(QStringLiteral("fuzz"));
    const QString out = fuzz + QStringLiteral("/out");
    QDir().mkpath(dir.filePath(QStringLiteral("damaged")));
    QElapsedTimer timer;
    timer.start();
    long rounds = 0;
    long failures = 0;
    while (static_cast<double>(timer.elapsed()) < seconds * 1000.0) {
        ++rounds;
        Write(damaged, Mutated(bytes, random));
        vkit::TCoblCompress reader;
        reader.SetCompressedFile(damaged);
        reader.ExtractDirectory = out;
        try {
            // The names come from the damaged headers themselves, inside the try block, so a
            // header that is refused counts like a failed extraction.
            QStringList names;
            for (int i = 0; i < reader.FileCount(); ++i)
                names.append(reader.Headers().GetFileHeaders(i).Record.FileName());
            reader.SetFilesToProcess(names);
            reader.Extract();
        } catch (const vkit::Exception&) {
            ++failures;
        }
        QDirIterator files(fuzz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo info(files.next());
            // A file must lie directly in the out folder, so one beside it or in a subfolder is a
            // breach. The limit of 7000 is the size of the largest source.
            if (info.absolutePath() != out || info.size() > 7000) {
                std::printf("round %ld wrote %s (%lld bytes)\n", rounds, qPrintable(info.absoluteFilePath()),
                            static_cast<long long>(info.size()));
                return 1;
            }
        }
        QDir(fuzz).removeRecursively();
    }
    std::printf("%ld damaged archives, %ld refused with a kit error, none wrote outside its directory\n", rounds,
                failures);
    vkit::SetPlatform(nullptr);
    return 0;
}
