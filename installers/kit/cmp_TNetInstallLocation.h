#pragma once

#include "installers/kit/KitComponents.h"
#include "installers/kit/exceptions_Cobbleway.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace vkit {

// Download errors: plain messages, never translated. The message is the step's text, then the
// library's error, the server and its response.
#define VKIT_NET_ERROR(Name, Base)                                                                                     \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };
VKIT_NET_ERROR(ENIL, Exception)
VKIT_NET_ERROR(ENIL_OpenSession, ENIL)
VKIT_NET_ERROR(ENIL_OpenService, ENIL)
VKIT_NET_ERROR(ENIL_FailDataQuery, ENIL)
VKIT_NET_ERROR(ENIL_ReadFile, ENIL)
VKIT_NET_ERROR(ENIL_FileNotFound, ENIL)
VKIT_NET_ERROR(ENIL_HTTP, ENIL)
VKIT_NET_ERROR(ENIL_HTTPOpenFile, ENIL_HTTP)
VKIT_NET_ERROR(ENIL_WriteDestFile, ENIL)
VKIT_NET_ERROR(ENIL_Digest, ENIL)
// A location that cannot be used safely: not HTTPS, or with credentials.
VKIT_NET_ERROR(ENIL_Refused, ENIL)
#undef VKIT_NET_ERROR

enum class TInternetProtocol { ipFTP, ipHTTP };

struct TLoginInformation {
    bool Anonymous = true;
    QString Directory;
    QString Hostname; // a host, "host:port", or "https://host[:port]"
    QString Password;
    TInternetProtocol Protocol = TInternetProtocol::ipHTTP;
    QString Username;

    // Anonymous with a host name, or any of host, user and password when not anonymous.
    bool FilledIn() const;
};

// The progress of a download: the last block, the remote name, the expected size, the bytes so far
// and their share of the size, to the nearest percent (halves to even; 0 when it cannot be told).
struct TDownloadStatusParameter : TKitObject {
    int Bytes = 0;
    QString FileName;
    int FileSize = 0;
    int TotalBytes = 0;
    int PercentDone = 0;
};

// A server the files of a net distribution are downloaded from at install time: HTTPS only, the
// server's certificate and name checked, no credentials ever (a distribution would carry them).
// The HTTP status decides whether a file was found; each file's SHA-256, known from the main
// archive, is checked before the file is used. A failed or cancelled download leaves no file.
class TNetInstallLocation : public TComponent {
public:
    using LoginEvent = std::function<void(TNetInstallLocation&)>;
    using AfterDownloadEvent = std::function<void(TNetInstallLocation&, bool aborted)>;
    using DataReceivedEvent = std::function<void(TNetInstallLocation&, const TDownloadStatusParameter&)>;

    using TComponent::TComponent;

    TLoginInformation LoginInformation;
    // The authority the server's certificate must chain to; empty: the system's trust store.
    QString CertificateAuthorityFile;
    LoginEvent OnBeforeLogin, OnAfterLogin, OnBeforeDownload;
    AfterDownloadEvent OnAfterDownload;
    DataReceivedEvent OnDataReceived;

    // Directory trimmed, "/" when blank, every "\" a "/"; always beginning and ending with "/".
    QString ServerDirectory() const;
    // The file's address; raises ENIL_Refused for FTP, another scheme or credentials.
    QString UrlOf(const QString& remoteName) const;
    // What a build refuses to put into a distribution: FTP, another scheme than HTTPS, a user name
    // or password. Raises ENIL_Refused naming the location and why.
    void CheckForBuild() const;

    // Downloads the file into localPath (replacing it) with progress; expectedSha256 (hex, empty:
    // not checked) must match. False when the download was cancelled through the abort flag.
    bool Download(const QString& remoteName, const QString& localPath, const QByteArray& expectedSha256 = {});

    // The process-wide flag the copy dialog's Cancel sets.
    static void SetDownloadAbort(bool abort);
    static bool DownloadAbort();
};

} // namespace vkit
