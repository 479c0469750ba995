/*
 * Checks what closing the day name form does to the row of that day in SpecialDays.db. The tests
 * store or remove the row, log in with a chosen Day Names level, open the form on m_date, type and
 * close it. The result is judged by the name read back from the table and by how many questions
 * were asked. Scripted message boxes give the answers, so they have to exist before the form is
 * closed.
 */
#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "rooms/windows/velDayNameProperties.h"
#include "tests/rooms/RoomBookTestFixture.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using vbase::Variant;
using vui::ModalResult;

class DayNamePropertiesTest : public vtest::RoomBookTestOn<> {
protected:
    // The logged-in user is shared beyond this fixture, so it is cleared before the base class
    // takes its own setup down.
    void TearDown() override
    {
        SetLoggedInUser({});
        RoomBookTestOn::TearDown();
    }

    // Builds a user whose rights are zero except for the byte at the index of the "Day Names"
    // flag, which holds the level. The position comes from the code list, so the module must
    // already be set up.
    void LogIn(int level)
    {
        VelmoraGlobals::Instance().UseSecurity = true;
        QByteArray rights(255, 0);
        rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QStringLiteral("Day Names"))] =
            static_cast<char>(level);
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann", .Rights = rights});
    }

    // The name stored for the day after the form was opened on it, the name typed and the form
    // closed, a question about saving answered Yes; "-" for no row.
    std::string NameAfter(const char* typed, std::size_t& asked)
    {
        vui::ScriptedMessageBoxes boxes;
        // Queued even for cases that should ask nothing; the count handed back in asked shows
        // whether it was used.
        boxes.Answer(ModalResult::Yes);
        {
            TDayNameProperties form;
            form.SetDayDate(m_date);
            form.show();
            // nullptr leaves the field alone, while "" replaces the selected text with nothing and
            // so empties the name. The two must stay distinct, as the first is no change and the
            // second may delete the day.
            if (typed) {
                form.edtName->setFocus();
                form.edtName->selectAll();
                form.edtName->insert(QString::fromLatin1(typed));
            }
            // The inner block ends after this, so the form is gone before the boxes are counted
            // and the table is read.
            form.close();
        }
        asked = boxes.Shown().size();
        if (asked > 0) {
            EXPECT_EQ(boxes.LastText(), QStringLiteral("Save the changes to Day Name?"));
        }
        return StoredName();
    }

    // Opens a table of its own and so reads what was stored, not what a form still holds in an
    // edit. A missing row gives "-", which differs from a row with an empty name.
    std::string StoredName()
    {
        vdb::Table days(Db(), QStringLiteral("SpecialDays.db"));
        days.Open();
        if (!days.FindKey({Variant::FromDateTime(m_date)}))
            return "-";
        return days.FieldByName(QStringLiteral("Name")).AsString().toStdString();
    }

    // Empties the table first, so that no case inherits the row of the one before. With nullptr it
    // stays empty.
    void StoreDay(const char* name)
    {
        vdb::Table days(Db(), QStringLiteral("SpecialDays.db"));
        days.EmptyTable();
        if (name)
            Store(QStringLiteral("SpecialDays.db"), {{QStringLiteral("Date"), Variant::FromDateTime(m_date)},
                                                     {QStringLiteral("Name"), QString::fromLatin1(name)}});
    }
};

// Level 2 may save a name, but removing a stored day takes level 3. Emptying "Old" at level 3 asks
// once and leaves "-"; at level 2 it asks nothing and "Old" stays. A new day left empty never asks
// and never leaves a row.
TEST_P(DayNamePropertiesTest, ClosingKeepsNamedDaysAndDropsEmptiedOnesByRights)
{
    struct Case {
        const char* name;
        const char* before; // nullptr: no row for the day
        const char* typed;  // nullptr: nothing typed
        int level;
        const char* after;
        bool asks; // whether to save the change, answered Yes
    };
    const Case cases[] = {
        {"NewDayNamed", nullptr, "Flag Day", 2, "Flag Day", true},
        {"NewDayLeftEmptyDeletes", nullptr, nullptr, 3, "-", false},
        {"NewDayLeftEmptyCancels", nullptr, nullptr, 2, "-", false},
        {"UntouchedDayStays", "Old", nullptr, 3, "Old", false},
        {"RenamedDay", "Old", "New", 2, "New", true},
        {"RenameWithoutTheRightIsLost", "Old", "New", 1, "Old", false},
        {"EmptiedDayDeletedWithLevelThree", "Old", "", 3, "-", true},
        {"EmptiedDayKeptWithoutLevelThree", "Old", "", 2, "Old", false},
    };
    for (const Case& c : cases) {
        StoreDay(c.before);
        // The level is set before the form is opened by NameAfter, so each case runs entirely
        // under its own rights.
        LogIn(c.level);
        std::size_t asked = 0;
        EXPECT_EQ(NameAfter(c.typed, asked), c.after) << c.name;
        EXPECT_EQ(asked, c.asks ? 1u : 0u) << c.name;
    }
}

