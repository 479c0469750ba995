#include "components/editors/mxCheckBox.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/editors/mxTimeEdit.h"
#include "components/textformats/mxFormattedText.h"

#include "mxEditProtocolFixture.h"

#include "platform/ui/ScriptedMessageBoxes.h"

#include <QPlainTextEdit>

namespace editortest {
namespace {

// One editor class on a field of booking 1, the text typed into it and what it shows.
struct LockedEditorCase {
    const char* name;
    const char* field;
    std::function<QWidget*(QWidget* parent)> make;
    QString typed;
    std::function<QString(QWidget& editor)> shown;
};

void PrintTo(const LockedEditorCase& c, std::ostream* os)
{
    *os << c.name;
}

QString LockedLineText(QWidget& editor)
{
    return static_cast<QLineEdit&>(editor).text();
}

template <class Editor>
std::function<QWidget*(QWidget*)> MakeLockedEditor()
{
    return [](QWidget* parent) { return new Editor(parent); };
}

std::vector<LockedEditorCase> LockedEditorCases()
{
    return {
        {"Text", "Name", MakeLockedEditor<moxEdit>(), QStringLiteral("Brown"), LockedLineText},
        {"Number", "Guests", MakeLockedEditor<moxNumericEdit>(), QStringLiteral("75"), LockedLineText},
        {"Date", "Function Date", MakeLockedEditor<moxDateEdit>(), QStringLiteral("7/4/2024"), LockedLineText},
        {"Time", "Start Time", MakeLockedEditor<moxTimeEdit>(), QStringLiteral("7:15 PM"), LockedLineText},
        {"Memo", "Name", MakeLockedEditor<moxFormattedText>(), QStringLiteral("Brown"),
         [](QWidget& editor) { return static_cast<QPlainTextEdit&>(editor).toPlainText(); }},
        {"CheckBox", "Confirmed", MakeLockedEditor<moxCheckBox>(), QStringLiteral(" "),
         [](QWidget& editor) {
             return static_cast<moxCheckBox&>(editor).Checked() ? QStringLiteral("checked") : QString();
         }},
    };
}

// Another program on the site holds booking 1 while this one works on it, the two windows side by
// side as two copies of the program are on one desktop.
class LockedRecordTest : public EditorTest, public ::testing::WithParamInterface<LockedEditorCase> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_otherProgram = std::make_unique<vdb::Database>(m_dir.path());
        m_otherProgram->SetUserName(QStringLiteral("alice"));
        m_holder = std::make_unique<vdb::Table>(*m_otherProgram, QStringLiteral("Bookings.DB"));
        m_holder->Open();
        m_otherWindow = std::make_unique<QWidget>();
        m_otherWindow->setWindowTitle(QStringLiteral("The other program"));
        m_otherWindow->resize(200, 100);
    }

    void TearDown() override
    {
        m_otherWindow.reset();
        m_holder.reset();
        m_otherProgram.reset();
        EditorTest::TearDown();
    }

    // The user works in the other program's window and comes back to this form.
    void ToTheOtherProgramAndBack()
    {
        m_otherWindow->show();
        m_otherWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_otherWindow.get()));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    std::unique_ptr<vdb::Database> m_otherProgram;
    std::unique_ptr<vdb::Table> m_holder;
    std::unique_ptr<QWidget> m_otherWindow;
};

TEST_P(LockedRecordTest, EveryTryAtARecordTheOtherProgramHoldsIsToldWithItsNameAndKeepsTheShownValue)
{
    const LockedEditorCase& c = GetParam();
    QWidget* editor = c.make(form.get());
    editor->setGeometry(bindBounds);
    editor->show();
    auto* bound = dynamic_cast<moxDataEditor*>(editor);
    ASSERT_NE(bound, nullptr);
    bound->SetDataTable(table.get());
    bound->SetDataField(QString::fromLatin1(c.field));
    m_holder->Edit();
    vui::ScriptedMessageBoxes boxes;
    const QString expected = QStringLiteral("Record locked by alice.");
    const QString before = c.shown(*editor);

    Enter(editor);
    QTest::keyClicks(editor, c.typed);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "one box for the keys typed at once";
    EXPECT_EQ(boxes.LastText(), expected);
    EXPECT_EQ(c.shown(*editor), before);

    // The box, or the other program's window, took the focus; back in the editor, the next key
    // is a new try and is told again.
    ToTheOtherProgramAndBack();
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, c.typed);
    ASSERT_EQ(boxes.Shown().size(), 2u) << "the first key after coming back was refused without a word";
    EXPECT_EQ(boxes.LastText(), expected);
    EXPECT_EQ(c.shown(*editor), before) << "nothing typed went into the held record";
    EXPECT_EQ(table->State(), vdb::DataSetState::Browse);
    EXPECT_FALSE(table->HoldsRecord());

    // Once the other program has let it go, the same keys change the record.
    m_holder->Cancel();
    ToTheOtherProgramAndBack();
    QTest::keyClicks(editor, c.typed);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_TRUE(table->HoldsRecord());
    EXPECT_NE(c.shown(*editor), before);
    EXPECT_THROW(m_holder->Edit(), vdb::RecordLocked);
}

INSTANTIATE_TEST_SUITE_P(Editors, LockedRecordTest, ::testing::ValuesIn(LockedEditorCases()),
                         [](const ::testing::TestParamInfo<LockedEditorCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace editortest
