/*
 * Tests the mailing list picker as the source of a drag and the client editor as its target, then
 * measures the client windows against a small screen. Mouse and drag events are built by hand and
 * sent straight to the grid viewports. The picker's RunDrag hook receives the drag that a mouse
 * move starts, so a case can read its data, and the drop is tested separately with data of the
 * same MIME type. The picker is shared between windows, so the fixture deletes it after a case.
 */
#include "clients/windows/velClientContactForm.h"
#include "clients/windows/velClientForm.h"
#include "clients/windows/velClientList.h"
#include "clients/windows/velMailListPicker.h"
#include "clients/windows/velPhoneNumberForm.h"

#include "components/data/mxSubTable.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCodeListGrid.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/WindowShot.h"
#include "core/windows/velFloatingPickers.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

class MailingListPickerTest : public vtest::ClientFormsTest {
protected:
    void SetUp() override
    {
        ClientFormsTest::SetUp();
        // Both a skip and a fatal failure in the base SetUp end only that function, so they are
        // asked for here before the module is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        moxCodeList& lists = Module().CodeLists().clMailingLists;
        const char* const names[] = {"Everyone", "Newsletter", "Weddings", "Corporate"};
        for (int code = 0; code < 4; ++code)
            lists.SetEntry(code, {code, {}, QString::fromLatin1(names[code])});
        lists.Save();
        moxTable& clients = ClientTable();
        AddClient(clients, QStringLiteral("Acme Ltd"));
        // Read right after the insert, while the table still stands on the new client. The cases
        // open the client editor with this number.
        m_client = TransactionNumberOf(clients);
    }

    // A case that never showed the picker can leave none to delete; deleting a null pointer does
    // nothing. The picker goes before the base fixture is torn down.
    void TearDown() override
    {
        // The one picker of the run follows the code lists of this site only.
        delete ExistingMailingListPicker();
        ClientFormsTest::TearDown();
    }

    // The events of a drag of list code from the picker over the editor's mailing-list grid.
    static bool DragOnto(TClientForm& form, int code, bool drop)
    {
        QWidget* target = form.grdMailingLists->viewport();
        QMimeData data;
        // The list code travels as decimal text, so list 3 is the single byte "3".
        data.setData(QString::fromLatin1(TmListPicker::DragMimeType), QByteArray::number(code));
        const QPointF at(20, 30);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A drop is sent only after an accepted enter, as in a real drag. With a refused enter, or
        // with drop false, the answer to the enter is the result.
        if (!enter.isAccepted() || !drop)
            return enter.isAccepted();
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }

    int EntriesOn(int list)
    {
        return RowCount(QStringLiteral("MailingListEntries.DB"), "Mailing List", vbase::Variant(list));
    }

    int m_client = 0;
};

