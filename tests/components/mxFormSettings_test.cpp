/*
 * Checks that a form's placement and chosen component properties are stored for each user when the
 * form hides or closes, and restored at its first showing. The fixture keeps one settings table
 * open and passes it to the forms it builds; a helper saves an arranged form, another opens a
 * fresh one and reports its state, and others read or plant the stored bytes directly. A form is
 * built first and shown later, so a test can still change its settings component before the
 * restore runs. The last tests work on the byte stream alone and need neither form nor table.
 */
#include "components/data/mxTable.h"
#include "components/forms/mxFormSettings.h"
#include "components/forms/mxFormSettingsStream.h"
#include "components/forms/mxTypSup.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxBaseTableCell.h"
#include "components/tables/velFieldGroups.h"
#include "platform/ui/Form.h"
#include "tests/support/EventLoop.h"
#include "tests/components/mxTableTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using mxtabletest::TableTest;
using vdb::FieldType;

const QString SettingsFile = QStringLiteral("UserDisplaySettings.db");
const QString JournalFile = QStringLiteral("Journal.DB");
// The bounds a form must keep when nothing is restored; the arranged bounds used by the tests
// differ in all four numbers.
const QRect Designed(40, 30, 420, 300);

vdb::TableDef SettingsTable()
{
    vdb::TableDef def;
    def.fileName = SettingsFile;
    def.subsystem = QStringLiteral("tests");
    // The audit fields are joined on because a save is expected to stamp them; a test reads
    // Created By.
    def.fields = velFields::Join({{{QStringLiteral("Username"), FieldType::String, 31},
                                   {QStringLiteral("Setting Name"), FieldType::String, 64},
                                   {QStringLiteral("Setting Value"), FieldType::Blob}},
                                  velFields::AuditFields()});
    // One row for each pair of user and form name, so a later save has to rewrite that row instead
    // of adding another.
    def.primaryKey = {QStringLiteral("Username"), QStringLiteral("Setting Name")};
    return def;
}

vdb::TableDef JournalTable()
{
    vdb::TableDef def;
    def.fileName = JournalFile;
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Name"), FieldType::String, 20}, {QStringLiteral("Amount"), FieldType::Integer}};
    // Two indexes, so that the one the user picks can differ from the one the form is built with.
    def.indexes = {{QStringLiteral("by Name"), {QStringLiteral("Name")}, false, false, false},
                   {QStringLiteral("by Amount"), {QStringLiteral("Amount")}, false, false, false}};
    return def;
}

