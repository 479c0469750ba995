/*
 * Exercises the client list window and the CSV import window, once for each storage the suite is
 * instantiated with. The fixture seeds three clients, and only the last one gets a balance and a
 * hold, so the tests can tell a refused or coloured row from a plain one. The list tests locate a
 * record in the window's own table, turn its record number into a grid row, and then void it or
 * ask a cell for its attributes. The import tests ignore the seeded rows: they move entries
 * between the two field lists and check that the choices come back for the same user name.
 */
#include "clients/windows/velClientList.h"

#include "clients/windows/velClientCSVImport.h"
#include "components/grid/mxBaseGrid.h"
#include "components/grid/mxCheckBoxCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "tests/support/EventLoop.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "components/data/mxTypSupUser.h"
#include "platform/os/UserName.h"
#include "tests/clients/ClientsFixture.h"

#include <QFontMetrics>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using vui::ModalResult;

class ClientListTest : public vtest::ClientsTest {
protected:
    void SetUp() override
    {
        vtest::ClientsTest::SetUp();
        // A skip raised in the base SetUp only returns from the base, so it is tested here before
        // the table is touched.
        if (IsSkipped())
            return;
        moxTable& clients = ClientTable();
        for (const char* name : {"Acme Ltd", "Smith\\Jane", "Owing Co"})
            AddClient(clients, QString::fromLatin1(name));
        // Edit works on the table's current record, which is the client added last. Owing Co
        // therefore has to stay at the end of the list above, or another client would get the
        // balance and the hold.
        clients.Edit();
        clients.FieldByName(QStringLiteral("Account Balance")).SetAsCurrency(vbase::Currency::FromInt(250));
        clients.FieldByName(QStringLiteral("Account Hold")).SetAsBoolean(true);
        clients.Post();
    }
};

TEST_P(ClientListTest, ListsVoidsAndRefusesTheClientWithABalance)
{
    TClientListForm list;
    list.show();
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Customer List"));
    EXPECT_EQ(list.Clients->RecordCount(), 3);

    // Has to exist before the first Void, because it takes the refusal that LastText reads back.
    vui::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(list.Clients->Locate(QStringLiteral("Company Name"), QStringLiteral("Owing Co")));
    // Locate moves the table's cursor; the grid's active row is set from the record number as
    // well, so that both stand on the same client when Void runs.
    list.grdClients->SetActiveRow(list.grdClients->RowOfRecNo(list.Clients->RecNo()));
    list.Void();
    // Only the ending is compared, which leaves the start of the message free to name the client.
    EXPECT_TRUE(boxes.LastText().endsWith(QStringLiteral(" has a non-zero account balance, cannot void/remove.")));
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 3);

    ASSERT_TRUE(list.Clients->Locate(QStringLiteral("Company Name"), QStringLiteral("Acme Ltd")));
    list.grdClients->SetActiveRow(list.grdClients->RowOfRecNo(list.Clients->RecNo()));
    // The answer is prepared before the call, since the question is asked and answered inside
    // Void.
    boxes.Answer(ModalResult::Yes);
    list.Void();
    // One of three rows is gone, both when the table is counted by name and in the window's open
    // table, so the list does not keep showing a voided client.
    EXPECT_EQ(RowCount(QStringLiteral("ClientList.DB")), 2);
    EXPECT_EQ(list.Clients->RecordCount(), 2);

    // The client editor is not registered yet.
    list.ZoomIn();
    EXPECT_EQ(boxes.LastText(), QStringLiteral("Not available yet"));
}

TEST_P(ClientListTest, TheHeadingsShowWholeOnTheirRow)
{
    TClientListForm list;
    ASSERT_TRUE(vtest::ShowExposed(list));
    // Gives the shown window time to lay itself out before its headings and row heights are read.
    vtest::ProcessEventsFor(2);
    EXPECT_EQ(list.Headings->Headings().value(0), QStringLiteral("Customer Number"))
        << "the fixed column has its heading";
    // "Account Balance" wraps in its column: the heading row holds both lines.
    const QFontMetrics metrics(list.grdClients->font());
    // Row 0 is the heading row. With a font height of 16, for example, it has to be at least 32
    // high.
    EXPECT_GE(list.grdClients->RowHeight(0), 2 * metrics.height());
}

