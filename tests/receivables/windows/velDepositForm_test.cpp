#include "receivables/windows/velDepositForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velUserRights.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/receivables/DepositsFixture.h"
#include "tests/support/RegionalScope.h"
#include "tests/support/WindowShot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

namespace vtest {
namespace {

using T = moxToolBarButtonTypes;
using S = moxMessageStates;

// The editor a deposit window is opened from: its own post of the owner passes or is refused.
class OwnerEditorStandIn final : public vui::Form, public TDepositOwnerEditor {
public:
    // Counts refused calls too. A refusal shows its own message, which the tests expect to be the
    // last one: the window adds none after it.
    bool PostOwnerBeforeDeposit() override
    {
        ++posts;
        if (!allow)
            vui::ShowMessage(QStringLiteral("The order has errors."));
        return allow;
    }
    bool allow = true;
    int posts = 0;
};

// Windows hold plain pointers to the caller and to their launch info, both kept by this fixture,
// so the windows have to be gone before those members are.
class DepositFormTest : public DepositsTest {
protected:
    void SetUp() override
    {
        DepositsTest::SetUp();
        // Returning from the base's SetUp does not end this one, so a skip or fatal failure has to
        // be looked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Installing hands back the boxes used until now, which TearDown puts back. The pointer
        // stays null when SetUp ended early, and TearDown then leaves the boxes alone.
        m_previousBoxes = vui::InstallMessageBoxes(&m_boxes);
        m_savedUser = LoggedInUser();
    }
    void TearDown() override
    {
        // Windows go first, while their launch infos, the caller and the database still exist. For
        // a window that has already freed itself the pointer is null, and deleting null does
        // nothing.
        for (const Opened& opened : m_forms)
            delete opened.form.data();
        m_forms.clear();
        if (m_previousBoxes)
            vui::InstallMessageBoxes(m_previousBoxes);
        SetLoggedInUser(m_savedUser);
        DepositsTest::TearDown();
    }

    // The user holds only the areas given, with site security on.
    void LogInWith(std::initializer_list<std::pair<const char*, int>> levels)
    {
        // One byte for each area, at the index the code list gives for its description.
        // {"Deposits", 1} sets that area's byte to 1, and areas not named stay at 0.
        QByteArray rights(255, 0);
        for (const auto& [area, level] : levels)
            rights[Module().CodeLists().clSecurityFlags.IndexOfDescription(QString::fromLatin1(area))] = char(level);
        VelmoraGlobals::Instance().UseSecurity = true;
        SetLoggedInUser({.TransactionNumber = 1, .Username = "ann", .FullName = "Ann Smith", .Rights = rights});
    }

    // A window opened by the caller with that launch id, shown.
    TDepositForm& Open(int id, vui::Form* caller = nullptr)
    {
        auto info = std::make_unique<TFormLaunchInfo>();
        // A negative id asks for a new deposit on the header of that number, a positive one opens
        // a stored deposit: -5001 starts one on header 5001, which is order 12.
        info->Id = id;
        info->Caller = caller ? caller : &m_caller;
        auto* form = new TDepositForm();
        // The window gets the bare pointer while the fixture keeps ownership. Moving the
        // unique_ptr into the list does not move the info itself, so the pointer stays good even
        // when the list grows.
        form->SetTagPointer(info.get());
        m_forms.push_back({std::move(info), form});
        form->show();
        // Lets the events of showing the window run before the test types into it.
        QApplication::processEvents();
        return *form;
    }
    TFormLaunchInfo& InfoOf(const TDepositForm& form)
    {
        // Compares addresses, so it works only while the window exists. Once a window has freed
        // itself its entry holds null and the search ends in the exception.
        for (const Opened& opened : m_forms)
            if (opened.form == &form)
                return *opened.info;
        throw std::logic_error("not opened here");
    }

