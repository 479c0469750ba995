/*
 * Checks what is sent to print from the client editor and from the client list. A capture object
 * collects the requests, each with its caller, report class and optional record, so the tests
 * compare requests instead of printed pages. The editor's request names one saved client, while
 * the list's names no record and so stands for the whole class.
 */
#include "clients/windows/velClientForm.h"
#include "clients/windows/velClientList.h"

#include "components/toolbar/mxToolBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"
#include "tests/core/ReportPrintCapture.h"

#include <gtest/gtest.h>

namespace {

using T = moxToolBarButtonTypes;

class ClientPrintTest : public vtest::ClientFormsTest {};

TEST_P(ClientPrintTest, TheEditorPrintsItsSavedClientAndANewOneNothing)
{
    moxTable& clients = ClientTable();
    AddClient(clients, QStringLiteral("Smith\\Jane"));
    // Read while the table still stands on the client just added; the editor is opened by this
    // number.
    const int saved = TransactionNumberOf(clients);
    const QString customer = clients.FieldByName(QStringLiteral("Customer Number")).AsString();

    vui::ScriptedMessageBoxes boxes;
    vtest::ReportPrintCapture prints;
    auto form = Launch<TClientForm>(saved);
    ASSERT_TRUE(form->ToolBar->EnabledButtons().Contains(T::tbbPrint));
    form->ToolBar->ClickButton(T::tbbPrint);
    // Has to stop the test when nothing was captured, because the first entry is used next.
    ASSERT_EQ(prints.Prints().size(), 1u) << boxes.LastText().toStdString();
    const vtest::ReportPrintCapture::Taken& taken = prints.Prints()[0];
    EXPECT_EQ(taken.caller, form.get());
    EXPECT_EQ(taken.print.reportClass, QStringLiteral("Clients"));
    ASSERT_TRUE(taken.print.record);
    EXPECT_EQ(taken.print.record->transactionNumber, saved);
    EXPECT_EQ(taken.print.record->indexName, QStringLiteral("by Transaction Number"));
    // The stored name Smith\Jane appears in reading order, as Jane Smith, after the customer
    // number.
    EXPECT_EQ(taken.print.record->limitsText.toStdString(), ("Client #" + customer + " - Jane Smith").toStdString());

    // Print is off for a new client; called all the same, it tells the user instead of printing.
    auto fresh = Launch<TClientForm>(0);
    EXPECT_FALSE(fresh->ToolBar->EnabledButtons().Contains(T::tbbPrint));
    // Calls the handler directly, which gets past the disabled button.
    fresh->ToolBar->OnPrint(*fresh->ToolBar);
    // Still the one request from the saved client, so the new client added none.
    EXPECT_EQ(prints.Prints().size(), 1u);
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vcore::NothingToPrintText));
}

TEST_P(ClientPrintTest, TheListPrintsTheWholeClientsClass)
{
    TClientListForm list;
    list.show();
    vtest::ReportPrintCapture prints;
    list.ToolBar->OnPrint(*list.ToolBar);
    ASSERT_EQ(prints.Prints().size(), 1u);
    EXPECT_EQ(prints.Prints()[0].caller, &list);
    EXPECT_EQ(prints.Prints()[0].print.reportClass, QStringLiteral("Clients"));
    // A list request with a record would be limited to that one client.
    EXPECT_FALSE(prints.Prints()[0].print.record);
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientPrintTest, vtest::Storages(), vtest::CaseName());

} // namespace
