#include "app/velWindowClasses.h"
#include "catalog/windows/velPriceListDefineForm.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxBaseGrid.h"
#include "core/engine/velCodeLists.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanel.h"
#include "core/windows/velWindowRegistry.h"
#include "orders/windows/velDetailEditForm.h"
#include "components/data/mxOrderedTable.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/RegionalSettings.h"
#include "platform/base/Variant.h"
#include "platform/ui/Form.h"
#include "rooms/engine/velRoomBookSupportTables.h"
#include "rooms/windows/velRoomBookingPicker.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/velMainDatabaseFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using vbase::Variant;

// Tab (Ctrl+Tab out of a control that keeps Tab) until the focus is on target; false when a round of
// the window's controls never reaches it.
bool TabTo(vui::Form& form, QWidget* target)
{
    QWidget* previous = nullptr;
    for (int press = 0; press < 200; ++press) {
        // A picker a field shows is meant to come up inactive; the offscreen platform activates
        // every window it shows, where a window manager would leave the form active.
        if (QWidget* active = QApplication::activeWindow();
            active && active != &form && active->testAttribute(Qt::WA_ShowWithoutActivating)) {
            form.activateWindow();
            vtest::ProcessEventsFor(2);
        }
        QWidget* focus = QApplication::focusWidget();
        if (focus == target)
            return true;
        const bool kept = focus && focus == previous;
        QTest::keyClick(focus ? focus : &form, Qt::Key_Tab, kept ? Qt::ControlModifier : Qt::NoModifier);
        previous = focus;
    }
    return false;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    vtest::ProcessEventsFor(2);
}

// The editors' save keys: the desktop's own and the toolbar's.
constexpr std::pair<Qt::Key, Qt::KeyboardModifiers> SaveKeys[] = {{Qt::Key_S, Qt::ControlModifier},
                                                                  {Qt::Key_F3, Qt::NoModifier}};

// Escape where closing is a cancel, else the toolbar's Close key.
void CloseByKey(const vui::Form& form)
{
    Press(form.EscapeCancels() ? Qt::Key_Escape : Qt::Key_F11);
}

// Answers what a close asks so that the edits go: No to saving them, Yes to losing them when the
// form has errors. What was asked is kept.
class EditsDroppedOnClosing final : public vui::MessageBoxes {
public:
    EditsDroppedOnClosing() : m_previous(vui::InstallMessageBoxes(this)) {}
    ~EditsDroppedOnClosing() override { vui::InstallMessageBoxes(m_previous); }
    EditsDroppedOnClosing(const EditsDroppedOnClosing&) = delete;
    EditsDroppedOnClosing& operator=(const EditsDroppedOnClosing&) = delete;

    vui::ModalResult Show(const vui::MessageRequest& request) override
    {
        shown.push_back(request);
        return request.Text.startsWith(QStringLiteral("Save the changes")) ? vui::ModalResult::No
                                                                           : vui::ModalResult::Yes;
    }

    std::vector<vui::MessageRequest> shown;

private:
    vui::MessageBoxes* m_previous;
};

// The windows Open made: the control panel would own them; the fixture frees what is left.
std::vector<QPointer<vui::Form>>& OpenedForms()
{
    static std::vector<QPointer<vui::Form>> forms;
    return forms;
}

// The registered window, shown and active as the control panel leaves it; launched for the id
// when one is given (below 0: a new record of the owner it negates).
QPointer<vui::Form> Open(const QString& className, TFormLaunchInfo* launch = nullptr)
{
    QPointer<vui::Form> form = WindowRegistry().CreateForm(className).release();
    if (!form)
        return form;
    OpenedForms().push_back(form);
    if (launch) {
        launch->Form = form.data();
        form->SetTagPointer(launch);
    }
    EXPECT_TRUE(vtest::ShowExposed(*form));
    form->activateWindow();
    vtest::ProcessEventsFor(2);
    return form;
}

class KeyboardPaths : public vtest::MainDatabaseTest {
protected:
    void SetUp() override
    {
        MainDatabaseTest::SetUp();
        RegisterVelmoraWindowClasses();
    }

