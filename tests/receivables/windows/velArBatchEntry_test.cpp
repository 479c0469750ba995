/*
 * These tests exercise the editor of a single batch entry: which fields are in error, when an
 * entry is first stored, how applications are added by Auto Apply, by a drop or from the picker,
 * and what is undone on Cancel. Each opens the form through one helper, changes it as a user
 * would, and then reads the entry and its counterparts back from the database. Amounts are signed,
 * payments negative and invoices positive, and applying one to the other moves both towards zero.
 * Questions get their answers before the action that raises them.
 */
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxLookUpCombo.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/ARPickerItems.h"
#include "receivables/windows/velArBatchEntry.h"
#include "receivables/windows/velArPicker.h"
#include "tests/receivables/ReceivablesFixture.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace vtest {
namespace {

using vbase::Currency;
using vui::ModalResult;
using S = moxMessageStates;

// Opens the editor on an entry or on a new one, fills it in, and builds the drag data the picker
// would supply.
class ArBatchEntryTest : public ReceivablesTest {
protected:
    // An id of -1 opens a new entry. The form is given a pointer to m_info, which all editors of a
    // test share, so opening another one changes the id the earlier form points to. Close one
    // editor before opening the next.
    std::unique_ptr<TArBatchEntry> Editor(int id)
    {
        auto form = std::make_unique<TArBatchEntry>();
        m_info.Id = id;
        form->SetTagPointer(&m_info);
        form->resize(1000, 640);
        form->Show();
        return form;
    }

    // A new entry typed in full: a payment of the client.
    static void Type(TArBatchEntry& form, int client, const char* amount, const QString& reference = "cheque 12")
    {
        // The editors are set from code, so each value has to be written to its field explicitly.
        // CheckFields comes last, because the message states and the Auto Apply button depend on
        // all the fields together.
        form.ChooseClient(client);
        form.edtReference->setText(reference);
        form.edtReference->setModified(true); // as typed
        form.edtReference->WriteToField();
        form.edtAmount->SetAsCurrency(Money(amount));
        form.edtAmount->WriteToField();
        form.CheckFields();
    }

    // Takes ownership of the drag data. Ledger and batch entries are numbered in different tables,
    // so inLedger says which of them the number belongs to.
    static std::unique_ptr<QMimeData> Picked(bool inLedger, int number)
    {
        return std::unique_ptr<QMimeData>(ARPickerMimeData({.inLedger = inLedger, .transactionNumber = number}));
    }

    void LogInWithLevel(int level)
    {
        // The level goes into the byte at the flag's position; the other rights stay at 0. Call it
        // before opening the form whose rights are to be tested.
        moxCodeList& flags = Module().CodeLists().clSecurityFlags;
        TLoggedInUser user;
        user.TransactionNumber = 1;
        user.Username = QStringLiteral("clerk");
        user.Rights = QByteArray(RightsSize, 0);
        user.Rights[flags.IndexOfDescription(QStringLiteral("Accounts Receivable"))] = char(level);
        SetLoggedInUser(user);
        VelmoraGlobals::Instance().UseSecurity = true;
    }

    std::vector<int> BatchNumbers() { return Numbers(QStringLiteral("AccountsReceivableBatch.DB")); }

