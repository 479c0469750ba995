/*
 * Checks the layout editor against the stored layout rows: creating, naming, copying, designing,
 * saving and voiding a layout, and who may do so. OpenEditor opens the editor for a class with a
 * row number, or with -1 for a new layout, and Stored reads a field of a row by its unique name,
 * so a test can compare the editor's dataset with what was really saved. Message boxes are
 * scripted: a test sets the answer before the handler asks and reads the last text afterwards. The
 * later tests bring in rights, a second user holding the row, and the report window that opens the
 * editor.
 */
#include "tests/reporting/LayoutEditorFixture.h"

#include "components/editors/mxNumericEdit.h"
#include "components/textformats/mxFormattedText.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/report/Report.h"
#include "reporting/engine/velRepLayoutRules.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

using vtest::LayoutEditorTest;
using T = moxToolBarButtonTypes;

// Unique names join the class and the report name with a colon and no space, unlike the menu texts
// of Copy From, which read "Orders: Contract".
const QString Contract = QStringLiteral("Orders:Contract");
const QString WorkOrder = QStringLiteral("Orders:Work Order");

// Gives the entries in menu order with a dash for each separator, so that one list comparison
// covers both texts and grouping.
QStringList ItemTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST_P(LayoutEditorTest, ANewLayoutStartsFromTheTemplateRowWithOneCopyAndIsStampedWhenSaved)
{
    const QByteArray empty = Stored(QStringLiteral("ZZSYSTEM:<EMPTY>"), QStringLiteral("Report Layout")).AsBytes();
    // An empty template would make the later comparisons with it prove nothing.
    ASSERT_FALSE(empty.isEmpty());
    // The number -1 asks for a new layout, so the dataset stands in insert state and no row exists
    // until Save.
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), -1);
    EXPECT_EQ(editor.lLayouts->State(), vdb::DataSetState::Insert);
    EXPECT_EQ(editor.edtCopies->text(), QStringLiteral("1"));
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).AsBytes(), empty);
    EXPECT_FALSE(editor.btnDesign->isEnabled()) << "an empty name is an error";
    EXPECT_GT(editor.ToolBar->ErrorCount(), 0);

    Type(*editor.edtReportName, QStringLiteral("Banquet Contract"));
    EXPECT_EQ(editor.ToolBar->ErrorCount(), 0);
    EXPECT_TRUE(editor.btnDesign->isEnabled());
    EXPECT_TRUE(editor.btnCopyFrom->isEnabled());
    ASSERT_TRUE(editor.Save());
    const QString saved = QStringLiteral("Orders:Banquet Contract");
    // The editor reports the number of the saved row to its caller, which is how the caller can
    // find the new layout.
    EXPECT_EQ(m_info.Result, NumberOf(saved));
    EXPECT_GT(m_info.Result, 0);
    EXPECT_EQ(Stored(saved, QStringLiteral("Report Class")).AsString(), QStringLiteral("Orders"));
    EXPECT_EQ(Stored(saved, QStringLiteral("Copies")).AsInteger(), 1);
    EXPECT_FALSE(Stored(saved, QStringLiteral("Read Only")).AsBoolean());
    EXPECT_EQ(Stored(saved, QStringLiteral("Created By")).AsString(), QStringLiteral("ANNA"));
    EXPECT_TRUE(Stored(saved, QStringLiteral("Default Index")).IsNull()) << "the primary index";
    EXPECT_EQ(Stored(saved, QStringLiteral("Report Layout")).AsBytes(), empty);
}

TEST_P(LayoutEditorTest, SpellCheckIsOfferedOnlyInTheDescriptionAndTheCopyNames)
{
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), NumberOf(Contract));
    // The editor has to be the active window, because setFocus takes effect only there and the
    // offered buttons follow the focused field.
    ASSERT_TRUE(vtest::ShowActive(editor));
    // Pairs each field with whether it offers spell checking: the two text memos do, the name and
    // the number of copies do not.
    const std::pair<QWidget*, bool> fields[] = {
        {editor.edtReportName, false},
        {editor.memReportDescription, true},
        {editor.edtCopies, false},
        {editor.memCopyNames, true},
    };
    for (const auto& [field, offered] : fields) {
        field->setFocus();
        EXPECT_EQ(editor.ToolBar->EnabledButtons().Contains(T::tbbSpell), offered) << field->objectName().toStdString();
    }
}

