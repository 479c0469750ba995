/*
 * Checks how the installer's day names step reads the country answer and how it runs the Dayseed
 * program. Shell scripts written to a temporary folder take the program's place, so its arguments
 * and its ways of failing can be set by the test.
 */
#include "installers/velmora/DayNamesStep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vinstaller::DayNameCountry;

// Case, surrounding spaces and dots do not matter: " U.S.A. " gives Usa. An empty or unknown
// answer, such as "Mexico", falls back to Canada.
TEST(DayNamesStep, TheCountryOfTheAnswers)
{
    struct Case {
        const char* answer;
        DayNameCountry country;
        const char* word;
    } const cases[] = {
        {"", DayNameCountry::Canada, "CANADA"},
        {"Canada", DayNameCountry::Canada, "CANADA"},
        {"usa", DayNameCountry::Usa, "USA"},
        {" U.S.A. ", DayNameCountry::Usa, "USA"},
        {"Neither", DayNameCountry::Neither, "NEITHER"},
        {"Mexico", DayNameCountry::Canada, "CANADA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vinstaller::CountryFromAnswer(QLatin1String(c.answer)), c.country) << c.answer;
        EXPECT_EQ(vinstaller::DayseedWord(c.country), QLatin1String(c.word));
    }
}

// Stand-ins for Dayseed: each a script whose way of ending is the case.
class DayNamesRun : public ::testing::Test {
protected:
    QString StandIn(const QString& name, const QByteArray& body) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Closed before it is run, since Linux refuses to execute a file that is still open for
        // writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QTemporaryDir m_dir;
};

// The first script writes its arguments one per line, so a path split at its spaces would show up
// as extra lines in the file.
TEST_F(DayNamesRun, ItsArgumentsAreAnArrayAndItsEndingIsReported)
{
    const QString seen = m_dir.filePath(QStringLiteral("seen"));
    const QString good =
        StandIn(QStringLiteral("good"), "printf '%s\\n' \"$@\" > \"" + QFile::encodeName(seen) + "\"\n");
    // A table path a shell would split or run: it stays one argument.
    const QString table = m_dir.filePath(QStringLiteral("My Site; rm -rf x/SpecialDays.DB"));
    EXPECT_EQ(vinstaller::RunDayNames(good, table, DayNameCountry::Usa), QString());
    QFile file(seen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), table + QStringLiteral("\nUSA\n"));

    // "exec" puts sleep in the shell's own process, so stopping that process stops the sleep too.
    // The "missing" path is never created.
    struct Case {
        QString program;
        QString says;
    } const cases[] = {
        {StandIn(QStringLiteral("failing"), "exit 1\n"), QStringLiteral("It ended with status 1.")},
        {StandIn(QStringLiteral("slow"), "exec sleep 60\n"), QStringLiteral("did not finish within 0.2 seconds")},
        {m_dir.filePath(QStringLiteral("missing")), QStringLiteral("It could not be started")},
    };
    for (const Case& c : cases) {
        // The limit is in milliseconds: 200 is the "0.2 seconds" expected in the slow case's
        // message.
        const QString failure = vinstaller::RunDayNames(c.program, table, DayNameCountry::Canada, 200);
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Unable to install statutory holidays in db (") + c.program))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.says)) << failure.toStdString();
    }
}

} // namespace
