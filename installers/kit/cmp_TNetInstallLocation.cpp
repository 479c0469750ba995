/*
 * Fetches one remote file per call over HTTPS into a local file. Download gets the address from
 * UrlOf, which first runs CheckForBuild, so a location with FTP or credentials is refused before
 * any network work. It then drives libcurl's multi interface on the calling thread, while Received
 * passes each block to a QSaveFile, a running SHA-256 and the progress event. The destination is
 * replaced only at the final commit, after the result, HTTP status, size and digest have been
 * accepted. Cancelling goes through one process-wide flag, which Received reads as blocks arrive.
 */
#include "installers/kit/cmp_TNetInstallLocation.h"

#include "installers/kit/cmp_TInstallContainer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <limits>
#include <memory>
#include <mutex>

namespace vkit {

namespace {

// Not synchronised: Received reads it on the thread running Download, so set it from that thread,
// as an event handled by processEvents there does.
bool g_downloadAbort = false;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int Clamped(curl_off_t value)
{
    // libcurl gives -1 for an unknown length, which becomes 0, the value Received takes as "not
    // known yet". A length of 3000000000 is held at 2147483647.
    return value < 0 ? 0 : static_cast<int>(std::min<curl_off_t>(value, std::numeric_limits<int>::max()));
}

// One download's state, shared with the library's write callback.
struct Transfer {
    TNetInstallLocation* location = nullptr;
    CURL* easy = nullptr;
    QSaveFile* file = nullptr;
    QCryptographicHash digest{QCryptographicHash::Sha256};
    TDownloadStatusParameter status;
    // Both failures make Received return the same error to libcurl, so these two flags are how
    // Download tells a cancel from a full disk.
    bool aborted = false;
    bool writeFailed = false;
};

// Runs inside curl_multi_perform. Returning anything other than the byte count makes libcurl fail
// the transfer.
size_t Received(char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (TNetInstallLocation::DownloadAbort()) {
        transfer.aborted = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // The headers are in by the first block, so the length can be asked for here. If the server
    // sent none, it stays 0 and is asked for again with the next block.
    if (transfer.status.FileSize == 0) {
        curl_off_t length = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        transfer.status.FileSize = Clamped(length);
    }
    if (transfer.file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
        transfer.writeFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    transfer.digest.addData(QByteArrayView(data, static_cast<qsizetype>(bytes)));
    transfer.status.Bytes = static_cast<int>(bytes);
    // Added in the wider type and then clamped, as an int sum could overflow: 2147483000 plus
    // 16384 ends at 2147483647.
    transfer.status.TotalBytes =
        Clamped(static_cast<curl_off_t>(transfer.status.TotalBytes) + static_cast<curl_off_t>(bytes));
    transfer.status.PercentDone = NearestPercent(transfer.status.TotalBytes, transfer.status.FileSize);
    if (transfer.location->OnDataReceived)
        transfer.location->OnDataReceived(*transfer.location, transfer.status);
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

bool TLoginInformation::FilledIn() const
{
    if (Anonymous)
        return !Hostname.trimmed().isEmpty();
    return !Hostname.trimmed().isEmpty() || !Password.trimmed().isEmpty() || !Username.trimmed().isEmpty();
}

QString TNetInstallLocation::ServerDirectory() const
{
    // " files\v2 " becomes "/files/v2/". A blank directory becomes "/" at the first test, and the
    // second then adds nothing.
    QString directory = LoginInformation.Directory.trimmed();
    directory.replace(u'\\', u'/');
    if (!directory.startsWith(u'/'))
        directory.prepend(u'/');
    if (!directory.endsWith(u'/'))
        directory.append(u'/');
    return directory;
}

void TNetInstallLocation::CheckForBuild() const
{
    const TLoginInformation& login = LoginInformation;
    // Turning Anonymous off is refused even with both fields empty. A password of spaces still
    // counts as a password, while a blank user name does not.
    if (!login.Anonymous || !login.Username.trimmed().isEmpty() || !login.Password.isEmpty())
        throw ENIL_Refused(QStringLiteral("The net location %1 carries a user name or password. A distribution never "
                                          "holds credentials: serve its files anonymously over HTTPS.")
                               .arg(Name()));
    if (login.Protocol == TInternetProtocol::ipFTP)
        throw ENIL_Refused(
            QStringLiteral("The net location %1 uses FTP. Files are only downloaded over HTTPS.").arg(Name()));
    const QString host = login.Hostname.trimmed();
    // -1 when the host is given without a scheme, which is accepted, since UrlOf puts HTTPS in
    // front.
    const qsizetype scheme = host.indexOf(QStringLiteral("://"));
    if (scheme >= 0 && host.left(scheme).compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0)
        throw ENIL_Refused(QStringLiteral("The net location %1 names %2. Files are only downloaded over HTTPS.")
                               .arg(Name(), host.left(scheme + 3)));
    // "user:password@host" is refused like the login's credentials, and never quoted.
    if (host.mid(scheme < 0 ? 0 : scheme + 3).contains(u'@'))
        throw ENIL_Refused(
            QStringLiteral("The net location %1 carries a user name or password in its host name. A "
                           "distribution never holds credentials: serve its files anonymously over HTTPS.")
                .arg(Name()));
    // Has to follow the "@" test, because this message quotes the whole host. "host/dir" is
    // refused here: the path belongs in Directory.
    if (host.isEmpty() || host.mid(scheme < 0 ? 0 : scheme + 3).contains(u'/'))
        throw ENIL_Refused(QStringLiteral("The net location %1 has no usable host name: \"%2\".").arg(Name(), host));
}

QString TNetInstallLocation::UrlOf(const QString& remoteName) const
{
    CheckForBuild();
    QString host = LoginInformation.Hostname.trimmed();
    if (const qsizetype scheme = host.indexOf(QStringLiteral("://")); scheme >= 0)
        host = host.mid(scheme + 3);
    // Slashes stay as separators and the rest is encoded, so "read me.txt" becomes "read%20me.txt"
    // and a "?" or "#" in a name cannot start a query or fragment.
    return QStringLiteral("https://") + host +
           QString::fromLatin1(QUrl::toPercentEncoding(ServerDirectory() + remoteName, "/"));
}

void TNetInstallLocation::SetDownloadAbort(bool abort)
{
    // Download does not clear the flag. Reset it before the next download, or that one stops at
    // its first block.
    g_downloadAbort = abort;
}

bool TNetInstallLocation::DownloadAbort()
{
    return g_downloadAbort;
}

bool TNetInstallLocation::Download(const QString& remoteName, const QString& localPath,
                                   const QByteArray& expectedSha256)
{
    // Fixed before the events run, so a handler that changes the host or directory does not affect
    // this download.
    const QByteArray url = UrlOf(remoteName).toUtf8();
    GlobalInit();
    if (OnBeforeLogin)
        OnBeforeLogin(*this);
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        throw ENIL_OpenSession(QStringLiteral("Cannot open internet connection"));
    // Only the handles exist at this point; the connection is made later, inside
    // curl_multi_perform.
    if (OnAfterLogin)
        OnAfterLogin(*this);
    if (OnBeforeDownload)
        OnBeforeDownload(*this);

    // QSaveFile writes to a temporary file and drops it if destroyed without commit, so each throw
    // below leaves an existing localPath as it was.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        throw ENIL_WriteDestFile(QStringLiteral("%1 could not write to the local dest file %2").arg(Name(), localPath));
    Transfer transfer;
    transfer.location = this;
    transfer.easy = easy.get();
    transfer.file = &file;
    transfer.status.FileName = remoteName;
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray authority = CertificateAuthorityFile.toLocal8Bit();
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect is not followed: its 3xx status reaches the checks below and fails as "not 200".
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!authority.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, authority.constData());
    // A status of 400 or more fails before its body reaches Received, so an error page is neither
    // written nor counted as progress.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Received);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_multi_add_handle(multi.get(), handle);

    // On this thread, the events handled between blocks so the progress and Cancel stay live.
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running > 0)
            curl_multi_poll(multi.get(), nullptr, 0, 20, nullptr);
        // Handlers of queued events run here, so none of them may destroy this location while
        // Download is still on the stack.
        QCoreApplication::processEvents();
    }
    CURLcode result = CURLE_OK;
    int left = 0;
    // The outcome is copied out now, because a message does not outlive the removal of its handle.
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    const QString response = status > 0 ? QStringLiteral("HTTP %1").arg(status) : QString();
    const QString libraryError = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(result));