    // Types into the window's editors as the user does.
    static void Type(TDepositForm& form, const QString& date, const QString& reference, const QString& amount)
    {
        for (const auto& [editor, text] : {std::pair<QLineEdit*, QString>{form.edtDepositDate, date},
                                           {form.edtReference, reference},
                                           {form.edtAmount, amount}}) {
            editor->setFocus();
            // With everything selected, the insert replaces the old text, and inserting an empty
            // string clears the editor.
            editor->selectAll();
            editor->insert(text);
            // Puts the text into the field without waiting for the focus to leave. The cast goes
            // across from the line edit to the data editor base of the same object.
            dynamic_cast<moxDataEditor*>(editor)->WriteToField();
        }
    }

    // Owns the launch info but only watches the window, which may be deleted from elsewhere.
    struct Opened {
        std::unique_ptr<TFormLaunchInfo> info;
        QPointer<TDepositForm> form; // a closed window frees itself
    };
    RegionalScope m_regional;
    vui::ScriptedMessageBoxes m_boxes;
    vui::MessageBoxes* m_previousBoxes = nullptr;
    TLoggedInUser m_savedUser;
    OwnerEditorStandIn m_caller;
    std::vector<Opened> m_forms;
};

TEST_P(DepositFormTest, ANewDepositIsSavedWithItsEntryAndTheOwnersTotals)
{
    TDepositForm& form = Open(-5001);
    // Only the header's id was passed; the order number, customer and company were filled in by
    // the window from that header.
    EXPECT_EQ(form.Deposit->FieldByName(QStringLiteral("Order Number")).AsInteger(), 12);
    EXPECT_EQ(form.Deposit->FieldByName(QStringLiteral("Customer Number")).AsInteger(), top);
    EXPECT_EQ(form.Deposit->FieldByName(QStringLiteral("Company Name")).AsString(), QStringLiteral("Top Holdings"));
    EXPECT_TRUE(form.isLocked->isHidden());
    Type(form, QStringLiteral("5/10/2024"), QStringLiteral("cheque 41"), QStringLiteral("300"));
    ASSERT_TRUE(form.Save()) << m_boxes.LastText().toStdString();
    EXPECT_EQ(m_caller.posts, 1) << "the caller posted its header first";
    const int deposit = InfoOf(form).Result;
    ASSERT_GT(deposit, 0);
    // The pair is the sum of deposits and what remains: 300 and 700 of an order total of 1000.
    EXPECT_EQ(Order12(), (Totals{Money("300"), Money("700")}));
    const auto [entry, reference] = EntryOf(deposit);
    // The entry carries the opposite sign to the deposit, so 300 received is stored as -300.
    EXPECT_EQ(entry.amount, Money("-300"));
    EXPECT_EQ(reference, QStringLiteral("Deposit On Order #12 - cheque 41"));
    EXPECT_TRUE(form.ToolBar->EnabledButtons().Contains(T::tbbVoid));
}

TEST_P(DepositFormTest, ARefusedSaveCheckLeavesEveryTableAsBeforeAndKeepsTheTyping)
{
    // Both ways of saving are refused below: a new deposit and a change to this stored one. The
    // snapshot is taken after it is stored.
    const int stored = Book().Save(NewDeposit(5001, "100"));
    const std::string before = Snapshot();
    m_caller.allow = false;
    for (const int id : {-5001, stored}) {
        SCOPED_TRACE(id);
        TDepositForm& form = Open(id);
        Type(form, QStringLiteral("5/11/2024"), QStringLiteral("wire"), QStringLiteral("250"));
        EXPECT_FALSE(form.Save());
        EXPECT_EQ(m_boxes.LastText(), QStringLiteral("The order has errors."));
        EXPECT_EQ(Snapshot(), before);
        // The record must still be in edit state, so the user can correct the owner and save again
        // without retyping.
        EXPECT_TRUE(form.Deposit->Editing());
        EXPECT_EQ(form.edtAmount->GetAsCurrency(), Money("250"));
    }
}

TEST_P(DepositFormTest, TwoWindowsChangingOneOrdersDepositsKeepTheSum)
{
    // The order starts with 100 in deposits. Both windows are open before either saves, so the one
    // saved last was opened when the totals were already out of date.
    const int first = Book().Save(NewDeposit(5001, "100"));
    TDepositForm& changing = Open(first);
    TDepositForm& adding = Open(-5001);
    Type(changing, QStringLiteral("5/10/2024"), QStringLiteral("first"), QStringLiteral("150"));
    Type(adding, QStringLiteral("5/10/2024"), QStringLiteral("second"), QStringLiteral("200"));
    ASSERT_TRUE(adding.Save());
    ASSERT_TRUE(changing.Save());
    // 150 + 200 = 350, leaving 650 of 1000. A sum that missed the other window's save would show
    // here.
    EXPECT_EQ(Order12(), (Totals{Money("350"), Money("650")}));
    // The window that added a deposit now changes that same one: 150 + 50 = 200. Storing another
    // deposit instead would give 400.
    Type(adding, QStringLiteral("5/10/2024"), QStringLiteral("second"), QStringLiteral("50"));
    ASSERT_TRUE(adding.Save());
    EXPECT_EQ(Order12(), (Totals{Money("200"), Money("800")}));
    ExpectSignRules();
}

TEST_P(DepositFormTest, AnAmountItsApplicationsCannotKeepIsRefusedWithTheTypingKept)
{
    const int deposit = Book().Save(NewDeposit(5001, "300"));
    // The invoice of 500 is large enough to take the whole deposit of 300.
    const int invoice = AddEntry(TARCreator::Invoice, top, "500");
    AR().ApplyToBatchEntry(EntryNumberOf(deposit), invoice);
    const std::string before = Snapshot();
    TDepositForm& form = Open(deposit);
    // One amount is smaller than the 300 deposited, the other has its sign turned round. Both are
    // refused for the same reason.
    for (const char* amount : {"200", "-300"}) {
        SCOPED_TRACE(amount);
        Type(form, QStringLiteral("5/10/2024"), QStringLiteral("cheque"), QString::fromLatin1(amount));
        EXPECT_FALSE(form.Save());
        EXPECT_TRUE(m_boxes.LastText().startsWith(QLatin1String("The deposit was not saved: The deposit is applied")))
            << m_boxes.LastText().toStdString();
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(form.edtAmount->GetAsCurrency(), Money(amount));
    }
}

TEST_P(DepositFormTest, LockedAndRegisterDepositsOnlyShowSayingWhy)
{
    const int locked = Book().Save(NewDeposit(5001, "300", QStringLiteral("cheque 7")));
    SetLocked(locked);
    // Stored while order 13 is still live, because the order is taken away only afterwards.
    const int invoiced = Book().Save(NewDeposit(5002, "50"));
    {
        // Imitates an order that has left the live table: its header is deleted there and added to
        // the register under the same number, 5002.
        vdb::Table live(Db(), QStringLiteral("OrderHeaders.DB"));
        live.Open();
        ASSERT_TRUE(live.Locate(QStringLiteral("Order Number"), 13));
        live.Delete();
    }
    AddHeader(QStringLiteral("OrderHeadersRegister.DB"), "Order Number", 13, 5002, "80");
    struct Case {
        int deposit;
        QString says;
    };
    const Case cases[] = {
        {locked, QString::fromLatin1(DepositBook::LockedText)},
        {invoiced, QStringLiteral("Order #13 is invoiced or voided; its deposits cannot be changed.")}};
    const std::string before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deposit);
        TDepositForm& form = Open(c.deposit);
        EXPECT_FALSE(form.isLocked->isHidden());
        EXPECT_EQ(form.isLocked->text(), c.says);
        EXPECT_TRUE(form.edtAmount->isReadOnly());
        EXPECT_TRUE(form.edtDepositDate->isReadOnly());
        EXPECT_FALSE(form.cbSettlementType->isEnabled());
        for (const T button : {T::tbbSave, T::tbbCancel, T::tbbVoid})
            EXPECT_FALSE(form.ToolBar->EnabledButtons().Contains(button));
        // Reached anyway, the handlers change nothing.
        form.Deposit->Edit();
        form.Deposit->FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("1"));
        EXPECT_FALSE(form.Save());
        EXPECT_EQ(m_boxes.LastText(), c.says);
        form.VoidDeposit();
        EXPECT_EQ(Snapshot(), before);
    }
    // The first window opened is the locked deposit's. Windows stay open until TearDown, so it can
    // still be examined and photographed here.
    EXPECT_EQ(m_forms.front().form->edtAmount->MsgState(), S::msError) << "a locked amount is in error";
    // Integer division gives a width of 455, a third of 1366, so the picture shows the window when
    // narrow.
    m_forms.front().form->resize(1366 / 3, 260);
    SaveWindowShot(*m_forms.front().form, QStringLiteral("deposit-locked"));
}

