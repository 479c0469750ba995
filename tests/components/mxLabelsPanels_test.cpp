/*
 * Checks the painted audit and organizer panels from the outside, through geometry, palettes,
 * grabbed pixels and the texts in the edits. The first tests use an audit panel with no table and
 * cover its layout, focus colours, wrapping and bevels. The later ones run on a fixture that owns
 * a temporary database and posts records under a known user and a pinned clock. There the data
 * goes from the posted record through the bound edits, and the tests compare what the edits show
 * with what the table holds. They also take panel and table apart in either order, since each
 * keeps track of the other.
 */
#include "components/editors/mxLabels.h"

#include "components/data/mxTable.h"
#include "components/forms/mxTypSup.h"
#include "components/tables/velFieldGroups.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "tests/support/EventLoop.h"
#include "tests/components/mxTypSupTestApp.h"
#include "tests/support/WindowShot.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

using vtest::ShowActive;

// Reads the colour from the application palette, so the pixel checks hold under whatever colours
// the platform supplies. The result is opaque, as QImage::pixel reports an opaque pixel.
QRgb PaletteColour(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(role).rgb();
}

// Through the window, as a real click arrives, so the focus moves as the widget's policy says.
void Click(QWidget& widget)
{
    // The window handle is null until the native window exists, so the window has to be shown
    // before a click.
    QWindow* window = widget.window()->windowHandle();
    // The position is relative to the window, not to the widget, because the event is sent to the
    // window, which looks up the child under the point.
    const QPointF at = widget.mapTo(widget.window(), QPointF(widget.width() / 2.0, widget.height() / 2.0));
    const QPointF global = widget.window()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The buttons argument is the state after the event: the left button is held after the press
    // and none is after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

TEST(AuditPanel, FourReadOnlyEditsUnderTheirCaptionsOutOfTheTabOrder)
{
    // Comes before the first widget is built, because Qt widgets need an application object.
    TypSupTestApp();
    struct Expected {
        QString caption;
        int left;
        int width;
    };
    // The entries run from a left margin of 4 with gaps of 8: 4 + 121 + 8 = 133, 133 + 140 + 8 =
    // 281 and 281 + 121 + 8 = 410. The edits start at 18, right below a caption at 4 that is 14
    // high.
    const std::vector<Expected> expected = {{"Created By", 4, 121},
                                            {"Created On", 133, 140},
                                            {"Last Modified By", 281, 121},
                                            {"Last Modified On", 410, 140}};
    moxAuditPanel panel;
    EXPECT_EQ(panel.height(), 44);
    EXPECT_EQ(panel.DataTable(), nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QLineEdit* edit = panel.AuditEdit(i);
        const QLabel* caption = panel.AuditCaption(i);
        EXPECT_EQ(edit->parentWidget(), &panel);
        EXPECT_EQ(edit->geometry().topLeft(), QPoint(expected[i].left, 18));
        EXPECT_EQ(edit->width(), expected[i].width);
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->text(), QString());
        // Tests the Tab bit alone. StrongFocus and WheelFocus contain it too, so neither would
        // pass, while focus by click stays possible.
        EXPECT_FALSE(edit->focusPolicy() & Qt::TabFocus);
        EXPECT_EQ(caption->text(), expected[i].caption);
        EXPECT_EQ(caption->geometry(), QRect(expected[i].left, 4, expected[i].width, 14));
    }
}

