/*
 * Checks how SMTP accounts are kept, found and forgotten by host, with the password either in the
 * user's own file or in the desktop's secret service. The first test switches the service off and
 * works on the file alone. The others put a script called secret-tool first in PATH and then look
 * at the file, the script's store and its record of calls. The switch and the environment belong
 * to the whole process, so a change left behind would reach later tests.
 */
#include "platform/mail/SmtpAccounts.h"

#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(SmtpAccounts, KeptInAFileOnlyTheUserCanReadAndForgotten)
{
    QTemporaryDir dir;
    // With the service off the password has to go into the file, even on a desktop where a real
    // service is running.
    vmail::SmtpAccounts::SetSecretServiceAllowed(false);
    const vmail::SmtpAccounts accounts(dir.filePath(QStringLiteral("velmora")));
    EXPECT_FALSE(accounts.Find(QStringLiteral("mail.example.org")).has_value());

    // Kept under "Mail.Example.org" and looked up below in lower case, so the case of a host must
    // not matter. The tab and the umlaut have to come back unchanged, however the file separates
    // and encodes its fields.
    accounts.Keep(QStringLiteral("Mail.Example.org"), {QStringLiteral("ann@example.org"), QStringLiteral("pä\tss")});
    accounts.Keep(QStringLiteral("other.example.org"), {QStringLiteral("bob"), QStringLiteral("x")});
    const auto found = accounts.Find(QStringLiteral("mail.example.org"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Account, QStringLiteral("ann@example.org"));
    EXPECT_EQ(found->Password, QStringLiteral("pä\tss"));
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Any single group or other bit left in the masked value fails the check; the owner's bits are
    // not looked at here.
    EXPECT_EQ(QFile::permissions(accounts.FileName()) & others, QFile::Permissions());

    accounts.Forget(QStringLiteral("mail.example.org"));
    EXPECT_FALSE(accounts.Find(QStringLiteral("mail.example.org")).has_value());
    EXPECT_TRUE(accounts.Find(QStringLiteral("other.example.org")).has_value());
    vmail::SmtpAccounts::SetSecretServiceAllowed(true);
}

// The desktop's secret service as the store reaches it, through the secret-tool command: a script
// of the test's own keeping each secret in a file named after its attributes, recording every call.
class SecretServiceDouble {
public:
    SecretServiceDouble()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("bin"));
        QDir(m_dir.path()).mkdir(QStringLiteral("secrets"));
        const QString tool = m_dir.filePath(QStringLiteral("bin/secret-tool"));
        QFile script(tool);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // The command word is dropped, and for store two more words, so that the same attributes
        // give the same key in all three commands: "service velmora-smtp host kept.example.org
        // account ann" becomes "service_velmora_smtp_host_kept.example.org_account_ann". The
        // secret is read from standard input and so does not show up in the calls file unless it
        // was also passed as an argument. A file named refuse makes store fail, while lookup and
        // clear go on working.
        script.write("#!/bin/sh\n"
                     "store=\"$VELMORA_TEST_SECRETS\"\n"
                     "echo \"$@\" >> \"$store/calls\"\n"
                     "command=$1; shift\n"
                     "if [ \"$command\" = store ]; then shift 2; fi\n"
                     "key=$(echo \"$@\" | tr -c 'A-Za-z0-9.@\\n' _)\n"
                     "case $command in\n"
                     "store) [ -f \"$store/refuse\" ] && exit 1; cat > \"$store/$key\" ;;\n"
                     "lookup) [ -f \"$store/$key\" ] || exit 1; cat \"$store/$key\" ;;\n"
                     "clear) rm -f \"$store/$key\" ;;\n"
                     "esac\n");
        // The script has to be complete on disk and no longer open for writing before anything
        // tries to run it.
        script.close();
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new directory because the script itself needs tr, cat and
        // rm.
        m_path = std::make_unique<ScopedEnv>(
            "PATH",
            (m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + qEnvironmentVariable("PATH")).toStdString());
        m_bus = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/test-bus");
        m_secrets = std::make_unique<ScopedEnv>("VELMORA_TEST_SECRETS", Secrets().toStdString());
        vmail::SmtpAccounts::SetSecretServiceAllowed(true);
    }
    ~SecretServiceDouble() { vmail::SmtpAccounts::SetSecretServiceAllowed(true); }

    QString Secrets() const { return m_dir.filePath(QStringLiteral("secrets")); }
    // The script creates the calls file at its first call; before that the result is empty.
    QByteArray Calls() const
    {
        QFile calls(Secrets() + QStringLiteral("/calls"));
        return calls.open(QIODevice::ReadOnly) ? calls.readAll() : QByteArray();
    }
    // From now on the service refuses to store.
    void Refuse() const { QFile(Secrets() + QStringLiteral("/refuse")).open(QIODevice::WriteOnly); }
    void GoAway() { m_bus.reset(); }

