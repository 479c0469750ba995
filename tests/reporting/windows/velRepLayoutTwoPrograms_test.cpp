/*
 * Works one layout row from two processes on the same site, to check that the holder's lock keeps
 * the other out and that a saved layout can be read by both. A forked copy signs on as BEN and
 * waits for text commands, while the test process, signed on as ANNA, drives the layout editor and
 * asks the copy after each step what it may do or what it reads. A refusal comes back as text, so
 * the expectations compare strings. The copy is started, opened, closed and waited for in that
 * order by SetUp and TearDown.
 */
#include "tests/reporting/LayoutEditorFixture.h"

#include "components/textformats/mxFormattedText.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"
#include "tests/support/ForkedProcess.h"

#include <QCryptographicHash>
#include <QPushButton>

#include <stdexcept>

namespace {

std::string Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// A second copy of the program on the same site, as BEN, working the layout rows as its editor
// does: "edit <number>" (the first change of a row), "design <number>" (the lock designing
// takes), "layout <number>" (the stored layout's digest); each answers "ok", the digest or the
// error's text.
std::unique_ptr<ForkedProcess> StartSecondProgram(const QString& directory)
{
    return std::make_unique<ForkedProcess>([directory](ForkedProcess::Channel& channel) {
        // Kept between commands. The table commands work on it, so "open" has to be the first one
        // sent.
        std::unique_ptr<TMainDatabase> module;
        // An empty line ends the loop, and the process then returns the 0 that TearDown expects
        // from Wait.
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            std::string answer = "ok";
            try {
                if (words[0] == QLatin1String("open")) {
                    SetCurrentUserName(QStringLiteral("BEN"));
                    const vdb::AliasFile aliases(directory + QStringLiteral("/aliases.ini"));
                    module = std::make_unique<TMainDatabase>(aliases, QStringList{});
                    module->db().SetUserName(QStringLiteral("BEN"));
                } else if (words[0] == QLatin1String("close")) {
                    module.reset();
                } else {
                    moxTable layouts(module->db(), QStringLiteral("ReportLayouts.DB"));
                    layouts.Open();
                    if (!layouts.Locate(QStringLiteral("Transaction Number"), words[1].toInt()))
                        throw std::runtime_error("no layout");
                    if (words[0] == QLatin1String("edit")) {
                        // Edit takes the lock or throws. Cancel gives it back with the row
                        // unchanged, so a successful probe leaves nothing held.
                        layouts.Edit();
                        layouts.Cancel();
                    } else if (words[0] == QLatin1String("design")) {
                        layouts.HoldRecord();
                        layouts.Cancel();
                    } else if (words[0] == QLatin1String("layout")) {
                        answer = Digest(layouts.FieldByName(QStringLiteral("Report Layout")).AsBytes());
                    } else {
                        throw std::runtime_error("unknown command");
                    }
                }
            } catch (const std::exception& error) {
                // A refused lock is an ordinary answer here: the loop goes on and the next command
                // is served.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class LayoutTwoProgramsTest : public vtest::LayoutEditorTest {
protected:
    void SetUp() override
    {
        // A forked child inherits what its parent has open, so the copy starts before the base
        // SetUp runs.
        m_copy = StartSecondProgram(m_dir.path());
        vtest::LayoutEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_module->db().SetUserName(QStringLiteral("ANNA"));
        ASSERT_EQ(m_copy->Ask("open"), "ok");
    }

    void TearDown() override
    {
        if (!IsSkipped()) {
            // After a fatal failure in SetUp "open" was never sent; "close" still answers "ok", as
            // resetting an empty pointer does nothing.
            EXPECT_EQ(m_copy->Ask("close"), "ok");
        }
        EXPECT_EQ(m_copy->Wait(), 0);
        m_copy.reset();
        vtest::LayoutEditorTest::TearDown();
    }

    std::unique_ptr<ForkedProcess> m_copy;
};

TEST_P(LayoutTwoProgramsTest, TheSecondProgramIsRefusedWithTheHoldersNameAndSeesTheSavedLayout)
{
    const int number = NumberOf(QStringLiteral("Orders:Contract"));
    const std::string row = std::to_string(number);
    EXPECT_EQ(m_copy->Ask("edit " + row), "ok") << "nobody holds it yet";

    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), number);
    Type(*editor.memReportDescription, QStringLiteral(" For weddings."));
    ASSERT_TRUE(editor.lLayouts->Editing());
    EXPECT_EQ(m_copy->Ask("edit " + row), "Record locked by ANNA.");
    EXPECT_EQ(m_copy->Ask("design " + row), "Record locked by ANNA.");

    QByteArray designed;
    TmogLayoutEdit::SetDesignerRunner([&](TLayoutDesign& design) {
        EXPECT_EQ(m_copy->Ask("design " + row), "Record locked by ANNA.") << "held while designing";
        design.report.AddBand(vrep::BandKind::Title).SetHeight(9000);
        // A failed assertion leaves just this lambda; designed then stays empty and the check
        // after the click stops the test.
        ASSERT_TRUE(design.save());
        designed = vrep::SaveLayout(design.report);
    });
    editor.btnDesign->click();
    ASSERT_FALSE(designed.isEmpty());
    EXPECT_EQ(m_copy->Ask("edit " + row), "Record locked by ANNA.") << "held until the editor closes";
    EXPECT_EQ(m_copy->Ask("layout " + row), Digest(designed));

    editor.close();
    m_editor.reset();
    EXPECT_EQ(m_copy->Ask("edit " + row), "ok");
    // Closing the editor must not write the row again with other bytes.
    EXPECT_EQ(m_copy->Ask("layout " + row), Digest(designed));
}

INSTANTIATE_TEST_SUITE_P(Storages, LayoutTwoProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
