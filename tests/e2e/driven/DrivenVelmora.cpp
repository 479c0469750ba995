// The program as a user runs it, for the desktop suite: the same start-up, windows and database,
// with the clock pinned where the suite says and the probe that lets it read the screen.
//   VELMORA_E2E_NOW    the date and time the program sees ("2027-03-01T10:00")
//   VELMORA_E2E_PROBE  the probe's socket (a path in the suite's private directory)
// A case's mail server is signed by an authority of its own: when the case puts its certificate
// in the program's home as mail-authority.pem, the mail module trusts it in place of the system's.
#include "app/velDefaultDatabase.h"
#include "app/velMainStartup.h"
#include "platform/mail/SmtpSend.h"
#include "platform/base/DateTime.h"
#include "platform/ui/Application.h"
#include "tests/e2e/driven/Probe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    vui::Application application(argc, argv);

    const QString now = qEnvironmentVariable("VELMORA_E2E_NOW");
    if (!now.isEmpty()) {
        const QDateTime pinned = QDateTime::fromString(now, Qt::ISODate);
        if (!pinned.isValid()) {
            std::fprintf(stderr, "VELMORA_E2E_NOW is not a date and time: %s\n", qPrintable(now));
            return 1;
        }
        const vbase::TDateTime value = vbase::FromQDateTime(pinned);
        vbase::Clock::Set([value] { return value; });
    }
    const QString authority = QDir::home().filePath(QStringLiteral("mail-authority.pem"));
    if (QFileInfo::exists(authority))
        vmail::SmtpSend::SetTestAuthority(authority);
    DesktopProbe probe;
    const QString socket = qEnvironmentVariable("VELMORA_E2E_PROBE");
    if (!socket.isEmpty()) {
        QString why;
        if (!probe.Listen(socket, why)) {
            std::fprintf(stderr, "cannot listen on %s: %s\n", qPrintable(socket), qPrintable(why));
            return 1;
        }
    }

    TStartupEnvironment environment;
    environment.Parameters = QCoreApplication::arguments().mid(1);
    environment.ExecutablePath = QCoreApplication::applicationFilePath();
    environment.AliasFileName = DefaultAliasFileName();
    if (environment.Parameters.isEmpty() && !PrepareDefaultDatabase(environment.AliasFileName))
        return 1;
    return MainStartup(environment);
}
