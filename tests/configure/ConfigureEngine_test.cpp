/*
 * Tests the configure engine without its window: names taken from the executable, the settings
 * file, the account map, the keep directory, counters and external ids. Plain TEST cases need at
 * most a temporary directory, while the TEST_P cases run against a site database once per storage.
 * Counter cases pass SetNextNumber both the value the user saw and the value wanted, then read the
 * stored row back to see whether it moved. The two-program cases add a second process on the same
 * site, whose draws or mere connection must influence the result.
 */
#include "configure/engine/velAccountMap.h"
#include "configure/engine/velConfigureStartup.h"
#include "configure/engine/velInterfaceSettings.h"
#include "configure/engine/velSequenceCounters.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/os/IniFile.h"
#include "tests/configure/ConfigureTestFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

using vtest::ConfigureSiteTest;
using vtest::ConfigureTwoProgramsTest;
using Outcome = TSequenceCounters::Outcome;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and ends only this helper, not the calling test.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(ConfigureStartup, ProductWordSettingsFileAndCaptionFollowTheExecutableName)
{
    struct Case {
        const char* executable;
        const char* word;
    };
    // Only the last part of the path counts, in any letter case: /velmora/bin/Configure gives KTQ
    // although a directory is called velmora, and configurevelmora gives VELMORA.
    for (const Case& c :
         {Case{"/opt/velmora/bin/ConfigureVelmora", "VELMORA"}, Case{"configurevelmora", "VELMORA"},
          Case{"/usr/bin/ktqconfig", "KTQ"}, Case{"Configure", "KTQ"}, Case{"/velmora/bin/Configure", "KTQ"}}) {
        SCOPED_TRACE(c.executable);
        const QString word = ProductWordForExecutable(QString::fromLatin1(c.executable));
        EXPECT_EQ(word, QLatin1String(c.word));
        EXPECT_EQ(ConfigureSettingsFileName(word), word + ".INI");
        EXPECT_EQ(ConfigureCaption(word), "Configure " + word);
    }
    EXPECT_EQ(ConfigureAlias({}), "Velmora") << "the main program's default alias";
    EXPECT_EQ(ConfigureAlias({"Branch"}), "Branch");
    EXPECT_EQ(SettingsLoadFailureMessage("/srv/site", "VELMORA"),
              "Unable to locate or load file \"/srv/site/VELMORA.INI\".");
    EXPECT_EQ(SettingsLoadFailureMessage("/srv/site/", "KTQ"), "Unable to locate or load file \"/srv/site/KTQ.INI\".");
}

// SaveChangedSettings takes the values as loaded for its baseline and writes only the keys where
// the edited copy differs. The tax name is equal in both copies, so the other program's GST is not
// overwritten with the old text.
TEST(ConfigureSettings, ChangedKeysAreWrittenOverTheFileAsItIsThenKeepingEveryOtherByte)
{
    QTemporaryDir dir;
    VelmoraGlobals loaded;
    loaded.DatabaseDirectory = dir.path();
    loaded.SettingsFileName = QStringLiteral("VELMORA.INI");
    loaded.SaveSettings();
    // The site's own comments and spacing, and a key nobody knows.
    QByteArray original = ReadAll(loaded.SettingsFilePath());
    original.replace("[Site]\n", "; the site's own note\n[Site]\n");
    original.replace("Phone Number=", "Phone Number = ");
    original.append("[Local]\nPrinter=Kitchen\n");
    WriteAll(loaded.SettingsFilePath(), original);
    loaded.LoadSettings();

    // Another program changes a key while the window is open.
    {
        vos::IniFile other(loaded.SettingsFilePath());
        other.WriteString("Taxes & Gratuities", "Short Tax 1 Name", "GST");
        other.Save();
    }
    const QByteArray before = ReadAll(loaded.SettingsFilePath());

    VelmoraGlobals edited = loaded;
    edited.SiteFaxNumber = QStringLiteral("(555) 555-0177");
    edited.GratuityRate = vbase::Currency::Parse("17.5");
    edited.SaveChangedSettings(loaded);

    QByteArray expected = before;
    expected.replace("Fax Number=(555) 555-0101", "Fax Number=(555) 555-0177");
    expected.replace("Gratuity Rate=15\n", "Gratuity Rate=17.5\n");
    EXPECT_EQ(ReadAll(loaded.SettingsFilePath()), expected) << "only the two keys changed";
    // The copy still carries the old tax name, so GST can only have come from the file.
    VelmoraGlobals reread = loaded;
    reread.LoadSettings();
    EXPECT_EQ(reread.ShortTax1Name, "GST") << "the other program's change survives";

    // Nothing changed: the file is not even rewritten.
    const QByteArray now = ReadAll(loaded.SettingsFilePath());
    edited.SaveChangedSettings(edited);
    EXPECT_EQ(ReadAll(loaded.SettingsFilePath()), now);
}