TEST_P(LayoutEditorTest, WithoutATemplateRowANewLayoutStartsEmptyWithOneCopy)
{
    // Called for its effect and not its value: it leaves the module's table on the template row,
    // which the next line deletes.
    Stored(QStringLiteral("ZZSYSTEM:<EMPTY>"), QStringLiteral("Report Layout"));
    m_module->ReportLayouts.Delete();
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), -1);
    EXPECT_TRUE(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).IsNull());
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Copies")).AsInteger(), 1);
    Type(*editor.edtReportName, QStringLiteral("Plain"));
    // The start value -1 tells a runner that was never called from a design without components,
    // which gives 0.
    int components = -1;
    TmogLayoutEdit::SetDesignerRunner([&](TLayoutDesign& design) {
        components = 0;
        for (const auto& band : design.report.Bands())
            components += int(band->Components().size());
    });
    editor.btnDesign->click();
    EXPECT_EQ(components, 0);
    EXPECT_GT(NumberOf(QStringLiteral("Orders:Plain")), 0) << "designing saves the new row first";
}

TEST_P(LayoutEditorTest, ANameIsInErrorWhenEmptyOrHeldByAnotherLayoutOfTheClassInAnyLetterCase)
{
    // The names are tried against the Orders class. "contract" and "WORK ORDER " clash with
    // existing layouts despite the letter case and the trailing space. A layout may keep its own
    // name, so "Contract" is no error when that row itself is open, while "work order" is.
    const struct {
        int id;
        const char* typed;
        bool error;
    } cases[] = {
        {-1, "", true},
        {-1, "contract", true},
        {-1, "WORK ORDER ", true},
        {-1, "Quote", false},
        {-1, "Menu", false},
        {NumberOf(Contract), "Contract", false},
        {NumberOf(Contract), "work order", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), c.id);
        // The field is cleared first because an existing layout opens with its name filled in and
        // the typed text would be mixed with it.
        editor.edtReportName->clear();
        Type(*editor.edtReportName, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor.edtReportName->MsgState() == moxMessageStates::msError, c.error);
        EXPECT_EQ(editor.btnDesign->isEnabled(), !c.error);
        EXPECT_EQ(editor.btnCopyFrom->isEnabled(), !c.error);
        // An error in the name blocks Design, Copy From and Save together.
        EXPECT_EQ(editor.ToolBar->ButtonAction(T::tbbSave)->isEnabled(), !c.error);
        if (!c.error) {
            EXPECT_TRUE(editor.Save());
        }
        // Drops the insert or edit that a case with an error leaves pending, so that it does not
        // carry over into the next one.
        editor.lLayouts->Cancel();
    }
}