// A list form as the program builds them: a grid over a table, a check box, an entry keeping a
// value in its Tag, and the settings component naming them.
class TNoteListForm : public vui::Form {
public:
    // Settings are named as component.property, so each component named in them gets its object
    // name here. settingsTable may be null; the form then neither restores nor stores anything.
    TNoteListForm(vdb::Database& db, moxTable* settingsTable, const QString& name)
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("Notes"));
        setGeometry(Designed);

        Journal = new moxTable(db, JournalFile, this);
        Journal->setObjectName(QStringLiteral("Journal"));
        Journal->SetIndexName(QStringLiteral("by Name"));
        Journal->Open();

        NoteList = new moxBaseGrid(this);
        NoteList->setObjectName(QStringLiteral("NoteList"));
        auto* headings = new moxColumnHeadings(this);
        auto* selector = new moxSelectionColumnCell(this);
        selector->setObjectName(QStringLiteral("mgcSelector"));
        auto* nameCell = new moxBaseTableCell(this);
        nameCell->setObjectName(QStringLiteral("mgcName"));
        auto* amountCell = new moxBaseTableCell(this);
        amountCell->setObjectName(QStringLiteral("mgcAmount"));
        // The column count comes first, so that columns 0 to 2 exist before cells and widths are
        // given to them.
        NoteList->SetColCount(3);
        NoteList->SetLockedRowsCell(headings);
        NoteList->SetColDefaultCell(0, selector);
        NoteList->SetColDefaultCell(1, nameCell);
        NoteList->SetColDefaultCell(2, amountCell);
        NoteList->SetColWidth(1, 160);
        NoteList->SetColWidth(2, 90);
        nameCell->SetDataTable(Journal);
        nameCell->SetDataField(QStringLiteral("Name"));
        amountCell->SetDataTable(Journal);
        amountCell->SetDataField(QStringLiteral("Amount"));
        NoteList->SetDataTable(Journal);

        chkShowAll = new QCheckBox(QStringLiteral("Show all"), this);
        chkShowAll->setObjectName(QStringLiteral("chkShowAll"));
        period1 = new QLineEdit(this);
        period1->setObjectName(QStringLiteral("period1"));
        // Tag is not a property QLineEdit declares, so this creates a dynamic one. It starts as
        // the number 0 and the tests later expect 30 back.
        period1->setProperty("Tag", 0);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(NoteList);
        layout->addWidget(chkShowAll);
        layout->addWidget(period1);

        FormSettings = new moxFormSettings(this);
        FormSettings->SetSettings({QStringLiteral("NoteList.ColumnFormatInfo"), QStringLiteral("Journal.IndexName"),
                                   QStringLiteral("chkShowAll.Checked"), QStringLiteral("period1.Tag")});
        FormSettings->SetDataSet(settingsTable);
    }

    // What the settings keep, in one comparable text.
    QString Kept() const
    {
        // The form's bounds are not part of this text; tests compare them separately. The column
        // text gives each cell's name, width and hidden flag, so a shown name column of width 210
        // reads "mgcName,210,0".
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(NoteList->ColumnFormatInfo(), Journal->IndexName())
            .arg(chkShowAll->isChecked())
            .arg(period1->property("Tag").toInt())
            .arg(isMaximized());
    }

    // What the user changes before closing.
    void Rearrange(int nameWidth)
    {
        // Everything changed here differs from the design, so a restored value cannot be mistaken
        // for a default. The caller's nameWidth should therefore not be the designed 160.
        setGeometry(120, 90, 500, 340);
        NoteList->SetColWidth(1, nameWidth);
        NoteList->SetColHidden(2, true);
        Journal->SetIndexName(QStringLiteral("by Amount"));
        chkShowAll->setChecked(true);
        period1->setProperty("Tag", 30);
    }

    // The form is the parent of all of these and deletes them; the pointers must not be used after
    // it is gone.
    moxTable* Journal = nullptr;
    moxBaseGrid* NoteList = nullptr;
    QCheckBox* chkShowAll = nullptr;
    QLineEdit* period1 = nullptr;
    moxFormSettings* FormSettings = nullptr;
};