    // Tested first, since a cancel also leaves a failed result that the checks below would throw
    // for. OnAfterDownload runs on cancel and on success, not when an exception is thrown.
    if (transfer.aborted) {
        file.cancelWriting();
        if (OnAfterDownload)
            OnAfterDownload(*this, true);
        return false;
    }
    if (transfer.writeFailed)
        throw ENIL_WriteDestFile(QStringLiteral("%1 could not write to the local dest file %2").arg(Name(), localPath));
    const auto described = [&](const QString& text) {
        // One arg call fills all four places at once, so a "%1" inside the library's text is not
        // expanded again.
        return QStringLiteral("%1. Error message %2. Server %3. Response from server %4")
            .arg(text, libraryError, LoginInformation.Hostname.trimmed(),
                 response.isEmpty() ? QStringLiteral("No server response") : response);
    };
    const QString notFound = QStringLiteral("Could not find the file %1 on the server").arg(remoteName);
    // Comes before the general result test, which a 404 would also fail, to give the caller the
    // more exact exception.
    if (status == 404)
        throw ENIL_FileNotFound(described(notFound));
    const QString notOpened = QStringLiteral("Cannot open file %1 on server").arg(remoteName);
    // No HTTP response arrived at all, as when the name lookup, the connection or the certificate
    // check fails.
    if (status == 0)
        throw ENIL_OpenService(described(notOpened));
    if (result != CURLE_OK || status != 200)
        throw ENIL_HTTPOpenFile(described(notOpened));
    // A 200 with an empty body is treated as a missing file, so an empty file cannot be fetched.
    if (transfer.status.TotalBytes == 0)
        throw ENIL_FileNotFound(described(notFound));
    // toHex gives lower case, so the expected value is lowered to match. This must stay ahead of
    // commit, which puts the file in place.
    if (!expectedSha256.isEmpty() && transfer.digest.result().toHex() != expectedSha256.toLower())
        throw ENIL_Digest(QStringLiteral("The file %1 from the server is not the one the distribution was built with: "
                                         "its SHA-256 differs. It was not used.")
                              .arg(remoteName));
    if (!file.commit())
        throw ENIL_WriteDestFile(QStringLiteral("%1 could not write to the local dest file %2").arg(Name(), localPath));
    if (OnAfterDownload)
        OnAfterDownload(*this, false);
    return true;
}

} // namespace vkit