    void TearDown() override
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* form = qobject_cast<vui::Form*>(widget); form && form != m_panel.get() && form->isVisible()) {
                vui::ScriptedMessageBoxes question;
                question.Answer(vui::ModalResult::Yes);
                form->close();
            }
        }
        vtest::ProcessEventsFor(2);
        // Windows that hide on close, and those freed later from here, outside any event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<vui::Form>& form : std::exchange(OpenedForms(), {}))
            delete form.data();
        m_panel.reset();
        MainDatabaseTest::TearDown();
    }

    void Store(const QString& file, const std::vector<std::pair<const char*, Variant>>& values)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        rows.Append();
        for (const auto& [name, value] : values)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
    }

    bool Stored(const QString& file, const QString& field, const QString& text)
    {
        vdb::Table rows(Db(), file);
        rows.Open();
        return rows.Locate(field, text);
    }

    std::unique_ptr<TMainControlPanelForm> m_panel;
    std::vector<std::unique_ptr<TFormLaunchInfo>> m_launches;
};

// An editor opened for a new record: the field the user types into and the table it saves to.
struct EditorCase {
    const char* className;
    const char* field;
    const char* file;
    bool savesAlone; // false: a new record needs more than this field (a client, a date)
};

const EditorCase Editors[] = {
    {"TDayNameProperties", "Name", "SpecialDays.db", true},
    {"TCatalogItemForm", "Catalog Short Name", "Catalog.DB", true},
    {"TClientForm", "Company Name", "ClientList.DB", true},
    {"TTemplateForm", "Template Short Name", "TemplateHeaders.db", true},
    {"TSpecialEventProperties", "Event Name", "SpecialEvents.db", false},
    {"TPriceListDefinitionForm", "Name", "PriceListDefinitions.db", true},
};

moxEdit* EditorOf(vui::Form& form, const char* field)
{
    for (moxEdit* edit : form.findChildren<moxEdit*>()) {
        if (edit->DataField() == QLatin1String(field) && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
            return edit;
    }
    return nullptr;
}

// The case's editor opened for a new record, the focus Tabbed onto its field; nullptr, with the
// failure recorded, when the field is not reached.
moxEdit* OpenAtField(const EditorCase& c, QPointer<vui::Form>& form)
{
    form = Open(QString::fromLatin1(c.className));
    // A new site defines the two price lists it ships: the new one is the first list after them.
    if (auto* priceLists = qobject_cast<TPriceListDefinitionForm*>(form.data()))
        priceLists->GotoList(2);
    moxEdit* edit = form ? EditorOf(*form, c.field) : nullptr;
    if (!edit || !TabTo(*form, edit)) {
        ADD_FAILURE() << "Tab never reaches " << c.field;
        return nullptr;
    }
    return edit;
}

TEST_F(KeyboardPaths, EditorsAreFilledInAndSavedFromTheKeyboardAlone)
{
    vui::ScriptedMessageBoxes boxes;
    int round = 0;
    for (const EditorCase& c : Editors) {
        if (!c.savesAlone)
            continue;
        const auto [key, modifiers] = SaveKeys[round++ % 2];
        SCOPED_TRACE(testing::Message() << c.className << (key == Qt::Key_F3 ? " F3" : " Ctrl+S"));
        QPointer<vui::Form> form;
        moxEdit* edit = OpenAtField(c, form);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, "Keyed");
        Press(key, modifiers);
        EXPECT_TRUE(Stored(QString::fromLatin1(c.file), QString::fromLatin1(c.field), QStringLiteral("Keyed")));
        if (form && form->isVisible()) {
            // Saved, nothing is pending: the window closes without a question.
            CloseByKey(*form);
            EXPECT_TRUE(!form || !form->isVisible());
        }
    }
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

TEST_F(KeyboardPaths, TypingIsCancelledWithF10OrEscapeAndNothingIsSaved)
{
    for (const EditorCase& c : Editors) {
        for (const bool f10 : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.className << (f10 ? " F10" : " Escape"));
            // Cancel closing a new record asks as every close does: whether to save what was
            // typed, or with required fields still empty whether to lose it; either way it goes.
            EditsDroppedOnClosing boxes;
            QPointer<vui::Form> form;
            moxEdit* edit = OpenAtField(c, form);
            ASSERT_NE(edit, nullptr);
            const QString before = edit->text();
            QTest::keyClicks(edit, "Dropped");
            // Escape first takes back what was typed into the field, then closes the window.
            Press(f10 ? Qt::Key_F10 : Qt::Key_Escape);
            if (form) {
                EXPECT_EQ(edit->text(), before);
            }
            if (form && form->isVisible())
                CloseByKey(*form);
            EXPECT_TRUE(!form || !form->isVisible());
            EXPECT_FALSE(Stored(QString::fromLatin1(c.file), QString::fromLatin1(c.field), QStringLiteral("Dropped")));
            EXPECT_LE(boxes.shown.size(), 1u);
            for (const vui::MessageRequest& box : boxes.shown)
                EXPECT_TRUE(box.Text ==
                                QStringLiteral(
                                    "There are errors on the form, any edits will be lost. Is this what you want?") ||
                            box.Text.startsWith(QStringLiteral("Save the changes to ")))
                    << box.Text.toStdString();
        }
    }
}