class FormSettingsTest : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // Opened once for the whole test. The forms get it as a plain pointer, so several forms in
        // one test share its state and its hooks.
        m_settings = OpenTable(SettingsFile);
        for (const auto& [name, amount] : {std::pair{"Carrots", 3}, {"Apples", 9}, {"Beans", 1}})
            AddRow(JournalFile,
                   {{QStringLiteral("Name"), QString::fromUtf8(name)}, {QStringLiteral("Amount"), amount}});
    }

    std::vector<vdb::TableDef> Fixtures() const override { return {SettingsTable(), JournalTable()}; }

    // Returns the form unshown. The restore happens on showing, so what a test changes before Show
    // still counts for it.
    std::unique_ptr<TNoteListForm> MakeForm(const QString& name = QStringLiteral("NoteListForm"))
    {
        return std::make_unique<TNoteListForm>(Db(), m_settings.get(), name);
    }

    // ASSERT_TRUE leaves only this function: after a failure the caller runs on, with the failure
    // recorded.
    static void Show(QWidget& form) { ASSERT_TRUE(vtest::ShowExposed(form)); }

    // Opens a form, lets the user arrange it and closes it; the designed form's kept text before.
    QString SaveArranged(const QString& user, int nameWidth, const QString& name = QStringLiteral("NoteListForm"))
    {
        // The user name is half of the row's key and has to be set before the form is shown, or
        // another user's row would be restored.
        SetCurrentUserName(user);
        auto form = MakeForm(name);
        Show(*form);
        form->Rearrange(nameWidth);
        // Taken before the close, so it is what the user saw and not what the form looks like
        // after the save.
        const QString kept = form->Kept();
        form->close();
        return kept;
    }

    // The kept text and geometry of a fresh form of that name as the user opens it.
    std::pair<QString, QRect> Reopen(const QString& user, const QString& name = QStringLiteral("NoteListForm"))
    {
        SetCurrentUserName(user);
        auto form = MakeForm(name);
        Show(*form);
        // Text and bounds are copied into the pair before the form is destroyed on return.
        return {form->Kept(), form->geometry()};
    }

    QByteArray StoredStream(const QString& user, const QString& name = QStringLiteral("NoteListForm"))
    {
        // Reads through a table of its own, so the cursor and state of m_settings are left alone.
        vdb::Table rows(Db(), SettingsFile);
        rows.Open();
        // An empty array means that there is no row for this user and form.
        if (!rows.Locate(QStringLiteral("Username;Setting Name"), {user, name}))
            return {};
        return rows.FieldByName(QStringLiteral("Setting Value")).AsBytes();
    }

    void StoreStream(const QString& user, const QByteArray& stream,
                     const QString& name = QStringLiteral("NoteListForm"))
    {
        // The row is added with its key only; the bytes go in by a second edit, so they reach the
        // table exactly as given and not by way of the component.
        AddRow(SettingsFile, {{QStringLiteral("Username"), user}, {QStringLiteral("Setting Name"), name}});
        vdb::Table rows(Db(), SettingsFile);
        rows.Open();
        ASSERT_TRUE(rows.Locate(QStringLiteral("Username;Setting Name"), {user, name}));
        rows.Edit();
        rows.FieldByName(QStringLiteral("Setting Value")).SetAsBytes(stream);
        rows.Post();
    }

    // The form as designed and first shown, in kept text.
    QString DesignedKept()
    {
        // The null settings table keeps rows stored by the running test out of it, so this may be
        // called at any point of a test.
        auto form = std::make_unique<TNoteListForm>(Db(), nullptr, QStringLiteral("Designed"));
        Show(*form);
        return form->Kept();
    }

    // Declared in the fixture, so it outlives the forms, which are locals of the tests and hold
    // only its address.
    std::unique_ptr<moxTable> m_settings;
};

TEST_F(FormSettingsTest, AFirstShowingKeepsTheDesignAndClosingStoresTheUsersRow)
{
    const QString designed = DesignedKept();
    auto form = MakeForm();
    Show(*form);
    EXPECT_EQ(form->Kept(), designed);
    EXPECT_EQ(form->geometry(), Designed);
    // Showing alone writes nothing; the row comes with the close.
    EXPECT_EQ(CountRows(SettingsFile), 0);

    form->close();
    ASSERT_EQ(CountRows(SettingsFile), 1);
    const QByteArray stream = StoredStream(QStringLiteral("tester"));
    // The stream opens with the length of its magic text, 4 with the low byte first, and then the
    // text itself.
    EXPECT_TRUE(stream.startsWith(QByteArray("\x04\x00\x00\x00PS10", 8)));
    // The save runs on the shared table, so it has to leave it browsing for the next form.
    EXPECT_EQ(m_settings->State(), vdb::DataSetState::Browse);
    // The row carries the table's audit stamps.
    ASSERT_TRUE(m_settings->Locate(QStringLiteral("Username;Setting Name"),
                                   {QStringLiteral("tester"), QStringLiteral("NoteListForm")}));
    EXPECT_EQ(m_settings->FieldByName(QStringLiteral("Created By")).AsString(), QStringLiteral("tester"));
}