    // A member and not a local of Editor, because the form still points to it after that function
    // returns.
    TFormLaunchInfo m_info;
    vui::ScriptedMessageBoxes m_boxes;
};

TEST_P(ArBatchEntryTest, ANewEntryStartsAsAPaymentOfTodayWithItsErrorsShown)
{
    auto form = Editor(-1);
    EXPECT_EQ(form->cbEntryType->currentText(), QStringLiteral("Payment"));
    // The date is a fixed one, so this holds only while the form's idea of today is 14 May 2024.
    EXPECT_EQ(form->edtTransactionDate->Date(), vbase::EncodeDate(2024, 5, 14));
    EXPECT_EQ(form->cbSettlementType->GetSelectedCode(), Module().CodeLists().clSettlementType.GetDefaultCode());
    EXPECT_EQ(form->edtAmount->GetAsCurrency(), Currency());
    // A new form shows its errors before anything is typed, and Auto Apply stays off until they
    // are gone.
    EXPECT_EQ(form->cbCompanyName->MsgState(), S::msError) << "no client";
    EXPECT_EQ(form->edtReference->MsgState(), S::msError) << "a blank reference";
    EXPECT_FALSE(form->btnAutoApply->isEnabled());
    EXPECT_TRUE(BatchNumbers().empty()) << "nothing stored before a save";
}

TEST_P(ArBatchEntryTest, TheFieldChecksFollowTheEntryType)
{
    const int client = AddClient(QStringLiteral("Alder"));
    struct Case {
        const char* name;
        int type;
        std::function<void(TArBatchEntry&)> change;
        std::function<moxDataEditor*(TArBatchEntry&)> inError; // nullptr: none
        // Only whether the amount is in the warning state is compared, so the default stands for
        // "no warning" and not for one particular state.
        S amountState = S::msNormal;
    };
    const auto none = [](TArBatchEntry&) -> moxDataEditor* { return nullptr; };
    // Every case starts from a payment of -50 typed in full and changes one thing. Switched to an
    // invoice, the same -50 has the wrong sign and warns; turned to 50, it warns as a payment but
    // not as an interest charge.
    const Case cases[] = {
        {"a payment typed in full", arPayment, [](TArBatchEntry&) {}, none},
        {"no reference", arPayment,
         [](TArBatchEntry& form) {
             form.edtReference->clear();
             form.edtReference->WriteToField();
         },
         [](TArBatchEntry& form) -> moxDataEditor* { return form.edtReference; }},
        {"no date", arPayment, [](TArBatchEntry& form) { form.edtTransactionDate->clear(); },
         [](TArBatchEntry& form) -> moxDataEditor* { return form.edtTransactionDate; }},
        {"an invoice without its number", arInvoice, [](TArBatchEntry&) {},
         [](TArBatchEntry& form) -> moxDataEditor* { return form.edtInvoice; }, S::msWarn},
        {"a deposit without its order", arDeposit, [](TArBatchEntry&) {},
         [](TArBatchEntry& form) -> moxDataEditor* { return form.edtOrder; }},
        {"a sales credit without its number", arSalesCredit, [](TArBatchEntry&) {},
         [](TArBatchEntry& form) -> moxDataEditor* { return form.edtSalesCredit; }},
        {"a payment of a positive amount", arPayment,
         [](TArBatchEntry& form) { form.edtAmount->SetAsCurrency(Money("50")); }, none, S::msWarn},
        {"an interest charge of a positive amount", arInterest,
         [](TArBatchEntry& form) { form.edtAmount->SetAsCurrency(Money("50")); }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = Editor(-1);
        Type(*form, client, "-50");
        // Setting the code alone does not do what leaving the field does, so EntryTypeLeft is
        // called as well. The case's own change comes after it and is not overwritten by the
        // switch.
        form->cbEntryType->SetCode(c.type);
        form->EntryTypeLeft();
        c.change(*form);
        form->CheckFields();
        moxDataEditor* expected = c.inError(*form);
        // The loop goes through all the checked editors, so it also catches an error on the wrong
        // one. With nullptr expected, none of them may be in error.
        for (moxDataEditor* editor :
             std::initializer_list<moxDataEditor*>{form->edtReference, form->edtTransactionDate, form->edtInvoice,
                                                   form->edtOrder, form->edtSalesCredit, form->edtApplied})
            EXPECT_EQ(editor->MsgState() == S::msError, editor == expected) << editor->ShownName().toStdString();
        EXPECT_NE(form->cbCompanyName->MsgState(), S::msError);
        EXPECT_EQ(form->edtAmount->MsgState() == S::msWarn, c.amountState == S::msWarn);
        // Errors turn Auto Apply off, warnings do not: the payment of a positive amount warns and
        // can still be applied.
        EXPECT_EQ(form->btnAutoApply->isEnabled(), expected == nullptr);
        // A settlement type can be chosen for payments and deposits only.
        EXPECT_EQ(form->cbSettlementType->isEnabled(), c.type == arPayment || c.type == arDeposit);
        form->close();
    }
}

TEST_P(ArBatchEntryTest, AutoApplyStoresTheNewEntryAndUsesTheOldestItemsFirst)
{
    const int client = AddClient(QStringLiteral("Alder"));
    // The payment of 150 takes the ledger invoice's 100 first and then 50 of the batch invoice's
    // 80, leaving 30 there and nothing on the payment.
    const int ledgerInvoice = AddLedgerRow(client, arInvoice, "100");
    const int batchInvoice = AddEntry(TARCreator::Invoice, client, "80", arInvoice);
    auto form = Editor(-1);
    Type(*form, client, "-150");
    ASSERT_TRUE(form->btnAutoApply->isEnabled());
    // The entry is not in the database yet. Auto Apply has to store it first, since an application
    // needs a number to refer to.
    form->btnAutoApply->click();
    const int payment = form->EntryNumber();
    ASSERT_GT(payment, 0) << "stored by Auto Apply";
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    EXPECT_TRUE(Entry(payment).ready);
    EXPECT_EQ(Entry(batchInvoice).unapplied, Money("30"));
    ASSERT_EQ(form->Applications().size(), 2U);
    EXPECT_EQ(form->Applications()[0].target, ledgerInvoice);
    EXPECT_EQ(form->Applications()[1].target, batchInvoice);
    // The stored row is read back to show that the typed client went with it and not only the
    // amount.
    EXPECT_EQ(Row(QStringLiteral("AccountsReceivableBatch.DB"), payment).customer, client);
    EXPECT_EQ(form->edtReference->text(), QStringLiteral("cheque 12")) << "what was typed is stored with it";
    EXPECT_FALSE(form->ToolBar->ErrorCount() > 0);
    SaveWindowShot(*form, QStringLiteral("ArBatchEntry"));
    ExpectSignRules();
}

TEST_P(ArBatchEntryTest, CancelOfAStoredNewEntryAsksAndRemovesItWithItsApplications)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int batchInvoice = AddEntry(TARCreator::Invoice, client, "80", arInvoice);
    // No comes first and leaves the payment stored, so that pass removes it at its end. Otherwise
    // the next pass would start with 30 open on the invoice instead of 80.
    for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
        SCOPED_TRACE(answer == ModalResult::Yes ? "Yes" : "No");
        auto form = Editor(-1);
        Type(*form, client, "-50");
        // The drop stores the new entry, just as Auto Apply does. From then on Cancel has
        // something to remove and therefore asks.
        ASSERT_TRUE(form->DropItem(*Picked(false, batchInvoice)));
        const int payment = form->EntryNumber();
        m_boxes.Answer(answer);
        form->ToolBar->OnCancel(*form->ToolBar);
        EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Discard this new entry and its applications?"));
        EXPECT_EQ(InBatch(payment), answer == ModalResult::No);
        // With No the invoice keeps 80 less 50, which is 30. With Yes the application goes along
        // with the entry and all 80 are open again.
        EXPECT_EQ(Entry(batchInvoice).unapplied, answer == ModalResult::No ? Money("30") : Money("80"));
        ExpectSignRules();
        if (answer == ModalResult::No)
            AR().RemoveEntry(payment);
    }
}