TEST_P(DepositFormTest, RightsDecideWhatTheWindowDoes)
{
    const int deposit = Book().Save(NewDeposit(6001, "500"));
    const std::string before = Snapshot();
    // Level 1 lets the user look only. Level 2, further down, allows editing but still no void.
    LogInWith({{"Deposits", 1}});
    TDepositForm& viewing = Open(deposit);
    EXPECT_TRUE(viewing.edtAmount->isReadOnly());
    EXPECT_FALSE(viewing.ToolBar->EnabledButtons().Contains(T::tbbSave));
    viewing.Deposit->Edit();
    viewing.Deposit->FieldByName(QStringLiteral("Amount")).SetAsCurrency(Money("1"));
    EXPECT_FALSE(viewing.Save());
    // With Yes prepared, a void that got as far as asking would go through, so the unchanged
    // snapshot shows that the right stopped it and not the answer.
    m_boxes.Answer(vui::ModalResult::Yes);
    viewing.VoidDeposit();
    EXPECT_EQ(Snapshot(), before);

    LogInWith({{"Deposits", 2}});
    TDepositForm& saving = Open(deposit);
    EXPECT_FALSE(saving.edtAmount->isReadOnly());
    EXPECT_FALSE(saving.ToolBar->EnabledButtons().Contains(T::tbbVoid));
    saving.VoidDeposit();
    EXPECT_EQ(Snapshot(), before);
}