TEST(AuditPanel, CaptionTakesTheNormalColoursWhileItsEditHasTheFocus)
{
    TypSupTestApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* panel = new moxAuditPanel;
    layout->addWidget(other);
    layout->addWidget(panel);
    window.resize(600, 100);
    // The window must be active, or setFocus and the click would not change
    // QApplication::focusWidget().
    ASSERT_TRUE(ShowActive(window));
    // Parks the focus outside the panel, so that the click below is what brings it in.
    other->setFocus();

    const moxMessageStateStyle& normal = MessageStateStyles(moxMessageStates::msNormal);
    const moxMessageStateStyle& none = MessageStateStyles(moxMessageStates::msNone);
    QLabel* caption = panel->AuditCaption(1);
    Click(*panel->AuditEdit(1));
    ASSERT_EQ(QApplication::focusWidget(), panel->AuditEdit(1));
    // The background is plain green, compared as a literal, while the text colour and font below
    // come from the normal message style.
    EXPECT_EQ(caption->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), normal.fontColour);
    EXPECT_EQ(caption->font(), normal.font);
    // One pixel in from the caption's corner shows that the colour is really painted and not just
    // set in the palette.
    EXPECT_EQ(panel->grab().toImage().pixel(caption->geometry().left() + 1, caption->geometry().top() + 1),
              QColor(0, 255, 0).rgb());
    EXPECT_NE(panel->AuditCaption(0)->palette().color(QPalette::Window), QColor(0, 255, 0));

    // Another window coming to the front does not leave the edit.
    QWidget dialog;
    // Activating the dialog takes the keyboard focus from the edit, but the edit remains its own
    // window's focus widget, so the caption has to stay green.
    ASSERT_TRUE(ShowActive(dialog));
    EXPECT_EQ(caption->palette().color(QPalette::Window), QColor(0, 255, 0));
    dialog.hide();
    // The first window is brought back so that the next setFocus is a real move within an active
    // window.
    ASSERT_TRUE(ShowActive(window));

    // Moving to another widget of the same window does count as leaving, and the caption returns
    // to the style for no message.
    other->setFocus();
    EXPECT_EQ(caption->palette().color(QPalette::Window), none.background);
    EXPECT_EQ(caption->font(), none.font);

    // Tab from the other edit passes the panel's edits by.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The line edit has no use for Tab itself, so QWidget's handling moves the focus along the tab
    // order.
    QCoreApplication::sendEvent(other, &tab);
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(QApplication::focusWidget(), panel->AuditEdit(i));
}

// Each entry's caption right above its edit, all inside the panel and clear of one another.
void ExpectEveryEntryVisible(const moxAuditPanel& panel)
{
    // Works for any arrangement of the four entries, since it compares them with the panel and
    // with each other and not with fixed positions.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRect edit = panel.AuditEdit(i)->geometry();
        const QRect caption = panel.AuditCaption(i)->geometry();
        EXPECT_TRUE(panel.rect().contains(edit)) << edit.x() << "," << edit.y() << " " << edit.width();
        // An edit at y 57, for example, needs its caption at y 43, with the same left edge and
        // width.
        EXPECT_EQ(caption, QRect(edit.left(), edit.top() - 14, edit.width(), 14));
        // Comparing with the earlier entries is enough to cover each pair once.
        for (int j = 0; j < i; ++j) {
            EXPECT_FALSE(edit.intersects(panel.AuditEdit(j)->geometry())) << j;
            EXPECT_FALSE(caption.intersects(panel.AuditCaption(j)->geometry())) << j;
        }
    }
}