TEST_P(ArBatchEntryTest, DropsAreRefusedWithoutTheRightOrWhenTheItemWentAndChangeNothing)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-50");
    const int gone = AddEntry(TARCreator::Invoice, client, "80", arInvoice);
    const int invoice = AddLedgerRow(client, arInvoice, "100");
    {
        // At level 1 the drop is refused without a message. The form is closed within the block,
        // before the user changes.
        LogInWithLevel(1);
        auto form = Editor(payment);
        EXPECT_FALSE(form->DropItem(*Picked(true, invoice)));
        EXPECT_TRUE(BatchApplications().empty());
        EXPECT_TRUE(m_boxes.Shown().empty());
        form->close();
    }
    LogInWithLevel(2);
    auto form = Editor(payment);
    // Removed after the form was opened, as if another user had voided it between the start of the
    // drag and the drop.
    AR().RemoveEntry(gone);
    m_boxes.Answer(ModalResult::Ok);
    EXPECT_FALSE(form->DropItem(*Picked(false, gone)));
    EXPECT_EQ(m_boxes.Shown().size(), 1U) << "the engine's message";
    EXPECT_TRUE(BatchApplications().empty());
    EXPECT_EQ(Entry(payment).unapplied, Money("-50"));
    // Plain text that reads like a reference to an existing invoice still carries none of the
    // picker's own data, and so is refused.
    QMimeData foreign;
    foreign.setText(QStringLiteral("ledger:%1").arg(invoice));
    EXPECT_FALSE(form->DropItem(foreign)) << "only the picker's drags";
    // The same form accepts a proper drop after two refusals, which shows that they left it
    // usable. The invoice's 100 covers the whole payment of 50.
    EXPECT_TRUE(form->DropItem(*Picked(true, invoice)));
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    ExpectSignRules();
}