TEST_F(KeyboardPaths, TextLongerThanItsFieldIsRefusedWithAWarningThatSaysSo)
{
    for (const EditorCase& c : Editors) {
        SCOPED_TRACE(c.className);
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(vui::ModalResult::Yes);
        QPointer<vui::Form> form;
        moxEdit* edit = OpenAtField(c, form);
        ASSERT_NE(edit, nullptr);
        const int width = edit->maxLength();
        ASSERT_LT(width, 200) << "the field's width limits the editor";
        QTest::keyClicks(edit, QString(width + 3, u'x'));
        EXPECT_EQ(edit->text(), QString(width, u'x')) << "nothing past the width, nothing cut";
        EXPECT_EQ(edit->MsgState(), moxMessageStates::msWarn);
        EXPECT_EQ(edit->GetMessageText(), QStringLiteral("At most %1 characters fit here.").arg(width));
        Press(Qt::Key_F10);
        if (form && form->isVisible())
            CloseByKey(*form);
        EXPECT_TRUE(!form || !form->isVisible());
    }
}

// An editor that needs several fields for a save: what is typed into each (Tab to the field, then
// the text, or a key the field's picker answers), and what the saved row holds afterwards.
struct FieldEntry {
    const char* field;
    const char* text;
    Qt::Key key = Qt::Key_unknown; // a picker's key, pressed after the text
};

struct StoredValue {
    const char* field;
    Variant value;
};

struct MultiFieldCase {
    const char* className;
    int launchId; // 0: no launch record
    const char* file;
    std::vector<FieldEntry> entries;
    std::vector<StoredValue> stored; // the first finds the row
    // The order editors: a line typed into the line editor that Insert opens from the lines grid
    // of the next page, once the header is saved, and what the saved line holds.
    std::vector<FieldEntry> lineEntries = {};
    std::vector<StoredValue> lineStored = {};
};

constexpr char LinesFile[] = "DetailLines.DB";

constexpr int ClientNumber = 9001;