TEST_F(FormSettingsTest, AReopenedFormComesBackAsTheUserLeftIt)
{
    const QString left = SaveArranged(QStringLiteral("tester"), 210);
    const auto [kept, geometry] = Reopen(QStringLiteral("tester"));
    EXPECT_EQ(kept, left);
    EXPECT_EQ(geometry, QRect(120, 90, 500, 340));
    // Guards the check above it: if the arranged form looked like the designed one, an unrestored
    // form would pass too.
    EXPECT_NE(kept, DesignedKept());

    // A later save rewrites the same row.
    SaveArranged(QStringLiteral("tester"), 150);
    // This save first restored width 210 and then changed it to 150; the count shows that the row
    // was updated, not joined by a second one.
    EXPECT_EQ(CountRows(SettingsFile), 1);
    EXPECT_TRUE(Reopen(QStringLiteral("tester")).first.contains(QStringLiteral("mgcName,150,0")));
}

TEST_F(FormSettingsTest, AMaximizedFormComesBackMaximizedOverItsNormalBounds)
{
    {
        auto form = MakeForm();
        Show(*form);
        form->setGeometry(100, 70, 450, 320);
        form->showMaximized();
        // The window system may maximize only after a while; a close before that would store the
        // normal state.
        ASSERT_TRUE(vtest::ProcessEventsUntil([&] { return form->isMaximized(); }));
        form->close();
    }
    auto form = MakeForm();
    Show(*form);
    EXPECT_TRUE(form->isMaximized());
    // While maximized, geometry() is the screen's; the bounds to return to are in normalGeometry()
    // and have to survive the save as well.
    EXPECT_EQ(form->normalGeometry(), QRect(100, 70, 450, 320));
}

TEST_F(FormSettingsTest, EachUserKeepsHisOwnColumnLayout)
{
    const QString anna = SaveArranged(QStringLiteral("anna"), 230);
    const QString ben = SaveArranged(QStringLiteral("ben"), 110);
    // The two layouts must differ, or the checks below could not tell whose row was read.
    ASSERT_NE(anna, ben);
    EXPECT_EQ(CountRows(SettingsFile), 2);
    EXPECT_EQ(Reopen(QStringLiteral("anna")).first, anna);
    EXPECT_EQ(Reopen(QStringLiteral("ben")).first, ben);
    // Another user, and a name differing only in letter case, start from the design.
    EXPECT_EQ(Reopen(QStringLiteral("carl")).first, DesignedKept());
    EXPECT_EQ(Reopen(QStringLiteral("Anna")).first, DesignedKept());
}

TEST_F(FormSettingsTest, TheRowIsKeyedByTheFormsNameNotItsCaption)
{
    // Both forms carry the caption "Notes" from the constructor, so only the object name can keep
    // their rows apart.
    const QString notes = SaveArranged(QStringLiteral("tester"), 240, QStringLiteral("NoteListForm"));
    const QString other = SaveArranged(QStringLiteral("tester"), 120, QStringLiteral("ClientNotesForm"));
    EXPECT_EQ(CountRows(SettingsFile), 2);
    EXPECT_EQ(Reopen(QStringLiteral("tester"), QStringLiteral("NoteListForm")).first, notes);
    EXPECT_EQ(Reopen(QStringLiteral("tester"), QStringLiteral("ClientNotesForm")).first, other);
}

