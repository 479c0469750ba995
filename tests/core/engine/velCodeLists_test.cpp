/*
 * Tests the TCodeLists module and ApplyCodeListDesign, which gives a moxCodeList its file name,
 * limits, default code, flags and prompt by component name. Constructing TCodeLists over a
 * database applies the designs and then loads the list files that exist, so a test that needs a
 * file writes it before it creates the module. The fixture's m_dir is the directory behind m_db,
 * which lets the tests plant or look for files there directly. The kDesigns table is the reference
 * for the module as a whole, while the later tests cover lookup by name, file contents overriding
 * a design, a damaged file, and the life of the Current() pointer.
 */
#include "core/engine/velCodeLists.h"

#include "platform/db/Database.h"
#include "tests/core/DatabaseFileFixture.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One expected design per row. The texts are compared through QLatin1String, so they must stay
// plain ASCII, and an empty prompt also matches a null QString.
struct ExpectedDesign {
    const char* component;
    const char* fileName;
    int maxEntries;
    int defaultCode;
    bool blankAllow;
    bool blankWarn;
    bool userDefineable;
    const char* prompt;
};

// Row order matters: row i is compared with Lists()[i], so a list added to or moved in the module
// needs the same change here. The component name and the file name are separate values and may
// differ, as with clCatalogItemType, which is stored in clCatalogEntryTypes. In every row the
// default code lies below maxEntries, and blankWarn is set only where blankAllow is set too.
const ExpectedDesign kDesigns[] = {
    {"clErrorsAndWarnings", "clErrorsAndWarnings.CDL", 100, 0, false, false, false, "Errors and Warnings"},
    {"clSalesCategory", "clSalesCategory", 100, 10, true, false, true, "Sales Categories"},
    {"clPrintOnFlags", "clPrintOnFlags", 15, 0, true, false, false, "Print On Flags"},
    {"clPriceList", "clPriceList", 20, 1, true, false, false, "Price Lists"},
    {"clFunctionType", "clFunctionType", 100, 19, true, true, true, "Function/Event Types"},
    {"clAccountStatus", "clAccountStatus", 100, 1, true, true, true, "Account Status Types"},
    {"clClientContact", "clClientContact", 100, 1, true, true, true, "Customer Contact Types"},
    {"clClientResponse", "clClientResponse", 100, 1, true, true, true, "Customer Contact Response Types"},
    {"clAccountType", "clAccountType", 100, 0, true, false, true, "Account Types"},
    {"clLanguagePreference", "clLanguagePreference", 25, 0, true, false, true, "Language Preferences"},
    {"clSeatingStyles", "clSeatingStyles", 257, 0, true, false, true, "Seating Styles"},
    {"clGuestMultiplierRounding", "clGuestMultiplierRounding", 4, 0, true, false, false,
     "Guest Multiplier Rounding Types"},
    {"clCatalogItemType", "clCatalogEntryTypes", 100, 4, true, true, true, "Catalog Item Types"},
    {"clUserCustCode", "clUserCustomerCode", 100, 0, true, false, true, "Site Defined Customer Types"},
    {"clCustomerType", "clCustomerType", 100, 0, true, false, true, "Customer Types"},
    {"clCustomerCategory", "clCustomerCategory", 100, 1, true, false, true, "Customer Categories"},
    {"clPhoneTypes", "clPhoneTypes", 25, 0, true, false, true, "Phone Number Types"},
    {"clMailingLists", "clMailingLists", 100, 0, true, false, false, "Mailing Lists"},
    {"clBookingTypes", "clBookingTypes", 15, 1, false, false, true, "Booking Types"},
    {"clTax1Categories", "clTax1Categories", 5, 1, true, false, false, "Tax 1 Categories"},
    {"clIngredientTypes", "clIngredientTypes", 100, 0, false, false, true, "Ingredient Types"},
    {"clContractCategory", "clContractCategory", 100, 1, false, false, true, "Contract Categories"},
    {"clCustomerSource", "clCustomerSource", 100, 1, true, false, true, "Customer Source Types"},
    {"clRoomTypes", "clRoomTypes", 100, 0, false, false, true, "Room Types"},
    {"clGuestRoom", "clGuestRoom", 100, 0, true, true, true, "Guest Room Types"},
    {"clGroupType", "clGroupType", 100, 0, true, true, true, "Group Types"},
    {"clGroupStatus", "clGroupStatus", 100, 1, true, true, true, "Group Status Types"},
    {"clTax2Categories", "clTax2Categories", 5, 1, true, false, false, "Tax 2 Categories"},
    {"clRecipeTypes", "clRecipeTypes", 100, 0, true, false, true, "Recipe Types"},
    {"clRecipeShipCodes", "clRecipeShipCodes", 3, 0, true, false, false, "Recipe Shipping Codes"},
    {"clQuoteOrderStatus", "clQuoteOrderStatus", 100, 4, true, true, true, "Quote & Order Status Codes"},
    {"clWorkOrderCats", "clWorkOrderCats", 100, 1, true, false, true, "Catalog Item Work Order Categories"},
    {"clAREntryTypes", "clAREntryTypes.DAT", 10, 0, true, false, false, "A/R Entry Types"},
    {"clPriceCalcMethods", "clPriceCalcMethods", 100, 0, true, false, false, "Price List Methods Of Calculation"},
    {"clPriceCalcRounding", "clPriceCalcRounding", 100, 0, true, false, false, "Price List Rounding Methods"},
    {"clTemplateTypes", "clTemplateTypes", 100, 0, true, true, true, "Template Types"},
    {"clTemplateLineType", "clTemplateLineTypes", 5, 0, true, false, false, "Template Line Types"},
    {"clFacilities", "clFacilities", 100, 0, true, false, false, "Facilities"},
    {"clFunctionCategories", "clFunctionCategories", 100, 0, true, false, true, "Function Categories"},
    {"clBarTypes", "clBarTypes", 100, 0, true, false, true, "Bar Types"},
    {"clSystemsOfMeasure", "clSystemsOfMeasure.DAT", 10, 0, true, false, false, "Systems Of Measure"},
    {"clMeasureTypes", "clMeasureTypes.DAT", 10, 0, true, false, false, "Unit Of Measure Types"},
    {"clRecipeCategory", "clRecipeCategories", 100, 0, true, false, true, "Recipe Categories"},
    {"clRecipeLineTypes", "clRecipeLineTypes", 100, 0, true, false, false, "Recipe Line Types"},
    {"clVoidReasons", "clVoidReasons.DAT", 100, 0, true, true, true, "Void Reasons"},
    {"clDataViewTableTypes", "clDataViewTableTypes.DAT", 5, 0, true, false, false, "Data View Table Types"},
    {"clQuoteOrderStates", "clQuoteOrderStates.DAT", 5, 0, true, false, false, "Quote/Order States"},
    {"clEventBarStates", "clEventBarStates.CLF", 5, 0, true, false, false, "Event Bar States"},
    {"clSecurityFlags", "xclSecurityFlags.XCL", 100, 0, false, false, false, "Security Flags"},
    {"clAccessRights", "xclAccessRights.xcl", 5, 0, false, false, false, "User Access Rights"},
    {"clSpecialEventTypes", "xclSpecialEventTypes.xcl", 100, 0, true, true, true, "Special Event Types"},
    {"clSettlementType", "xclSettlementType", 100, 0, true, false, true, "Settlement Types"},
    {"clSpecialAccounts", "xclSpecialAccounts", 100, 0, false, false, false, ""},
};

