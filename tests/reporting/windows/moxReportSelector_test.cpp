/*
 * Checks the list in which a user picks report fields and sets limits on them: the kind chosen for
 * each field, the text of each line, editing, and saving and loading. Tests reach a field's
 * descriptor by name and either set its From and Thru directly or go through SetEditLimits, where
 * an installed runner plays the user of the range form. The outcome is read from the descriptor
 * and from the lines, where limited fields stand above the rest and both groups are in name order.
 * Coded fields also need the module link, which supplies the code list behind the ticks.
 */
#include "tests/reporting/SelectorFixture.h"

#include "components/editors/mxCheckList.h"
#include "components/editors/mxEdit.h"
#include "platform/base/DateTime.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/windows/moxReportSelectorCodedRange.h"
#include "reporting/windows/moxReportSelectorStringRange.h"
#include "reporting/engine/velReportLimitsStream.h"

#include <QMenu>

namespace {

using vtest::SelectorTest;

// Adds a five-entry code list and a module link to the selector fixture. The link is a member, so
// it outlives the selectors that the tests hold as locals and that are given its address.
class ReportSelectorTest : public SelectorTest {
protected:
    void SetUp() override
    {
        SelectorTest::SetUp();
        if (IsSkipped())
            return;
        // The order of the codes matters: position in this list is position in a coded limit's
        // vector, so the bits 0 1 0 1 0 stand for "Banquet" and "Party".
        m_categories = CodeList("clTestCategories", {"Wedding", "Banquet", "Meeting", "Party", "Picnic"});
        // Only the Category field of Limits.DB has a code list; any other pair gets null.
        m_link.OnFindCodeList = [this](const QString& table, const QString& field) -> moxCodeList* {
            return table == "Limits.DB" && field == "Category" ? m_categories : nullptr;
        };
    }
    // The editor runner is static and so shared by all selectors. Clearing it keeps one test's
    // lambda, with its captured locals, out of the next test.
    void TearDown() override { velReportSelector::SetEditorRunner({}); }

    std::unique_ptr<velReportSelector> LinkedSelector()
    {
        auto selector = NewSelector();
        selector->SetModuleLink(&m_link);
        return selector;
    }

