#include "platform/db/Errors.h"
#include "platform/db/PgConnection.h"

#include <gtest/gtest.h>

namespace {

QString RefusalOf(const char* connection)
{
    try {
        vdb::PgConnection refused{QString::fromLatin1(connection)};
    } catch (const vdb::DatabaseError& error) {
        return error.Message();
    }
    return {};
}

// A connection string is refused before any server is asked; its secret never reaches the message.
TEST(ServerConnection, AnUnreadableOrPasswordHoldingConnectionNeverShowsThePassword)
{
    const char* withSecrets[] = {
        "host=db password='s3cr3t",         // unterminated quote
        "host=db password s3cr3t",          // no "="
        "host=db PASSWORD=s3cr3t user=bob", // well formed: refused for holding a password
        "postgresql://bob:s3cr3t@db/velmora",
        "postgresql://bob:s3cr3t@[::1/velmora", // unreadable: the parser quotes the whole URI
    };
    for (const char* connection : withSecrets) {
        SCOPED_TRACE(connection);
        const QString message = RefusalOf(connection);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(QLatin1String("s3cr3t"))) << message.toStdString();
    }
    // Without a password the fault is named as the parser gives it.
    const QString plain = RefusalOf("host=db dbname");
    EXPECT_TRUE(plain.contains(QLatin1String("host=db dbname"))) << plain.toStdString();
}

} // namespace