using CodeListsTest = vtest::DatabaseFileTest;

TEST_F(CodeListsTest, EveryListHasItsDesignInTheModulesOrder)
{
    TCodeLists lists(*m_db);
    // A fatal check, because the loop indexes Lists() by the table's size and would run past the
    // end of a shorter list.
    ASSERT_EQ(lists.Lists().size(), std::size(kDesigns));
    for (std::size_t i = 0; i < std::size(kDesigns); ++i) {
        const ExpectedDesign& expected = kDesigns[i];
        // The checks below carry on after a failure, so the trace is what tells which of the rows
        // failed.
        SCOPED_TRACE(expected.component);
        moxCodeList* list = lists.Lists()[i];
        EXPECT_EQ(list->objectName(), QLatin1String(expected.component));
        EXPECT_EQ(list->FileName(), QLatin1String(expected.fileName));
        EXPECT_EQ(list->MaxEntries(), expected.maxEntries);
        EXPECT_EQ(list->GetDefaultCode(), expected.defaultCode);
        EXPECT_EQ(list->BlankAllow(), expected.blankAllow);
        EXPECT_EQ(list->BlankWarn(), expected.blankWarn);
        EXPECT_EQ(list->UserDefineable(), expected.userDefineable);
        EXPECT_EQ(list->UserDefineablePrompt(), QLatin1String(expected.prompt));
        EXPECT_EQ(list->ImageMargin(), 2);
        EXPECT_EQ(list->Database(), m_db.get());
        // No file yet: no used entries, and nothing written on the way.
        EXPECT_EQ(list->UsedEntries(), 0);
        EXPECT_FALSE(QFile::exists(m_dir.filePath(list->FileName())));
        // Compares the pointer, not just the name: lookup has to return the module's own list and
        // not another one with an equal design.
        EXPECT_EQ(lists.FindCodeList(QLatin1String(expected.component)), list);
    }
}

