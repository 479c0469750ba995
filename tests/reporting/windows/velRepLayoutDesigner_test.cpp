/*
 * Works the layout designer as a user would, on the stored Orders contract, and compares layouts
 * by their saved text. Design opens the layout editor, puts its own runner in place of the usual
 * one and clicks Design, so the test's work runs on a real designer and the design behind it.
 * Changes live in the design's report until Save writes them into the layout's row, which the
 * tests read back with Stored once the designer is done. Palette, menus, undo, import, the
 * rich-text editor, preview and the question on closing are each checked this way.
 */
#include "tests/reporting/LayoutEditorFixture.h"

#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/designer/ReportDesigner.h"
#include "reporting/windows/mogDesignerMenus.h"
#include "reporting/engine/moxRichTx.h"
#include "platform/report/Device.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepLayoutDesigner.h"
#include "reporting/windows/velRepRichTextEditor.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

using vtest::LayoutEditorTest;

// A layout's unique name is its class and its report name joined by a colon.
const QString DesignedContract = QStringLiteral("Orders:Contract");

// Designs the contract through the real designer window, worked by the test while it is open.
class LayoutDesignerTest : public LayoutEditorTest {
protected:
    // Clicking Design calls the runner before click() returns, so the test's work is finished when
    // this method ends. The worked flag catches a click that never reached the runner; without it
    // the checks inside the work would be skipped and the test would still pass.
    void Design(const std::function<void(vrep::ReportDesigner&, TLayoutDesign&)>& work)
    {
        TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), NumberOf(DesignedContract));
        bool worked = false;
        TmogLayoutEdit::SetDesignerRunner([&](TLayoutDesign& design) {
            vrep::ReportDesigner designer(design.report, LayoutDesignerHooks(design), &design.editor);
            designer.show();
            work(designer, design);
            worked = true;
        });
        editor.btnDesign->click();
        EXPECT_TRUE(worked);
    }

    // Turns a point given in layout units from the band's top left corner into canvas pixels. The
    // left margin is in units and is added before the conversion, while BandTop is already in
    // pixels and is added after it. A unit is a thousandth of a millimetre, so {10000, 1000} lies
    // 10 mm to the right and 1 mm down.
    static QPoint OnCanvas(vrep::ReportDesigner& designer, const vrep::Band& band, QPoint units)
    {
        const int left = designer.DesignedReport().PrinterSetup().marginLeft;
        return {designer.Canvas()->ToPixels(left + units.x()),
                designer.Canvas()->BandTop(band) + designer.Canvas()->ToPixels(units.y())};
    }

    // Gives the name of the first field of the type in table order, or an empty string if there is
    // none, which callers have to check.
    static QString FieldOfType(const vrep::DataPipeline& pipeline, vdb::FieldType type)
    {
        for (int index = 0; index < pipeline.Table().FieldCount(); ++index)
            if (pipeline.Table().Fields(index).DataType() == type)
                return pipeline.Table().Fields(index).FieldName();
        return {};
    }
};

