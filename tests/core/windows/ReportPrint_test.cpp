/*
 * Covers two cases in which a report is asked for and nothing prints. With no print routine
 * installed the call throws, and with a closed table a message box appears and no print is
 * captured.
 */
#include "core/windows/ReportPrint.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/db/Table.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/core/ReportPrintCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ReportPrintTest, WithoutReportingInstalledBothPrintsAreNotAvailableYet)
{
    const auto saved = vcore::ReportPrintRoutine();
    // ReportPrintRoutine() gives access to shared state, so the test empties it for its own call
    // and puts the saved value back for later tests.
    vcore::ReportPrintRoutine() = nullptr;
    vui::Form caller;
    try {
        vcore::PrintReportClass(caller, QStringLiteral("Rooms"));
        ADD_FAILURE() << "printed without a report window";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), NotAvailableYetText);
    }
    vcore::ReportPrintRoutine() = saved;
}

TEST(ReportPrintTest, AClosedTableHasNothingToPrint)
{
    vtest::ReportPrintCapture prints;
    vui::ScriptedMessageBoxes boxes;
    vui::Form caller;
    vdb::Table closed;
    vcore::PrintNarrowedReport(caller, QStringLiteral("Rooms"), closed, QStringLiteral("Room HALL"));
    EXPECT_TRUE(prints.Prints().empty());
    EXPECT_EQ(boxes.LastText(), QString::fromLatin1(vcore::NothingToPrintText));
}

} // namespace