std::vector<MultiFieldCase> MultiFieldEditors()
{
    const Variant eventDate = Variant::FromDateTime(vbase::EncodeDate(2031, 6, 14));
    // An order or quote on its own day, so that the second's booking does not meet the first's.
    const auto order = [](const char* dateText, int day) {
        return std::pair{
            std::vector<FieldEntry>{{"Function Date", dateText},
                                    {"Customer Number", "", Qt::Key_Down},
                                    {"Function Name", "Harbour Gala"},
                                    {"Room Short Name", "", Qt::Key_Down},
                                    {"Client In At", "18:00"},
                                    {"Client Out At", "23:00"}},
            std::vector<StoredValue>{{"Function Name", QStringLiteral("Harbour Gala")},
                                     {"Customer Number", ClientNumber},
                                     {"Function Date", Variant::FromDateTime(vbase::EncodeDate(2031, 6, day))},
                                     {"Room Short Name", QStringLiteral("HALL")},
                                     {"Client In At", Variant::FromDateTime(vbase::EncodeTime(18, 0))},
                                     {"Client Out At", Variant::FromDateTime(vbase::EncodeTime(23, 0))}}};
    };
    const auto [contractEntries, contractStored] = order("2031-06-14", 14);
    const auto [quoteEntries, quoteStored] = order("2031-06-16", 16);
    const std::vector<FieldEntry> lineEntries = {
        {"Catalog Short Name", "", Qt::Key_Down}, {"Quantity", "12"}, {"Unit Price", "4.75"}};
    const std::vector<StoredValue> lineStored = {{"Catalog Short Name", QStringLiteral("SOUP")},
                                                 {"Quantity", vbase::Currency::FromInt(12)},
                                                 {"Unit Price", vbase::Currency::Parse(QStringLiteral("4.75"))},
                                                 {"Extended Price", vbase::Currency::FromInt(57)}};
    return {
        {"TSpecialEventProperties",
         0,
         "SpecialEvents.db",
         {{"Date", "2031-06-14"}, {"Event Name", "Summer Gala"}, {"Customer Number", "", Qt::Key_Down}},
         {{"Event Name", QStringLiteral("Summer Gala")}, {"Date", eventDate}, {"Customer Number", ClientNumber}}},
        {"TPhoneNumberForm",
         -ClientNumber,
         "PhoneNumbers.DB",
         {{"Phone Number", "555-0142"}},
         {{"Phone Number", QStringLiteral("555-0142")}, {"Owner Transaction Number", ClientNumber}}},
        {"TRoomBookingForm",
         0,
         "RoomBook.DB",
         {{"Function Date", "2031-06-14"},
          {"Room Short Name", "", Qt::Key_Down},
          {"Customer Number", "", Qt::Key_Down},
          {"Time Client In", "10:00"},
          {"Time Client Out", "14:00"}},
         {{"Customer Number", ClientNumber},
          {"Function Date", eventDate},
          {"Room Short Name", QStringLiteral("HALL")}}},
        {"TClientContactForm",
         -ClientNumber,
         "ClientContacts.DB",
         {{"Subject", "Menu tasting"}, {"Date", "2031-06-14"}},
         {{"Subject", QStringLiteral("Menu tasting")}, {"Date", eventDate}, {"Customer Number", ClientNumber}}},
        // A new order or quote; without a caller nothing is filled in for it.
        {"TContractForm", -ClientNumber, "OrderHeaders.DB", contractEntries, contractStored, lineEntries, lineStored},
        {"TQuoteForm", -ClientNumber, "QuoteHeaders.DB", quoteEntries, quoteStored, lineEntries, lineStored},
    };
}

// The focusable editor of the field: an editor of the data protocol or a look-up combo.
QWidget* FieldEditor(vui::Form& form, const char* field)
{
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        const auto* editor = dynamic_cast<const moxDataEditor*>(widget);
        const auto* combo = qobject_cast<const moxLookUpCombo*>(widget);
        const QString name = editor ? editor->DataField() : combo ? combo->DataField() : QString();
        if (name == QLatin1String(field))
            return widget;
    }
    return nullptr;
}

