#pragma once

#include <QByteArray>
#include <QString>

namespace vkit {

class TFileContainer;
class TCustomInstallFile;
class TInstall;

// The loading program of a self-extracting setup, in the kit directory, and the setup it becomes.
inline constexpr const char* kLoaderProgram = "velmora-setup-loader";
inline constexpr const char* kSetupProgram = "setup";

// A file's SHA-256 in hex; empty when it cannot be read.
QByteArray FileSha256(const QString& path);
// The file beside a web distribution's install program that holds the SHA-256 of its files archive
// (the archive itself is on the server).
inline constexpr const char* kArchiveDigestFile = "files.1.sha256";

// The build directory, the first line of "BUILD.INF" beside the program.
QString ReadBuildInf(const QString& programPath);

// Compresses a container's files and the containers below it into their archives, as a
// traditional build does: every file local, excluded objects included (their Include put back).
void CompressContainer(TFileContainer& container);
void CompressFile(TCustomInstallFile& file);

// Writes "setup" (the loader, or the install program when the install uses none), "setup.1" and
// "files.1" into buildDir and, when asked, joins them into a self-extracting "setup". The loader
// comes from the kit directory. A web distribution's "files.1" goes to its server: "setup.1"
// carries its SHA-256 instead, and the self-extracting setup leaves it out.
void BuildDistribution(TInstall& install, const QString& exeName, const QString& buildDir, bool makeSelfExtractor,
                       const QString& kitDirectory);

} // namespace vkit