// Typed with the focus still in the name, then closed: the name reaches the day first, and the
// answer saves it, drops it or keeps the form open with the name as typed.
TEST_P(DayNamePropertiesTest, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        const char* name;
        const char* before; // nullptr: a new day
        // Copied into the global CloseOnSave before the form is created.
        bool closeOnSave;
        std::function<void(TDayNameProperties&)> close;
    };
    // Returns a closing action for the given button. The type is captured by value because the
    // action outlives this call.
    const auto button = [](moxToolBarButtonTypes type) {
        return [type](TDayNameProperties& form) { form.ToolBar->ClickButton(type); };
    };
    const auto escape = [](TDayNameProperties& form) {
        form.edtName->WriteToField(); // Escape in the field itself takes the typing back
        QTest::keyClick(&form, Qt::Key_Escape);
    };
    const Way ways[] = {
        {"the close box", "Old", false, [](TDayNameProperties& form) { form.close(); }},
        {"Close", "Old", false, button(moxToolBarButtonTypes::tbbClose)},
        {"Escape", "Old", false, escape},
        {"Cancel with Close On Save", "Old", true, button(moxToolBarButtonTypes::tbbCancel)},
        {"the close box on a new day", nullptr, false, [](TDayNameProperties& form) { form.close(); }},
        {"Escape on a new day", nullptr, false, escape},
        {"Cancel on a new day", nullptr, false, button(moxToolBarButtonTypes::tbbCancel)},
    };
    // Level 3 allows both saving and deleting, so the outcome depends on the answer alone.
    LogIn(3);
    for (const Way& way : ways) {
        // Seven ways with three answers each make 21 rounds, each with a fresh row, fresh boxes
        // and a fresh form.
        for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
            SCOPED_TRACE(testing::Message() << way.name << ", answer " << int(answer));
            StoreDay(way.before);
            VelmoraGlobals::Instance().CloseOnSave = way.closeOnSave;
            vui::ScriptedMessageBoxes boxes;
            TDayNameProperties form;
            form.SetDayDate(m_date);
            form.show();
            form.edtName->setFocus();
            form.edtName->setText(QStringLiteral("Typed"));
            // Qt's setText clears the modified flag of a line edit, so it is set by hand to make
            // the text count as typed.
            form.edtName->setModified(true);
            boxes.Answer(answer);
            way.close(form);
            // Fatal, because the checks below make sense only if exactly one question was asked.
            ASSERT_EQ(boxes.Shown().size(), 1u) << "one question";
            EXPECT_EQ(boxes.LastText(), QStringLiteral("Save the changes to Day Name?"));
            EXPECT_EQ(form.isVisible(), answer == ModalResult::Cancel);
            // Anything but Yes must leave the table as it was: "Old" for a stored day, "-" for a
            // new one.
            const std::string before = way.before ? way.before : "-";
            EXPECT_EQ(StoredName(), answer == ModalResult::Yes ? "Typed" : before);
            if (answer == ModalResult::Cancel) {
                EXPECT_EQ(form.edtName->text(), QStringLiteral("Typed")) << "the typing is kept";
                EXPECT_TRUE(form.SpecialDays->Editing());
                // The form is still open and editing here. Dropping the edit lets it be destroyed
                // without a second question, for which no answer is queued.
                form.SpecialDays->Cancel();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, DayNamePropertiesTest, vtest::Storages(), vtest::CaseName());

} // namespace