class KeyboardSavePaths : public KeyboardPaths {
protected:
    void SetUp() override
    {
        KeyboardPaths::SetUp();
        Store(QStringLiteral("ClientList.DB"), {{"Transaction Number", ClientNumber},
                                                {"Customer Number", ClientNumber},
                                                {"Company Name", QStringLiteral("Harbour Catering")}});
        Store(QStringLiteral("RoomList.DB"), {{"Transaction Number", 1},
                                              {"Room Short Name", QStringLiteral("HALL")},
                                              {"Name", QStringLiteral("Great Hall")},
                                              {"Include In Room Book", true}});
        SetCounter(QStringLiteral("Room Booking Number"), 40);
        // What the order or quote a booking makes needs.
        Store(QStringLiteral("TaxDefinitions.DB"),
              {{"Transaction Number", 801}, {"Effective Date", Variant::FromDateTime(vbase::EncodeDate(2000, 1, 1))}});
        Store(QStringLiteral("Catalog.DB"),
              {{"Transaction Number", 701}, {"Catalog Short Name", QStringLiteral("~Room Rental")}});
        // The item a line picks, first in the line editor's list.
        Store(QStringLiteral("Catalog.DB"), {{"Transaction Number", 702},
                                             {"Catalog Short Name", QStringLiteral("SOUP")},
                                             {"Title", QStringLiteral("Soup")},
                                             {"Contract Category", 1}});
        // A line needs a contract category; the item brings its own.
        moxCodeList& categories = Module().CodeLists().clContractCategory;
        categories.SetEntry(1, {1, {}, QStringLiteral("Food")});
        categories.Save();
        m_roomBook = std::make_unique<TRoomBookSupportTables>(Module());
    }

    void TearDown() override
    {
        // The picker the orders' Booking field showed lives on with this test's tables.
        FreeRoomBookingPicker();
        m_roomBook.reset();
        KeyboardPaths::TearDown();
    }

    // Tabs to each field in turn and types its text or presses its key; false when a field is not
    // reached.
    static bool Fill(vui::Form& form, const std::vector<FieldEntry>& entries)
    {
        for (const FieldEntry& entry : entries) {
            QWidget* editor = FieldEditor(form, entry.field);
            if (!editor || !TabTo(form, editor)) {
                ADD_FAILURE() << "Tab never reaches " << entry.field;
                return false;
            }
            // Typing replaces what the field showed, as after selecting it all. Amounts are
            // written here with a point and typed as the region writes them.
            if (*entry.text) {
                QString text = QString::fromLatin1(entry.text);
                if (dynamic_cast<moxNumericEdit*>(editor))
                    text.replace(u'.', vbase::Regional().numbers.decimalSeparator);
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, text);
            }
            if (entry.key != Qt::Key_unknown)
                QTest::keyClick(editor, entry.key);
            vtest::ProcessEventsFor(2);
        }
        return true;
    }

    // The case's editor, opened and filled in from the keyboard; false when a field is not reached.
    bool OpenAndFill(const MultiFieldCase& c, QPointer<vui::Form>& form)
    {
        TFormLaunchInfo* launch = nullptr;
        if (c.launchId != 0) {
            launch = m_launches.emplace_back(std::make_unique<TFormLaunchInfo>()).get();
            launch->Id = c.launchId;
        }
        form = Open(QString::fromLatin1(c.className), launch);
        return form && Fill(*form, c.entries);
    }

    // From an order editor whose header is saved: F7 on to the lines page, Tab to the lines grid and
    // Insert; in the line editor that opens modal the case's line is typed and `finish` pressed (a
    // save key or a cancel), and the line editor is closed. False when no line editor opened.
    bool EnterLine(vui::Form& editor, const MultiFieldCase& c, const std::function<void()>& finish)
    {
        auto* grid = editor.findChild<moxBaseGrid*>(QStringLiteral("DetailList"));
        for (int page = 0; grid && !grid->isVisible() && page < 8; ++page)
            Press(Qt::Key_F7);
        if (!grid || !TabTo(editor, grid)) {
            ADD_FAILURE() << "Tab never reaches the lines";
            return false;
        }
        QString opened;
        // The modal editor runs its own event loop; this timer answers from inside it.
        QTimer answer;
        answer.setInterval(1);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* line = qobject_cast<vui::Form*>(QApplication::activeModalWidget());
            if (!line || !line->isVisible())
                return;
            answer.stop();
            opened = QString::fromLatin1(line->metaObject()->className());
            vtest::ProcessEventsFor(2);
            if (Fill(*line, c.lineEntries)) {
                vtest::SaveWindowShot(*line, QStringLiteral("filled-in-line-of-%1").arg(QLatin1String(c.className)));
                finish();
            }
            // The line editor closes once its loop has ended, after this answer.
            if (line->GetModalResult() == vui::ModalResult::None)
                CloseByKey(*line);
            if (line->GetModalResult() == vui::ModalResult::None) {
                ADD_FAILURE() << "the line editor stays open";
                line->SetModalResult(vui::ModalResult::Cancel);
            }
        });
        answer.start();
        Press(Qt::Key_Insert);
        // A window manager hands the activation back to the editor when the line editor goes;
        // offscreen nothing does.
        if (!QApplication::activeWindow()) {
            editor.activateWindow();
            vtest::ProcessEventsFor(2);
        }
        EXPECT_EQ(opened, QStringLiteral("TDetailForm"));
        return !opened.isEmpty();
    }

    std::unique_ptr<TRoomBookSupportTables> m_roomBook; // what a booking's save books through

    // The row of the file the first stored value finds, checked against the others; false when
    // none. The row's transaction number goes to `number` when asked for.
    bool StoredRow(const char* file, const std::vector<StoredValue>& stored, Variant* number = nullptr)
    {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        const StoredValue& key = stored.front();
        if (!rows.Locate(QString::fromLatin1(key.field), key.value.AsString()))
            return false;
        for (const StoredValue& value : stored) {
            const vdb::Field& field = rows.FieldByName(QString::fromLatin1(value.field));
            if (value.value.kind() == Variant::Kind::DateTime)
                EXPECT_EQ(field.AsDateTime(), value.value.AsDateTime()) << value.field;
            else if (value.value.kind() == Variant::Kind::Currency)
                EXPECT_EQ(field.AsCurrency(), value.value.AsCurrency()) << value.field;
            else
                EXPECT_EQ(field.AsString(), value.value.AsString()) << value.field;
        }
        if (number)
            *number = rows.FieldByName(QStringLiteral("Transaction Number")).AsVariant();
        return true;
    }
    bool StoredRow(const MultiFieldCase& c) { return StoredRow(c.file, c.stored); }
};

