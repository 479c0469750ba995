/*
 * Builds an install's distribution: the install program goes into "setup.1", the install's own
 * files into "files.1", and both can be joined behind a loader program. BuildDistribution drives
 * the work and points the install's archive at the build directory while CompressContainer walks
 * the tree of containers. Each file reaches CompressFile with its archive settings temporarily
 * changed, and guards put those settings back even when an exception ends the build. Failures are
 * thrown, so a build that stops midway can leave some of its output in the build directory.
 */
#include "installers/kit/KitBuild.h"

#include "installers/kit/KitTrailer.h"
#include "installers/kit/cmp_PathSpecifiers.h"
#include "installers/kit/cmp_TInstall.h"
#include "installers/kit/cmp_TInstallFile.h"
#include "installers/kit/cmp_TNetInstallLocation.h"
#include "installers/kit/routines_Strings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <tuple>

namespace vkit {
namespace {

QString ArchiveDirectory(TFileRelated& object)
{
    return QFileInfo(object.GetArchivePath()).absolutePath();
}

void CopyOver(const QString& from, const QString& to, const QString& failure)
{
    // QFile::copy refuses to overwrite, so an old target has to go first. If it cannot be removed,
    // the copy fails and that raises the error.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw IEInstall(failure, {from, to});
}

// Appends a file to the open self-extractor; the first and last positions it took.
std::pair<qint32, qint32> Append(QFile& setup, const QString& path)
{
    QFile part(path);
    const qint64 start = setup.pos();
    const QByteArray bytes = part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray();
    // A part that cannot be opened arrives here as empty bytes and is refused together with one
    // that is really empty.
    if (bytes.size() != part.size() || bytes.isEmpty() || setup.write(bytes) != bytes.size())
        throw IEInstall(QStringLiteral("Cannot create the self-extracting exe because %s could not be loaded onto %s"),
                        {path, setup.fileName()});
    // The last position is inclusive: 200 bytes appended at 1000 give 1000 and 1199.
    return {static_cast<qint32>(start), static_cast<qint32>(setup.pos() - 1)};
}

} // namespace

QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QString ReadBuildInf(const QString& programPath)
{
    // Looked up beside the program, not in the working directory.
    QFile file(QFileInfo(programPath).absoluteDir().filePath(QStringLiteral("BUILD.INF")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw IEInstall(QStringLiteral("Need to have a BUILD.INF file in this directory with the first line specifying "
                                       "the build directory"));
    // Only the first line counts: if it is blank the build is refused, even when later lines hold
    // text.
    const QString first = QString::fromUtf8(file.readLine()).trimmed();
    if (first.isEmpty())
        throw IEInstall(QStringLiteral("Must be 1 line in BUILD.INF. This line should specify the build directory"));
    return first;
}

// The archive path is checked before Include, so even an excluded file raises an error when its
// path is blank. CompressContainer turns Include on before calling here, so the early return
// matters only to other callers.
void CompressFile(TCustomInstallFile& file)
{
    const QString archive = file.GetArchivePath();
    if (archive.trimmed().isEmpty())
        throw IECustomInstallFile(QStringLiteral("Cannot either compress or decompress the following file because "
                                                 "it's archive file property is blank. File is :%s"),
                                  {file.FileName()});
    if (!file.Include)
        return;
    if (!QFileInfo(file.SourcePath()).isFile())
        throw IECustomInstallFile(QStringLiteral("Could not open or find the following file when trying to read the "
                                                 "Size, Date, and Version :%s"),
                                  {file.SourcePath()});
    QDir().mkpath(QFileInfo(archive).absolutePath());
    std::unique_ptr<TCoblCompress> own;
    // The current install's reader is shared where there is one; otherwise "own" keeps a private
    // reader alive until the function returns.
    TCoblCompress& reader =
        CurrentInstall() ? CurrentInstall()->SharedReader() : *(own = std::make_unique<TCoblCompress>());
    reader.SetCompressedFile(archive);
    reader.SetFilesToProcess({file.SourcePath()});
    reader.Compress(file.AddToArchive, file.UniqueID());
    file.CallComponents(-996, nullptr);
}

void CompressContainer(TFileContainer& container)
{
    // Only the container first handed in can stop here, because nested ones are reached with
    // Include already forced to true.
    if (!container.Include)
        return;
    // Done before the old archive is deleted, so an exception here leaves that archive in place.
    for (int i = 0; i < container.FileCount(); ++i)
        container.Files(i)->ReadSourceInfo();
    // The whole archive is removed once, up front. Files that share it are then set to lzcOnlyAdd
    // below, so that one does not wipe out another.
    if (container.AddToArchive == TlzhCommand::lzcOverwrite) {
        const QString archive = container.GetArchivePath();
        if (QFile::exists(archive) && !QFile::remove(archive))
            throw IEFileContainer(QStringLiteral("%s cannot delete the archive file %s"), {container.Name(), archive});
    }
    const QString directory = ArchiveDirectory(container);
    for (int i = 0; i < container.HelperCount(); ++i) {
        auto* helper = dynamic_cast<TFileRelated*>(container.Helper(i));
        if (!helper)
            continue;
        const TlzhCommand command = helper->AddToArchive;
        const QString file = helper->ArchiveFile();
        TCustomPathSpecifier* type = helper->ArchiveFileType();
        const bool include = helper->Include;
        // Runs at the end of each pass, also when compressing throws, so the script's own settings
        // outlive the build.
        struct Restore {
            TFileRelated& helper;
            TlzhCommand command;
            QString file;
            TCustomPathSpecifier* type;
            bool include;
            ~Restore()
            {
                helper.AddToArchive = command;
                helper.SetArchiveFileType(type);
                helper.SetArchiveFile(file);
                helper.Include = include;
            }
        } restore{*helper, command, file, type, include};
        helper->Include = true;
        // This helper lives in the container's own archive, so its path stays as it is and only
        // the command changes.
        if (dynamic_cast<TpsContainerArchiveFile*>(type)) {
            helper->AddToArchive = TlzhCommand::lzcOnlyAdd;
        } else if (dynamic_cast<TpsInstallSource*>(type)) {
            helper->AddToArchive = TlzhCommand::lzcOverwrite;
            helper->SetArchiveFileType(nullptr);
            // Placed beside the current install's archive, or beside this container's when there
            // is no current install.
            helper->SetArchiveFile(JoinPath(CurrentInstall() ? ArchiveDirectory(*CurrentInstall()) : directory, file));
        } else {
            // Read while the helper still has its own type and file, which the next lines replace.
            const QString own = helper->GetArchivePath();
            helper->AddToArchive = TlzhCommand::lzcOverwrite;
            helper->SetArchiveFileType(nullptr);
            // Rebases the path under the container's archive directory by dropping all up to the
            // first colon, or a leading slash: "/data/a.1" becomes "data/a.1" below that
            // directory. Without a colon indexOf gives -1, so mid starts at 0 and keeps the whole
            // path.
            helper->SetArchiveFile(JoinPath(directory, own.mid(own.indexOf(u':') + 1).remove(0, own.startsWith(u'/'))));
        }
        // Runs while the temporary settings hold. A nested container therefore works out its
        // directory from the redirected path, and deeper levels follow it.
        if (auto* files = dynamic_cast<TFileContainer*>(helper))
            CompressContainer(*files);
        else if (auto* installFile = dynamic_cast<TCustomInstallFile*>(helper))
            CompressFile(*installFile);
    }
    container.CallComponents(-996, nullptr);
}

void BuildDistribution(TInstall& install, const QString& exeName, const QString& buildDir, bool makeSelfExtractor,
                       const QString& kitDirectory)
{
    // Checked before anything is written: only the loader can carry the joined parts.
    if (makeSelfExtractor && !install.UseLoadingProgram())
        throw IEInstall(QStringLiteral("Cannot build a stand alone executable if the UseLoadingProgram property of the "
                                       "TInstall is set to False"));
    const bool web = install.DistributeType() == TDistributeType::dtWeb;
    if (web)
        install.NetLocation()->CheckForBuild();
    QDir().mkpath(buildDir);
    const QString setup = QDir(buildDir).filePath(QLatin1String(kSetupProgram));
    const QString setup1 = QDir(buildDir).filePath(QStringLiteral("setup.1"));
    const QString files1 = QDir(buildDir).filePath(QStringLiteral("files.1"));
    if (install.UseLoadingProgram()) {
        if (exeName.trimmed().isEmpty())
            throw IEInstall(QStringLiteral("Cannot create setup file. Executable is blank"));
        if (!QFileInfo(exeName).isFile())
            throw IEInstall(QStringLiteral("TInstall: Cannot find the executable file %s"), {exeName});
        // The entries below are added one by one, so a leftover "setup.1" would otherwise keep its
        // old content.
        QFile::remove(setup1);
        TCoblCompress archive;
        archive.SetCompressedFile(setup1);
        // The program gets id 0 and the presetup files follow from 1. With two presetup files the
        // ids are 0, 1 and 2, and a web build's digest takes 3.
        int id = 0;
        for (const QString& file : QStringList{exeName} + install.PresetupFiles()) {
            archive.SetFilesToProcess({PlatformPath(file)});
            archive.Compress(TlzhCommand::lzcOnlyAdd, id++);
        }
        const QString loader = QDir(kitDirectory).filePath(QLatin1String(kLoaderProgram));
        if (kitDirectory.trimmed().isEmpty() || !QFileInfo(loader).isFile())
            throw IEInstall(QStringLiteral("The loader program %s was not found"), {loader});
        CopyOver(loader, setup, QStringLiteral("Cannot copy the loading program from %s to %s"));
    } else {
        // Without a loader the program keeps its own file name and no "setup.1" is made.
        CopyOver(exeName, QDir(buildDir).filePath(QFileInfo(exeName).fileName()),
                 QStringLiteral("Cannot copy the installation application from %s to %s"));
    }

    TCustomPathSpecifier* type = install.ArchiveFileType();
    const QString file = install.ArchiveFile();
    // Puts the install's own archive settings back on return and on any exception, since the build
    // only borrows them.
    struct Restore {
        TInstall& install;
        TCustomPathSpecifier* type;
        QString file;
        ~Restore()
        {
            install.SetArchiveFileType(type);
            install.SetArchiveFile(file);
        }
    } restore{install, type, file};
    install.SetArchiveFileType(nullptr);
    install.SetArchiveFile(files1);
    CompressContainer(install);
    const QString digestFile = QDir(buildDir).filePath(QLatin1String(kArchiveDigestFile));
    // Removed for every kind of build, so a digest from an earlier web build cannot stay beside a
    // new archive.
    QFile::remove(digestFile);
    if (web) {
        // The install checks what it downloads against the digest that came with its program.
        QFile digest(digestFile);
        // The flush brings a write error to light here and puts the digest on disk before the
        // archive code below reads it by name.
        if (!digest.open(QIODevice::WriteOnly) || digest.write(FileSha256(files1) + '\n') <= 0 || !digest.flush())
            throw IEInstall(QStringLiteral("Cannot write the digest of %s into %s"), {files1, digestFile});
        digest.close();
        // With no loader there is no "setup.1" to carry the digest, which then stays a separate
        // file in the build directory.
        const QString carrier = install.UseLoadingProgram() ? setup1 : QString();
        if (!carrier.isEmpty()) {
            TCoblCompress archive;
            archive.SetCompressedFile(carrier);
            archive.SetFilesToProcess({digestFile});
            archive.Compress(TlzhCommand::lzcOnlyAdd, static_cast<int>(install.PresetupFiles().size()) + 1);
        }
    }

    if (!makeSelfExtractor)
        return;
    QFile joined(setup);
    // Append mode keeps the loader's bytes at the front and puts each part after them.
    if (!joined.open(QIODevice::ReadWrite | QIODevice::Append))
        throw IEInstall(QStringLiteral("Cannot create the self-extracting exe because %s could not be loaded onto %s"),
                        {setup1, setup});
    TSelfExtractTrailer trailer;
    std::tie(trailer.SetupStart, trailer.SetupLast) = Append(joined, setup1);
    // "files.1" may be missing, for example when the install itself is excluded; the trailer's
    // file positions then keep their defaults.
    if (QFile::exists(files1) && !web)
        std::tie(trailer.FilesStart, trailer.FilesLast) = Append(joined, files1);
    // Written last, because the positions are known only once the parts are in place.
    joined.write(EncodeSelfExtractTrailer(trailer));
    joined.setPermissions(joined.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

} // namespace vkit
