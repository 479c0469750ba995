/*
 * Checks that a note's menu text follows the time format of the regional settings while its date
 * keeps one fixed form. NoteItem installs a set of formats, makes the toolbar build its notes
 * again and returns the last entry, so one stored note can be read under several formats. The
 * formats are program-wide state, so SetUp saves them and TearDown puts them back.
 */
#include "mxToolBarFixture.h"

#include "components/data/mxDateEditText.h"

namespace toolbartest {
namespace {

// The notes menu writes times as the program's regional settings say, whatever the system locale.
class ToolBarNotesRegionalTest : public ToolBarTest {
protected:
    void SetUp() override
    {
        ToolBarTest::SetUp();
        m_settings = vbase::Regional().dates;
    }
    void TearDown() override
    {
        vbase::SetDateTimeFormats(m_settings);
        ToolBarTest::TearDown();
    }

    QString NoteItem(const vbase::DateTimeFormats& settings)
    {
        vbase::SetDateTimeFormats(settings);
        // Going through null makes the next call a change of table, so the notes are listed anew
        // under the formats just installed.
        toolBar->SetMonitorTable(nullptr);
        toolBar->SetMonitorTable(table.get());
        const QList<QAction*> items = toolBar->NotesMenu()->actions();
        // Three entries are New Note, a separator and the single note; another count gives an
        // empty string, which fails the comparison.
        return items.size() == 3 ? items.back()->text() : QString();
    }

    vbase::DateTimeFormats m_settings;
};

TEST_F(ToolBarNotesRegionalTest, TickleTimesFollowTheProgramsRegionalSettings)
{
    AddRow(QStringLiteral("StickOnNotes.DB"),
           {{QStringLiteral("Transaction Number"), 900},
            {QStringLiteral("Owner Transaction Number"), 101},
            {QStringLiteral("Owner Table"), QStringLiteral("Items.DB")},
            {QStringLiteral("Subject"), QStringLiteral("Call")},
            {QStringLiteral("Tickle Date"), vbase::Variant::FromDateTime(vbase::EncodeDate(2024, 3, 5))},
            {QStringLiteral("Tickle Time"), vbase::Variant::FromDateTime(vbase::EncodeTime(14, 30))}});

    EXPECT_EQ(NoteItem(vbase::DateTimeFormats{}), QStringLiteral("5-Mar-2024 2:30 PM Call"));
    vbase::DateTimeFormats german;
    german.shortDateFormat = QStringLiteral("dd.MM.yyyy");
    german.shortTimeFormat = QStringLiteral("HH:mm");
    german.amDesignator.clear();
    german.pmDesignator.clear();
    // The short date format would give 05.03.2024, yet the date stays 5-Mar-2024; the time alone
    // changes, from 2:30 PM to 14:30.
    EXPECT_EQ(NoteItem(german), QStringLiteral("5-Mar-2024 14:30 Call"));
}

} // namespace
} // namespace toolbartest