TEST(AuditPanel, KeepsOneRowWhereItFitsAndWrapsInPairsOrSinglyWhereNot)
{
    TypSupTestApp();
    struct Case {
        int width;
        int height;
        std::vector<QPoint> topLefts;
    };
    const std::vector<QPoint> oneRow = {{4, 18}, {133, 18}, {281, 18}, {410, 18}};
    // Each further row lies 39 pixels lower: 18, 57, 96, 135. The panel grows by the same step,
    // from 44 to 83 for two rows and 44 + 3 * 39 = 161 for four.
    const std::vector<QPoint> pairs = {{4, 18}, {133, 18}, {4, 57}, {133, 57}};
    const std::vector<QPoint> single = {{4, 18}, {4, 57}, {4, 96}, {4, 135}};
    // The widths sit on both sides of the limits. One row ends at 410 + 140 = 550 and needs 4
    // more, so 554 fits and 553 wraps. A pair ends at 133 + 140 = 273, so 277 fits and 276 leaves
    // one entry to a row.
    const std::vector<Case> cases = {{800, 44, oneRow}, {554, 44, oneRow}, {553, 83, pairs},
                                     {284, 83, pairs},  {277, 83, pairs},  {276, 161, single}};
    moxAuditPanel panel;
    // One panel goes through the cases from wide to narrow, so each layout has to replace the one
    // before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(panel.heightForWidth(c.width), c.height);
        // The height passed in is that of one row, so for the wrapped cases the panel has to
        // correct its own height.
        panel.resize(c.width, 44);
        panel.grab(); // delivers the pending resize
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.height(), c.height);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(panel.AuditEdit(i)->pos(), c.topLefts[i]) << i;
        ExpectEveryEntryVisible(panel);
    }
}

TEST(AuditPanel, InANarrowFormEveryEntryStaysInSight)
{
    TypSupTestApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* above = new QWidget; // takes what the panel leaves
    auto* panel = new moxAuditPanel;
    // The stretch goes to the upper widget, so the panel gets the height it asks for and no
    // surplus.
    layout->addWidget(above, 1);
    layout->addWidget(panel);
    window.resize(284, 200);
    ASSERT_TRUE(ShowActive(window));
    QCoreApplication::processEvents();
    // With no margins the panel is as wide as the window, and 284 lies between 277 and 554, which
    // gives two rows.
    EXPECT_EQ(panel->width(), 284);
    EXPECT_EQ(panel->height(), 83);
    // QRect::bottom() is top + height - 1, so a panel flush with the window's lower edge ends at
    // height - 1. A panel that outgrew its place in the layout would end lower.
    EXPECT_EQ(panel->geometry().bottom(), window.height() - 1);
    ExpectEveryEntryVisible(*panel);
    vtest::SaveWindowShot(window, QStringLiteral("panel-two-rows"));

    // Made wide again, the panel goes back to its one row.
    window.resize(700, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->height(), 44);
    EXPECT_EQ(panel->AuditEdit(3)->pos(), QPoint(410, 18));
}

TEST(AuditPanel, DrawsALoweredOuterAndARaisedInnerBevel)
{
    TypSupTestApp();
    moxAuditPanel panel;
    // At this width the last entry ends at 550, so the samples at x 580 meet no edit or caption.
    panel.resize(600, 44);
    const QImage image = panel.grab().toImage();
    const QRgb dark = PaletteColour(QPalette::Dark);
    const QRgb light = PaletteColour(QPalette::Light);
    // With equal colours the checks below could not tell a raised edge from a lowered one.
    ASSERT_NE(dark, light);
    EXPECT_EQ(image.pixel(580, 0), dark);   // outer top
    EXPECT_EQ(image.pixel(0, 30), dark);    // outer left
    EXPECT_EQ(image.pixel(580, 43), light); // outer bottom
    EXPECT_EQ(image.pixel(599, 30), light); // outer right
    EXPECT_EQ(image.pixel(580, 1), light);  // inner top
    EXPECT_EQ(image.pixel(1, 30), light);   // inner left
    EXPECT_EQ(image.pixel(580, 42), dark);  // inner bottom
    EXPECT_EQ(image.pixel(598, 30), dark);  // inner right
    EXPECT_EQ(image.pixel(580, 22), PaletteColour(QPalette::Button));
    // The first pixel inside both bevels at the lower left. Each bevel is one pixel wide: row 43
    // is the outer one, row 42 the inner one and row 41 already the face.
    EXPECT_EQ(image.pixel(2, 41), PaletteColour(QPalette::Button));
}

