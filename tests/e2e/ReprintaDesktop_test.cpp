// The archive viewer as a file manager starts it: the real program on the desktop, with what the
// file manager passes, read through the X server (the program carries no probe).
#include "tests/e2e/Desktop.h"

#include "platform/report/Archive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace e2e {
namespace {

// A two-page archive as the report window's print to archive writes it.
void WriteArchive(const QString& path)
{
    vrep::Document document;
    document.setup.documentName = QStringLiteral("Clients");
    // The count is set apart from the pages themselves, so it must match the number of turns of
    // the loop below.
    document.pageCount = 2;
    for (int number = 1; number <= 2; ++number) {
        vrep::Page page;
        page.number = number;
        page.width = document.setup.paperWidth;
        page.height = document.setup.paperHeight;
        vrep::DrawCommand text;
        text.text = QStringLiteral("Client list, page %1").arg(number);
        // QRect takes left, top, width and height, so the text runs from 12700 across to 112700.
        text.rect = QRect(12700, 12700, 100000, 7000);
        page.commands.push_back(text);
        document.pages.push_back(std::move(page));
    }
    vrep::SaveArchive(document, path);
}

// One way of starting the program. The name ends the test's name and its screenshot's, so it must
// be unique and fit for both.
struct Case {
    const char* name;
    // The parameter the program is started with, from the folder holding "good.raf" and "cut.raf".
    std::function<QString(const QDir&)> parameter;
    bool refused; // an error box comes before the window can be used
};

class ReprintaDesktop : public ::testing::TestWithParam<Case> {
protected:
    // Runs after the test body, whose local desktop is gone by then, and before m_dir is
    // destroyed, so the choice made here still decides whether the folder is deleted.
    void TearDown() override
    {
        // Being set is enough, even to an empty value. A failed test keeps its folder either way.
        const bool keep = qEnvironmentVariableIsSet("VELMORA_E2E_KEEP") || HasFailure();
        m_dir.setAutoRemove(!keep);
        if (keep)
            std::fprintf(stderr, "desktop directory kept: %s\n", qPrintable(m_dir.path()));
    }

    QTemporaryDir m_dir;
};

TEST_P(ReprintaDesktop, ShowsTheArchiveOrItsRefusalAndEndsWithStatusZero)
{
    ASSERT_TRUE(m_dir.isValid());
    const QDir files(m_dir.filePath(QStringLiteral("files")));
    ASSERT_TRUE(QDir().mkpath(files.path()));
    WriteArchive(files.filePath(QStringLiteral("good.raf")));
    QFile good(files.filePath(QStringLiteral("good.raf")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QFile cut(files.filePath(QStringLiteral("cut.raf")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // Drops the last 40 bytes, so the file starts as a good archive and ends too early. chopped()
    // needs at least 40 bytes to take from.
    cut.write(good.readAll().chopped(40));
    // Closing flushes the bytes to disk before the program opens the file.
    cut.close();

    Desktop::Options options;
    options.dir = m_dir.filePath(QStringLiteral("desktop"));
    // The build must define this macro as a plain string literal, since QStringLiteral takes
    // nothing else.
    options.program = QStringLiteral(VELMORA_REPRINTA_PROGRAM);
    options.arguments = QStringList{GetParam().parameter(files)};
    // The "none" case gives an empty string. Removing it starts the program with no argument at
    // all, rather than with an empty one.
    options.arguments.removeAll(QString());
    Desktop desk(options);
    desk.StartProgram();

    const QString program = QStringLiteral("Reprinta");
    const QString error = QStringLiteral("Error");
    // Only "cut" comes this way. Its box has to be answered with Return before the main window is
    // waited for.
    if (GetParam().refused) {
        desk.WaitUntil([&] { return !desk.XWindowsTitled(error).isEmpty(); }, QStringLiteral("the error box"));
        desk.Shot(QStringLiteral("reprinta-refused"));
        desk.Key(QStringLiteral("Return"));
        desk.WaitUntil([&] { return desk.XWindowsTitled(error).isEmpty(); }, QStringLiteral("the error box gone"));
    }
    desk.WaitUntil([&] { return !desk.XWindowsTitled(program).isEmpty(); }, QStringLiteral("Reprinta's window"));
    desk.Shot(QStringLiteral("reprinta-") + QString::fromLatin1(GetParam().name));
    // Holds for each case: "cut" has had its box closed by now, and "missing" and "none" are
    // expected to open without one.
    EXPECT_TRUE(desk.XWindowsTitled(error).isEmpty()) << "no error box for an archive it can read";
    EXPECT_FALSE(desk.ProgramExited().has_value());

    desk.Key(QStringLiteral("ctrl+q"));
    // The exit status is an optional, empty while the program runs, so it is waited for before
    // being read below.
    desk.WaitUntil([&] { return desk.ProgramExited().has_value(); }, QStringLiteral("Reprinta to end"));
    EXPECT_EQ(*desk.ProgramExited(), 0);
}

// "missing" names a file that is never written, yet unlike "cut" it expects no error box.
INSTANTIATE_TEST_SUITE_P(
    Parameters, ReprintaDesktop,
    ::testing::Values(Case{"path", [](const QDir& files) { return files.filePath(QStringLiteral("good.raf")); }, false},
                      Case{"url",
                           [](const QDir& files) {
                               return QUrl::fromLocalFile(files.filePath(QStringLiteral("good.raf"))).toString();
                           },
                           false},
                      Case{"cut", [](const QDir& files) { return files.filePath(QStringLiteral("cut.raf")); }, true},
                      Case{"missing", [](const QDir& files) { return files.filePath(QStringLiteral("gone.raf")); },
                           false},
                      Case{"none", [](const QDir&) { return QString(); }, false}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

} // namespace
} // namespace e2e