TEST_P(LayoutEditorTest, CopyFromOffersBlankAndTheClassesOwnLayoutsAndAsksBeforeReplacingADesign)
{
    // A layout of the Blank class, so that the menu has an entry in its middle group.
    AddLayout(QStringLiteral("Blank"), QStringLiteral("Menu Card"));
    // Copies and copy names unlike a new layout's, so the test can see that Copy From brings them
    // along with the design.
    SetStored(QStringLiteral("Orders:Work Order"), QStringLiteral("Copies"), 3);
    SetStored(QStringLiteral("Orders:Work Order"), QStringLiteral("Copy Names"), QStringLiteral("Kitchen\nOffice"));
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), -1);
    Type(*editor.edtReportName, QStringLiteral("Banquet"));
    editor.CopyFromClick();
    ASSERT_NE(editor.CopyFromMenu(), nullptr);
    // The order is the blank report, the layouts of the Blank class, then those of the editor's
    // own class. The layout being created is not yet saved and so is not listed.
    EXPECT_EQ(ItemTexts(*editor.CopyFromMenu()),
              (QStringList{"Blank Report", "-", "Blank: Menu Card", "-", "Orders: Contract", "Orders: Work Order"}));
    editor.CopyFromMenu()->hide();

    vui::ScriptedMessageBoxes boxes;
    editor.CopyFrom(QStringLiteral("Orders: Work Order")); // the template's design is empty: no question
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).AsBytes(),
              Stored(WorkOrder, QStringLiteral("Report Layout")).AsBytes());
    EXPECT_EQ(editor.edtCopies->text(), QStringLiteral("3"));
    EXPECT_EQ(editor.memCopyNames->toPlainText(), QStringLiteral("Kitchen\nOffice"));

    // The design now comes from the work order and is no longer empty, so replacing it asks first.
    // No has to leave it as it was.
    boxes.Answer(vui::ModalResult::No);
    editor.CopyFrom(QStringLiteral("Orders: Contract"));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).AsBytes(),
              Stored(WorkOrder, QStringLiteral("Report Layout")).AsBytes());
    boxes.Answer(vui::ModalResult::Yes);
    editor.CopyFrom(QStringLiteral("Orders: Contract"));
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).AsBytes(),
              Stored(Contract, QStringLiteral("Report Layout")).AsBytes());

    // Blank Report replaces a design too and needs its own Yes; the design then equals the
    // template row's.
    boxes.Answer(vui::ModalResult::Yes);
    editor.CopyFrom(QStringLiteral("Blank Report"));
    EXPECT_EQ(editor.lLayouts->FieldByName(QStringLiteral("Report Layout")).AsBytes(),
              Stored(QStringLiteral("ZZSYSTEM:<EMPTY>"), QStringLiteral("Report Layout")).AsBytes());
    ASSERT_TRUE(editor.Save());
}

TEST_P(LayoutEditorTest, AReadOnlyLayoutIsShownAndDesignedButNeverSavedOrRemoved)
{
    SetStored(Contract, QStringLiteral("Read Only"), true);
    const QByteArray before = Stored(Contract, QStringLiteral("Report Layout")).AsBytes();
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), NumberOf(Contract));
    vui::ScriptedMessageBoxes boxes;
    bool designed = false;
    TmogLayoutEdit::SetDesignerRunner([&](TLayoutDesign& design) {
        designed = true;
        // Changes the design in memory, so that a save let through by mistake would show in the
        // stored bytes.
        design.report.FindBand(vrep::BandKind::Detail)->SetHeight(1234);
        EXPECT_FALSE(design.save());
        EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vlayouts::ReadOnlyText));
    });
    editor.btnDesign->click();
    EXPECT_TRUE(designed);
    // The dataset is edited directly, as the refusal has to come from Save itself and not from a
    // disabled field.
    editor.lLayouts->Edit();
    editor.lLayouts->FieldByName(QStringLiteral("Report Description")).SetAsString(QStringLiteral("changed"));
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vlayouts::ReadOnlyText));
    editor.lLayouts->Cancel();
    editor.VoidClick(); // refused before it asks
    // One refusal each from the designer's save, the editor's Save and Void makes 3. A fourth box
    // would mean that Void had asked its question before refusing.
    EXPECT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vlayouts::ReadOnlyText));
    EXPECT_EQ(Stored(Contract, QStringLiteral("Report Layout")).AsBytes(), before);
    EXPECT_NE(Stored(Contract, QStringLiteral("Report Description")).AsString(), QStringLiteral("changed"));
}