TEST(OrganizerPanel, Is43PixelsHighWithASunkenBorder)
{
    TypSupTestApp();
    moxOrganizerPanel panel;
    // Read before the resize below, so this is the height the panel gives itself.
    EXPECT_EQ(panel.height(), 43);
    panel.resize(200, 43);
    const QImage image = panel.grab().toImage();
    EXPECT_EQ(image.pixel(100, 0), PaletteColour(QPalette::Dark));
    EXPECT_EQ(image.pixel(0, 20), PaletteColour(QPalette::Dark));
    // The border is two lines deep at the top: dark outside, shadow just inside it.
    EXPECT_EQ(image.pixel(100, 1), PaletteColour(QPalette::Shadow));
    EXPECT_EQ(image.pixel(100, 42), PaletteColour(QPalette::Light));
    EXPECT_EQ(image.pixel(199, 20), PaletteColour(QPalette::Light));
    EXPECT_EQ(image.pixel(100, 20), PaletteColour(QPalette::Button));
}

// A database with one table carrying the audit fields, the clock pinned and a user logged in.
class AuditPanelTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TypSupTestApp();
        // A fatal failure in SetUp keeps the test body from running without a database.
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        vdb::TableDef def;
        def.fileName = QStringLiteral("Audited.DB");
        def.subsystem = QStringLiteral("tests");
        // The audit fields come from the shared definition and not from a copy here, so the names
        // the panel binds to are tested against it.
        def.fields =
            velFields::Join({{{QStringLiteral("Name"), vdb::FieldType::String, 20}}, velFields::AuditFields()});
        m_db->EnsureTables({def});
        // The user name is shared by the whole process, so the old one is kept for TearDown before
        // it is replaced.
        m_previousUser = CurrentUserName();
        SetCurrentUserName(QStringLiteral("ann"));
        table = std::make_unique<moxTable>(*m_db, QStringLiteral("Audited.DB"));
        table->Open();
    }
    void TearDown() override { SetCurrentUserName(m_previousUser); }

    // Sets the name and nothing else, so whatever the tests find in the audit fields was put there
    // by the table. The table is left on the new record.
    void AddRecord(const QString& name)
    {
        table->Append();
        table->FieldByName(QStringLiteral("Name")).SetAsString(name);
        table->Post();
    }
    QString Field(const QString& name) const { return table->FieldByName(name).AsString(); }
    // Gives the texts in the order of Stamps(), so that the two lists can be compared directly.
    static QStringList Shown(const moxAuditPanel& panel)
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << panel.AuditEdit(i)->text();
        return texts;
    }
    // Reads the table's current record at the time of the call, so a test has to keep the list
    // before moving to another record.
    QStringList Stamps() const
    {
        return {Field("Created By"), Field("Created On"), Field("Last Modified By"), Field("Last Modified On")};
    }

    // The order of the members matters, as they are destroyed from the last to the first: the
    // table goes before its database, and the database before the directory holding its files.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    // The fraction is the time of day, here noon.
    vbase::FixedClock m_clock{vbase::EncodeDate(2024, 3, 5) + 0.5};
    QString m_previousUser;
    std::unique_ptr<moxTable> table;
};

TEST_F(AuditPanelTableTest, ShowsTheAuditFieldsOfTheCurrentRecord)
{
    AddRecord(QStringLiteral("first"));
    moxAuditPanel panel;
    panel.SetDataTable(table.get());
    EXPECT_EQ(panel.DataTable(), table.get());
    const QStringList first = Stamps();
    EXPECT_EQ(first.front(), QStringLiteral("ann"));
    EXPECT_FALSE(first[1].isEmpty());
    EXPECT_EQ(Shown(panel), first);

    // A post shows the new record's stamps, a scroll those of the record scrolled to.
    SetCurrentUserName(QStringLiteral("bob"));
    // A new day and a new user make the two records' stamps differ, so a panel still showing the
    // old ones is noticed.
    m_clock.SetNow(vbase::EncodeDate(2024, 3, 6) + 0.25);
    AddRecord(QStringLiteral("second"));
    EXPECT_EQ(Shown(panel).front(), QStringLiteral("bob"));
    EXPECT_EQ(Shown(panel), Stamps());
    table->First();
    EXPECT_EQ(Shown(panel), first);

    panel.SetDataTable(nullptr);
    // Unbinding has to take the edit off the table's list of users as well as clear its text; -1
    // means it is not listed.
    EXPECT_EQ(table->IndexOfUser(panel.AuditEdit(0)), -1);
    EXPECT_EQ(Shown(panel), QStringList(4, QString()));
}