TEST_P(LayoutDesignerTest, EverySystemComponentIsOnItsPageAtItsPlaceWithItsHint)
{
    Design([](vrep::ReportDesigner& designer, TLayoutDesign&) {
        QTabWidget& palette = *designer.Palette();
        QStringList pages;
        for (int tab = 0; tab < palette.count(); ++tab)
            pages << palette.tabText(tab);
        EXPECT_EQ(pages, (QStringList{"Standard Components", "Data Components", "Advanced Components"}));
        // The map keeps pointers to the palette entries beyond the loop that fills it, so
        // ReportFieldPalette() has to hand out entries that last and not a temporary list.
        std::map<QString, std::vector<const PaletteEntry*>> expected;
        for (const PaletteEntry& entry : ReportFieldPalette())
            expected[entry.page].push_back(&entry);
        for (auto& [page, entries] : expected) {
            // A stable sort keeps entries with equal positions in the order of the palette table,
            // which is the order the buttons have to follow at a tie.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const PaletteEntry* a, const PaletteEntry* b) { return a->position < b->position; });
            // For an unknown page indexOf gives -1 and widget(-1) gives null, which the next check
            // reports with the page's name.
            const QWidget* tab = palette.widget(int(pages.indexOf(page)));
            ASSERT_NE(tab, nullptr) << page.toStdString();
            QStringList shown;
            for (const QToolButton* button : tab->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
                if (!button->objectName().startsWith(QStringLiteral("qt_"))) // the page's own extension button
                    shown << button->objectName();
            QStringList system;
            for (const PaletteEntry* entry : entries) {
                system << entry->kind;
                const auto* button = tab->findChild<QToolButton*>(entry->kind);
                ASSERT_NE(button, nullptr) << entry->kind.toStdString();
                EXPECT_EQ(button->toolTip(), entry->hint);
            }
            // Only the start of the page is compared, so further buttons may follow the system's
            // own.
            EXPECT_EQ(shown.mid(0, system.size()), system) << page.toStdString();
        }
        const QWidget* data = palette.widget(int(pages.indexOf(QStringLiteral("Data Components"))));
        QStringList order;
        for (const QToolButton* button : data->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (!button->objectName().startsWith(QStringLiteral("qt_")))
                order << button->objectName();
        // These two entries share a position, so this order rests on the tie rule alone and is
        // checked by name.
        EXPECT_LT(order.indexOf(QStringLiteral("mogCalculator")), order.indexOf(QStringLiteral("mogSalesCostsField")))
            << "the calculator first at their tie";
    });
}

// Driven as a user drives it: a palette click and a click on the band, field drops, keys, a mouse
// drag and the inspector; undoing it all gives the starting text byte for byte, and the saved
// layout loads back equal.
TEST_P(LayoutDesignerTest, EditsByMouseKeysAndInspectorUndoToTheStartAndSaveIntoTheRow)
{
    // Declared outside the work because it is compared with the stored row after the designer has
    // closed.
    QByteArray edited;
    Design([&](vrep::ReportDesigner& designer, TLayoutDesign& design) {
        // The saved text is the measure for the whole test: undoing has to lead back to exactly
        // these bytes.
        const QByteArray start = vrep::SaveLayout(design.report);
        vrep::Band& detail = designer.BandOf(vrep::BandKind::Detail);
        // Shows that fetching the band did not itself change the layout, so the start text still
        // holds before the first edit.
        EXPECT_EQ(vrep::SaveLayout(design.report), start) << "the contract has a detail band";
        designer.SetBandHeight(detail, detail.Height() + 20000); // room to work in

        auto* label = designer.Palette()->findChild<QToolButton*>(QStringLiteral("Label"));
        ASSERT_NE(label, nullptr);
        // The first click picks the component kind in the palette, the second places it where the
        // canvas is clicked.
        QTest::mouseClick(label, Qt::LeftButton);
        QTest::mouseClick(designer.Canvas(), Qt::LeftButton, {}, OnCanvas(designer, detail, {10000, 1000}));
        ASSERT_EQ(designer.Selection().size(), 1u);
        vrep::Component* added = designer.Selection().front();
        EXPECT_EQ(added->Kind(), QStringLiteral("Label"));
        EXPECT_EQ(added->Left(), 10000);
        // The bounds are copied because the keys below move and widen the component itself.
        const QRect placed(added->Left(), added->Top(), added->Width(), added->Height());

        // An arrow key moves by 1000 units, and with Shift it changes the size instead. Two steps
        // right take the left edge from 10000 to 12000, one step down adds 1000 to the top, and
        // Shift with Right adds 1000 to the width.
        QTest::keyClick(designer.Canvas(), Qt::Key_Right);
        QTest::keyClick(designer.Canvas(), Qt::Key_Right);
        QTest::keyClick(designer.Canvas(), Qt::Key_Down);
        QTest::keyClick(designer.Canvas(), Qt::Key_Right, Qt::ShiftModifier);
        added = designer.Selection().front();
        EXPECT_EQ(added->Left(), placed.left() + 2000);
        EXPECT_EQ(added->Top(), placed.top() + 1000);
        EXPECT_EQ(added->Width(), placed.width() + 1000);

        // The inspector takes millimetres while the component holds thousandths, so "40" becomes
        // 40000.
        QLineEdit* width = designer.Property(QStringLiteral("Width"));
        width->setText(QStringLiteral("40"));
        // setText clears the line edit's modified flag, so it is set by hand to make the text look
        // typed, and the signal is sent by hand because no Enter or change of focus takes place.
        width->setModified(true);
        emit width->editingFinished();
        EXPECT_EQ(designer.Selection().front()->Width(), 40000);
        width->setText(QStringLiteral("wide")); // no size: not taken
        width->setModified(true);
        emit width->editingFinished();
        EXPECT_EQ(designer.Selection().front()->Width(), 40000);

        // The grab point lies 1 mm inside the label's corner, so that the press hits the label and
        // not the band behind it.
        const QPoint grab = OnCanvas(designer, detail, {added->Left() + 1000, added->Top() + 1000});
        QTest::mousePress(designer.Canvas(), Qt::LeftButton, {}, grab);
        // The move event is built by hand with the left button among the held buttons, which makes
        // it a drag and not a mere hover.
        QMouseEvent drag(QEvent::MouseMove, grab + QPoint(40, 0), designer.Canvas()->mapToGlobal(grab + QPoint(40, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(designer.Canvas(), &drag);
        QTest::mouseRelease(designer.Canvas(), Qt::LeftButton, {}, grab + QPoint(40, 0));
        ASSERT_EQ(designer.Selection().size(), 1u);
        // The drag moves by whole millimetres: the 40 pixels count as 11000 units, taking the left
        // edge from 12000 to 23000.
        EXPECT_EQ(designer.Selection().front()->Left(), placed.left() + 2000 + 11000) << "40 pixels, to the millimetre";

        const vrep::DataPipeline* main = design.report.FindPipeline(design.report.DataPipelineName());
        ASSERT_NE(main, nullptr);
        // The fields are picked by type, so the test does not depend on what the main pipeline's
        // fields are called.
        const QString flag = FieldOfType(*main, vdb::FieldType::Boolean);
        const QString memo = FieldOfType(*main, vdb::FieldType::Memo);
        const QString text = FieldOfType(*main, vdb::FieldType::String);
        // The field decides which component a drop creates: a boolean, a memo and a string each
        // give their own kind, and the booking type of the rooms gives a coded field.
        const struct {
            QString pipeline;
            QString field;
            const char* kind;
        } drops[] = {{main->Name(), flag, "mogLogicalField"},
                     {main->Name(), memo, "DataMemo"},
                     {main->Name(), text, "DataText"},
                     {QStringLiteral("Rooms"), QStringLiteral("Booking Type"), "mogCodedField"}};
        for (const auto& drop : drops) {
            SCOPED_TRACE(drop.field.toStdString());
            ASSERT_FALSE(drop.field.isEmpty());
            vrep::Component* dropped = designer.DropField(drop.pipeline, drop.field, detail, {60000, 0});
            ASSERT_NE(dropped, nullptr);
            EXPECT_EQ(dropped->Kind(), QString::fromLatin1(drop.kind));
            EXPECT_EQ(dropped->DataField(), drop.field);
        }

        // The label is selected again by name, so that copy, paste and delete start from a known
        // component whatever the drops left selected.
        designer.Select(designer.DesignedReport().FindComponent(added->Name()));
        designer.CopySelection();
        designer.Paste(detail);
        designer.DeleteSelection();
        designer.SetBandHeight(detail, detail.Height() + 5000);

        // Taken before the undo loop, as redoing everything has to arrive at this text again.
        edited = vrep::SaveLayout(design.report);
        int steps = 0;
        while (designer.CanUndo()) {
            designer.Undo();
            ++steps;
        }
        // The steps are the band height, the label, four keys, the width, the drag, four drops,
        // the paste, the deletion and the second height: 1 + 1 + 4 + 1 + 1 + 4 + 1 + 1 + 1 = 15.
        // The refused width "wide", the selection and the copy add none.
        EXPECT_EQ(steps, 15);
        EXPECT_EQ(vrep::SaveLayout(design.report), start);
        while (designer.CanRedo())
            designer.Redo();
        EXPECT_EQ(vrep::SaveLayout(design.report), edited);

        QAction* save = designer.FileMenu()->actions().front();
        EXPECT_EQ(save->text(), QStringLiteral("&Save"));
        save->trigger();
    });
    EXPECT_EQ(Stored(DesignedContract, QStringLiteral("Report Layout")).AsBytes(), edited);
    // Loading the stored bytes and saving them again has to give the same text, so nothing is lost
    // on the way through the row.
    vrep::Report loaded;
    vrep::LoadLayout(Stored(DesignedContract, QStringLiteral("Report Layout")).AsBytes(), loaded);
    EXPECT_EQ(vrep::SaveLayout(loaded), edited);
}

TEST_P(LayoutDesignerTest, AComponentsMenuHoldsItsEditingEntriesAndTheSystemsItems)
{
    Design([](vrep::ReportDesigner& designer, TLayoutDesign& design) {
        vrep::Band& detail = designer.BandOf(vrep::BandKind::Detail);
        vrep::Component* logical = designer.AddComponent(QStringLiteral("mogLogicalField"), detail, {0, 0});
        ASSERT_NE(logical, nullptr);
        const std::unique_ptr<QMenu> menu = designer.ComponentMenu(*logical);
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The expected list is built from the same report and pipelines the designer works on: the
        // four editing entries first, then the system's items for this component, with separators
        // written as a dash.
        DesignerContext context;
        context.report = &design.report;
        context.pipelines = design.report.Pipelines();
        QStringList expected{"Cu&t", "&Copy", "&Delete", "-"};
        for (const DesignerMenuItem& item : DesignerMenuOf(*logical, context))
            expected << (item.kind == DesignerMenuItem::Kind::Separator ? QStringLiteral("-") : item.caption);
        EXPECT_EQ(texts, expected);
        // These two captions are checked literally, since comparing two computed lists would not
        // notice an entry absent from both.
        EXPECT_TRUE(texts.contains(QStringLiteral("Set Display Values")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Data Source")));

        // A running total's "Calculation" opens the designer's calculations dialog.
        vrep::Component* total = designer.AddComponent(QStringLiteral("mogSalesCostsFieldCalc"), detail, {0, 0});
        ASSERT_NE(total, nullptr);
        const std::unique_ptr<QMenu> totalMenu = designer.ComponentMenu(*total);
        // The list is kept in a variable so that begin and end belong to the same list. The
        // actions belong to the menu, which therefore has to live until the last check.
        const auto actions = totalMenu->actions();
        const auto calculation = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
            return action->text() == QStringLiteral("Calculation");
        });
        ASSERT_NE(calculation, actions.end());
        EXPECT_TRUE((*calculation)->isEnabled());
    });
}

TEST_P(LayoutDesignerTest, ImportRefusesDamagedAndNewerFilesAndListsWhatAForeignClassNames)
{
    const QString file = m_dir.filePath(QStringLiteral("layout.layout"));
    // Truncates on opening, so one path serves all the imports in turn and no rest of a longer
    // text stays behind.
    const auto write = [&file](const QByteArray& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    const QByteArray stored = Stored(DesignedContract, QStringLiteral("Report Layout")).AsBytes();
    Design([&](vrep::ReportDesigner& designer, TLayoutDesign& design) {
        vui::ScriptedMessageBoxes boxes;
        const QByteArray start = vrep::SaveLayout(design.report);
        ASSERT_TRUE(design.exportFile(file));
        QFile exported(file);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        // An export is the saved text itself, byte for byte.
        EXPECT_EQ(exported.readAll(), start);

        // Three kinds of refusal: a text without the header, a header with a higher number, and a
        // real layout cut in half and followed by a band name whose quote never closes. The last
        // one starts out readable, so it shows that a failure midway leaves the open design
        // untouched.
        for (const QByteArray& bad :
             {QByteArray("not a layout at all\n"), QByteArray("velmora-report-layout 2\nreport\n"),
              start.left(start.size() / 2) + "\n  band \"nowhere\n"}) {
            write(bad);
            EXPECT_FALSE(design.importFile(file));
            EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("The report layout \""))) << bad.constData();
            EXPECT_EQ(vrep::SaveLayout(design.report), start) << "nothing changed";
        }

        // The foreign layout names two fields that the Orders data cannot resolve: one in the
        // Clients pipeline and one that the Rooms pipeline does not have.
        vrep::Report foreign;
        vrep::Band& detail = foreign.AddBand(vrep::BandKind::Detail);
        detail.SetHeight(5000);
        auto client = vrep::CreateComponent(QStringLiteral("DataText"));
        client->SetName(QStringLiteral("ClientName"));
        client->SetDataPipeline(QStringLiteral("Clients"));
        client->SetDataField(QStringLiteral("Company Name"));
        detail.Add(std::move(client));
        auto room = vrep::CreateComponent(QStringLiteral("DataText"));
        room->SetName(QStringLiteral("RoomCode"));
        room->SetDataPipeline(QStringLiteral("Rooms"));
        room->SetDataField(QStringLiteral("No Such Field"));
        detail.Add(std::move(room));
        write(vrep::SaveLayout(foreign));
        // importFile changes the report without going through the designer. The text from before
        // is therefore kept and handed to Replaced, which makes the import one step that Undo can
        // take back.
        const QByteArray before = vrep::SaveLayout(design.report);
        ASSERT_TRUE(design.importFile(file));
        designer.Replaced(before);
        EXPECT_EQ(design.unknownNames,
                  (QStringList{"ClientName (Clients.Company Name)", "RoomCode (Rooms.No Such Field)"}));
        EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("ClientName (Clients.Company Name)")));
        // A component whose field is unknown is still imported; its name is listed, not dropped.
        EXPECT_NE(design.report.FindComponent(QStringLiteral("ClientName")), nullptr);
        designer.Undo();
        EXPECT_EQ(vrep::SaveLayout(design.report), start);
    });
    EXPECT_EQ(Stored(DesignedContract, QStringLiteral("Report Layout")).AsBytes(), stored)
        << "an import is kept by Save only";
}

// A bold word, a colour and a merge tag typed in the rich-text editor print as the cover letter
// prints them: the tag replaced by its value, the formats kept.
TEST_P(LayoutDesignerTest, TheRichTextEditorsBoldColourAndMergeTagPrintAsTheCoverLetterPrints)
{
    Design([](vrep::ReportDesigner& designer, TLayoutDesign& design) {
        vrep::Band& title = designer.BandOf(vrep::BandKind::Title);
        designer.SetBandHeight(title, 30000);
        // AddComponent gives the general component type, so the cast also checks that the kind
        // created is the rich text class.
        auto* letter = dynamic_cast<moxRichText*>(designer.AddComponent(QStringLiteral("moxRichText"), title, {0, 0}));
        ASSERT_NE(letter, nullptr);
        letter->SetBounds(0, 0, 150000, 20000);
        TRichTextEditor editor(design.report, *letter, &designer);
        QStringList inserts;
        for (const QAction* action : editor.InsertFieldMenu->actions())
            inserts << action->text();
        EXPECT_TRUE(inserts.contains(QStringLiteral("System")));
        EXPECT_TRUE(inserts.contains(design.report.DataPipelineName())) << "the report's pipelines";

        // Bold and colour apply to the text inserted after them, so each is switched on before its
        // word and off again after it. This leaves "valued" bold and "guest" red, and the rest
        // plain.
        editor.edtText->clear();
        editor.edtText->insertPlainText(QStringLiteral("Dear "));
        editor.actBold->trigger();
        editor.edtText->insertPlainText(QStringLiteral("valued"));
        editor.actBold->trigger();
        editor.SetColour(QColor(200, 0, 0));
        editor.edtText->insertPlainText(QStringLiteral(" guest "));
        editor.SetColour(Qt::black);
        QMenu* system = nullptr;
        for (QAction* action : editor.InsertFieldMenu->actions())
            if (action->text() == QStringLiteral("System"))
                system = action->menu();
        ASSERT_NE(system, nullptr);
        // Triggering the entry inserts its merge tag at the cursor, which stands at the end of the
        // text.
        for (QAction* action : system->actions())
            if (action->text() == QStringLiteral("Current Username"))
                action->trigger();
        EXPECT_TRUE(editor.chkMailMerge->isChecked()) << "a tag turns the mail merge on";
        // Only Apply hands the edited text and the mail merge setting to the component, so it has
        // to come before the report is generated.
        editor.Apply();
        EXPECT_TRUE(letter->MailMerge());

        const vrep::Document printed = design.report.Generate();
        QString html;
        // The command is picked by kind and component name, because the contract's other
        // components draw on the same pages.
        for (const vrep::Page& page : printed.pages)
            for (const vrep::DrawCommand& command : page.commands)
                if (command.kind == vrep::DrawCommand::Kind::RichText && command.component == letter->Name())
                    html = command.text;
        ASSERT_FALSE(html.isEmpty());
        QTextDocument document;
        document.setHtml(html);
        // The tag has given way to the name of the logged-in user.
        EXPECT_EQ(document.toPlainText(), QStringLiteral("Dear valued guest ANNA"));
        bool bold = false;
        bool red = false;
        // A fragment is a run of text with one format, so a word formatted differently from its
        // neighbours is found in a fragment of its own.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.text().contains(QStringLiteral("valued")))
                    bold = fragment.charFormat().fontWeight() >= QFont::Bold;
                if (fragment.text().contains(QStringLiteral("guest")))
                    red = fragment.charFormat().foreground().color() == QColor(200, 0, 0);
            }
        }
        EXPECT_TRUE(bold);
        EXPECT_TRUE(red);
    });
}

