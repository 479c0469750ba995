/*
 * Imports member files line by line and checks what a run leaves behind when it finishes, fails,
 * is stopped or cannot start. The fixture connects the status window to the import engine, so
 * progress and the Stop button take the same path as in the program. Faults in a line and a user's
 * stop end in a message box, while a wrong format or a locked file is thrown to the caller. The
 * file disappears after a complete run and stays after the failed ones.
 */
#include "clients/engine/velClientImport.h"

#include "clients/windows/velClientImportStatus.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientImportFixture.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using vtest::MemberLine;
using vui::ModalResult;

const QString Failed = QStringLiteral("TALLIS Client import failed.");

// The runs show in the status window, as the program's do.
class ClientImportTest : public vtest::MemberImportTest {
protected:
    void SetUp() override
    {
        vtest::MemberImportTest::SetUp();
        // Comes after the base has set up, and TearDown undoes it in reverse order, so that the
        // display does not carry over into later tests.
        InstallClientImportStatus();
    }

    void TearDown() override
    {
        vclients::SetImportProgressDisplay({});
        vtest::MemberImportTest::TearDown();
    }
};

TEST_F(ClientImportTest, ABadLineEndsTheRunKeepingTheLinesBeforeItAndTheFile)
{
    struct Case {
        QString line;
        QString reason;
    };
    // The bad values are given in lower case, but the messages quote them in upper case: "b" is
    // reported as "B" and "re05" as "RE05".
    const Case cases[] = {
        {MemberLine(QStringLiteral("RE01"), QStringLiteral("5")).Put(5, QStringLiteral("b")).Pad(220),
         QStringLiteral("Unable to handle revision level \"B\".")},
        {MemberLine(QStringLiteral("re05"), QStringLiteral("5")).Pad(220),
         QStringLiteral("TALLIS: invalid record type \"RE05\".")},
        {Misc(QStringLiteral("0005")),
         QStringLiteral("Unable to process MISC record before NAME record for new client 0005.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        vui::ScriptedMessageBoxes boxes;
        const QString path =
            Import({Smith(QStringLiteral("1")), QString(), MemberLine(QStringLiteral("RE03"), QStringLiteral("1")),
                    c.line, Smith(QStringLiteral("6"))});

        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.LastText(), Failed + QStringLiteral("\n\nLine 4: ") + c.reason);
        EXPECT_TRUE(QFile::exists(path)) << "the file is offered again at the next start";
        EXPECT_TRUE(Member(QStringLiteral("1")).found);
        EXPECT_FALSE(Member(QStringLiteral("6")).found);
        EXPECT_EQ(ClientImportStatus(), nullptr);
    }
}

TEST_F(ClientImportTest, AnUnsupportedFormatIsRaisedAndChangesNoClient)
{
    const QString path = MemberFile({Smith(QStringLiteral("1"))});
    // The error reaches the caller as an exception, so no message box is scripted here.
    try {
        ImportClientUpdates(3, path);
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unsupported import file format \"3\"."));
    }
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);
}

TEST_F(ClientImportTest, AFileThatAnotherHolderHasLockedIsRaised)
{
    const QString path = MemberFile({Smith(QStringLiteral("1"))});
    const int holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file, not to the process, so the import's own open
    // conflicts with it even within this test. LOCK_NB makes a failure show at once instead of
    // waiting.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    try {
        ImportClientUpdates(0, path);
        ADD_FAILURE() << "no error";
    } catch (const velmoraException& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Unable to open file \"%1\", error code %2.").arg(path).arg(EWOULDBLOCK));
    }
    ::close(holder);
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);

    ImportClientUpdates(0, path);
    EXPECT_TRUE(Member(QStringLiteral("1")).found) << "the next run, with the lock gone, reads it";
}

TEST_F(ClientImportTest, StopImportEndsTheRunAfterTheCurrentLine)
{
    vui::ScriptedMessageBoxes boxes;
    // Answers the question that the click raises; it must be queued before the import starts.
    boxes.Answer(ModalResult::Yes);
    // Copied while the run is going, because the status window no longer exists when Import
    // returns.
    QString label;
    int maximum = -1;
    bool visible = false;
    // The run's first pump of messages presses the button.
    QTimer::singleShot(0, [&] {
        TClientImportStatus* status = ClientImportStatus();
        // Returns from the lambda only; the run would then go on to its end and the checks below
        // would fail.
        ASSERT_NE(status, nullptr);
        label = status->lbFName->text();
        maximum = status->pbProgress->maximum();
        visible = status->isVisible();
        status->btnStopImport->click();
    });
    const QString path = Import({Smith(QStringLiteral("1")), Smith(QStringLiteral("2")), End()});

    EXPECT_EQ(label, QStringLiteral("File: ") + path);
    // The bar's maximum is the number of lines in the file, here two members and the end line.
    EXPECT_EQ(maximum, 3);
    EXPECT_TRUE(visible);
    // The first box is the question, the second the report that the run was halted.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown().at(0).Text, QStringLiteral("Stop importing client data?"));
    EXPECT_EQ(boxes.Shown().at(0).Buttons, vui::MessageButtons::YesNo);
    EXPECT_EQ(boxes.LastText(), Failed + QStringLiteral("\n\nUser halted import."));
    // The stop was pressed during the first line, which is still completed; the second is not
    // read.
    EXPECT_TRUE(Member(QStringLiteral("1")).found);
    EXPECT_FALSE(Member(QStringLiteral("2")).found);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ClientImportStatus(), nullptr);
}

TEST_F(ClientImportTest, AnsweringNoToStopLetsTheRunFinish)
{
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::No);
    QTimer::singleShot(0, [] { ClientImportStatus()->btnStopImport->click(); });
    const QString path = Import({Smith(QStringLiteral("1")), Smith(QStringLiteral("2"))});

    // Only the question was shown, so the run ended without a failure message, and a complete run
    // removes its file.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_TRUE(Member(QStringLiteral("2")).found);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ClientImportStatusTest, ShowsTheFileAndTheStopButton)
{
    TClientImportStatus status;
    EXPECT_EQ(status.windowTitle(), QStringLiteral("Client Import Status"));
    EXPECT_EQ(status.btnStopImport->text(), QStringLiteral("Stop Import"));
    EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(status.StopRequested());
    // Constructing the window is enough to make it the one that ClientImportStatus returns.
    EXPECT_EQ(ClientImportStatus(), &status);
}

} // namespace