TEST_F(FormSettingsTest, WithoutAnOpenDataSetOrAFormNameNothingIsStoredOrRestored)
{
    // A row exists before the cases run. A restore that should not happen would show width 200,
    // and a save that should not happen would change the stored bytes.
    SaveArranged(QStringLiteral("tester"), 200);
    const QByteArray stored = StoredStream(QStringLiteral("tester"));
    const QString designed = DesignedKept();
    struct Case {
        const char* what;
        std::function<void(TNoteListForm&)> prepare;
    };
    const Case cases[] = {
        {"no DataSet", [](TNoteListForm& form) { form.FormSettings->SetDataSet(nullptr); }},
        {"a closed DataSet", [this](TNoteListForm&) { m_settings->Close(); }},
        {"an unnamed form", [](TNoteListForm& form) { form.setObjectName(QString()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto form = MakeForm();
        // Has to come before Show, since the restore runs then.
        c.prepare(*form);
        Show(*form);
        EXPECT_EQ(form->Kept(), designed);
        EXPECT_EQ(form->geometry(), Designed);
        form->Rearrange(90);
        form->close();
        // The second case closes the table. Opening it again lets the third case be refused for
        // its missing name and not for a closed table.
        m_settings->Open();
        EXPECT_EQ(CountRows(SettingsFile), 1);
        EXPECT_EQ(StoredStream(QStringLiteral("tester")), stored);
    }
}

TEST_F(FormSettingsTest, ADestroyedDataSetIsLetGo)
{
    auto form = MakeForm();
    auto table = OpenTable(SettingsFile);
    form->FormSettings->SetDataSet(table.get());
    // The table goes while the form still points to it. The component has to let go, and showing
    // and closing then work as with no table at all.
    table.reset();
    EXPECT_EQ(form->FormSettings->DataSet(), nullptr);
    Show(*form);
    form->close();
    EXPECT_EQ(CountRows(SettingsFile), 0);
}

TEST_F(FormSettingsTest, SavedOncePerShowingAndRestoredOnce)
{
    int saves = 0;
    // Counts the posts of every form in this test, since they all save through m_settings. The
    // hook refers to a local, so no post may come after the test's end.
    m_settings->AfterPost = [&](vdb::Table&) { ++saves; };
    auto form = MakeForm();
    form->hide(); // never shown
    EXPECT_EQ(saves, 0);

    Show(*form);
    form->Rearrange(200);
    // Hiding is enough to save. The hide and close that follow find the form already hidden and
    // add nothing.
    form->hide();
    EXPECT_EQ(saves, 1);
    form->hide();
    form->close();
    EXPECT_EQ(saves, 1);

    // Another copy of the form saves another layout; the first one is not restored again.
    const QString mine = form->Kept();
    // Puts width 70 into the same row while the first form is hidden with width 200.
    SaveArranged(QStringLiteral("tester"), 70);
    EXPECT_EQ(saves, 2);
    // Only the first showing restores, so the form keeps its 200. Its close then writes that over
    // the other copy's 70.
    Show(*form);
    EXPECT_EQ(form->Kept(), mine);
    form->close();
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(Reopen(QStringLiteral("tester")).first, mine);
}

// A form holding its table by value, as the data modules do.
class TJournalForm : public vui::Form {
public:
    TJournalForm(vdb::Database& db, moxTable& settingsTable) : Journal(db, JournalFile, this)
    {
        setObjectName(QStringLiteral("JournalForm"));
        Journal.setObjectName(QStringLiteral("Journal"));
        Journal.Open();
        FormSettings = new moxFormSettings(this);
        FormSettings->SetSettings({QStringLiteral("Journal.IndexName")});
        FormSettings->SetDataSet(&settingsTable);
    }

    // A member is destroyed before the base class, while FormSettings, a child object, goes only
    // with the base class. The component can therefore outlive the table it names.
    moxTable Journal;
    moxFormSettings* FormSettings = nullptr;
};

TEST_F(FormSettingsTest, AFormDestroyedWhileShownKeepsTheRowOfItsLastClose)
{
    {
        TJournalForm form(Db(), *m_settings);
        Show(form);
        form.Journal.SetIndexName(QStringLiteral("by Amount"));
        form.close();
        // Shown again and destroyed: its table is gone before the window hides.
        Show(form);
    }
    // The index can only come from the row of the explicit close, as the constructor sets none.
    // Destroying the first form must not have overwritten it.
    TJournalForm form(Db(), *m_settings);
    Show(form);
    EXPECT_EQ(form.Journal.IndexName(), QStringLiteral("by Amount"));
}

TEST_F(FormSettingsTest, FormSaveOptChoosesWhatOfThePlacementComesBack)
{
    using enum moxFormSaveOpt;
    struct Case {
        const char* what;
        moxFormSaveOpts options;
        QRect expected;
    };
    // Parts left out fall back to the design: position alone gives 120,90 with the designed 420 by
    // 300, size alone gives 500 by 340 at the designed 40,30.
    const Case cases[] = {
        {"all five", moxAllFormSaveOpts, QRect(120, 90, 500, 340)},
        {"none", {}, Designed},
        {"position", pfsLeft | pfsTop, QRect(120, 90, Designed.width(), Designed.height())},
        {"size", pfsWidth | pfsHeight, QRect(Designed.topLeft(), QSize(500, 340))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a row, or the first form would restore what the case before it
        // stored.
        m_settings->EmptyTable();
        m_settings->Open();
        {
            auto form = MakeForm();
            form->FormSettings->SetFormSaveOpt(c.options);
            Show(*form);
            form->Rearrange(200);
            form->close();
        }
        auto form = MakeForm();
        // Set on this form as well as on the saving one, so each case covers the options at both
        // ends.
        form->FormSettings->SetFormSaveOpt(c.options);
        Show(*form);
        EXPECT_EQ(form->geometry(), c.expected);
        // The options govern the placement only; the column width comes back even with none of
        // them set.
        EXPECT_TRUE(form->Kept().contains(QStringLiteral("mgcName,200,0")));
    }
}

TEST_F(FormSettingsTest, AFailedSaveLeavesTheStoredRowAndTheTableBrowsing)
{
    const QString first = SaveArranged(QStringLiteral("tester"), 200);
    const QByteArray stored = StoredStream(QStringLiteral("tester"));

    // Another workstation holds the row.
    auto other = OpenTable(SettingsFile);
    // Edit locks the row under the cursor, so the cursor has to be on the tester's row first.
    ASSERT_TRUE(other->Locate(QStringLiteral("Username;Setting Name"),
                              {QStringLiteral("tester"), QStringLiteral("NoteListForm")}));
    other->Edit();
    // The save meets the lock. The close still goes through without an exception, and the shared
    // table must not be left in an editing state.
    SaveArranged(QStringLiteral("tester"), 80);
    EXPECT_EQ(m_settings->State(), vdb::DataSetState::Browse);
    other->Cancel();
    EXPECT_EQ(StoredStream(QStringLiteral("tester")), stored);

    // A new row refused at the post.
    m_settings->BeforePost = [](vdb::Table&) { throw std::runtime_error("refused"); };
    // This user has no row yet, so the save has to add one and fails at its post. The unfinished
    // row must be dropped: the count stays 1.
    SaveArranged(QStringLiteral("ben"), 80);
    EXPECT_EQ(m_settings->State(), vdb::DataSetState::Browse);
    EXPECT_EQ(CountRows(SettingsFile), 1);
    // Taken off again so that the table can post as before; the first user's row has survived both
    // failures.
    m_settings->BeforePost = nullptr;
    EXPECT_EQ(Reopen(QStringLiteral("tester")).first, first);
}

// A stream as the component writes it, for the damaged-stream cases.
moxFormSettingsContent SampleContent()
{
    // The values match Rearrange(210). The placement text is left, top, width, height and state.
    // Tests change entries by position: 1 is the index name, 2 the check box.
    return {moxAllFormSaveOpts,
            QStringLiteral("120,90,500,340,normal"),
            {{QStringLiteral("NoteList.ColumnFormatInfo"),
              QStringLiteral("000003mgcSelector,32,0|mgcName,210,0|mgcAmount,90,1|")},
             {QStringLiteral("Journal.IndexName"), QStringLiteral("by Amount")},
             {QStringLiteral("chkShowAll.Checked"), true},
             {QStringLiteral("period1.Tag"), qint64(30)}}};
}

TEST_F(FormSettingsTest, ADamagedRowLeavesTheDesignedFormAndIsRewrittenAtTheClose)
{
    const QString designed = DesignedKept();
    QByteArray cut = WriteFormSettingsStream(SampleContent());
    // Cuts into the last entry only, so everything before it could still be read; the row must be
    // refused as a whole all the same.
    cut.chop(3);
    moxFormSettingsContent threeFields = SampleContent();
    // Height and state are missing. The entries of this stream are sound, yet the form is expected
    // to stay entirely as designed.
    threeFields.placement = QStringLiteral("120,90,500");
    const struct {
        const char* what;
        QByteArray stream;
    } cases[] = {
        {"a cut stream", cut},
        {"a placement missing its fields", WriteFormSettingsStream(threeFields)},
        {"a foreign value", QByteArray("000003mgcSelector,32,0|mgcName,210,0|mgcAmount,90,1|")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings->EmptyTable();
        StoreStream(QStringLiteral("tester"), c.stream);
        {
            auto form = MakeForm();
            Show(*form);
            EXPECT_EQ(form->Kept(), designed);
            EXPECT_EQ(form->geometry(), Designed);
            form->Rearrange(180);
            form->close();
        }
        // The damaged row did not block the save at the close: a fresh form finds the width of 180
        // written over it.
        EXPECT_TRUE(Reopen(QStringLiteral("tester")).first.contains(QStringLiteral("mgcName,180,0")));
    }
}

TEST_F(FormSettingsTest, AStaleSettingIsPassedOverAndTheRestApply)
{
    moxFormSettingsContent content = SampleContent();
    content.entries[1].value = QStringLiteral("by Gone");                                // an index dropped since
    content.entries[2].value = QStringLiteral("yes");                                    // a value of another kind
    content.entries.push_back({QStringLiteral("btnGone.Caption"), QStringLiteral("x")}); // a component gone
    // The stream itself is well formed, so the reader accepts it; each misfit has to be dealt with
    // while the entries are applied.
    StoreStream(QStringLiteral("tester"), WriteFormSettingsStream(content));
    auto form = MakeForm();
    Show(*form);
    EXPECT_EQ(form->geometry(), QRect(120, 90, 500, 340));
    EXPECT_EQ(form->NoteList->ColumnFormatInfo(),
              QStringLiteral("000003mgcSelector,32,0|mgcName,210,0|mgcAmount,90,1|"));
    EXPECT_EQ(form->Journal->IndexName(), QStringLiteral("by Name"));
    EXPECT_FALSE(form->chkShowAll->isChecked());
    // This entry follows two that cannot be applied, so it shows that the restore goes on past
    // them.
    EXPECT_EQ(form->period1->property("Tag"), QVariant(30));
}

TEST(FormSettingsStream, WhatIsWrittenReadsBack)
{
    // Covers both ends of the 64-bit range, where a narrower type would lose digits, text beyond
    // ASCII, and -0.125, which a binary fraction holds exactly and so can be compared for
    // equality.
    const moxFormSettingsContent cases[] = {
        SampleContent(),
        {},
        {moxFormSaveOpt::pfsState, QStringLiteral("0,0,1,1,maximized"), {}},
        {{},
         {},
         {{QStringLiteral("a.Low"), std::numeric_limits<qint64>::min()},
          {QStringLiteral("a.High"), std::numeric_limits<qint64>::max()},
          {QStringLiteral("a.Ratio"), -0.125},
          {QStringLiteral("a.Off"), false},
          {QStringLiteral("a.Text"), QStringLiteral("Crème brûlée, 5 €")},
          {QStringLiteral("a.Empty"), QString()}}},
    };
    for (const moxFormSettingsContent& content : cases) {
        const std::optional<moxFormSettingsContent> read = ReadFormSettingsStream(WriteFormSettingsStream(content));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, content);
    }
}

TEST(FormSettingsStream, EveryCutOfAStreamIsRefused)
{
    const QByteArray stream = WriteFormSettingsStream(SampleContent());
    // Starts at length 0 and stops one byte short of the whole stream, which is the only length
    // that may be read.
    for (qsizetype length = 0; length < stream.size(); ++length)
        EXPECT_FALSE(ReadFormSettingsStream(stream.first(length))) << length;
}

TEST(FormSettingsStream, ForeignAndForgedStreamsAreRefused)
{
    // Byte offsets of the layout: 0 magic length, 4 magic, 8 version, 10 options, 11 placement.
    const QByteArray good = WriteFormSettingsStream({{}, {}, {{QStringLiteral("a.B"), true}}});
    // The unpatched stream has to be accepted, or the refusals below would prove nothing about the
    // patches.
    ASSERT_TRUE(ReadFormSettingsStream(good));
    // The placement is empty, so its 4-byte length at 11 is followed directly by the entry count
    // at 15.
    const qsizetype count = 11 + 4;
    // Past the 4-byte count, the 4-byte name length and the three bytes of "a.B": 15 + 11 = 26.
    // The entry's value starts at 27.
    const qsizetype kind = count + 4 + 4 + 3;
    // Works on a copy and overwrites as many bytes as it is given, so the other offsets stay
    // valid.
    auto patched = [&](qsizetype at, QByteArray bytes) { return QByteArray(good).replace(at, bytes.size(), bytes); };
    auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // A well-formed stream whose one text runs past the size limit.
    QByteArray oversized = WriteFormSettingsStream({{}, {}, {{QStringLiteral("a.B"), QStringLiteral("x")}}});
    // The text's length field follows the kind byte. One x is already there, so appending one less
    // than the limit makes the length true and leaves only the total size to object to.
    oversized.replace(kind + 1, 4, le32(moxFormSettingsMaxBytes));
    oversized.append(moxFormSettingsMaxBytes - 1, 'x');
    // Each patched case spoils one part of the accepted stream. A count of 2, for instance,
    // promises a second entry where no bytes are left.
    const struct {
        const char* what;
        QByteArray stream;
    } cases[] = {
        {"magic length", patched(0, le32(5))},
        {"magic text", patched(4, "PS11")},
        {"layout version", patched(8, QByteArray("\x02\x00", 2))},
        {"unknown option bit", patched(10, QByteArray("\x20", 1))},
        {"placement longer than the stream", patched(11, le32(0x7fffffff))},
        {"huge entry count", patched(count, le32(0xffffffff))},
        {"count beyond what is left", patched(count, le32(2))},
        {"name longer than the stream", patched(count + 4, le32(1000))},
        {"unknown value kind", patched(kind, QByteArray("\x09", 1))},
        {"truth value not 0 or 1", patched(kind + 1, QByteArray("\x02", 1))},
        {"bytes after the last entry", good + QByteArray(1, '\0')},
        {"another format altogether", QByteArray("000003mgcSelector,32,0|")},
        {"over the size limit", oversized},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(ReadFormSettingsStream(c.stream)) << c.what;
}

TEST(FormSettingsStream, ContentBeyondTheLimitsIsNotWritten)
{
    moxFormSettingsContent many;
    // One entry more than the limit allows, each of them small and valid in itself.
    many.entries.resize(moxFormSettingsMaxEntries + 1, {QStringLiteral("a.B"), true});
    EXPECT_THROW(WriteFormSettingsStream(many), std::length_error);
    // A single entry whose text alone fills the whole size limit, so that its name and the header
    // push the stream over it.
    moxFormSettingsContent large{{}, {}, {{QStringLiteral("a.B"), QString(moxFormSettingsMaxBytes, QLatin1Char('x'))}}};
    EXPECT_THROW(WriteFormSettingsStream(large), std::length_error);
}

} // namespace
