#include "core/engine/velCodeListsDefaults.h"

#include "core/engine/velCodeLists.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The shipped files in the source tree (whatever directory the test runs in).
QString ShippedDirectory()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/data/codelists");
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ShippedFiles()
{
    return QDir(ShippedDirectory()).entryList(QDir::Files, QDir::Name);
}

// Every area name that a screen asks UserHasRight or HasRight about.
const char* const kSecurityAreas[] = {"Account Hold",
                                      "Accounts Receivable",
                                      "Blank Reports",
                                      "Catalog",
                                      "Client Import",
                                      "Clients",
                                      "Contracts",
                                      "Day Names",
                                      "Deposits",
                                      "Event Bars",
                                      "Groups",
                                      "Guest Lists",
                                      "Ingredient List",
                                      "Ingredient Suppliers",
                                      "Invoicing",
                                      "Item Requirements",
                                      "Lock Monitor",
                                      "Mailing Lists",
                                      "Package Formulas",
                                      "Price Lists",
                                      "Print On Flags",
                                      "Purge Dates",
                                      "Quotes",
                                      "ReCalc Totals",
                                      "Rebuild Room Book",
                                      "Recipes",
                                      "Report Letterheads",
                                      "Room Book",
                                      "Rooms",
                                      "Sales Credits",
                                      "Sales Reports",
                                      "Site Defined Types",
                                      "Special Events",
                                      "Special Reports",
                                      "Tax Definitions",
                                      "Templates",
                                      "Units Of Measure",
                                      "User List",
                                      "Wait List"};

// The message codes that editors take from the errors-and-warnings list.
const int kEditorMessageCodes[] = {4,  5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 18, 23, 24, 28,
                                   29, 30, 31, 32, 33, 34, 36, 41, 42, 43, 44, 47, 48, 50, 51, 52,
                                   53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66};

class CodeListsDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Velmora"));
    }

    // The database directory as a new installation has it: the shipped files copied in.
    void CopyShippedFiles()
    {
        const QStringList files = ShippedFiles();
        ASSERT_FALSE(files.isEmpty()) << ShippedDirectory().toStdString();
        for (const QString& name : files)
            ASSERT_TRUE(QFile::copy(QDir(ShippedDirectory()).filePath(name), m_dir.filePath(name)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
};

// The shipped files are what the declared defaults write. VELMORA_WRITE_CODELISTS=1 writes them
// again after the declarations changed.
TEST_F(CodeListsDefaultsTest, ShippedFilesAreWhatTheDefaultsWrite)
{
    QStringList written = WriteMissingCodeListFiles(*m_db);
    written.sort(Qt::CaseSensitive);
    ASSERT_EQ(written.size(), static_cast<qsizetype>(DefaultCodeLists().size()));

    if (qEnvironmentVariableIntValue("VELMORA_WRITE_CODELISTS") == 1) {
        QDir shipped(ShippedDirectory());
        ASSERT_TRUE(shipped.mkpath(QStringLiteral(".")));
        for (const QString& name : ShippedFiles())
            ASSERT_TRUE(shipped.remove(name));
        for (const QString& name : written)
            ASSERT_TRUE(QFile::copy(m_dir.filePath(name), shipped.filePath(name)));
    }

    QStringList shipped = ShippedFiles();
    shipped.sort(Qt::CaseSensitive);
    EXPECT_EQ(shipped, written) << "run with VELMORA_WRITE_CODELISTS=1 to write the shipped files";
    for (const QString& name : written) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Contents(QDir(ShippedDirectory()).filePath(name)), Contents(m_dir.filePath(name)));
    }
}