// Every handler called directly: below its level in the class's own area nothing changes (a level
// in the other area does not count), at its level it changes.
TEST_P(LayoutEditorTest, EveryHandlerIsRefusedBelowItsLevelInTheAreaOfItsClass)
{
    const QString exported = m_dir.filePath(QStringLiteral("exported.layout"));
    // One handler under test: level is the lowest that may use it, act calls it, and changed looks
    // in the stored rows for its effect. The same changed therefore serves the refused run, where
    // it must be false, and the permitted one.
    struct Case {
        const char* name;
        int level;
        // permitted: the questions the handler asks get their Yes.
        std::function<void(TmogLayoutEdit&, vui::ScriptedMessageBoxes&, bool permitted)> act;
        std::function<bool(const QString& unique)> changed;
    };
    // Sets the work to be done in the designer and then calls the handler directly, so that a
    // disabled button cannot hide a missing check.
    const auto designWith = [](TmogLayoutEdit& editor, const std::function<void(TLayoutDesign&)>& work) {
        TmogLayoutEdit::SetDesignerRunner(work);
        editor.DesignClick();
    };
    // The order matters: Copy From leaves both layouts with the template's design, so the cases
    // after it do not start from the original one, and Void comes last because it removes the row.
    const Case cases[] = {
        {"Save", 2,
         [](TmogLayoutEdit& editor, vui::ScriptedMessageBoxes&, bool) {
             editor.lLayouts->Edit();
             editor.lLayouts->FieldByName(QStringLiteral("Report Description")).SetAsString(QStringLiteral("new"));
             editor.Save();
             // A refused save leaves the edit pending, so it is dropped here.
             editor.lLayouts->Cancel();
         },
         [this](const QString& unique) {
             return Stored(unique, QStringLiteral("Report Description")).AsString() == QStringLiteral("new");
         }},
        {"Copy From", 2,
         [](TmogLayoutEdit& editor, vui::ScriptedMessageBoxes& boxes, bool permitted) {
             // Yes is given only when the question is expected; a refused handler has to stop
             // before asking, so no answer is waiting for it.
             if (permitted)
                 boxes.Answer(vui::ModalResult::Yes);
             editor.CopyFrom(QStringLiteral("Blank Report"));
             editor.Save();
             editor.lLayouts->Cancel();
         },
         [this](const QString& unique) {
             return Stored(unique, QStringLiteral("Report Layout")).AsBytes() ==
                    Stored(QStringLiteral("ZZSYSTEM:<EMPTY>"), QStringLiteral("Report Layout")).AsBytes();
         }},
        {"designer Save", 2,
         [designWith](TmogLayoutEdit& editor, vui::ScriptedMessageBoxes&, bool) {
             // The template's design may have no detail band after Copy From, so one is added if
             // it is absent. The unusual height 4321 is what changed looks for afterwards.
             designWith(editor, [](TLayoutDesign& design) {
                 vrep::Band* detail = design.report.FindBand(vrep::BandKind::Detail);
                 (detail ? *detail : design.report.AddBand(vrep::BandKind::Detail)).SetHeight(4321);
                 design.save();
             });
         },
         [this](const QString& unique) {
             vrep::Report report;
             vrep::LoadLayout(Stored(unique, QStringLiteral("Report Layout")).AsBytes(), report);
             const vrep::Band* detail = report.FindBand(vrep::BandKind::Detail);
             return detail && detail->Height() == 4321;
         }},
        {"Import", 2,
         [designWith, exported](TmogLayoutEdit& editor, vui::ScriptedMessageBoxes&, bool) {
             designWith(editor, [exported](TLayoutDesign& design) {
                 // Importing changes just the open design; the row changes only through the save
                 // that follows.
                 if (design.importFile(exported))
                     design.save();
             });
         },
         [this](const QString& unique) {
             vrep::Report report;
             vrep::LoadLayout(Stored(unique, QStringLiteral("Report Layout")).AsBytes(), report);
             return report.FindBand(vrep::BandKind::Title) != nullptr;
         }},
        {"Void", 3,
         [](TmogLayoutEdit& editor, vui::ScriptedMessageBoxes& boxes, bool permitted) {
             if (permitted)
                 boxes.Answer(vui::ModalResult::Yes);
             editor.VoidClick();
         },
         [this](const QString& unique) {
             // The editor deletes through its own dataset, so the module's table is refreshed
             // before the row is looked for.
             m_module->ReportLayouts.Refresh();
             return !m_module->ReportLayouts.Locate(QStringLiteral("Unique Name"), unique);
         }},
    };
    // Letterheads are governed by their own area and the Orders class by the one for blank
    // reports. The other area is named too, so that it can be given rights that must not count.
    const struct {
        const char* reportClass;
        const char* name;
        const char* area;
        const char* otherArea;
    } classes[] = {{"Orders", "Contract", "Blank Reports", "Report Letterheads"},
                   {"Letterheads", "Standard Letterhead", "Report Letterheads", "Blank Reports"}};
    for (const auto& cls : classes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cls.reportClass) + " " + c.name);
            const QString reportClass = QString::fromLatin1(cls.reportClass);
            const QString unique = reportClass + QLatin1Char(':') + QString::fromLatin1(cls.name);
            {
                // A layout with a title band to import.
                vrep::Report titled;
                // The title band marks the imported file: finding one in the stored layout means
                // that the import was saved.
                titled.AddBand(vrep::BandKind::Title).SetHeight(5000);
                vrep::SaveLayoutToFile(titled, exported);
            }
            // Each handler runs one level too low and then at its level, for example 1 and 2 for
            // Save, 2 and 3 for Void. The refused run comes first, so the effect cannot be left
            // over from the permitted one.
            for (const int level : {c.level - 1, c.level}) {
                SCOPED_TRACE(level);
                // The other area gets level 3, enough for each handler here. A check against the
                // wrong area would let the refused run through and fail the test.
                LogInWith({{cls.area, level}, {cls.otherArea, 3}});
                vui::ScriptedMessageBoxes boxes;
                TmogLayoutEdit& editor = OpenEditor(reportClass, NumberOf(unique));
                c.act(editor, boxes, level >= c.level);
                EXPECT_EQ(c.changed(unique), level >= c.level);
                if (level < c.level) {
                    EXPECT_TRUE(boxes.LastText().startsWith(QStringLiteral("You may not")))
                        << boxes.LastText().toStdString();
                }
                // Closes the editor before the next login opens a new one, which also gives up its
                // hold on the row.
                m_editor.reset();
            }
            // What the case removed comes back for the next one.
            m_module->ReportLayouts.Refresh();
            // After a permitted Void the row is added again with an empty layout, so the next
            // class and case find their data.
            if (!m_module->ReportLayouts.Locate(QStringLiteral("Unique Name"), unique))
                AddLayout(reportClass, QString::fromLatin1(cls.name), {}, vrep::SaveLayout(vrep::Report()));
        }
    }
}