TEST_F(KeyboardSavePaths, EditorsOfSeveralFieldsAreFilledInAndSavedFromTheKeyboardAlone)
{
    vui::ScriptedMessageBoxes boxes;
    int round = 0;
    for (const MultiFieldCase& c : MultiFieldEditors()) {
        const auto [key, modifiers] = SaveKeys[round++ % 2];
        SCOPED_TRACE(testing::Message() << c.className << (key == Qt::Key_F3 ? " F3" : " Ctrl+S"));
        QPointer<vui::Form> form;
        ASSERT_TRUE(OpenAndFill(c, form));
        vtest::SaveWindowShot(*form, QStringLiteral("filled-in-%1").arg(QLatin1String(c.className)));
        Press(key, modifiers);
        Variant header;
        EXPECT_TRUE(StoredRow(c.file, c.stored, &header)) << "no row saved";
        if (!c.lineEntries.empty() && form) {
            // The other key saves the line, so both reach each editor.
            const auto [lineKey, lineModifiers] = SaveKeys[round % 2];
            EXPECT_TRUE(EnterLine(*form, c, [&] { Press(lineKey, lineModifiers); }));
            // Found by its order, as each order has the same line.
            std::vector<StoredValue> line = c.lineStored;
            line.insert(line.begin(), {"Owner Transaction Number", header});
            EXPECT_TRUE(StoredRow(LinesFile, line)) << "no line saved";
        }
        if (form && form->isVisible()) {
            CloseByKey(*form);
            EXPECT_TRUE(!form || !form->isVisible());
        }
    }
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

TEST_F(KeyboardSavePaths, EditorsOfSeveralFieldsFilledInAndCancelledStoreNothing)
{
    for (const MultiFieldCase& c : MultiFieldEditors()) {
        for (const bool f10 : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.className << (f10 ? " F10" : " Escape"));
            // Whatever the closing asks, the edits go.
            EditsDroppedOnClosing boxes;
            QPointer<vui::Form> form;
            ASSERT_TRUE(OpenAndFill(c, form));
            Press(f10 ? Qt::Key_F10 : Qt::Key_Escape);
            if (form && form->isVisible())
                CloseByKey(*form);
            if (form && form->isVisible())
                CloseByKey(*form);
            EXPECT_TRUE(!form || !form->isVisible());
            EXPECT_FALSE(StoredRow(c));
        }
    }
    // A line cancelled in the line editor of a saved order leaves no line. Cancel closes the line
    // editor as every close does: it asks whether to save the typed line, and No gives it up.
    for (const MultiFieldCase& c : MultiFieldEditors()) {
        if (c.lineEntries.empty())
            continue;
        SCOPED_TRACE(testing::Message() << c.className << " line");
        EditsDroppedOnClosing boxes;
        QPointer<vui::Form> form;
        ASSERT_TRUE(OpenAndFill(c, form));
        Press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(StoredRow(c));
        for (const Qt::Key cancel : {Qt::Key_F10, Qt::Key_Escape}) {
            SCOPED_TRACE(cancel == Qt::Key_F10 ? "F10" : "Escape");
            EXPECT_TRUE(EnterLine(*form, c, [cancel] { Press(cancel); }));
            EXPECT_FALSE(StoredRow(LinesFile, c.lineStored));
        }
        if (form && form->isVisible())
            CloseByKey(*form);
        EXPECT_TRUE(!form || !form->isVisible());
        EXPECT_EQ(boxes.shown.size(), 2u) << "one question for each line";
        for (const vui::MessageRequest& box : boxes.shown)
            EXPECT_EQ(box.Text, QStringLiteral("Save the changes to Detail Form?"));
    }
}