TEST_F(CodeListsDefaultsTest, ShippedFilesLoadAsDeclared)
{
    CopyShippedFiles();
    TCodeLists lists(*m_db);
    for (const CodeListDefaults& defaults : DefaultCodeLists()) {
        SCOPED_TRACE(defaults.component.toStdString());
        moxCodeList* list = lists.FindCodeList(defaults.component);
        ASSERT_NE(list, nullptr);
        qsizetype used = defaults.descriptions.size();
        while (used > 0 && defaults.descriptions[used - 1].isEmpty())
            --used;
        EXPECT_EQ(list->UsedEntries(), used);
        for (int code = 0; code < used; ++code) {
            const QString& declared = defaults.descriptions[code];
            // Declared texts fit the record, so none is cut or changed on the way.
            EXPECT_EQ(list->GetDescription(code), declared.isEmpty() ? moxCodeList::NotUsedText() : declared);
        }
        // The file carries the design's default; where new records take it, it names an entry,
        // unless it is the "none" the editors warn about.
        moxCodeList design;
        ApplyCodeListDesign(design, defaults.component);
        EXPECT_EQ(list->GetDefaultCode(), design.GetDefaultCode());
        const bool startsAsNone = design.GetDefaultCode() == 0 && design.FlagsBlank();
        const bool givenToRecords =
            defaults.component != "clErrorsAndWarnings" && defaults.component != "clSpecialAccounts" && !startsAsNone;
        if (givenToRecords) {
            EXPECT_FALSE(defaults.descriptions.value(list->GetDefaultCode()).isEmpty());
        }
    }
}

TEST_F(CodeListsDefaultsTest, SecurityFlagsHoldEveryAreaTheScreensAskAbout)
{
    CopyShippedFiles();
    TCodeLists lists(*m_db);
    moxCodeList& flags = lists.clSecurityFlags;
    for (const char* area : kSecurityAreas) {
        SCOPED_TRACE(area);
        const int code = flags.IndexOfDescription(QLatin1String(area));
        ASSERT_GE(code, 0);
        EXPECT_LT(code, flags.UsedEntries());
        // Exactly as asked, and one code per area.
        EXPECT_EQ(flags.GetDescription(code), QLatin1String(area));
    }
    EXPECT_EQ(flags.UsedEntries(), static_cast<int>(std::size(kSecurityAreas)));
    // Codes index the 255 bytes of a user's rights.
    EXPECT_LE(flags.UsedEntries(), 255);

    EXPECT_EQ(lists.clAccessRights.UsedEntries(), 4);
    EXPECT_EQ(lists.clAccessRights.GetDescription(0), "No Access");
    EXPECT_EQ(lists.clAccessRights.GetDescription(3), "Void and Delete");
}

TEST_F(CodeListsDefaultsTest, ListsTheProgramReliesOn)
{
    CopyShippedFiles();
    TCodeLists lists(*m_db);

    for (const int code : kEditorMessageCodes) {
        SCOPED_TRACE(code);
        const QString text = lists.clErrorsAndWarnings.GetDescription(code);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_NE(text, moxCodeList::NotUsedText());
    }

    // Sales categories 0 to 2 are the taxes and the gratuity of every sales summary.
    EXPECT_EQ(lists.clSalesCategory.GetDescription(0), "Tax 1");
    EXPECT_EQ(lists.clSalesCategory.GetDescription(1), "Gratuity");
    EXPECT_EQ(lists.clSalesCategory.GetDescription(2), "Tax 2");
    EXPECT_EQ(lists.clSalesCategory.GetDefaultCode(), 10);
    EXPECT_GT(lists.clSalesCategory.UsedEntries(), 10);

    EXPECT_EQ(lists.clPriceList.GetDefaultCode(), 1);
    EXPECT_EQ(lists.clPriceList.UsedEntries(), 2);
    EXPECT_EQ(lists.clAREntryTypes.IndexOfDescription("Payment"), 2);
    EXPECT_EQ(lists.clMailingLists.GetDescription(0), "Everyone");
    EXPECT_EQ(lists.clVoidReasons.GetDescription(1), "Released By The System");
    for (const char* type : {"Home", "Home (2)", "Office", "Office (2)", "Fax", "E-Mail"})
        EXPECT_GE(lists.clPhoneTypes.IndexOfDescription(QLatin1String(type)), 0) << type;
    EXPECT_EQ(lists.clMeasureTypes.GetDescription(3), "Length");
    EXPECT_EQ(lists.clEventBarStates.GetDescription(2), "Voided");
    EXPECT_EQ(lists.clQuoteOrderStates.GetDescription(1), "Voided");
    EXPECT_EQ(lists.clPrintOnFlags.UsedEntries(), 10);
    EXPECT_EQ(lists.clSpecialAccounts.GetDescription(2), "Accounts Receivable");
    // A new function takes the default type, which names the last starter entry; the codes
    // between are free.
    EXPECT_EQ(lists.clFunctionType.GetDescription(lists.clFunctionType.GetDefaultCode()), "Event");
    EXPECT_EQ(lists.clFunctionType.GetDescription(10), moxCodeList::NotUsedText());
    // Lists the site fills itself start empty.
    EXPECT_EQ(lists.clBarTypes.UsedEntries(), 0);
}

