/*
 * Checks that a report layout saved as text comes back the same through memory, a file and a
 * database table, prints the same, and is refused with an error when damaged. FullLayout builds
 * one report that uses many kinds of component and property; the round-trip test compares saved
 * texts byte for byte, while the printing test compares generated documents. The saved text of
 * FullLayout also serves the damage test, both as material to cut and as the state a refused load
 * may leave.
 */
#include "tests/report/ReportFixture.h"

#include "platform/report/DataCalc.h"
#include "platform/report/FormatError.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/RichTextComponent.h"
#include "platform/report/SubReport.h"

#include <QFile>

using namespace vreptest;
using vrep::BandKind;

namespace {

vdb::TableDef LayoutsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("ReportLayouts.DB");
    def.subsystem = QStringLiteral("tests");
    // The layout text goes into the Blob; a layout is looked up by its unique name, not by the
    // number that forms the key.
    def.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer, 0, true},
                  {QStringLiteral("Unique Name"), FieldType::String, 101},
                  {QStringLiteral("Report Layout"), FieldType::Blob}};
    def.primaryKey = {QStringLiteral("Transaction Number")};
    return def;
}

// A report field of the system: registered, it loads from a layout like the built-in kinds.
class TrueFalseText final : public vrep::TextComponent {
public:
    TrueFalseText() : vrep::TextComponent(QStringLiteral("TestLogicalField")) {}
    QString Text(vrep::PrintContext&) override { return m_trueText; }
    void Write(vrep::LayoutNode& node) const override
    {
        // The base writes its own properties first and this class adds one more. Read mirrors
        // this, so a property written here but not read there would be lost on loading.
        TextComponent::Write(node);
        node.Set(QStringLiteral("trueText"), m_trueText);
    }
    void Read(const vrep::LayoutNode& node) override
    {
        TextComponent::Read(node);
        m_trueText = node.Text(QStringLiteral("trueText"), QStringLiteral("yes"));
    }
    QString m_trueText = QStringLiteral("yes");
};

class LayoutFormatTest : public ReportTest {
protected:
    // Every kind of component, a group and a sub-report.
    std::unique_ptr<vrep::Report> FullLayout()
    {
        auto report = NewReport();
        report->PrinterSetup().copies = 2;
        report->PrinterSetup().collation = false;
        // The quotation marks here, and the line break, backslashes and tab in the title below,
        // test the escaping of texts in the layout.
        report->PrinterSetup().printerName = "Office \"Laser\"";
        AddLabel(report->AddBand(BandKind::Title), "title", "Line one\nline \\two\\\ttab");
        vrep::Band& header = report->AddBand(BandKind::Header);
        header.SetHeight(Mm(10));
        auto pages = std::make_unique<vrep::SystemVariable>();
        pages->SetName("pages");
        pages->SetVariable(vrep::SystemVariable::Variable::PageNofM);
        pages->SetAlignment(vrep::Alignment::Right);
        header.Add(std::move(pages));
        auto line = std::make_unique<vrep::LineComponent>();
        line->SetEdge(vrep::LineComponent::Position::Right);
        line->SetColor(0xff336699);
        header.Add(std::move(line));
        auto shape = std::make_unique<vrep::ShapeComponent>();
        shape->SetForm(vrep::ShapeComponent::Shape::RoundRect);
        shape->SetTransparent(false);
        header.Add(std::move(shape));
        auto image = std::make_unique<vrep::ImageComponent>();
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end after 8 of the 11. They are not a whole picture; the layout just has to carry them
        // unchanged.
        image->SetPicture(QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11));
        header.Add(std::move(image));
        vrep::Band& detail = report->AddBand(BandKind::Detail);
        detail.SetHeight(Mm(6));
        vrep::DataText& name = AddField(detail, "name", "Name");
        name.SetShiftWithParent(true);
        name.SetSuppressRepeatedValues(true);
        name.SetBlankWhenZero(true);
        name.SetHideWhenZero(true);
        name.SetFont({"DejaVu Sans", 1150, true, true, true});
        auto memo = std::make_unique<vrep::DataMemo>();
        memo->SetName("notes");
        memo->SetDataPipeline("Clients");
        memo->SetDataField("Notes");
        memo->SetShiftRelativeTo("name");
        memo->SetReprintOnOverflow(true);
        memo->SetBottomOffset(Mm(1));
        memo->SetOverflowOffset(Mm(2));
        detail.Add(std::move(memo));
        auto rich = std::make_unique<vrep::RichTextComponent>();
        rich->SetHtml("<p>Dear <b>client</b> &amp; \"friend\"</p>");
        rich->SetStretch(true);
        detail.Add(std::move(rich));
        auto sub = std::make_unique<vrep::SubReport>();
        sub->SetName("lines");
        sub->SetCurrentRecordOnly(true);
        // The child is a report of its own with its own pipeline name and bands, which makes the
        // layout nest a report inside a component.
        sub->Child().SetDataPipeline("Orders");
        AddField(sub->Child().AddBand(BandKind::Detail), "item", "Item", 0, 0, "Orders");
        detail.Add(std::move(sub));
        auto field = std::make_unique<TrueFalseText>();
        field->m_trueText = "Oui";
        detail.Add(std::move(field));
        vrep::Group& group = report->AddGroup("byCity", "City");
        auto calc = std::make_unique<vrep::DataCalc>();
        calc->SetName("avg");
        calc->SetCalculation(vrep::CalcType::Average);
        calc->SetResetGroup("byCity");
        calc->SetDisplayFormat("%.2m");
        group.Footer().Add(std::move(calc));
        return report;
    }
};