TEST(ConfigureAccountMap, RowKeysFollowTheThreeListsAndKeysNoRowShowsAreKept)
{
    // With 3 entries in the first list and 2 in the second, rows 1 to 3 get 0 to 2, rows 4 and 5
    // get 1000 and 1001, and later rows count on from 2000. Row 5, for instance, is entry 5 - 1 -
    // 3 = 1 of the second list, hence 1001. Row 0 belongs to no list and gives an asterisk.
    const QStringList keys = {"*", "0", "1", "2", "1000", "1001", "2000", "2001"};
    for (int row = 0; row < keys.size(); ++row)
        EXPECT_EQ(TAccountMap::KeyOfRow(row, 3, 2), keys[row]) << "row " << row;

    QTemporaryDir dir;
    const QString path = TAccountMap::PathIn(dir.path());
    WriteAll(path, "; kept\n[Other]\nA=1\n[Account Mapping]\n0=4000\n1000=1100\n9999=7777\n");
    TAccountMap map;
    map.Load(path);
    EXPECT_EQ(map.Value("0"), "4000");
    EXPECT_EQ(map.Value("2000"), "");
    map.SetValue("0", "4010");
    map.SetValue("2000", "5000");
    map.Save(path);
    TAccountMap reread;
    reread.Load(path);
    using Entry = std::pair<QString, QString>;
    // Keys already in the file keep their place and a new one goes to the end: 2000 follows 9999,
    // so the order is not numeric.
    EXPECT_EQ(reread.Entries(),
              (std::vector<Entry>{{"0", "4010"}, {"1000", "1100"}, {"9999", "7777"}, {"2000", "5000"}}));
    EXPECT_TRUE(ReadAll(path).startsWith("; kept\n[Other]\nA=1\n"));
}

TEST(ConfigureKeepDirectory, TheRulesAtCloseForEveryAnswer)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("kept");
    ASSERT_TRUE(QDir().mkdir(existing));
    struct Case {
        const char* name;
        bool exportOn;
        QString directory;
        std::optional<bool> answer; // none: no question expected
        bool clearsEdit;
        bool keepsFiles;
        QString directoryAfter;
        bool errorShown = false;
    };
    const QString missing = dir.filePath("new");
    const QString noParent = dir.filePath("absent/new");
    // The parent directory does not exist either, so creation is expected to fail even after Yes
    // and the error is reached.
    for (const Case& c : {
             Case{"export off", false, existing, {}, true, false, existing},
             Case{"no directory", true, QString(), {}, true, false, QString()},
             Case{"existing", true, existing, {}, false, true, existing},
             Case{"made on Yes", true, missing, true, false, true, missing},
             Case{"refused with No", true, dir.filePath("other"), false, true, false, QString()},
             Case{"failed creation", true, noParent, true, true, false, QString(), true},
         }) {
        SCOPED_TRACE(c.name);
        VelmoraGlobals settings;
        settings.ExportARAutoRun = c.exportOn;
        settings.ARExportKeepTransactions = true;
        settings.ARExportKeepDirectory = c.directory;
        QStringList questions;
        QStringList errors;
        // CheckKeepDirectory changes the settings in place and returns whether the edit box has to
        // be emptied. The two can differ: with the export off it returns true and stops keeping
        // files, yet the directory stays in the settings.
        const bool clears = CheckKeepDirectory(settings, {.AskYesNo =
                                                              [&](const QString& question) {
                                                                  questions << question;
                                                                  // A question that comes up against expectation is
                                                                  // answered No, and the count of questions below then
                                                                  // fails the case.
                                                                  return c.answer.value_or(false);
                                                              },
                                                          .ShowError = [&](const QString& error) { errors << error; }});
        EXPECT_EQ(clears, c.clearsEdit);
        EXPECT_EQ(settings.ARExportKeepTransactions, c.keepsFiles);
        EXPECT_EQ(settings.ARExportKeepDirectory, c.directoryAfter);
        EXPECT_EQ(questions.size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(questions.value(0), "Directory \"" + c.directory + "\" does not exist, create it?");
        }
        EXPECT_EQ(errors,
                  c.errorShown ? QStringList{"Unable to create directory \"" + noParent + "\"."} : QStringList{});
    }
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