TEST_F(CodeListsDefaultsTest, OnlyMissingFilesAreWrittenAndASitesListIsKept)
{
    // The site's own void reasons, in a file whose name differs in letter case.
    {
        moxCodeList site;
        ASSERT_TRUE(ApplyCodeListDesign(site, "clVoidReasons"));
        site.SetFileName("CLVOIDREASONS.DAT");
        site.SetDatabase(m_db.get());
        site.SetEntry(0, {0, {}, "Weather"});
    }
    const QString sitePath = m_dir.filePath("CLVOIDREASONS.DAT");
    const QByteArray siteBytes = Contents(sitePath);
    ASSERT_FALSE(siteBytes.isEmpty());

    const QStringList written = WriteMissingCodeListFiles(*m_db);
    EXPECT_EQ(written.size(), static_cast<qsizetype>(DefaultCodeLists().size()) - 1);
    EXPECT_FALSE(written.contains("clVoidReasons.DAT", Qt::CaseInsensitive));
    EXPECT_EQ(Contents(sitePath), siteBytes);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("clVoidReasons.DAT")));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.BAK"}).isEmpty());
    for (const QString& name : written)
        EXPECT_TRUE(QFile::exists(m_dir.filePath(name))) << name.toStdString();

    // An edited default is kept too: a second run writes nothing.
    const QString securityPath = m_dir.filePath("xclSecurityFlags.XCL");
    {
        TCodeLists lists(*m_db);
        lists.clSecurityFlags.SetEntry(39, {39, {}, "Local Reports"});
    }
    const QByteArray edited = Contents(securityPath);
    EXPECT_TRUE(WriteMissingCodeListFiles(*m_db).isEmpty());
    EXPECT_EQ(Contents(securityPath), edited);

    TCodeLists lists(*m_db);
    EXPECT_EQ(lists.clVoidReasons.GetDescription(0), "Weather");
    EXPECT_EQ(lists.clSecurityFlags.GetDescription(39), "Local Reports");
}

} // namespace

namespace {

// A site started by an older program has its message texts without the newer codes; each field
// in such a state would show only its name.
TEST_F(CodeListsDefaultsTest, AnOlderSitesMessageTextsGainTheMissingCodesAndKeepTheirOwn)
{
    {
        moxCodeList site;
        ASSERT_TRUE(ApplyCodeListDesign(site, "clErrorsAndWarnings"));
        site.SetDatabase(m_db.get());
        site.SetDoingUpdate(true);
        site.SetEntry(5, {5, {}, "Fill this in, please"});
        site.SetEntry(6, {6, {}, "A valid date is required"});
        site.SetDoingUpdate(false);
    }
    const QList<int> added = AddMissingMessageTexts(*m_db);
    EXPECT_FALSE(added.contains(5));
    EXPECT_FALSE(added.contains(6));
    EXPECT_TRUE(added.contains(4));
    EXPECT_TRUE(added.contains(61));
    EXPECT_TRUE(added.contains(66));

    TCodeLists lists(*m_db);
    EXPECT_EQ(lists.clErrorsAndWarnings.GetDescription(5), "Fill this in, please");
    EXPECT_EQ(lists.clErrorsAndWarnings.GetDescription(61), "Room booked from the day before; check it");
    // Done once: the file is left alone afterwards.
    const QByteArray after = Contents(m_dir.filePath(lists.clErrorsAndWarnings.FileName()));
    EXPECT_TRUE(AddMissingMessageTexts(*m_db).isEmpty());
    EXPECT_EQ(Contents(m_dir.filePath(lists.clErrorsAndWarnings.FileName())), after);
}

// Without a file there is nothing to top up: the new site's file is written whole elsewhere.
TEST_F(CodeListsDefaultsTest, NoMessageTextsFileIsLeftAlone)
{
    EXPECT_TRUE(AddMissingMessageTexts(*m_db).isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).filter("ErrorsAndWarnings", Qt::CaseInsensitive).isEmpty());
}

} // namespace