// Group deposits have no Void on the group editor's grid: the window's toolbar voids them.
TEST_P(DepositFormTest, TheGroupVoidAsksThenRemovesTheDepositAndItsEntry)
{
    // Two deposits on one group, so the void can be seen to take away its own and leave the other.
    const int kept = Book().Save(NewDeposit(6001, "500"));
    const int voided = Book().Save(NewDeposit(6001, "200"));
    const std::string before = Snapshot();
    TDepositForm& form = Open(voided);
    m_boxes.Answer(vui::ModalResult::No);
    form.VoidDeposit();
    EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Void deposit?"));
    EXPECT_EQ(Snapshot(), before);
    m_boxes.Answer(vui::ModalResult::Yes);
    form.VoidDeposit();
    EXPECT_EQ(InfoOf(form).Result, voided) << "the caller reads its deposits again";
    // Zero means that the deposit no longer has an entry.
    EXPECT_EQ(EntryNumberOf(voided), 0);
    EXPECT_GT(EntryNumberOf(kept), 0);
    // Of 500 + 200 only 500 is left, and the remainder is 1500 of the group's 2000.
    EXPECT_EQ(HeaderTotals(QStringLiteral("GroupHeaders.DB"), 6001), (Totals{Money("500"), Money("1500")}));
}