TEST_F(LayoutFormatTest, ALayoutRoundTripsByteForByteThroughTextFilesAndTheDatabase)
{
    // Loading creates components from the kind named in the text, so this kind must be registered
    // before LoadLayout, under the name the constructor passes to its base.
    vrep::RegisterComponentKind("TestLogicalField", [] { return std::make_unique<TrueFalseText>(); });
    const QByteArray text = vrep::SaveLayout(*FullLayout());
    EXPECT_TRUE(text.startsWith("velmora-report-layout 1\nreport\n"));
    // Each level is indented by two spaces: 2 for a band, 4 for its components, 6 for their
    // properties.
    EXPECT_TRUE(text.contains("  band \"detail\"\n"));
    EXPECT_TRUE(text.contains("      trueText = \"Oui\"\n"));
    EXPECT_TRUE(text.contains("      hideWhenZero = true\n"));
    vrep::Report loaded;
    vrep::LoadLayout(text, loaded);
    EXPECT_EQ(vrep::SaveLayout(loaded), text);
    // Equal texts alone would not show a property that saving drops both times, so two values are
    // checked directly.
    EXPECT_EQ(loaded.PrinterSetup().printerName, "Office \"Laser\"");
    EXPECT_EQ(static_cast<vrep::Label*>(loaded.FindComponent("title"))->Caption(), "Line one\nline \\two\\\ttab");

    const QString file = m_dir.filePath("list.layout");
    vrep::SaveLayoutToFile(loaded, file);
    vrep::Report fromFile;
    vrep::LoadLayoutFromFile(file, fromFile);
    EXPECT_EQ(vrep::SaveLayout(fromFile), text);

    m_db->EnsureTables({LayoutsTable()});
    vdb::Table layouts(*m_db, "ReportLayouts.DB");
    layouts.Open();
    AddRow(layouts, {{"Transaction Number", 1}, {"Unique Name", "Clients:Other"}});
    AddRow(layouts, {{"Transaction Number", 2}, {"Unique Name", "Clients:List"}});
    // The different case shows that names are matched regardless of it: the layout lands in row 2,
    // where the load below finds it.
    vrep::SaveLayoutToTable(fromFile, layouts, "clients:list");
    // Moves off the wanted row, so that the load has to find it itself; afterwards the table
    // stands on that row.
    layouts.First();
    vrep::Report fromTable;
    vrep::LoadLayoutFromTable(layouts, "Clients:List", fromTable);
    EXPECT_EQ(layouts.FieldByName("Transaction Number").AsInteger(), 2);
    EXPECT_EQ(vrep::SaveLayout(fromTable), text);
    EXPECT_THROW(vrep::LoadLayoutFromTable(layouts, "Clients:None", fromTable), std::runtime_error);
}