TEST_F(AuditPanelTableTest, TheEditsAreBoundToTheAuditFields)
{
    moxAuditPanel panel;
    panel.SetDataTable(table.get());
    const QStringList fields = {"Created By", "Created On", "Last Modified By", "Last Modified On"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(panel.AuditEdit(i)->DataTable(), table.get());
        EXPECT_EQ(panel.AuditEdit(i)->DataField(), fields[i]);
        EXPECT_TRUE(panel.AuditEdit(i)->ReadOnly());
        // An index of 0 or more means the table knows the edit and can tell it about changes.
        EXPECT_GE(table->IndexOfUser(panel.AuditEdit(i)), 0);
    }

    // Bound while the table is closed, the edits show the record once it opens.
    AddRecord(QStringLiteral("reopened"));
    table->Close();
    moxAuditPanel late;
    late.SetDataTable(table.get());
    // Four empty strings. Qt treats a null and an empty string as equal here, so either passes.
    EXPECT_EQ(Shown(late), QStringList(4, QString()));
    table->Open();
    table->Last();
    EXPECT_EQ(Shown(late), Stamps());
    EXPECT_EQ(Shown(late).front(), QStringLiteral("ann"));
}

TEST_F(AuditPanelTableTest, ARecordNotStampedYetShowsNoDates)
{
    AddRecord(QStringLiteral("stamped"));
    moxAuditPanel panel;
    panel.SetDataTable(table.get());
    // Dates must be showing first, or finding them blank later would prove nothing.
    ASSERT_FALSE(Shown(panel)[1].isEmpty());

    // A new record whose stamps hold 0 (defaults copied into it, say): no 30 Dec 1899.
    const QStringList stamped = Shown(panel);
    table->Append();
    table->FieldByName(QStringLiteral("Created On")).SetAsDateTime(0);
    table->FieldByName(QStringLiteral("Last Modified On")).SetAsDateTime(0);
    table->RefreshControls();
    // The two names are blank as well, since the new record has not been posted.
    EXPECT_EQ(Shown(panel), QStringList(4, QString()));
    // Drops the new record, and the panel has to return to the stamped one without being bound
    // again.
    table->Cancel();
    EXPECT_EQ(Shown(panel), stamped);
}

TEST_F(AuditPanelTableTest, ADestroyedTableUnbindsThePanel)
{
    AddRecord(QStringLiteral("only"));
    moxAuditPanel panel;
    panel.SetDataTable(table.get());
    ASSERT_EQ(Shown(panel).front(), QStringLiteral("ann"));
    // The panel outlives the table here, so it has to drop its pointer and clear the texts when
    // the table goes.
    table.reset();
    EXPECT_EQ(panel.DataTable(), nullptr);
    EXPECT_EQ(Shown(panel), QStringList(4, QString()));
}

TEST_F(AuditPanelTableTest, APanelDestroyedFirstLeavesNoUsersBehind)
{
    {
        moxAuditPanel panel;
        panel.SetDataTable(table.get());
        // One user for each edit; the panel adds none for itself.
        EXPECT_EQ(table->Users().size(), 4u);
    }
    EXPECT_TRUE(table->Users().empty());
    // Appending and posting make the table notify its users, so an edit left in the list would be
    // reached here after its destruction.
    AddRecord(QStringLiteral("after"));
}

} // namespace