TEST_P(ArBatchEntryTest, ChangesThatRemoveTheApplicationsAskAndNoKeepsEverything)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int other = AddClient(QStringLiteral("Birch"));
    const int invoice = AddEntry(TARCreator::Invoice, client, "80", arInvoice);
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-50");
    // Applies 50 of the 80, leaving 30 on the invoice. Both cases start from this state.
    AR().ApplyToBatchEntry(payment, invoice);
    struct Case {
        const char* name;
        std::function<void(TArBatchEntry&)> change;
        // Tells whether the form still shows the value from before the change; expected to be true
        // after No and false after Yes.
        std::function<bool(TArBatchEntry&)> kept;
    };
    const Case cases[] = {
        {"the type switched to a debit",
         [](TArBatchEntry& form) {
             form.cbEntryType->SetCode(arMiscDebit);
             form.EntryTypeLeft();
         },
         [](TArBatchEntry& form) { return form.cbEntryType->GetSelectedCode() == arPayment; }},
        {"another client", [other](TArBatchEntry& form) { form.ChooseClient(other); },
         [client](TArBatchEntry& form) { return form.cbCompanyName->KeyValue().AsInteger() == client; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto form = Editor(payment);
            // After No the editor goes back to the old value, and the application stays both in
            // the database and in the form's list.
            m_boxes.Answer(ModalResult::No);
            c.change(*form);
            EXPECT_TRUE(c.kept(*form));
            EXPECT_EQ(Entry(invoice).unapplied, Money("30"));
            EXPECT_EQ(form->Applications().size(), 1U);
            form->close();
        }
        auto form = Editor(payment);
        // After Yes the applications are removed in the database at once, before any save, which
        // is why the invoice reads 80 while the form is still open.
        m_boxes.Answer(ModalResult::Yes);
        c.change(*form);
        EXPECT_FALSE(c.kept(*form));
        EXPECT_TRUE(form->Applications().empty());
        EXPECT_EQ(Entry(invoice).unapplied, Money("80")) << "the invoice has its amount back";
        ExpectSignRules();
        // Cancel drops the change of type or client but does not bring the applications back. They
        // are made again below so that the next case has something to lose.
        form->Cancel();
        form->close();
        AR().ApplyToBatchEntry(payment, invoice);
    }
}

