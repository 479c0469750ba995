// The loader at the head of a self-extracting setup: unpacks "setup.1" into a private temporary
// folder, runs the install program from it with -s (this file's folder) and -e (this file's name)
// and the parameters it was given, and then removes exactly what it unpacked.
#include "installers/kit/KitLinux.h"
#include "installers/kit/KitTrailer.h"
#include "installers/kit/cmp_TCoblCompress.h"
#include "installers/kit/exceptions_Cobbleway.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace {

// Returns 1 so that main can print and leave in one statement; the catch block below uses it only
// for the printing.
int Fail(const QString& message)
{
    std::fputs(qPrintable(QStringLiteral("setup: ") + message + u'\n'), stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    // A start of zero or less is refused like a missing trailer, since the archive has to follow
    // the loader's own bytes.
    const std::optional<vkit::TSelfExtractTrailer> trailer = vkit::ReadSelfExtractTrailer(self);
    if (!trailer || trailer->SetupStart <= 0)
        return Fail(QStringLiteral("%1 is not a self-extracting setup: it holds no installation").arg(self));

    // mkdtemp overwrites the six X's in place, hence a writable byte array that is decoded only
    // after the call. The folder it creates is open to its owner alone.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-setup-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return Fail(QStringLiteral("Cannot make a temporary folder in %1").arg(QDir::tempPath()));
    const QString folder = QFile::decodeName(pattern);
    vkit::LinuxPlatform platform(vkit::InstallLocations::PerUser());
    vkit::SetPlatform(&platform);

    QStringList unpacked;
    int status = 1;
    try {
        vkit::TCoblCompress reader;
        reader.SetCompressedFile(self);
        reader.Offset = trailer->SetupStart;
        const int count = reader.FileCount();
        for (int i = 0; i < count; ++i) {
            vkit::TlzhFileStats stats;
            reader.GetFileStats(i, stats);
            // Only the last part of the stored name is used, so the files land side by side in the
            // temporary folder, whatever directories the archive recorded.
            const QString name = QFileInfo(stats.FileName).fileName();
            reader.ExtractDirectory = folder;
            reader.ExtractName = name;
            // The first entry must be the program to run: it alone gets the execute bit, and
            // unpacked.first() is what is started below.
            reader.TargetMode = i == 0 ? 0700 : 0600; // the install program first
            reader.SetFilesToProcess({stats.FileName});
            reader.Extract();
            // Recorded only once Extract has returned, so the list names finished files; the
            // cleanup at the end works from it.
            unpacked.append(QDir(folder).filePath(name));
        }
        if (unpacked.isEmpty())
            throw vkit::Exception(QStringLiteral("the installation in %1 is empty").arg(self));
        const QFileInfo setup(self);
        QProcess install;
        install.setProcessChannelMode(QProcess::ForwardedChannels);
        install.setInputChannelMode(QProcess::ForwardedInputChannel);
        // Switch and value form one argument: for /home/ann/setup.run the program gets
        // "-s/home/ann" and "-esetup.run", followed by the loader's own arguments without its
        // program name.
        install.start(unpacked.first(), QStringList{QStringLiteral("-s") + setup.absolutePath(),
                                                    QStringLiteral("-e") + setup.fileName()} +
                                            QCoreApplication::arguments().mid(1));
        // Both waits have no time limit, because the unpacked files are deleted further down and
        // the install program must have ended by then.
        if (!install.waitForStarted(-1) || !install.waitForFinished(-1))
            throw vkit::Exception(QStringLiteral("cannot run %1: %2").arg(unpacked.first(), install.errorString()));
        // The install program's exit code becomes the loader's; after a crash the code means
        // nothing, so 1 is returned.
        status = install.exitStatus() == QProcess::NormalExit ? install.exitCode() : 1;
    } catch (const std::exception& error) {
        Fail(QString::fromLocal8Bit(error.what()));
        status = 1;
    }
    // Reached after success and after a caught error alike. rmdir removes only an empty folder, so
    // files that were not unpacked here are left in place.
    for (const QString& file : unpacked)
        QFile::remove(file);
    QDir().rmdir(folder);
    return status;
}
