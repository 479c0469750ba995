#include "platform/mail/SmtpAccounts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SmtpAccounts, KeptInAFileOnlyTheUserCanReadAndForgotten)
{
    QTemporaryDir dir;
    vmail::SmtpAccounts::SetSecretServiceAllowed(false);
    const vmail::SmtpAccounts accounts(dir.filePath(QStringLiteral("velmora")));
    EXPECT_FALSE(accounts.Find(QStringLiteral("mail.example.org")).has_value());

    accounts.Keep(QStringLiteral("Mail.Example.org"), {QStringLiteral("ann@example.org"), QStringLiteral("pä\tss")});
    accounts.Keep(QStringLiteral("other.example.org"), {QStringLiteral("bob"), QStringLiteral("x")});
    const auto found = accounts.Find(QStringLiteral("mail.example.org"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Account, QStringLiteral("ann@example.org"));
    EXPECT_EQ(found->Password, QStringLiteral("pä\tss"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(accounts.FileName()) & others, QFile::Permissions());

    accounts.Forget(QStringLiteral("mail.example.org"));
    EXPECT_FALSE(accounts.Find(QStringLiteral("mail.example.org")).has_value());
    EXPECT_TRUE(accounts.Find(QStringLiteral("other.example.org")).has_value());
    vmail::SmtpAccounts::SetSecretServiceAllowed(true);
}

} // namespace