    moxCodeList* m_categories = nullptr;
    mogCLModuleLink m_link;
};

TEST_P(ReportSelectorTest, ChoosesEachFieldsKindFromItsTypeAndTheCodedAndPercentRows)
{
    // No module link is set here, so Category has to be recognised as coded without its code list
    // being at hand.
    auto selector = NewSelector();
    const struct {
        const char* field;
        quint8 kind;
    } cases[] = {{"Name", rkString},   {"Small", rkId},       {"Number", rkId},       {"Category", rkCoded},
                 {"Unsigned", rkId},   {"Ratio", rkNumeric},  {"Amount", rkCurrency}, {"Rate", rkPercent},
                 {"Exact", rkNumeric}, {"Day", rkDate},       {"Clock", rkTime},      {"Stamp", rkDateTime},
                 {"Flag", rkBoolean},  {"Counter", rkNumeric}};
    EXPECT_EQ(selector->LineCount(), int(std::size(cases))); // no memo, graphic or byte fields
    for (const auto& c : cases) {
        // A negative line means the field is not listed; the assertion stops the test before its
        // descriptor is looked up.
        ASSERT_GE(LineOf(*selector, c.field), 0) << c.field;
        EXPECT_EQ(DescriptorOf(*selector, c.field).RangeKind, c.kind) << c.field;
    }
    // Strictly less, so the names are in order without regard to case and no two are equal.
    for (int line = 1; line < selector->LineCount(); ++line)
        EXPECT_LT(selector->LineText(line - 1).compare(selector->LineText(line), Qt::CaseInsensitive), 0);
}

TEST_P(ReportSelectorTest, LineTextsShowEachKindsLimitsAndLimitedLinesComeFirst)
{
    auto selector = LinkedSelector();
    using vsel::LimitDate;
    const vbase::TDateTime day = vbase::EncodeDate(2024, 3, 5);
    // Some values count as open ends although they are not null: an empty string or 0 for from,
    // and a string of ten z, 2147483640 or date 0 for thru. The integer bound is exact, since
    // 2147483639 is still printed as a number. A coded limit names its values when two of five are
    // ticked but says only "Selected Values" when four are.
    const struct {
        const char* field;
        vsel::LimitValue from;
        vsel::LimitValue thru;
        const char* text;
    } cases[] = {
        {"Name", QStringLiteral("b"), {}, " - Name\tfrom \"b\" - thru Last"},
        {"Name", {}, QStringLiteral("zzzzzzzzzz"), " - Name\tfrom First - thru Last"},
        {"Name", QString(), QStringLiteral("Smith"), " - Name\tfrom First - thru \"Smith\""},
        {"Number", qint32(0), qint32(2147483640), " - Number\tfrom First - thru Last"},
        {"Number", qint32(5), qint32(2147483639), " - Number\tfrom 5 - thru 2147483639"},
        {"Ratio", vbase::Currency::Parse("2.5"), vbase::Currency::FromInt(10), " - Ratio\tfrom 2.5 - thru 10"},
        {"Rate", vbase::Currency::FromInt(5), vbase::Currency::FromInt(10), " - Rate\tfrom 5% - thru 10%"},
        {"Amount", vbase::Currency::Parse("12.5"), {}, " - Amount\tfrom $12.50 - thru Last"},
        {"Day", LimitDate{day}, LimitDate{0}, " - Day\tfrom 5-Mar-2024 - thru Last"},
        {"Clock", LimitDate{vbase::EncodeTime(13, 5)}, {}, " - Clock\tfrom 1:05 pm - thru Last"},
        {"Flag", true, {}, " - Flag\tIS True"},
        {"Flag", false, {}, " - Flag\tIS False"},
        {"Category", std::vector<bool>(5, true), {}, " - Category\tAll Values"},
        {"Category", std::vector<bool>{true, true, true, true, false}, {}, " - Category\tSelected Values"},
        {"Category",
         std::vector<bool>{false, true, false, true, false},
         {},
         " - Category\tValues: \"Banquet\" \"Party\""},
    };
    for (const auto& c : cases) {
        velRangeDescriptor& descriptor = DescriptorOf(*selector, c.field);
        descriptor.From = c.from;
        descriptor.Thru = c.thru;
        EXPECT_EQ(selector->DescriptorText(&descriptor).toStdString(), c.text) << c.field;
        // The descriptor belongs to the shared selector, and several cases use the same field, so
        // each case leaves it without a limit.
        descriptor.ClearLimit();
    }
    velRangeDescriptor& coded = DescriptorOf(*selector, "Category");
    coded.From = std::vector<bool>{true};
    // Without the link the codes behind the ticks cannot be named, so the line falls back to the
    // field name while the limit itself is still set.
    selector->SetModuleLink(nullptr);
    EXPECT_EQ(selector->DescriptorText(&coded), " - Category");
    EXPECT_EQ(selector->DescriptorText(nullptr), "<nil>");
}

TEST_P(ReportSelectorTest, ABooleanLimitTogglesAndRemovingALimitPutsTheLineBack)
{
    auto selector = LinkedSelector();
    selector->setCurrentRow(LineOf(*selector, "Flag"));
    QStringList texts;
    // The first call on an unlimited flag sets False, and each later call inverts it. No range
    // form is involved, so no runner is installed.
    for (int i = 0; i < 3; ++i) {
        selector->SetEditLimits({});
        texts << selector->LineText(selector->currentRow());
    }
    EXPECT_EQ(texts, (QStringList{" - Flag\tIS False", " - Flag\tIS True", " - Flag\tIS False"}));
    // The line moved to the top when it got its limit and the selection moved with it. The loop
    // above relies on this, as it reads and edits the current row each time.
    EXPECT_EQ(selector->currentRow(), 0);
    selector->PopupMenu();
    selector->RemoveLimits();
    // Without its limit the line shows the bare name and returns to its sorted place, still
    // selected, which leaves Amount first.
    EXPECT_EQ(selector->LineText(selector->currentRow()), "Flag");
    EXPECT_EQ(selector->LineText(0), "Amount");
}

TEST_P(ReportSelectorTest, TheRangeEditorSetsTheLimitsAndZeroOrBlankEndsStayOpen)
{
    auto selector = LinkedSelector();
    selector->setCurrentRow(LineOf(*selector, "Name"));
    QString caption;
    // The runner is called in place of showing the form. Returning true accepts the values in the
    // editors, and false cancels.
    velReportSelector::SetEditorRunner([&caption](vui::Form& form) {
        // A cast to a reference throws if the selector opened another kind of form, so a wrong
        // editor fails the test here.
        auto& editor = dynamic_cast<TvelReportSelectorStringRange&>(form);
        caption = editor.windowTitle();
        editor.strFrom->setText("B");
        editor.strThru->setText("");
        return true;
    });
    selector->SetEditLimits({10, 10});
    EXPECT_EQ(caption, "Set Limits For Name");
    // This reference is used again after the second edit, so the descriptor has to stay where it
    // is while lines are moved.
    const velRangeDescriptor& name = DescriptorOf(*selector, "Name");
    EXPECT_EQ(name.From, vsel::LimitValue(QStringLiteral("B")));
    EXPECT_TRUE(vsel::IsNull(name.Thru));
    EXPECT_EQ(selector->LineText(0), " - Name\tfrom \"B\" - thru Last");

    // After a cancel the limit from the first edit must still be there.
    velReportSelector::SetEditorRunner([](vui::Form&) { return false; });
    selector->SetEditLimits({10, 10});
    EXPECT_EQ(name.From, vsel::LimitValue(QStringLiteral("B")));
}

TEST_P(ReportSelectorTest, TheCodedEditorTicksTheChosenCodesAndNoneChosenIsNoLimit)
{
    auto selector = LinkedSelector();
    selector->setCurrentRow(LineOf(*selector, "Category"));
    QStringList ticked;
    // Each entry's tick is noted before it is changed, so the list holds what the form showed on
    // opening, not what the runner chose.
    velReportSelector::SetEditorRunner([&ticked](vui::Form& form) {
        auto& editor = dynamic_cast<TvelReportSelectorCodedRange&>(form);
        moxCheckList& list = *editor.valsSelected;
        ticked.clear();
        for (int entry = 0; entry < list.Count(); ++entry) {
            if (list.ItemChecked(entry))
                ticked << list.ItemText(entry);
            list.SetItemChecked(entry, list.ItemText(entry) == "Meeting");
        }
        return true;
    });
    selector->SetEditLimits({});
    EXPECT_EQ(ticked.size(), 5); // a new coded limit starts with every code
    velRangeDescriptor& category = DescriptorOf(*selector, "Category");
    // "Meeting" is the third code, so only the bit at index 2 is set.
    EXPECT_EQ(category.From, vsel::LimitValue(std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(selector->LineText(0), " - Category\tValues: \"Meeting\"");
    selector->SetEditLimits({});
    // Opened again, the form shows the stored bits and not the full set of a new limit.
    EXPECT_EQ(ticked, QStringList{"Meeting"});

    // With every tick removed the field must end up without a limit, not with a vector of five
    // false values.
    velReportSelector::SetEditorRunner([](vui::Form& form) {
        moxCheckList& list = *dynamic_cast<TvelReportSelectorCodedRange&>(form).valsSelected;
        for (int entry = 0; entry < list.Count(); ++entry)
            list.SetItemChecked(entry, false);
        return true;
    });
    selector->SetEditLimits({});
    EXPECT_FALSE(category.LimitSet());
}

TEST_P(ReportSelectorTest, LimitsSaveAndLoadAndARecordOfAnotherTypeOrAGoneFieldIsDropped)
{
    auto selector = LinkedSelector();
    EXPECT_EQ(selector->SaveLimits(), QByteArray());
    // A coded limit with all values ticked restricts nothing, yet it counts as set and is saved,
    // which makes three records.
    DescriptorOf(*selector, "Category").From = std::vector<bool>(5, true);
    DescriptorOf(*selector, "Name").From = QStringLiteral("A");
    DescriptorOf(*selector, "Number").Thru = qint32(40);
    const QByteArray saved = selector->SaveLimits();
    std::vector<vsel::LimitRecord> records = *vsel::ReadLimitsStream(saved);
    ASSERT_EQ(records.size(), 3u);

    // A second selector starts without limits, so what it shows can only have come from the
    // stream.
    auto restored = LinkedSelector();
    ASSERT_TRUE(restored->LoadLimits(saved));
    EXPECT_EQ(restored->LineText(0), " - Category\tAll Values");
    EXPECT_EQ(restored->LineText(1), " - Name\tfrom \"A\" - thru Last");
    EXPECT_EQ(restored->LineText(2), " - Number\tfrom First - thru 40");

    // Two of the three records are made unusable: Name gets a field type that the table does not
    // have for it, and Number is renamed to a field that does not exist.
    for (vsel::LimitRecord& record : records) {
        if (record.fieldName == "Name")
            record.fieldType = vsel::FieldTypeCode(vdb::FieldType::Integer); // the field was an integer
        if (record.fieldName == "Number")
            record.fieldName = "Old Number";
    }
    ASSERT_TRUE(restored->LoadLimits(vsel::WriteLimitsStream(records)));
    // Loading replaces the limits instead of adding to them. Name and Number lose those of the
    // earlier load, and the first unlimited field follows Category directly.
    EXPECT_EQ(restored->LineText(0), " - Category\tAll Values");
    EXPECT_EQ(restored->LineText(1), "Amount");

    // A stream cut short by three bytes is refused as a whole. The limits from before are cleared
    // too, so even Category is no longer on top.
    EXPECT_FALSE(restored->LoadLimits(saved.left(saved.size() - 3)));
    EXPECT_EQ(restored->LineText(0), "Amount");
    // Empty data is not damage: it loads successfully, matching what SaveLimits gives when nothing
    // is limited.
    ASSERT_TRUE(restored->LoadLimits({}));
}

TEST_P(ReportSelectorTest, AnotherTableClearsTheLimitsAndTheSameTableKeepsThem)
{
    auto selector = LinkedSelector();
    DescriptorOf(*selector, "Name").From = QStringLiteral("A");
    // A separate table object for the same file, its name differing only in case. The selector
    // counts it as the same table and keeps both its limits and its first table object.
    moxTable sameFile(*m_db, "limits.db");
    selector->SetDataSet(&sameFile);
    EXPECT_TRUE(DescriptorOf(*selector, "Name").LimitSet());
    EXPECT_EQ(selector->DataSet(), m_table.get());
    // A different table rebuilds the list from that table's three fields, and the first line
    // carries no limit.
    selector->SetDataSet(m_coded.get());
    EXPECT_EQ(selector->LineCount(), 3);
    EXPECT_EQ(selector->LineText(0), "Code List Name");
}

INSTANTIATE_TEST_SUITE_P(Storages, ReportSelectorTest, vtest::Storages(), vtest::CaseName());

} // namespace