TEST_F(LayoutFormatTest, ALoadedLayoutPrintsLikeTheOneItWasSavedFrom)
{
    auto report = NewReport();
    vrep::Band& detail = report->AddBand(BandKind::Detail);
    detail.SetHeight(Mm(5));
    AddField(detail, "name", "Name");
    AddField(detail, "joined", "Joined", 0, Mm(70)).SetDisplayFormat("d mmm yyyy");
    vrep::Report loaded;
    vrep::LoadLayout(vrep::SaveLayout(*report), loaded);
    // A layout holds the pipeline's name, not its data, so the loaded report needs the pipeline
    // before it can generate.
    loaded.AddPipeline(*m_clientsPipe);
    EXPECT_EQ(loaded.Generate(), report->Generate());
    // Guards against two equally empty documents, which would also compare equal.
    EXPECT_EQ(AllTexts(loaded.Generate()).mid(0, 2), (QStringList{"Client 01", "1 Jan 2024"}));
}

TEST_F(LayoutFormatTest, DamagedLayoutsAreRefusedWithAMessageAndLeaveNoHalfLayout)
{
    const QByteArray good = vrep::SaveLayout(*FullLayout());
    struct Case {
        const char* what;
        QByteArray text;
        const char* message;
    };
    QByteArray deep = "velmora-report-layout 1\nreport\n";
    for (int depth = 1; depth <= 40; ++depth)
        deep += QByteArray(2 * depth, ' ') + "group\n";
    // A null message means that any FormatError will do. The cut case ends after the word Line,
    // inside an open quotation; 99999999999 is beyond a 32-bit integer.
    const Case cases[] = {
        {"another version", "velmora-report-layout 2\nreport\n", "The report layout has an unsupported version (2)."},
        {"not a layout", "{\"report\": 1}", "This is not a report layout."},
        {"empty", "velmora-report-layout 1\n", "The report layout is empty."},
        {"cut in a text", good.left(good.indexOf("Line one") + 4), nullptr},
        {"unknown kind", "velmora-report-layout 1\nreport\n  band \"detail\"\n    Script \"x\"\n",
         "The report layout cannot be read (unknown component \"Script\")."},
        {"wrong type", "velmora-report-layout 1\nreport\n  band \"detail\"\n    height = \"tall\"\n",
         "The report layout cannot be read (\"height\" has the wrong type)."},
        {"odd indent", "velmora-report-layout 1\nreport\n   band \"detail\"\n",
         "The report layout cannot be read (line 3: odd indent)."},
        {"too deep", deep, "The report layout cannot be read (line 34: wrong nesting)."},
        {"bad number", "velmora-report-layout 1\nreport\n  twoPass = 99999999999\n", nullptr},
        {"negative size", "velmora-report-layout 1\nreport\n  band \"detail\"\n    Label \"x\"\n      width = -5\n",
         "The report layout cannot be read (a negative size)."},
        {"no copies", "velmora-report-layout 1\nreport\n  page\n    copies = 0\n",
         "The report layout cannot be read (the number of copies)."},
    };
    for (const Case& c : cases) {
        // The target is a full report, built anew for each case, so leftovers of a refused load
        // would show.
        auto report = FullLayout();
        try {
            vrep::LoadLayout(c.text, *report);
            ADD_FAILURE() << c.what << " was read";
        } catch (const vrep::FormatError& error) {
            if (c.message) {
                EXPECT_EQ(error.Message().toStdString(), c.message) << c.what;
            }
        }
        // A refused load may leave the report either without bands or just as it was; a mixture
        // would save as a different text.
        EXPECT_TRUE(report->Bands().empty() || vrep::SaveLayout(*report) == good) << c.what;
    }
    EXPECT_THROW(vrep::LoadLayout(QByteArray(vrep::MaxLayoutBytes + 1, ' '), *FullLayout()), vrep::FormatError);
}

} // namespace