TEST_P(ConfigureSiteTest, HiddenCountersAreTheProgramsOwnInAnyLetterCase)
{
    for (const char* name : {"Transaction Number", "TRANSACTION NUMBER", "transaction number", "A/R Batch Number",
                             "a/r journal number", "Report Run Number", "Credit Issue Number", "Temporary File Names",
                             "A/R Export Tracking Number", "special event number"})
        EXPECT_TRUE(TSequenceCounters::IsHidden(QString::fromLatin1(name))) << name;
    // The whole name has to match: Transaction alone is not hidden, although a hidden name begins
    // with it.
    for (const char* name :
         {"Customer Number", "Order Number", "Quote Number", "Room Booking Number", "Event Bar Number",
          "Invoice Number", "Group Number", "Sales Credit Number", "Transaction"})
        EXPECT_FALSE(TSequenceCounters::IsHidden(QString::fromLatin1(name))) << name;
}

TEST_P(ConfigureSiteTest, ANextNumberAtOrBelowOneInUseIsRefusedNamingItAndARaiseIsWritten)
{
    // AddClient stores the number directly and draws nothing. 57 goes in first to show that the
    // highest number is taken, not the last one added.
    AddClient(57, QString());
    AddClient(12, QString());
    SetCounter("Customer Number", 58);
    EXPECT_EQ(TSequenceCounters::HighestInUse(Db(), "customer number"), 57);

    // The last two arguments are the value the user saw and the value wanted. A counter holds the
    // next number to hand out, so accepting 57 while client 57 exists would give that number a
    // second time; being equal to the highest in use is therefore refused too.
    TSequenceCounters::Result refused = TSequenceCounters::SetNextNumber(Db(), "Customer Number", 58, 57);
    EXPECT_EQ(refused.outcome, Outcome::BelowInUse);
    EXPECT_EQ(refused.highestInUse, 57);
    EXPECT_EQ(refused.current, 58);
    EXPECT_TRUE(refused.Message("Customer Number", 57).contains("numbers up to 57 are in use"))
        << refused.Message("Customer Number", 57).toStdString();
    EXPECT_EQ(CounterValue("Customer Number"), 58);

    EXPECT_EQ(TSequenceCounters::SetNextNumber(Db(), "Customer Number", 58, 200).outcome, Outcome::Written);
    EXPECT_EQ(CounterValue("Customer Number"), 200);
    // Lowering stays allowed down to the first free number.
    EXPECT_EQ(TSequenceCounters::SetNextNumber(Db(), "Customer Number", 200, 58).outcome, Outcome::Written);
    EXPECT_EQ(NextSequenceValue(Db(), "Customer Number"), 58);

    // A counter whose numbers the program does not know where to find can only be raised.
    SetCounter("Kitchen Ticket Number", 30);
    // There is no highest number to compare with, so the present value is the limit: 29 is below
    // 30 and refused, 31 is written.
    EXPECT_EQ(TSequenceCounters::SetNextNumber(Db(), "Kitchen Ticket Number", 30, 29).outcome, Outcome::OnlyRaise);
    EXPECT_EQ(TSequenceCounters::SetNextNumber(Db(), "Kitchen Ticket Number", 30, 31).outcome, Outcome::Written);
    EXPECT_EQ(CounterValue("Kitchen Ticket Number"), 31);
}