TEST_P(DepositFormTest, TheEditorsJudgeWhatIsTyped)
{
    struct Case {
        const char* name;
        int header;
        const char* date;
        const char* reference;
        const char* amount;
        S dateState;
        S referenceState;
        S amountState;
    };
    // Missing values are errors, doubtful ones only warnings. 1200 is above order 12's total of
    // 1000 and 2500 above the group's 2000, while even 10 draws a warning on an order without a
    // total.
    const Case cases[] = {
        {"all good", 5001, "5/10/2024", "cheque", "300", S::msNormal, S::msNormal, S::msNormal},
        {"empty", 5001, "", "", "", S::msError, S::msError, S::msError},
        {"in the future, above the total", 5001, "5/20/2024", "x", "1200", S::msWarn, S::msNormal, S::msWarn},
        {"no order total", 5002, "5/14/2024", "x", "10", S::msNormal, S::msNormal, S::msWarn},
        {"a group's total", 6001, "5/14/2024", "x", "2500", S::msNormal, S::msNormal, S::msWarn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDepositForm& form = Open(-c.header);
        Type(form, QString::fromLatin1(c.date), QString::fromLatin1(c.reference), QString::fromLatin1(c.amount));
        // Takes the focus off the last editor, as when the user moves on, before the editors are
        // asked to judge their text.
        form.ToolBar->setFocus();
        for (moxDataEditor* editor :
             std::initializer_list<moxDataEditor*>{form.edtDepositDate, form.edtReference, form.edtAmount})
            editor->Validate();
        // No state and the normal state both mean that nothing is wrong, so they are treated as
        // one in the comparison.
        EXPECT_EQ(form.edtDepositDate->MsgState() == S::msNone ? S::msNormal : form.edtDepositDate->MsgState(),
                  c.dateState);
        EXPECT_EQ(form.edtReference->MsgState() == S::msNone ? S::msNormal : form.edtReference->MsgState(),
                  c.referenceState);
        EXPECT_EQ(form.edtAmount->MsgState() == S::msNone ? S::msNormal : form.edtAmount->MsgState(), c.amountState);
    }
}

TEST_P(DepositFormTest, TheCloseExportsAndLocksUnderTheAutoRun)
{
    VelmoraGlobals& settings = VelmoraGlobals::Instance();
    settings.ExportARAutoRun = true;
    settings.ARExportFileName = m_dir.filePath(QStringLiteral("host/AREXPORT.TXT"));
    settings.ARExportFileFormat = 0;
    // The folder is made beforehand, so the export has a place to write its file.
    QDir(m_dir.path()).mkpath(QStringLiteral("host"));
    TDepositForm& form = Open(-5001);
    Type(form, QStringLiteral("5/10/2024"), QStringLiteral("cheque"), QStringLiteral("300"));
    ASSERT_TRUE(form.Save());
    // Read before closing, because InfoOf cannot find a window that has freed itself.
    const int deposit = InfoOf(form).Result;
    // Saving leaves the export pending; it is the close that carries it out and locks the deposit.
    EXPECT_TRUE(Book().ExportPending(deposit));
    form.close();
    EXPECT_FALSE(Book().ExportPending(deposit));
    vdb::Table deposits(Db(), QStringLiteral("DepositRegister.DB"));
    deposits.Open();
    // The index is chosen first because FindKey searches by the key of the current index, here the
    // transaction number.
    deposits.SetIndexName(QStringLiteral("by Transaction Number"));
    ASSERT_TRUE(deposits.FindKey({deposit}));
    EXPECT_TRUE(deposits.FieldByName(QStringLiteral("Locked")).AsBoolean());
    QFile transfer(settings.ARExportFileName);
    ASSERT_TRUE(transfer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(transfer.readAll().isEmpty());
}

// Every test runs once for each storage that Storages() returns.
INSTANTIATE_TEST_SUITE_P(Storages, DepositFormTest, Storages(), CaseName());

} // namespace
} // namespace vtest