// The list's name cell draws a stored "Surname\Given" name as a text cell draws it in reading order.
TEST_P(ClientListTest, NamesShowInReadingOrder)
{
    TClientListForm list;
    ASSERT_TRUE(vtest::ShowExposed(list));
    moxCellAttributes attributes;
    // The attributes are resolved once and used for both cells, so a difference between two images
    // can come only from how the text is drawn.
    list.grdClients->ColDefaultCell(1)->ResolveAttributes(1, 1, attributes);
    // Paints one cell on a fresh white image. The text is a copy because Paint is given a pointer
    // to it, and equal images mean equal pixels.
    const auto draw = [&](vui::TableCell& cell, QString text) {
        QImage image(200, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        cell.Paint(painter, image.rect(), 1, 1, attributes, &text);
        // The painter has to let go of the image before the image is returned.
        painter.end();
        return image;
    };
    moxEditCell plain;
    EXPECT_EQ(draw(*list.grdClients->ColDefaultCell(1), QStringLiteral("Smith\\Jane")),
              draw(plain, QStringLiteral("Jane Smith")));
    // The counter-check: a plain cell draws the two spellings differently. Without it, the
    // equality above would also hold for cells that draw nothing.
    EXPECT_NE(draw(plain, QStringLiteral("Smith\\Jane")), draw(plain, QStringLiteral("Jane Smith")));
}

TEST_P(ClientListTest, BalancesOwedAndHoldsAreColouredAsErrors)
{
    TClientListForm list;
    ASSERT_TRUE(vtest::ShowExposed(list));
    const moxMessageStateStyle& error = MessageStateStyles(moxMessageStates::msError);
    // Asks the cell for its colours without painting. The attributes start fresh on each call, so
    // nothing carries over from the row asked before.
    const auto colourOf = [&](vui::TableCell* cell, int row, int col) {
        moxCellAttributes attributes;
        cell->ResolveAttributes(row, col, attributes);
        return attributes.color;
    };
    for (const char* name : {"Owing Co", "Acme Ltd"}) {
        ASSERT_TRUE(list.Clients->Locate(QStringLiteral("Company Name"), QString::fromLatin1(name)));
        const int row = list.grdClients->RowOfRecNo(list.Clients->RecNo());
        // The expected outcome for this name: Owing Co must have the error background in both
        // columns, and Acme Ltd must have it in neither.
        const bool owing = QLatin1String(name) == QLatin1String("Owing Co");
        EXPECT_EQ(colourOf(list.mgcAccountBalance, row, 4) == error.background, owing) << name;
        EXPECT_EQ(colourOf(list.mgcAccountHold, row, 3) == error.background, owing) << name;
    }
}

TEST_P(ClientListTest, TheImportWindowBuildsItsFieldList)
{
    TClientCSVImport window;
    window.show();
    EXPECT_FALSE(window.btnImport->isEnabled());
    // The leading space belongs to the skip entry's text; an exact match without it would find
    // nothing.
    for (const char* name : {"Customer Number", "Company Name, Full", " Skip Input Field"}) {
        const auto found = window.lbAvailableFields->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        // Stops the test on a missing entry, because front() on an empty list is undefined.
        ASSERT_EQ(found.size(), 1) << name;
        found.front()->setSelected(true);
    }
    window.btnAddClick();
    EXPECT_EQ(window.lbInputFields->count(), 3);
    // Three entries were selected but only two leave the list, so 39 remain of 41.
    EXPECT_EQ(window.lbAvailableFields->count(), 39) << "the skip entry stays available";
    window.lbInputFields->clearSelection();
    window.lbInputFields->item(2)->setSelected(true);
    // NoUpdate makes row 2 the current one without touching the selection set just before, so the
    // move concerns that single row.
    window.lbInputFields->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    window.btnMoveUpClick();
    // Customer Number was selected first and yet is expected to have been added at row 2, so a
    // joint add does not follow the order of selecting. Moving up brings it to row 1.
    EXPECT_EQ(window.lbInputFields->item(1)->data(Qt::UserRole).toString(), QStringLiteral("Customer Number"));
}

TEST_P(ClientListTest, TheImportFieldListIsKeptPerUser)
{
    // The user name outlives the test, so it is kept here and put back at the end.
    const QString savedUser = CurrentUserName();
    // Adds the names one at a time, which fixes their order in the input list. The selection is
    // cleared first because the skip entry stays in the available list. Each name must still be
    // available, as front() needs a match.
    const auto choose = [](TClientCSVImport& window, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            window.lbAvailableFields->clearSelection();
            window.lbAvailableFields->findItems(QString::fromLatin1(name), Qt::MatchExactly).front()->setSelected(true);
            window.btnAddClick();
        }
    };
    const auto fieldsOf = [](TClientCSVImport& window) {
        QStringList fields;
        for (int row = 0; row < window.lbInputFields->count(); ++row)
            fields << window.lbInputFields->item(row)->data(Qt::UserRole).toString();
        return fields;
    };
    SetCurrentUserName(QStringLiteral("ann"));
    {
        TClientCSVImport window;
        window.show();
        choose(window, {"Company Name, Full", " Skip Input Field", "Customer Number"});
        window.cbSkipFirstLine->setChecked(true);
        window.cbFieldSeparator->setCurrentIndex(1);
        window.inFileName->setText(QStringLiteral("clients.txt"));
        // Closing is what keeps the choices; no import is run. The block also destroys the window,
        // so the next one can show only what was stored.
        window.close();
    }
    const QStringList kept{QStringLiteral("Company Name, Full"), QStringLiteral(" Skip Input Field"),
                           QStringLiteral("Customer Number")};
    {
        TClientCSVImport window;
        window.show();
        EXPECT_EQ(fieldsOf(window), kept);
        // A restored field must be missing from the available list too, or it could be chosen
        // twice.
        EXPECT_TRUE(window.lbAvailableFields->findItems(QStringLiteral("Customer Number"), Qt::MatchExactly).isEmpty());
        EXPECT_TRUE(window.cbSkipFirstLine->isChecked());
        EXPECT_EQ(window.cbFieldSeparator->currentIndex(), 1);
        EXPECT_EQ(window.inFileName->text(), QStringLiteral("clients.txt"));
        window.close();
    }
    SetCurrentUserName(QStringLiteral("bob"));
    {
        TClientCSVImport window;
        window.show();
        EXPECT_EQ(window.lbInputFields->count(), 0) << "another user's list is his own";
        window.close();
    }
    // The checks in this test body are EXPECTs, which carry on after a failure, so a failed check
    // does not leave the name changed.
    SetCurrentUserName(savedUser);
}

// A TEST_P suite runs nothing until it is instantiated; this line gives each test above one run
// per storage.
INSTANTIATE_TEST_SUITE_P(Storages, ClientListTest, vtest::Storages(), vtest::CaseName());

} // namespace