TEST_P(ConfigureSiteTest, InvoiceAndOrderNumbersInUseAreReadFromEveryTableThatCarriesThem)
{
    const auto add = [&](const char* table, const char* field, int number) {
        vdb::Table rows(Db(), QString::fromLatin1(table));
        rows.Open();
        rows.Append();
        rows.FieldByName(QString::fromLatin1(field)).SetAsInteger(number);
        rows.FieldByName("Transaction Number").SetAsInteger(9000 + number);
        rows.Post();
    };
    // No rows gives no value at all, which is different from a highest number of 0.
    EXPECT_EQ(TSequenceCounters::HighestInUse(Db(), "Order Number"), std::nullopt);
    add("OrderHeaders.DB", "Order Number", 40);
    // The highest order number sits in the second table, so a search that stopped at the first or
    // kept the last one read would miss it.
    add("OrderHeadersRegister.DB", "Order Number", 44);
    add("OrderHeadersHistory.DB", "Order Number", 41);
    add("InvoiceRegister.DB", "Invoice Number", 700);
    EXPECT_EQ(TSequenceCounters::HighestInUse(Db(), "Order Number"), 44);
    EXPECT_EQ(TSequenceCounters::HighestInUse(Db(), "Invoice Number"), 700);
}

TEST_P(ConfigureTwoProgramsTest, NumbersDrawnByAnotherProgramDuringTheEditAreNeverHandedOutTwice)
{
    SetCounter("Order Number", 10);
    const int shown = CounterValue("Order Number");
    std::set<int> drawn;
    // A set drops repeats, so a number handed out twice would leave fewer than three entries.
    for (int i = 0; i < 3; ++i)
        drawn.insert(std::stoi(m_other->Ask("draw Order Number")));
    EXPECT_EQ(drawn, (std::set<int>{10, 11, 12}));

    // The user lowers the value seen before those draws: refused, with the value as it is now.
    const TSequenceCounters::Result stale = TSequenceCounters::SetNextNumber(Db(), "Order Number", shown, 11);
    EXPECT_EQ(stale.outcome, Outcome::ChangedMeanwhile);
    EXPECT_EQ(stale.current, 13);
    EXPECT_EQ(CounterValue("Order Number"), 13);
    EXPECT_EQ(m_other->Ask("draw Order Number"), "13");

    ASSERT_EQ(TSequenceCounters::SetNextNumber(Db(), "Order Number", 14, 20).outcome, Outcome::Written);
    EXPECT_EQ(m_other->Ask("draw Order Number"), "20");
}

TEST_P(ConfigureSiteTest, ExternalIdsBecomeCustomerNumbersInOneTransaction)
{
    // Client 2 already has its own number as id, and an empty id counts as another one, hence 2
    // clients to change.
    AddClient(1, "A-1");
    AddClient(2, "2");
    AddClient(3, "");
    EXPECT_EQ(CountClientsWithOtherExternalId(Module()), 2);

    // A failure on the way leaves every id as it was and names the client.
    try {
        // The callback runs inside the update, so its exception stands in for a failure after two
        // clients are done. The message that comes out names the client in front of the callback's
        // own text.
        SetExternalIdsToCustomerNumbers(Module(), [](int done, int) {
            if (done == 2)
                throw std::runtime_error("The disk is full.");
        });
        ADD_FAILURE() << "no failure reported";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains("The disk is full.")) << error.what();
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith("Client ")) << error.what();
    }
    EXPECT_EQ(ExternalIds(), (QStringList{"", "2", "A-1"}));

    std::vector<std::pair<int, int>> steps;
    // Progress starts at 0 and ends at the total, and the total includes client 2 although its id
    // already fits.
    EXPECT_EQ(SetExternalIdsToCustomerNumbers(Module(), [&](int done, int total) { steps.emplace_back(done, total); }),
              ExternalIdOutcome::Done);
    EXPECT_EQ(ExternalIds(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(CountClientsWithOtherExternalId(Module()), 0);
}

TEST_P(ConfigureTwoProgramsTest, ExternalIdsAreNotSetWhileAnotherProgramIsConnected)
{
    AddClient(1, "A-1");
    bool ran = false;
    // The fixture's second program has been connected since SetUp. The refusal comes before the
    // first progress call, so not even step 0 is reported.
    EXPECT_EQ(SetExternalIdsToCustomerNumbers(Module(), [&](int, int) { ran = true; }), ExternalIdOutcome::OtherUsers);
    EXPECT_FALSE(ran);
    EXPECT_EQ(ExternalIds(), QStringList{"A-1"});
}

// TEST_P bodies run only through these lines, once for each storage; a new parameterised fixture
// needs a line of its own.
INSTANTIATE_TEST_SUITE_P(Storages, ConfigureSiteTest, vtest::Storages(), vtest::CaseName());
INSTANTIATE_TEST_SUITE_P(Storages, ConfigureTwoProgramsTest, vtest::Storages(), vtest::CaseName());