// The second user's edit and design of a layout the editor holds are refused with its name, and
// the editor's own are refused while another holds the row.
TEST_P(LayoutEditorTest, TheEditorHoldsTheRowsLockFromItsFirstChangeUntilItCloses)
{
    // A second connection to the same storage under another user name, so that the two tables
    // compete for the row as two users would.
    vdb::Database other(m_module->db().Location(), QStringLiteral("Velmora"), QStringLiteral("other"));
    other.SetUserName(QStringLiteral("BEN"));
    moxTable theirs(other, QStringLiteral("ReportLayouts.DB"));
    theirs.Open();
    ASSERT_TRUE(theirs.Locate(QStringLiteral("Unique Name"), Contract));

    const int number = NumberOf(Contract);
    TmogLayoutEdit& editor = OpenEditor(QStringLiteral("Orders"), number);
    theirs.Edit(); // nobody holds it yet
    theirs.Cancel();
    Type(*editor.edtReportName, QStringLiteral("Contract For Weddings"));
    // Typing alone stays in the field. Committing it writes to the dataset, which goes into edit
    // and takes the lock.
    editor.ToolBar->CommitActiveEditor();
    EXPECT_TRUE(editor.lLayouts->Editing());
    // Caught by hand because the message is checked as well: it has to name the user who holds the
    // row.
    try {
        theirs.Edit();
        ADD_FAILURE() << "the second user's edit went through";
    } catch (const vdb::RecordLocked& locked) {
        EXPECT_EQ(QString::fromUtf8(locked.what()),
                  QStringLiteral("Record locked by ") + m_module->db().UserName() + QLatin1Char('.'));
    }
    ASSERT_TRUE(editor.Save());
    EXPECT_THROW(theirs.Edit(), vdb::RecordLocked) << "held after the save";
    // Closing the editor releases the row. The other table then reads the saved changes again
    // before it edits.
    m_editor.reset();
    theirs.Refresh();
    theirs.Edit();
    theirs.Cancel();

    // Holds the row without editing it. The editor can still be opened, and the refusals come only
    // when it tries to design or to copy.
    theirs.HoldRecord();
    TmogLayoutEdit& second = OpenEditor(QStringLiteral("Orders"), number);
    vui::ScriptedMessageBoxes boxes;
    bool designed = false;
    TmogLayoutEdit::SetDesignerRunner([&](TLayoutDesign&) { designed = true; });
    second.DesignClick();
    EXPECT_FALSE(designed);
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Record locked by BEN."));
    // The answer is Yes, so the copy can fail only because of the lock and not because replacing
    // the design was declined.
    boxes.Answer(vui::ModalResult::Yes);
    second.CopyFrom(QStringLiteral("Blank Report"));
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Record locked by BEN."));
    EXPECT_FALSE(second.lLayouts->Editing());
    m_editor.reset();
    // Gives up the hold taken above.
    theirs.Cancel();
}