// A list window over rows the test stores, and the editor Enter opens for the current row. Lists
// whose Enter moves between the cells they edit (the catalog and template lists) keep it for that.
struct ListCase {
    const char* className;
    const char* file;
    const char* keyField; // the table's unique number
    const char* nameField;
    const char* editorClass;
};

TEST_F(KeyboardPaths, ListsMoveWithTheArrowKeysAndEnterOpensTheCurrentRow)
{
    const ListCase lists[] = {
        {"TClientListForm", "ClientList.DB", "Customer Number", "Company Name", "TClientForm"},
        // Its cells are edited in place too, by typing or F2.
        {"TSpecialEventsList", "SpecialEvents.db", "Event Number", "Event Name", "TSpecialEventProperties"},
    };
    m_panel = std::make_unique<TMainControlPanelForm>();
    vui::ScriptedMessageBoxes boxes;
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.className);
        for (int number = 1; number <= 3; ++number) {
            Store(QString::fromLatin1(c.file), {{"Transaction Number", 9000 + number},
                                                {c.keyField, 9000 + number},
                                                {c.nameField, QStringLiteral("Row %1").arg(number)}});
        }
        const QPointer<vui::Form> list = Open(QString::fromLatin1(c.className));
        ASSERT_TRUE(list);
        auto* grid = list->findChild<moxBaseGrid*>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(TabTo(*list, grid));
        const int first = grid->ActiveRow();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        Press(Qt::Key_Up);
        ASSERT_EQ(grid->ActiveRow(), first + 1);
        const int expected =
            grid->RecordOfRow(grid->ActiveRow())->FieldByName(QStringLiteral("Transaction Number")).AsInteger();

        const QWidgetList before = QApplication::topLevelWidgets();
        Press(Qt::Key_Return);

        vui::Form* opened = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<vui::Form*>(widget);
            if (form && form->isVisible() && !before.contains(widget) &&
                QLatin1String(form->metaObject()->className()) == QLatin1String(c.editorClass))
                opened = form;
        }
        ASSERT_NE(opened, nullptr) << "Enter opened no " << c.editorClass;
        ASSERT_NE(FormLaunchInfo(*opened), nullptr);
        EXPECT_EQ(FormLaunchInfo(*opened)->Id, expected);
        const QPointer<vui::Form> editor = opened;
        editor->activateWindow();
        vtest::ProcessEventsFor(2);
        Press(Qt::Key_Escape);
        EXPECT_TRUE(!editor || !editor->isVisible());
        list->close();
    }
    for (const vui::MessageRequest& box : boxes.Shown())
        ADD_FAILURE() << "box: " << box.Text.toStdString();
}

} // namespace
