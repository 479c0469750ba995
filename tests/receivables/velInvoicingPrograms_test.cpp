/*
 * Checks that an order gets one invoice when several processes work on the same tables. A forked
 * child opens its own connection from the alias file and obeys text commands over a channel, while
 * the test halts it at a chosen step and then kills it, or sets a second child on the same order.
 * Orders are added before the fork, and the live, register and history rows are counted at the
 * end. The pauses rest on the engine's AfterStep hook, so the step sent is the number of a
 * TInvoiceStep.
 */
#include "components/data/mxTypSupUser.h"
#include "core/engine/NamedLocks.h"
#include "receivables/engine/velInvoicing.h"
#include "tests/receivables/InvoicingFixture.h"
#include "tests/support/ForkedProcess.h"

#include <gtest/gtest.h>

namespace {

// Waits for a held lock by trying again, without a window.
class InvoiceLockWaiter final : public TLockWaiter {
public:
    void ProcessMessages() override {}
    void ShowWaitWindow(const QString&, const QString&) override {}
    // Never asking to stop leaves the wait without an end on this side: a lock that is not
    // released would hang the program here.
    bool StopRequested() override { return false; }
    void Pause() override {}
    void CloseWaitWindow() override {}
};

// Another program invoicing orders. Commands:
//   invoice <order>               a run of that order, answered with the invoices issued
//   stop <step> <order>           the same, saying "at" when it reaches the step, then waiting
std::unique_ptr<ForkedProcess> StartInvoicer(const QString& aliasFile, vbase::TDateTime invoiceDate)
{
    return std::make_unique<ForkedProcess>([aliasFile, invoiceDate](ForkedProcess::Channel& channel) {
        vdb::AliasFile aliases(aliasFile);
        SetCurrentUserName(QStringLiteral("INVOICER"));
        TMainDatabase module(aliases, QStringList{});
        module.db().SetUserName(QStringLiteral("INVOICER"));
        module.Locks().SetLockWaiter(std::make_unique<InvoiceLockWaiter>());
        InstallDetailLineRegister(module);
        for (std::string line = channel.Receive(); !line.empty(); line = channel.Receive()) {
            const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
            std::string answer;
            try {
                InvoicingRun run(module, TInvoiceKind::Order, invoiceDate);
                if (words[0] == QLatin1String("stop")) {
                    // The flag lives inside the mutable lambda, so one run pauses at most once. A
                    // second pause would wait for a line that the test does not send.
                    run.AfterStep = [&, stopAt = words[1].toInt(), stopped = false](TInvoiceStep step) mutable {
                        if (static_cast<int>(step) == stopAt && !stopped) {
                            stopped = true;
                            channel.Send("at");
                            // The text is dropped, so its content does not matter. What the run
                            // holds at this step stays held until the line comes.
                            channel.Receive();
                        }
                    };
                }
                run.Begin();
                run.Invoice(words.back().toInt());
                run.End();
                // A run that found no order to invoice answers 0, which is how a program tells
                // that it came too late.
                answer = std::to_string(run.InvoiceNumbers().size());
            } catch (const std::exception& error) {
                // The message goes back as the answer, so the test fails on a comparison instead
                // of waiting for a reply.
                answer = error.what();
            }
            channel.Send(answer);
        }
        return 0;
    });
}

class InvoicingProgramsTest : public vtest::InvoicingTest {
protected:
    // The program's own connection closes while another is forked.
    std::unique_ptr<ForkedProcess> Fork()
    {
        // m_ar works on the module's database, so it is released first and built again last.
        m_ar.reset();
        m_module.reset();
        auto invoicer = StartInvoicer(AliasFileName(), invoiceDate);
        m_module = std::make_unique<TMainDatabase>(*m_aliases, QStringList{});
        m_module->Locks().SetLockWaiter(std::make_unique<InvoiceLockWaiter>());
        InstallDetailLineRegister(*m_module);
        m_ar = std::make_unique<ARApplications>(Db());
        return invoicer;
    }

    // One invoice per order, numbered 1 to n without a gap.
    void ExpectOneInvoiceEach(const std::vector<int>& orders)
    {
        EXPECT_EQ(CountRows("OrderHeaders.DB"), 0);
        EXPECT_EQ(CountRows("InvoiceRegister.db"), int(orders.size()));
        for (std::size_t k = 0; k < orders.size(); ++k) {
            EXPECT_EQ(CountRows("InvoiceRegister.db", "Order Number", orders[k]), 1);
            EXPECT_EQ(CountRows("SalesHistory.db", "Order Number", orders[k]), 1);
            // With n rows in total, finding each number from 1 to n once rules out both gaps and
            // duplicates.
            EXPECT_EQ(CountRows("InvoiceRegister.db", "Invoice Number", int(k + 1)), 1);
        }
        ExpectSignRules();
    }
};

TEST_P(InvoicingProgramsTest, AProgramKilledMidInvoiceLeavesTheOrderToTheNextRun)
{
    std::vector<int> orders;
    for (const TInvoiceStep step :
         {TInvoiceStep::InvoiceNumber, TInvoiceStep::BatchEntry, TInvoiceStep::OrderRemoved}) {
        SCOPED_TRACE(static_cast<int>(step));
        const int order = AddOrder(single);
        AddLedgerDeposit(single, "-20.00", order);
        orders.push_back(order);
        std::unique_ptr<ForkedProcess> invoicer = Fork();
        invoicer->Send("stop " + std::to_string(static_cast<int>(step)) + " " + std::to_string(order));
        ASSERT_EQ(invoicer->Receive(), "at");
        invoicer->Kill();
        invoicer.reset();
        // The test's own connection invoices what the killed program left. A number used up by the
        // dead run would show as a gap in the final check.
        EXPECT_EQ(Invoice(TInvoiceKind::Order, {order}).size(), 1u);
    }
    ExpectOneInvoiceEach(orders);
}

TEST_P(InvoicingProgramsTest, TwoProgramsInvoicingOneOrderIssueOneInvoice)
{
    const int order = AddOrder(single);
    std::unique_ptr<ForkedProcess> first = Fork();
    std::unique_ptr<ForkedProcess> second = Fork();
    first->Send("stop " + std::to_string(static_cast<int>(TInvoiceStep::OrderHistory)) + " " + std::to_string(order));
    ASSERT_EQ(first->Receive(), "at");
    // The second waits for the order's lock and then finds it gone.
    second->Send("invoice " + std::to_string(order));
    // The second program may not have reached the lock by now. It answers 0 either way, because
    // the order is gone once the first run ends.
    first->Send("go");
    EXPECT_EQ(first->Receive(), "1");
    EXPECT_EQ(second->Receive(), "0");
    EXPECT_EQ(first->Wait(), 0);
    EXPECT_EQ(second->Wait(), 0);
    ExpectOneInvoiceEach({order});
}

INSTANTIATE_TEST_SUITE_P(Storages, InvoicingProgramsTest, vtest::Storages(), vtest::CaseName());

} // namespace