// The designer's preview is the report window's, on the class's data, one copy whatever the layout
// keeps; closing after a change asks through the system's boxes and Yes saves into the row.
TEST_P(LayoutDesignerTest, PreviewShowsTheClassesDataAndClosingAfterAChangeAsksToSave)
{
    class Recording final : public vrep::Device {
    public:
        explicit Recording(vrep::Document& into) : m_into(into) {}
        vrep::DeviceType Type() const override { return vrep::DeviceType::Screen; }
        void Print(const vrep::Document& document) override { m_into = document; }

    private:
        vrep::Document& m_into;
    };
    vrep::Document shown;
    TmogGeneralReportForm::SetPreviewFactory([&shown](QWidget*) { return std::make_unique<Recording>(shown); });
    // The factory refers to the local document, so it is taken out when the test ends, also after
    // a failed assertion. The guard is declared after the document and therefore runs before it is
    // destroyed.
    const auto restore = qScopeGuard([] { TmogGeneralReportForm::SetPreviewFactory({}); });
    QByteArray edited;
    vui::ScriptedMessageBoxes boxes;
    Design([&](vrep::ReportDesigner& designer, TLayoutDesign& design) {
        // Three copies are set so that the single copy in the preview cannot come from the
        // layout's own number.
        design.report.PrinterSetup().copies = 3;
        QAction* preview = nullptr;
        for (QAction* action : designer.FileMenu()->actions())
            if (action->objectName() == QStringLiteral("PrintPreview"))
                preview = action;
        ASSERT_NE(preview, nullptr);
        preview->trigger();
        EXPECT_FALSE(shown.pages.empty());
        EXPECT_EQ(shown.copies, 1);
        EXPECT_EQ(design.report.PrinterSetup().copies, 3) << "the layout's copies stay";

        vrep::Band& detail = designer.BandOf(vrep::BandKind::Detail);
        // Adds an unsaved change, which is what makes closing ask.
        designer.AddComponent(QStringLiteral("Label"), detail, {0, 0});
        edited = vrep::SaveLayout(design.report);
        // Answers are set before the box appears. Cancel has to keep the designer open with its
        // change, and Yes has to save and close it.
        boxes.Answer(vui::ModalResult::Cancel);
        designer.reject();
        EXPECT_TRUE(designer.isVisible());
        EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vrep::ReportDesigner::CloseQuestion));
        boxes.Answer(vui::ModalResult::Yes);
        designer.reject();
        EXPECT_FALSE(designer.isVisible());
    });
    // One question for each of the two attempts to close; the preview asked nothing.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(Stored(DesignedContract, QStringLiteral("Report Layout")).AsBytes(), edited);
}

INSTANTIATE_TEST_SUITE_P(Storages, LayoutDesignerTest, vtest::Storages(), vtest::CaseName());

} // namespace