// The report window's New and Modify open the editor and show what it gave back: the saved
// layout selected, nothing changed after Cancel, the layout gone after Void.
TEST_P(LayoutEditorTest, TheReportWindowSeesTheThreeResultsOfTheEditor)
{
    mogGeneralPParameters parameters;
    parameters.ReportClass = QStringLiteral("Orders");
    TGeneralReportLaunch launch(parameters);
    // The window gets a pointer to this structure, so it is declared before the window and
    // outlives it.
    TFormLaunchInfo info;
    info.Data = static_cast<TReportParameters*>(&launch);
    TmogGeneralReportForm window;
    window.SetTagPointer(&info);
    window.show();
    ASSERT_EQ(window.cbxSelectReport->count(), 2);

    // The click that opens the editor does not return until the editor closes. The work is
    // therefore queued first and runs from the editor's own event loop, where the editor is the
    // active modal window. This has to be called before the click.
    const auto inEditor = [](const std::function<void(TmogLayoutEdit&)>& work) {
        QTimer::singleShot(0, [work] {
            auto* editor = qobject_cast<TmogLayoutEdit*>(QApplication::activeModalWidget());
            if (!editor) {
                ADD_FAILURE() << "no layout editor";
                return;
            }
            work(*editor);
        });
    };
    inEditor([](TmogLayoutEdit& editor) {
        EXPECT_EQ(editor.ReportClass(), QStringLiteral("Orders"));
        Type(*editor.edtReportName, QStringLiteral("Banquet Sheet"));
        editor.Save();
        // Ends the modal editor, which lets the click in the test return.
        editor.close();
    });
    window.btnNew->click();
    EXPECT_EQ(window.cbxSelectReport->currentText(), QStringLiteral("Banquet Sheet"));
    // Two layouts at the start and the new one make 3.
    EXPECT_EQ(window.cbxSelectReport->count(), 3);

    window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText(QStringLiteral("Contract")));
    inEditor([](TmogLayoutEdit& editor) {
        EXPECT_EQ(editor.edtReportName->text(), QStringLiteral("Contract"));
        // Cancel leaves the row unchanged, so the window has to stay on the same layout.
        editor.Cancel();
        editor.close();
    });
    window.btnModify->click();
    EXPECT_EQ(window.cbxSelectReport->currentText(), QStringLiteral("Contract"));

    window.cbxSelectReport->setCurrentIndex(window.cbxSelectReport->findText(QStringLiteral("Banquet Sheet")));
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(vui::ModalResult::Yes);
    // Void ends the editor itself once the question is answered with Yes, so no close follows
    // here.
    inEditor([](TmogLayoutEdit& editor) { editor.VoidClick(); });
    window.btnModify->click();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Delete this report layout?"));
    // The voided layout is gone from the list, and the count is back from 3 to 2.
    EXPECT_EQ(window.cbxSelectReport->findText(QStringLiteral("Banquet Sheet")), -1);
    EXPECT_EQ(window.cbxSelectReport->count(), 2);
    window.close();
}

// The tests use the shared LayoutEditorTest fixture directly, so they are run here for each
// storage under that name.
INSTANTIATE_TEST_SUITE_P(Storages, LayoutEditorTest, vtest::Storages(), vtest::CaseName());

} // namespace