private:
    // Declared first and so destroyed last: the ScopedEnv objects holding its paths go before the
    // directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<ScopedEnv> m_path;
    std::unique_ptr<ScopedEnv> m_bus;
    std::unique_ptr<ScopedEnv> m_secrets;
};

QByteArray FileText(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SmtpAccounts, WithASecretServiceThePasswordIsKeptThereAndNeverInTheFileOrOnACommandLine)
{
    QTemporaryDir dir;
    SecretServiceDouble service;
    const vmail::SmtpAccounts accounts(dir.filePath(QStringLiteral("velmora")));
    const QString password = QStringLiteral("pä\tss-42");
    accounts.Keep(QStringLiteral("Mail.Example.org"), {QStringLiteral("ann@example.org"), password});

    const auto found = accounts.Find(QStringLiteral("mail.example.org"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Account, QStringLiteral("ann@example.org"));
    EXPECT_EQ(found->Password, password);
    // The Base64 form is searched for as well, since encoding a password does not hide it. The
    // recorded calls hold the arguments of every run of the script.
    for (const QByteArray& text : {FileText(accounts.FileName()), service.Calls()}) {
        EXPECT_FALSE(text.contains(password.toUtf8()));
        EXPECT_FALSE(text.contains(password.toUtf8().toBase64()));
    }
    // FileText returns nothing for a missing file, and the negative checks above would pass on
    // that too. Finding the account name proves that the file was there and was read.
    EXPECT_TRUE(FileText(accounts.FileName()).contains("ann@example.org"));

    // The service gone (another session, no desktop): the password is asked for again.
    service.GoAway();
    EXPECT_FALSE(accounts.Find(QStringLiteral("mail.example.org")).has_value());
}

TEST(SmtpAccounts, AServiceThatRefusesLeavesThePasswordInTheUsersOwnFileAndForgetClearsBoth)
{
    QTemporaryDir dir;
    SecretServiceDouble service;
    const vmail::SmtpAccounts accounts(dir.filePath(QStringLiteral("velmora")));
    // Kept before Refuse, so this password lands in the service and the next one in the file,
    // which gives Forget and Find one entry of each kind.
    accounts.Keep(QStringLiteral("kept.example.org"), {QStringLiteral("ann"), QStringLiteral("in-the-service")});
    service.Refuse();
    accounts.Keep(QStringLiteral("mail.example.org"), {QStringLiteral("bob"), QStringLiteral("in-the-file")});
    EXPECT_EQ(accounts.Find(QStringLiteral("mail.example.org"))->Password, QStringLiteral("in-the-file"));
    EXPECT_EQ(QFile::permissions(accounts.FileName()) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());

    accounts.Forget(QStringLiteral("kept.example.org"));
    // Forget is given the host alone, yet the clear command must carry the account too, or its key
    // would not match the stored secret.
    EXPECT_TRUE(service.Calls().contains("clear service velmora-smtp host kept.example.org account ann"));
    EXPECT_FALSE(accounts.Find(QStringLiteral("kept.example.org")).has_value());
    // The script leaves letters, digits and dots as they are, so a secret left behind would show
    // the host in its file name.
    EXPECT_FALSE(QDir(service.Secrets()).entryList(QDir::Files).join(' ').contains(QStringLiteral("kept.example.org")));
    EXPECT_TRUE(accounts.Find(QStringLiteral("mail.example.org")).has_value());
}

} // namespace