TEST_P(ArBatchEntryTest, InsertOpensThePickerAndEnterAppliesItsRow)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int older = AddLedgerRow(client, arInvoice, "100", vbase::EncodeDate(2024, 3, 1));
    // Another payment has already taken 40 of the invoice's 100 within the batch, so the picker
    // has to offer the remaining 60 and not the full amount.
    const int pending = AddEntry(TARCreator::TypedEntry, client, "-40");
    AR().ApplyToLedgerEntry(pending, older);
    AddLedgerRow(client, arPayment, "-20"); // a credit: not offered to a payment
    // Exactly what the invoice still has open, so a single application uses up the payment.
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-60");
    auto form = Editor(payment);
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // sendEvent delivers the key directly and returns once it is handled, so the picker can be
    // looked at on the next line.
    QApplication::sendEvent(form->Distribution, &insert);
    TarPicker* picker = form->Picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    ASSERT_EQ(picker->LedgerItems().size(), 1U) << "debits of the client, netted";
    EXPECT_EQ(picker->LedgerItems()[0].unapplied, Money("60"));
    EXPECT_TRUE(picker->BatchItems().empty()) << "the entry itself and the credits are left out";
    // Enter acts on the active row of the grid, so the ledger page is brought up and its first
    // item chosen before the key is sent.
    picker->Pages->setCurrentWidget(picker->LedgerGrid);
    picker->LedgerGrid->SetActiveRow(1);
    KeepScreenShot({form.get(), picker}, QStringLiteral("ArBatchEntryPicker"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(picker->LedgerGrid, &enter);
    // 60 against 60 leaves nothing to apply, and the picker closes itself.
    EXPECT_EQ(Entry(payment).unapplied, Currency());
    EXPECT_FALSE(picker->isVisible()) << "hidden once nothing is left to apply";
    ExpectSignRules();
}

TEST_P(ArBatchEntryTest, AnEntryADocumentMadeKeepsItsDocumentsFieldsButItsDistributionChanges)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-30");
    // The creator and the source number mark this entry as made from a document. The form then
    // locks the fields that the document owns.
    const int invoice = AR().AddEntry({.creator = TARCreator::Invoice,
                                       .customerNumber = client,
                                       .companyName = QStringLiteral("Alder"),
                                       .transactionDate = vbase::EncodeDate(2024, 5, 10),
                                       .amount = Money("100"),
                                       .invoiceNumber = 77,
                                       .reference = QStringLiteral("Invoice #77"),
                                       .sourceTransactionNumber = 77});
    auto form = Editor(invoice);
    ASSERT_TRUE(form->SoftwareMade());
    // Asked relative to the form, so the answer depends on the label itself and not on whether the
    // window is on screen.
    EXPECT_TRUE(form->info->isVisibleTo(form.get()));
    for (QWidget* locked : std::initializer_list<QWidget*>{form->cbEntryType, form->edtAmount, form->cbCompanyName,
                                                           form->edtInvoice, form->edtTransactionDate})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_FALSE(form->ToolBar->EnabledButtons().Contains(moxToolBarButtonTypes::tbbSave));
    // What reaches the record past the disabled editors is not stored; the reference is.
    if (!form->BatchEntry->Editing())
        form->BatchEntry->Edit();
    // Writes to the record directly, past the locked editors. Saving has to put the document's
    // values back and let only the reference through.
    form->BatchEntry->FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("5"));
    form->BatchEntry->FieldByName(QStringLiteral("Entry Type")).SetAsInteger(arMiscDebit);
    form->BatchEntry->FieldByName(QStringLiteral("Invoice Number")).SetAsInteger(78);
    form->BatchEntry->FieldByName(QStringLiteral("Reference")).SetAsString(QStringLiteral("Invoice #77 resent"));
    ASSERT_TRUE(form->DropItem(*Picked(false, payment))) << "its distribution changes";
    // Closing stores what is left to store, so everything below is read from the database after
    // it.
    form->close();
    const ARRow stored = Entry(invoice);
    EXPECT_EQ(stored.amount, Money("100"));
    EXPECT_EQ(stored.type, arInvoice);
    // The payment of 30 dropped on it leaves 70 of the invoice's 100 open, while its amount stays
    // 100.
    EXPECT_EQ(stored.unapplied, Money("70"));
    // A table opened afresh reads the stored row and not the form's own copy of it.
    vdb::Table row(Db(), QStringLiteral("AccountsReceivableBatch.DB"));
    row.Open();
    ASSERT_TRUE(row.FindKey({invoice}));
    EXPECT_EQ(row.FieldByName(QStringLiteral("Invoice Number")).AsInteger(), 77);
    EXPECT_EQ(row.FieldByName(QStringLiteral("Reference")).AsString(), QStringLiteral("Invoice #77 resent"));
    ExpectSignRules();
}

TEST_P(ArBatchEntryTest, AnApplicationWhoseTargetIsGoneShowsAQuestionMark)
{
    const int client = AddClient(QStringLiteral("Alder"));
    const int invoice = AddLedgerRow(client, arInvoice, "100");
    const int payment = AddEntry(TARCreator::TypedEntry, client, "-60");
    AR().ApplyToLedgerEntry(payment, invoice);
    {
        // The ledger row is deleted directly in the table, so the application stays behind and
        // points to a target that is no longer there.
        vdb::Table ledger(Db(), QStringLiteral("AccountsReceivableJournal.DB"));
        ledger.Open();
        ASSERT_TRUE(ledger.FindKey({invoice}));
        ledger.Delete();
    }
    auto form = Editor(payment);
    // The application is still listed, not dropped from the distribution. What is checked is the
    // found flag and the empty type; the painted text is not looked at.
    ASSERT_EQ(form->Applications().size(), 1U);
    EXPECT_FALSE(form->Applications()[0].found);
    EXPECT_TRUE(form->Applications()[0].type.isEmpty());
}

// Runs each test above once for each storage the fixture offers.
INSTANTIATE_TEST_SUITE_P(Storages, ArBatchEntryTest, Storages(), CaseName());

} // namespace
} // namespace vtest