TEST_F(CodeListsTest, MembersAreTheNamedComponents)
{
    TCodeLists lists(*m_db);
    EXPECT_EQ(lists.FindCodeList("clErrorsAndWarnings"), &lists.clErrorsAndWarnings);
    EXPECT_EQ(lists.FindCodeList("clCatalogItemType"), &lists.clCatalogItemType);
    EXPECT_EQ(lists.FindCodeList("clVoidReasons"), &lists.clVoidReasons);
    EXPECT_EQ(lists.FindCodeList("clSpecialAccounts"), &lists.clSpecialAccounts);
    EXPECT_EQ(lists.clCatalogItemType.FileName(), "clCatalogEntryTypes");
    // Components are found by name without regard to letter case.
    EXPECT_EQ(lists.FindCodeList("CLVOIDREASONS"), &lists.clVoidReasons);
    // An unknown or null name gives nullptr and no exception, so callers have to test the result.
    EXPECT_EQ(lists.FindCodeList("clNoSuchList"), nullptr);
    EXPECT_EQ(lists.FindCodeList(QString()), nullptr);
    // A form enumerating the module's components finds every list once.
    EXPECT_EQ(lists.findChildren<moxCodeList*>().size(), 53);
}

TEST_F(CodeListsTest, SiteDefinedTypesAreTheThirtyOneUserDefinableLists)
{
    TCodeLists lists(*m_db);
    QStringList prompts;
    for (moxCodeList* list : lists.Lists()) {
        if (list->UserDefineable())
            prompts << list->UserDefineablePrompt();
    }
    prompts.sort();
    // Fatal, since first() below must not be called on an empty list. The count is the number of
    // kDesigns rows with userDefineable set.
    ASSERT_EQ(prompts.size(), 31);
    // "Account Status Types" sorts before "Account Types" because S comes before T. A
    // user-definable list without a prompt would sort ahead of both as an empty string.
    EXPECT_EQ(prompts.first(), "Account Status Types");
    EXPECT_FALSE(prompts.contains(QString()));
    EXPECT_FALSE(lists.clSpecialAccounts.UserDefineable());
    EXPECT_TRUE(lists.clSpecialAccounts.UserDefineablePrompt().isEmpty());
}

TEST_F(CodeListsTest, ApplyingAnUnknownDesignLeavesTheListAlone)
{
    moxCodeList list;
    list.SetFileName("mine.DAT");
    EXPECT_FALSE(ApplyCodeListDesign(list, "clNoSuchList"));
    EXPECT_EQ(list.FileName(), "mine.DAT");
    // 100 is what a list has before any design is applied. The design applied next has 257, so the
    // two results can't be confused.
    EXPECT_EQ(list.MaxEntries(), 100);

    ASSERT_TRUE(ApplyCodeListDesign(list, "clseatingstyles"));
    // The name passed in was all lower case; the list takes the spelling of the design, not that
    // of the caller.
    EXPECT_EQ(list.objectName(), "clSeatingStyles");
    EXPECT_EQ(list.MaxEntries(), 257);
}

TEST_F(CodeListsTest, ListsLoadTheirFilesAndTheFileDefaultWins)
{
    {
        // The inner scope ends this list before the module opens the same file. The design comes
        // first because it supplies the file name under which the module will look.
        moxCodeList site;
        ASSERT_TRUE(ApplyCodeListDesign(site, "clFunctionType"));
        site.SetDatabase(m_db.get());
        // The entries and the default code are set as one update, which is closed before the list
        // goes away.
        site.SetDoingUpdate(true);
        site.SetEntry(0, {0, {}, "Unknown"});
        site.SetEntry(2, {2, {}, "Wedding"});
        site.SetDefaultCode(2);
        site.SetDoingUpdate(false);
    }
    TCodeLists lists(*m_db);
    // UsedEntries is the highest used code plus one, not the number of texts: codes 0 and 2 are
    // set, so it is 3, and the gap at code 1 reads as the "not used" text.
    EXPECT_EQ(lists.clFunctionType.UsedEntries(), 3);
    EXPECT_EQ(lists.clFunctionType.GetDescription(1), moxCodeList::NotUsedText());
    EXPECT_EQ(lists.clFunctionType.GetDescription(2), "Wedding");
    // The design's default for this list is 19; the 2 stored in the file replaces it.
    EXPECT_EQ(lists.clFunctionType.GetDefaultCode(), 2);
}

TEST_F(CodeListsTest, ADamagedListFileStopsTheModuleNamingTheFile)
{
    QFile damaged(m_dir.filePath("clVoidReasons.DAT"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("short");
    // Closing flushes the five bytes to disk, so the module reads them and not an empty file.
    damaged.close();
    try {
        TCodeLists lists(*m_db);
        FAIL() << "no error";
    } catch (const moxCodeListException& error) {
        // The message carries the full path, as fileName() returns the path the QFile was created
        // with.
        EXPECT_EQ(error.Message(), QStringLiteral("Unable to read default from file \"%1\"").arg(damaged.fileName()));
    }
    // The destructor of an object whose constructor throws doesn't run, so Current() can't depend
    // on it to be null after a failed load.
    EXPECT_EQ(TCodeLists::Current(), nullptr);
}

TEST_F(CodeListsTest, CurrentIsTheLiveModule)
{
    // Holds only if no earlier test in the same process left a module alive.
    EXPECT_EQ(TCodeLists::Current(), nullptr);
    {
        TCodeLists lists(*m_db);
        EXPECT_EQ(TCodeLists::Current(), &lists);
    }
    EXPECT_EQ(TCodeLists::Current(), nullptr);
}

} // namespace