TEST_P(MailingListPickerTest, ADragCarriesTheListUnderThePressAndHeadingsPickNothing)
{
    TmListPicker& picker = MailingListPicker();
    picker.show();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Mailing List Picker"));
    EXPECT_TRUE(IsFloatingPicker(picker));
    moxCodeListGrid& grid = *picker.MailingLists;
    // The lists follow the locked heading rows in code order from 0, so row locked + 1 is list 1
    // and row locked + 2 is list 2.
    const int locked = grid.LockedRows();
    const QRect second = grid.CellRect(locked + 2, 1);
    EXPECT_FALSE(picker.PickRowAt(grid.CellRect(0, 1).center())) << "a heading row";
    // List 2 is picked first so that the press on list 1 further down has a selection to move; the
    // final check for 1 would otherwise prove less.
    ASSERT_TRUE(picker.PickRowAt(second.center()));
    EXPECT_EQ(picker.SelectedListCode(), 2);

    QByteArray carried;
    picker.RunDrag = [&](QDrag& drag) {
        carried = drag.mimeData()->data(QString::fromLatin1(TmListPicker::DragMimeType));
    };
    const QPoint start = grid.CellRect(locked + 1, 1).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, grid.viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    // The move must pass the platform's drag distance before a drag begins. With a distance of 10
    // pixels it covers 12.
    const QPoint moved = start + QPoint(QApplication::startDragDistance() + 2, 0);
    // Qt reports a move with no button of its own and lists the held ones separately, hence
    // NoButton followed by LeftButton.
    QMouseEvent move(QEvent::MouseMove, moved, grid.viewport()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    // The hook holds a reference to the local carried, and the picker lives on until TearDown, so
    // the hook is cleared before the case returns.
    picker.RunDrag = nullptr;
    EXPECT_EQ(carried, QByteArray("1"));
    EXPECT_EQ(picker.SelectedListCode(), 1);
}

// The current list is the one a user drags most: a press on it starts no edit of its name.
TEST_P(MailingListPickerTest, APressOnTheCurrentListDragsItAndEditsNoName)
{
    TmListPicker& picker = MailingListPicker();
    picker.show();
    moxCodeListGrid& grid = *picker.MailingLists;
    const QPoint start = grid.CellRect(grid.LockedRows() + 2, 1).center();
    // Makes list 2 current before the press, since a press on the row that is already current is
    // the one that could open a cell editor.
    ASSERT_TRUE(picker.PickRowAt(start));
    QByteArray carried;
    picker.RunDrag = [&](QDrag& drag) {
        carried = drag.mimeData()->data(QString::fromLatin1(TmListPicker::DragMimeType));
    };
    QMouseEvent press(QEvent::MouseButtonPress, start, grid.viewport()->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    EXPECT_FALSE(grid.InEditingState()) << "the picker renames no list";
    // This move goes down and may end over the next row. The expected code is still 2, the list
    // under the press and not the one under the pointer.
    const QPoint moved = start + QPoint(0, QApplication::startDragDistance() + 2);
    QMouseEvent move(QEvent::MouseMove, moved, grid.viewport()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    picker.RunDrag = nullptr;
    EXPECT_EQ(carried, QByteArray("2"));
    EXPECT_FALSE(grid.InEditingState());
}

TEST_P(MailingListPickerTest, ThePickerShowsBesideTheGridAndItsDropPutsTheClientOnTheList)
{
    auto form = Launch<TClientForm>(m_client);
    // The editor has to be active before the picker appears, or the later check that the picker
    // took no focus would mean nothing.
    ASSERT_TRUE(vtest::ShowActive(*form));
    // The grid's parent is its tab page. The page is brought to the front so that the grid is
    // visible and has its place on the screen when the hover is sent.
    form->Pages->setCurrentWidget(form->grdMailingLists->parentWidget());
    const QPoint inside(10, 10);
    QMouseEvent over(QEvent::MouseMove, inside, form->grdMailingLists->viewport()->mapToGlobal(inside), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // A plain hover with no button held is what brings the picker up.
    QApplication::sendEvent(form->grdMailingLists->viewport(), &over);
    TmListPicker* picker = ExistingMailingListPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    // QRect::right() is the last pixel inside the rectangle. A picker at x 100 that is 200 wide
    // has right() 299, so a grid starting at 300 touches it without overlap.
    EXPECT_EQ(picker->frameGeometry().right() + 1, form->grdMailingLists->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_TRUE(form->isActiveWindow()) << "the picker took no focus";

    EXPECT_TRUE(DragOnto(*form, 3, true));
    EXPECT_EQ(EntriesOn(3), 1);
    vtest::SaveWindowShot(*picker, QStringLiteral("mailing-list-picker"));
    vtest::SaveWindowShot(*form, QStringLiteral("client-editor-mailing-lists"));
    // After the drop the editor's own table stands on the new entry, besides the row being stored.
    EXPECT_EQ(form->tMailingLists->FieldByName(QStringLiteral("Mailing List")).AsInteger(), 3);

    form->Pages->setCurrentIndex(0);
    EXPECT_FALSE(picker->isVisible()) << "hidden with another tab";
}

TEST_P(MailingListPickerTest, WithoutTheMailingListsRightTheDragIsRefused)
{
    // Level 2 on clients with level 1 on mailing lists separates the two rights: a drop decided by
    // the client right alone would be accepted here.
    LogInWith({{"Clients", 2}, {"Mailing Lists", 1}});
    auto form = Launch<TClientForm>(m_client);
    EXPECT_FALSE(DragOnto(*form, 3, true));
    EXPECT_EQ(EntriesOn(3), 0);
}

} // namespace

namespace {

// The client windows fit a screen of 1280 x 720 with room for a title bar: the editor and list are
// fitted to the work area and must shrink to it, the others are of their own size. The editors
// and the picker close by Escape.
TEST_P(MailingListPickerTest, TheClientWindowsFitTheScreenAndTheEditorsCloseByEscape)
{
    struct Window {
        const char* name;
        // Each window is built when its turn comes and destroyed at the end of its pass, so the
        // windows are measured one at a time. The picker is made directly here, not taken from the
        // shared one, because the returned pointer owns it.
        std::function<std::unique_ptr<vui::Form>()> make;
        bool fittedToWorkArea, escapeCloses;
    };
    const Window windows[] = {
        {"client editor", [this] { return std::unique_ptr<vui::Form>(Launch<TClientForm>(m_client)); }, true, true},
        {"client list", [this] { return std::unique_ptr<vui::Form>(Launch<TClientListForm>(0)); }, true, false},
        {"phone editor", [this] { return std::unique_ptr<vui::Form>(Launch<TPhoneNumberForm>(-m_client)); }, false,
         true},
        {"contact editor", [this] { return std::unique_ptr<vui::Form>(Launch<TClientContactForm>(-7)); }, false, true},
        {"mailing-list picker", [] { return std::unique_ptr<vui::Form>(std::make_unique<TmListPicker>()); }, false,
         true}};
    for (const Window& w : windows) {
        auto window = w.make();
        window->show();
        // A fitted window takes its size from the screen the test runs on, which says nothing
        // about 1280 x 720. What counts for it is how small it can get; for the others it is the
        // size they open with.
        const QSize needed = w.fittedToWorkArea ? window->minimumSizeHint() : window->size();
        EXPECT_LE(needed.width(), 1280) << w.name;
        EXPECT_LE(needed.height(), 720 - 40) << w.name;
        EXPECT_EQ(window->EscapeCancels(), w.escapeCloses) << w.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, MailingListPickerTest, vtest::Storages(), vtest::CaseName());

} // namespace
