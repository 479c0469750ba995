/*
 * Checks how site settings move between a VelmoraGlobals object and its INI file. The database
 * directory, which can come from an alias, and the settings file name together locate the file, so
 * both must be set before a load or save. A first start writes the complete file of defaults; a
 * load lays the file's values over those in the object and builds the application title; a save
 * changes keys in place and adds missing ones. The tests cover text encodings, fallbacks for
 * missing or bad values, errors that stop a load, and the choice of file name from the
 * executable's name.
 */
#include "core/engine/VelmoraGlobals.h"

#include "platform/db/Aliases.h"
#include "tests/support/Money.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vbase::Currency;

using vtest::Money;

// The complete file of a fresh database directory, key by key as the settings are listed.
const QByteArray kFreshFile = "[System]\n"
                              "EXE Version=124\n"
                              "Version=6.51\n"
                              "Title=Velmora Catering & Zazez Ezadividad Adozedid\n"
                              "Copyright=Copyright (c) Velmora Software Ltd. All rights reserved.\n"
                              "Short Name=Velmora\n"
                              "Address1=100 Queen Street, Suite 200, Anytown\n"
                              "Address2=Telephone (555) 555-0199\n"
                              "Copyright Delay=5000\n"
                              "Banner=V E L M O R A  E V E N T   M A N A G E R\n"
                              "\n"
                              "[Site]\n"
                              "Use Security=0\n"
                              "Site Address=Your Company Name|123 Main Street|Your Town\n"
                              "Phone Number=(555) 555-0100\n"
                              "800 Number=(800) 555-0100\n"
                              "Fax Number=(555) 555-0101\n"
                              "Web Page=www.example.com\n"
                              "Currency Symbol=$\n"
                              "Currency Decimals=2\n"
                              "Currency Format=0\n"
                              "Negative Currency Format=0\n"
                              "\n"
                              "[Taxes & Gratuities]\n"
                              "Short Tax 1 Name=Tax 1\n"
                              "Short Tax 2 Name=Tax 2\n"
                              "Short Gratuity Name=SrvChg\n"
                              "Use Tax 1=1\n"
                              "Use Tax 2=1\n"
                              "Tax 1 Registration=\n"
                              "Tax 2 Registration=\n"
                              "\n"
                              "[Site Defaults]\n"
                              "Guest Multiplier=0\n"
                              "Is Controlled=0\n"
                              "Synchronized=1\n"
                              "Apply Gratuity=1\n"
                              "Returnable=0\n"
                              "Suppress Quantity=0\n"
                              "Add To PPP=0\n"
                              "Gratuity Rate=15\n"
                              "Discount Category=3\n"
                              "Guest List Cut-Off=3\n"
                              "Guest List Seats Per Table=8\n"
                              "Room Book Makes Quotes/Orders=1\n"
                              "Price Per Person Calculation Method=Standard\n"
                              "Recipe Spice Allowance=0\n"
                              "Recipe Garnish Allowance=0\n"
                              "Recipe Other Allowance=0\n"
                              "Charge Corkage Fee=0\n"
                              "Default Corkage Fee=0\n"
                              "Font Name=Arial\n"
                              "Font Size=10\n"
                              "Font Color=0\n"
                              "Font Style=0\n"
                              "Background=16777215\n"
                              "Alignment=0\n"
                              "Close On Save=0\n"
                              "\n"
                              "[Import/Export]\n"
                              "Client Import Auto Run=0\n"
                              "Client Import File Format=0\n"
                              "Client Import File Name=\n"
                              "Export AR Auto Run=0\n"
                              "AR Export File Format=0\n"
                              "AR Export File Name=\n"
                              "AR Export Keep Transactions=0\n"
                              "AR Export Keep Directory=\n"
                              "\n"
                              "[EMail]\n"
                              "Enabled=0\n"
                              "Type=0\n"
                              "SMTP Host Name=\n"
                              "SMTP Port=smtp\n"
                              "SMTP Sign On=\n"
                              "Default From Address=\n"
                              "SMTP Security=STARTTLS\n"
                              "SMTP Authentication=0\n"
                              "\n"
                              "[Other]\n"
                              "User Key=Site Key\n"
                              "User Code=Site Code\n"
                              "User Date=Site Date\n";

// Gives each test an empty temporary directory and an object that points into it. Nothing is on
// disk until a test writes or saves.
class VelmoraGlobalsTest : public ::testing::Test {
protected:
    VelmoraGlobalsTest()
    {
        m_globals.DatabaseDirectory = m_dir.path();
        m_globals.SettingsFileName = QStringLiteral("VELMORA.INI");
    }

    QString Path(const QString& name = QStringLiteral("VELMORA.INI")) const { return m_dir.filePath(name); }

    void WriteFile(const QByteArray& bytes, const QString& name = QStringLiteral("VELMORA.INI")) const
    {
        QFile file(Path(name));
        // A failed ASSERT leaves this helper but not the calling test, which carries on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray ReadFile(const QString& name = QStringLiteral("VELMORA.INI")) const
    {
        QFile file(Path(name));
        // A file that cannot be opened reads as empty, so a missing file shows up as a failed
        // comparison of contents.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Loads a file that holds only the given lines.
    VelmoraGlobals LoadFrom(const QByteArray& bytes)
    {
        // Opening for writing empties an earlier file, so repeated calls in one test do not add
        // up.
        WriteFile(bytes);
        // Starts from a new object, so keys absent from the file show the built-in defaults and
        // not values a test put into m_globals. The result carries its directory and file name
        // along, so it can be saved back to the same file.
        VelmoraGlobals loaded;
        loaded.DatabaseDirectory = m_dir.path();
        loaded.SettingsFileName = QStringLiteral("VELMORA.INI");
        loaded.LoadSettings();
        return loaded;
    }

    QTemporaryDir m_dir;
    VelmoraGlobals m_globals;
};

TEST_F(VelmoraGlobalsTest, FreshDirectoryGetsTheCompleteFileOfDefaultsAndRunsWithThem)
{
    const QString aliasFile = m_dir.filePath(QStringLiteral("aliases.ini"));
    QFile aliases(aliasFile);
    ASSERT_TRUE(aliases.open(QIODevice::WriteOnly));
    // The path ends in a slash here, while the directory expected below has none.
    aliases.write(("[Velmora]\nPATH=" + m_dir.path() + "/\n").toUtf8());
    // Closed first so that the bytes are on disk when the alias file is read.
    aliases.close();

    VelmoraGlobals globals;
    globals.SettingsFileName = QStringLiteral("VELMORA.INI");
    // No directory is set and no parameter is given, so the directory must come from the Velmora
    // alias.
    globals.InitSettings(vdb::AliasFile(aliasFile), {});

    EXPECT_EQ(globals.DatabaseDirectory, m_dir.path());
    // Compares the file byte for byte, so the order of sections and keys, the blank lines and the
    // line ends all count.
    EXPECT_EQ(ReadFile(), kFreshFile);
    EXPECT_TRUE(globals.HasRequiredExeVersion());
    // The file keeps the address on one line with bars, and memory holds it with CR LF breaks.
    EXPECT_EQ(globals.SiteAddress, QStringLiteral("Your Company Name\r\n123 Main Street\r\nYour Town"));
    EXPECT_EQ(globals.GratuityRate, Money("15"));
    EXPECT_EQ(globals.SMTPPort, QStringLiteral("smtp"));
    EXPECT_EQ(globals.ApplicationTitle, QStringLiteral("Velmora Catering & Zazez Ezadividad Adozedid, Version 6.51"));

    // An untouched object with just the directory, file name and title filled in. Equality shows
    // that the defaults written to disk are the ones the program runs with.
    VelmoraGlobals expected;
    expected.DatabaseDirectory = m_dir.path();
    expected.SettingsFileName = QStringLiteral("VELMORA.INI");
    expected.ApplicationTitle = globals.ApplicationTitle;
    EXPECT_TRUE(globals == expected);
}

TEST_F(VelmoraGlobalsTest, InitSettingsLoadsAnExistingFileInAnyLetterCaseWithoutRewritingIt)
{
    // Section and key are in lower case, and so is the file name below, yet all three must be
    // found.
    const QByteArray existing = "[site defaults]\r\nfont size=12\r\n";
    WriteFile(existing, QStringLiteral("velmora.ini"));
    // The name and alignment are missing from the file. They must come back as Arial and 0 and not
    // keep these values, unlike most settings without a key.
    m_globals.DefaultDetailFont.Name = QStringLiteral("Times");
    m_globals.DefaultDetailAlignment = 2;

    // The alias file does not exist, and need not: the directory is already set, so no alias is
    // looked up.
    m_globals.InitSettings(vdb::AliasFile(m_dir.filePath(QStringLiteral("none.ini"))), {});

    EXPECT_EQ(ReadFile(QStringLiteral("velmora.ini")), existing);
    // No second file may appear under the upper-case name beside the existing one.
    EXPECT_FALSE(QFile::exists(Path()));
    EXPECT_EQ(m_globals.DefaultDetailFont, (TDetailFont{QStringLiteral("Arial"), 12, 0, 0}));
    EXPECT_EQ(m_globals.DefaultDetailAlignment, 0);
}

TEST_F(VelmoraGlobalsTest, GetDBPathTakesThePathOfTheAliasOnceAndKeepsIt)
{
    const QString aliasFile = m_dir.filePath(QStringLiteral("aliases.ini"));
    // Covers a path with a closing slash, one without, and an alias that has no path at all.
    WriteFile("[Velmora]\nPATH=/srv/velmora/live/\n"
              "[Training]\nPATH=/srv/velmora/training\n"
              "[Empty]\nTYPE=STANDARD\n",
              QStringLiteral("aliases.ini"));
    const vdb::AliasFile aliases(aliasFile);

    struct Case {
        QStringList parameters;
        QString directory;
    };
    // No parameter selects Velmora. TRAINING finds Training in spite of the letter case, and the
    // second parameter is ignored. An alias without a path gives an empty directory and no error.
    const Case cases[] = {
        {{}, QStringLiteral("/srv/velmora/live")},
        {{QStringLiteral("TRAINING"), QStringLiteral("extra")}, QStringLiteral("/srv/velmora/training")},
        {{QStringLiteral("Empty")}, QString()},
    };
    for (const Case& c : cases) {
        VelmoraGlobals globals;
        EXPECT_EQ(globals.GetDBPath(aliases, c.parameters), c.directory) << c.parameters.join(u' ').toStdString();
        EXPECT_EQ(globals.DatabaseDirectory, c.directory);
    }

    VelmoraGlobals globals;
    globals.GetDBPath(aliases, {QStringLiteral("Training")});
    // Without parameters this call would pick the live path, but a directory that is already set
    // wins.
    EXPECT_EQ(globals.GetDBPath(aliases, {}), QStringLiteral("/srv/velmora/training"));
    // An unknown alias throws, in contrast to a known one without a path.
    EXPECT_THROW(VelmoraGlobals().GetDBPath(aliases, {QStringLiteral("Nowhere")}), std::exception);
}

TEST_F(VelmoraGlobalsTest, EveryEncodingRoundTrips)
{
    // The values set here differ from the defaults, so a key lost on the way out or back would
    // show up as its default.
    VelmoraGlobals& g = m_globals;
    // 125 is not the version the program accepts, but loading does not refuse it; that question is
    // left to HasRequiredExeVersion.
    g.ExeVersion = 125;
    g.ProgramVersion = QStringLiteral("7.02");
    g.ProgramTitle = QStringLiteral("Harbour Events");
    g.ProgramShortName = QStringLiteral("Harbour");
    g.ProgramAddress1 = QStringLiteral("1 Pier Road");
    g.ProgramAddress2 = QStringLiteral("Tel 555 0123");
    // Zero is a real value here and must not be taken for a missing one.
    g.SplashDelay = 0;
    g.ProgramBanner = QStringLiteral("H A R B O U R");
    g.UseSecurity = true;
    g.SiteAddress = QStringLiteral("Harbour Events Ltd\r\n1 Pier Road\r\nPort Town");
    g.SitePhoneNumber = QStringLiteral("555 0123");
    g.Site800Number = QStringLiteral("800 0123");
    g.SiteFaxNumber = QStringLiteral("555 0124");
    g.SiteWebPage = QStringLiteral("harbour.example");
    g.ShortTax1Name = QStringLiteral("GST");
    g.ShortTax2Name = QStringLiteral("PST");
    g.ShortGratuityName = QStringLiteral("Service");
    g.UseTax1 = false;
    g.UseTax2 = false;
    g.Tax1Registration = QStringLiteral("GST 12345");
    g.Tax2Registration = QStringLiteral("PST 678");
    // A negative amount in the fourth decimal place, the last one that reading keeps.
    g.DefaultGuestMultiplier = Money("-0.0001");
    g.DefaultIsControlled = true;
    g.DefaultSynchronized = false;
    g.DefaultApplyGratuity = false;
    g.DefaultReturnable = true;
    g.DefaultSuppressQuantity = true;
    g.DefaultAddToPPP = true;
    g.GratuityRate = Money("17.5");
    g.DefaultDiscountCategory = 42;
    g.GuestListCutOff = -1;
    g.GuestListSeatsPerTable = 10;
    g.RoomBookMakesQuotesOrders = false;
    g.PricePerPersonCalcMethod = QStringLiteral("By Weight");
    g.RecipeSpiceAllowance = Money("2.25");
    g.RecipeGarnishAllowance = Money("100");
    g.RecipeOtherAllowance = Money("0.125");
    g.ChargeCorkageFee = true;
    // Fourteen digits that must come back without any loss.
    g.DefaultCorkageFee = Money("9999999999.9999");
    // The style is a set of bits: 1, 2 and 8 add up to the 11 expected in the file.
    g.DefaultDetailFont = TDetailFont{QStringLiteral("Liberation Serif"), 14, 0x0000FF, 1 | 2 | 8};
    // The top bit is set, so as a signed number this is 2147483653 - 4294967296 = -2147483643, the
    // text expected in the file.
    g.DefaultDetailBackground = static_cast<std::int32_t>(0x80000005u); // a system colour
    g.DefaultDetailAlignment = 2;
    g.CloseOnSave = true;
    g.ClientImportAutoRun = true;
    g.ClientImportFileFormat = 1;
    g.ClientImportFileName = QStringLiteral("/srv/import/members.dat");
    g.ExportARAutoRun = true;
    g.ARExportFileFormat = 2;
    g.ARExportFileName = QStringLiteral("/srv/export/ar.txt");
    g.ARExportKeepTransactions = true;
    g.ARExportKeepDirectory = QStringLiteral("/srv/export/kept");
    g.EMailEnabled = true;
    g.EMailType = 1;
    g.SMTPHostName = QStringLiteral("mail.example");
    g.SMTPPort = QStringLiteral("587");
    g.SMTPSignOn = QStringLiteral("events");
    g.DefaultFromAddress = QStringLiteral("events@harbour.example");
    g.SaveSettings();

    // The text itself is checked as well, because a wrong encoding could still round-trip if the
    // load made the matching mistake.
    const QByteArray file = ReadFile();
    EXPECT_TRUE(file.contains("\nSite Address=Harbour Events Ltd|1 Pier Road|Port Town\n"));
    EXPECT_TRUE(file.contains("\nGuest Multiplier=-0.0001\n"));
    EXPECT_TRUE(file.contains("\nGratuity Rate=17.5\n"));
    EXPECT_TRUE(file.contains("\nRecipe Garnish Allowance=100\n"));
    EXPECT_TRUE(file.contains("\nUse Security=1\n"));
    EXPECT_TRUE(file.contains("\nCharge Corkage Fee=1\n"));
    EXPECT_TRUE(file.contains("\nFont Style=11\n"));
    EXPECT_TRUE(file.contains("\nBackground=-2147483643\n"));

    VelmoraGlobals loaded;
    loaded.DatabaseDirectory = m_dir.path();
    loaded.SettingsFileName = QStringLiteral("VELMORA.INI");
    loaded.LoadSettings();

    VelmoraGlobals expected = g;
    // The title is built during a load from the program title and version. Saving does not fill it
    // in, so the copy needs it before the comparison.
    expected.ApplicationTitle = QStringLiteral("Harbour Events, Version 7.02");
    EXPECT_TRUE(loaded == expected);
    // Repeated field by field because the comparison of whole objects tells no more than true or
    // false.
    EXPECT_EQ(loaded.SiteAddress, g.SiteAddress);
    EXPECT_EQ(loaded.DefaultDetailFont, g.DefaultDetailFont);
    EXPECT_EQ(loaded.DefaultCorkageFee, g.DefaultCorkageFee);
}

TEST_F(VelmoraGlobalsTest, AddressLinesOfAnyBreakBecomeBarsAndComeBackAsCrLf)
{
    // Mixes LF, LF CR, CR and CR LF. A pair counts as one break, so four breaks give four bars,
    // the last one closing the line.
    m_globals.SiteAddress = QStringLiteral("One\nTwo\n\rThree\rFour\r\n");
    m_globals.SaveSettings();
    EXPECT_TRUE(ReadFile().contains("\nSite Address=One|Two|Three|Four|\n"));

    m_globals.LoadSettings();
    // The kinds of break are not remembered: a bar becomes CR LF, and the closing one is kept.
    EXPECT_EQ(m_globals.SiteAddress, QStringLiteral("One\r\nTwo\r\nThree\r\nFour\r\n"));
}

TEST_F(VelmoraGlobalsTest, DecimalsAreWrittenWithAPointWhateverTheLocale)
{
    const QLocale before;
    // German writes 2.5 as 2,5, so any formatting that follows the default locale would show in
    // the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_globals.GratuityRate = Money("2.5");
    m_globals.SaveSettings();
    // The default locale belongs to the whole process, so it is put back before anything else
    // runs.
    QLocale::setDefault(before);

    EXPECT_TRUE(ReadFile().contains("\nGratuity Rate=2.5\n"));
}

TEST_F(VelmoraGlobalsTest, DecimalsReadWithAPointOrAComma)
{
    struct Case {
        const char* text;
        const char* value;
    };
    // Digits beyond the fourth decimal are rounded, and an exact half goes to the even digit:
    // 1.23455 becomes 1.2346, while 1.23445 stays at 1.2344. Blanks around the number, a plus sign
    // and a missing digit on either side of the point are accepted.
    const Case cases[] = {
        {"15", "15"}, {"2.5", "2.5"}, {"2,5", "2.5"},     {"-0,25", "-0.25"},    {".5", "0.5"},
        {"5.", "5"},  {"+3", "3"},    {" 7.25 ", "7.25"}, {"1.23455", "1.2346"}, {"1.23445", "1.2344"},
    };
    for (const Case& c : cases) {
        const VelmoraGlobals loaded = LoadFrom(QByteArray("[Site Defaults]\nGratuity Rate=") + c.text + "\n");
        EXPECT_EQ(loaded.GratuityRate, Money(c.value)) << c.text;
    }
}

TEST_F(VelmoraGlobalsTest, ADecimalThatIsNotANumberFailsTheLoadAndChangesNothing)
{
    // Refused are words, empty text, both separators together, two points, an exponent, a percent
    // sign and a number too large to hold. An empty value is an error even though a missing key is
    // not.
    for (const char* text : {"abc", "", "1,234.5", "1.2.3", "1e3", "15%", "99999999999999999999"}) {
        // Use Security is valid and stands ahead of the bad key, so a load that assigned values as
        // it went would leave it true.
        WriteFile(QByteArray("[Site]\nUse Security=1\n[Site Defaults]\nDefault Corkage Fee=") + text + "\n");
        VelmoraGlobals globals;
        globals.DatabaseDirectory = m_dir.path();
        globals.SettingsFileName = QStringLiteral("VELMORA.INI");
        try {
            globals.LoadSettings();
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            // The message must name both the key and the file, so that someone can find the line
            // to correct.
            EXPECT_NE(message.find("Default Corkage Fee"), std::string::npos) << message;
            EXPECT_NE(message.find(Path().toStdString()), std::string::npos) << message;
        }
        // Still false, so a failed load keeps back even the good values it has read.
        EXPECT_FALSE(globals.UseSecurity) << text;
        EXPECT_TRUE(globals.ApplicationTitle.isEmpty()) << text;
    }
}

TEST_F(VelmoraGlobalsTest, FlagsAndIntegersThatAreNotNumbersKeepTheirDefaults)
{
    // Contrasts with decimals: a flag or integer that cannot be read is passed over without an
    // error. Use Tax 1=no therefore stays at its default of true, while Use Tax 2=0 does turn it
    // off.
    const VelmoraGlobals loaded = LoadFrom("[Site]\nUse Security=yes\n"
                                           "[Taxes & Gratuities]\nUse Tax 1=no\nUse Tax 2=0\n"
                                           "[System]\nCopyright Delay=long\n"
                                           "[Site Defaults]\nSynchronized=-1\nReturnable=2\nFont Size=big\n");
    EXPECT_FALSE(loaded.UseSecurity);
    EXPECT_TRUE(loaded.UseTax1);
    EXPECT_FALSE(loaded.UseTax2);
    EXPECT_EQ(loaded.SplashDelay, 5000);
    // Any number other than zero means true, so -1 and 2 both count as set.
    EXPECT_TRUE(loaded.DefaultSynchronized);
    EXPECT_TRUE(loaded.DefaultReturnable);
    EXPECT_EQ(loaded.DefaultDetailFont.Size, 10);

    EXPECT_TRUE(LoadFrom("[Site]\nUse Security=2\n").UseSecurity);
}

TEST_F(VelmoraGlobalsTest, MissingKeysKeepTheCurrentValues)
{
    // The file holds a single key. The values set below are not the defaults, so a load that reset
    // missing keys to defaults would be noticed.
    WriteFile("[System]\nVersion=6.60\n");
    m_globals.UseSecurity = true;
    m_globals.GratuityRate = Money("12.5");
    m_globals.SMTPHostName = QStringLiteral("mail.example");
    m_globals.LoadSettings();

    EXPECT_EQ(m_globals.ProgramVersion, QStringLiteral("6.60"));
    EXPECT_TRUE(m_globals.UseSecurity);
    EXPECT_EQ(m_globals.GratuityRate, Money("12.5"));
    EXPECT_EQ(m_globals.SMTPHostName, QStringLiteral("mail.example"));
}

TEST_F(VelmoraGlobalsTest, TitleIsCutBeforeACommaAndVersionInAnyCase)
{
    struct Case {
        const char* title;
        const char* loaded;
    };
    // The cut needs a comma, one space and the word, in any letter case. Acme, Inc. keeps its
    // first comma because no version follows it, and the last two titles stay whole because they
    // lack the comma or the space.
    const Case cases[] = {
        {"Acme Caterers, Version 6.51", "Acme Caterers"},
        {"Acme Caterers, VERSION 6", "Acme Caterers"},
        {"Acme, Inc., version 7", "Acme, Inc."},
        {"Acme Caterers Version 6", "Acme Caterers Version 6"},
        {"Acme Caterers,Version 6", "Acme Caterers,Version 6"},
    };
    for (const Case& c : cases) {
        const VelmoraGlobals loaded = LoadFrom(QByteArray("[System]\nTitle=") + c.title + "\nVersion=6.51\n");
        EXPECT_EQ(loaded.ProgramTitle, QString::fromLatin1(c.loaded)) << c.title;
        // The version is put back from its own key. Without the cut, a title that already ends in
        // a version would show it twice.
        EXPECT_EQ(loaded.ApplicationTitle, QString::fromLatin1(c.loaded) + QStringLiteral(", Version 6.51"));
    }
}

TEST_F(VelmoraGlobalsTest, CopyrightOfTheFileIsReplacedByTheBuiltInNotice)
{
    // The assignment also brings the directory and file name, so the save below goes to the same
    // file.
    m_globals = LoadFrom("[System]\nCopyright=(c) Somebody Else\n");
    EXPECT_EQ(m_globals.ProgramCopyright, VelmoraGlobals::BuiltInCopyright());

    m_globals.SaveSettings();
    // The save replaces the file's own notice, so the foreign text is gone from disk too.
    EXPECT_TRUE(ReadFile().contains("\nCopyright=" + VelmoraGlobals::BuiltInCopyright().toUtf8() + "\n"));
}

TEST_F(VelmoraGlobalsTest, FontStyleReadsWithZeroAsDefaultAndMustBeAByte)
{
    // The file has no Font Style, so this 3 must give way to 0 and not survive the load as other
    // missing keys would.
    m_globals.DefaultDetailFont.Style = 3;
    WriteFile("[Site Defaults]\nFont Name=Courier\n");
    m_globals.LoadSettings();
    EXPECT_EQ(m_globals.DefaultDetailFont.Style, 0);

    // 255 is the largest value a byte can hold. A word falls back to 0, but numbers just outside
    // the range, 256 and -1, stop the load.
    EXPECT_EQ(LoadFrom("[Site Defaults]\nFont Style=255\n").DefaultDetailFont.Style, 255);
    EXPECT_EQ(LoadFrom("[Site Defaults]\nFont Style=bold\n").DefaultDetailFont.Style, 0);
    EXPECT_THROW(LoadFrom("[Site Defaults]\nFont Style=256\n"), std::runtime_error);
    EXPECT_THROW(LoadFrom("[Site Defaults]\nFont Style=-1\n"), std::runtime_error);
}

// A site's money reads the same on every workstation: a German one keeps its separators but shows
// the site's dollars, not euros.
TEST_F(VelmoraGlobalsTest, TheSitesCurrencyReplacesTheWorkstationsAndKeepsItsSeparators)
{
    const VelmoraGlobals loaded = LoadFrom("[Site]\nCurrency Symbol=CHF\nCurrency Decimals=2\nCurrency "
                                           "Format=2\nNegative Currency Format=8\n");
    const vbase::NumberFormats german = vbase::NumberFormats::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    const vbase::NumberFormats site = loaded.SiteNumberFormats(german);
    // Separators come from the workstation, while the symbol, decimals and placement come from the
    // site.
    EXPECT_EQ(site.decimalSeparator, german.decimalSeparator);
    EXPECT_EQ(site.thousandSeparator, german.thousandSeparator);
    EXPECT_EQ(site.currencyString, QStringLiteral("CHF"));
    // Format 2 puts the symbol and a space ahead of the amount. For negative amounts, format 8
    // puts the minus in front and a space and the symbol behind.
    EXPECT_EQ(site.PlaceCurrency(QStringLiteral("5.605,00"), false), QStringLiteral("CHF 5.605,00"));
    EXPECT_EQ(site.PlaceCurrency(QStringLiteral("5.605,00"), true), QStringLiteral("-5.605,00 CHF"));

    // An old site's file has no such keys: dollars, as it always showed.
    const vbase::NumberFormats old = LoadFrom("[Site]\nWeb Page=x\n").SiteNumberFormats(german);
    EXPECT_EQ(old.currencyString, QStringLiteral("$"));
    EXPECT_EQ(old.currencyDecimals, 2);
    // Format 0 sets the symbol directly against the amount, and the German comma stays.
    EXPECT_EQ(old.PlaceCurrency(QStringLiteral("1,00"), false), QStringLiteral("$1,00"));

    // These numbers are readable but out of range, and they stop the load instead of falling back
    // to a default.
    for (const char* bad :
         {"Currency Decimals=5", "Currency Format=4", "Negative Currency Format=16", "Negative Currency Format=-1"})
        EXPECT_THROW(LoadFrom(QByteArray("[Site]\n") + bad + "\n"), std::runtime_error) << bad;
}

TEST_F(VelmoraGlobalsTest, ASaveKeepsCommentsAndUnknownKeysAndAddsMissingSections)
{
    // Uses CR LF line ends, comments, a key and a section the program does not know, and
    // lower-case names, all of which a save has to respect.
    WriteFile("; written by hand\r\n"
              "[System]\r\n"
              "EXE Version=124\r\n"
              "Installed By=setup\r\n"
              "\r\n"
              "[Printing]\r\n"
              "Label Printer=Zebra\r\n"
              "\r\n"
              "[site defaults]\r\n"
              "; the owner's choice\r\n"
              "gratuity rate=18\r\n");
    // The file has no EMail section, so this value survives the load and must then be written out
    // in a new one.
    m_globals.SMTPHostName = QStringLiteral("kept.example");
    m_globals.LoadSettings();
    EXPECT_EQ(m_globals.GratuityRate, Money("18"));
    EXPECT_EQ(m_globals.SMTPHostName, QStringLiteral("kept.example"));

    m_globals.GratuityRate = Money("16.25");
    m_globals.SaveSettings();

    const QByteArray file = ReadFile();
    // The missing Version key goes after the last key of its section, behind the unknown one and
    // not at the end of the file.
    EXPECT_TRUE(
        file.startsWith("; written by hand\r\n[System]\r\nEXE Version=124\r\nInstalled By=setup\r\nVersion=6.51\r\n"));
    // The value changes from 18 to 16.25 while the key keeps its own spelling and its place under
    // the comment.
    EXPECT_TRUE(
        file.contains("\r\n\r\n[Printing]\r\nLabel Printer=Zebra\r\n\r\n[site defaults]\r\n; the owner's choice\r\n"
                      "gratuity rate=16.25\r\n"));
    // Missing sections are added at the end with the same CR LF line ends as the rest of the file.
    EXPECT_TRUE(file.endsWith("\r\n\r\n[EMail]\r\nEnabled=0\r\nType=0\r\nSMTP Host Name=kept.example\r\n"
                              "SMTP Port=smtp\r\nSMTP Sign On=\r\nDefault From Address=\r\nSMTP Security=STARTTLS\r\n"
                              "SMTP Authentication=0\r\n\r\n"
                              "[Other]\r\nUser Key=Site Key\r\nUser Code=Site Code\r\nUser Date=Site Date\r\n"));
    EXPECT_EQ(file.count("[System]"), 1);
    // The search is by exact letter case, so a hit would mean that a second key was added beside
    // the lower-case one.
    EXPECT_EQ(file.count("Gratuity Rate="), 0);
}

TEST_F(VelmoraGlobalsTest, TheClientFieldLabelsAreTheSitesOwn)
{
    // User Code is left out, so its label must stay at the built-in Site Code while the other two
    // change.
    const VelmoraGlobals site = LoadFrom("[Other]\nUser Key=Member No.\nUser Date=Joined\n");
    EXPECT_EQ(site.ClientUserKeyPrompt, QStringLiteral("Member No."));
    EXPECT_EQ(site.ClientUserDatePrompt, QStringLiteral("Joined"));
    EXPECT_EQ(site.ClientUserCodePrompt, QStringLiteral("Site Code"));
}

TEST_F(VelmoraGlobalsTest, OnlyVersion124MayRunAndASaveNeverChangesTheVersion)
{
    m_globals = LoadFrom("[System]\nEXE Version=123\n");
    EXPECT_FALSE(m_globals.HasRequiredExeVersion());
    m_globals.SaveSettings();
    // The save keeps 123 in the file, so saving from an object with the wrong version does not
    // make that file pass the check.
    EXPECT_TRUE(ReadFile().startsWith("[System]\nEXE Version=123\n"));

    EXPECT_TRUE(LoadFrom("[System]\nEXE Version=124\n").HasRequiredExeVersion());
    // The match is exact: a newer version is refused just like an older one.
    EXPECT_FALSE(LoadFrom("[System]\nEXE Version=125\n").HasRequiredExeVersion());
    EXPECT_STREQ(IncompatibleVersionMessage, "Incompatible program version, unable to continue . . .");
}

TEST_F(VelmoraGlobalsTest, AWriteFailureIsReportedWithThePath)
{
    // Neither missing nor data exists under the temporary directory, and the save is expected to
    // fail and not create them.
    m_globals.DatabaseDirectory = m_dir.filePath(QStringLiteral("missing/data"));
    try {
        m_globals.SaveSettings();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        // The error must hold the full path, directory and file name together, as the object would
        // build it.
        EXPECT_NE(std::string(error.what()).find((m_globals.DatabaseDirectory + "/VELMORA.INI").toStdString()),
                  std::string::npos)
            << error.what();
    }
}

TEST(SettingsFileNameForExecutable, FollowsTheWordInTheExecutablesName)
{
    struct Case {
        const char* executable;
        const char* settings;
    };
    // Only the last part of the path counts: a KTQ directory does not matter to velmora-main, nor
    // a velmora directory to Ktq2. Letter case is ignored, and velmora wins when both words occur,
    // as in ktqvelmora. A name with neither word, or an empty one, gives Velmora.INI in mixed
    // case.
    const Case cases[] = {
        {"/usr/bin/Velmora", "VELMORA.INI"},  {"velmora", "VELMORA.INI"},  {"/opt/KTQ/bin/velmora-main", "VELMORA.INI"},
        {"ktqvelmora", "VELMORA.INI"},        {"/usr/bin/ktq", "KTQ.INI"}, {"/opt/velmora/bin/Ktq2", "KTQ.INI"},
        {"/usr/bin/catering", "Velmora.INI"}, {"", "Velmora.INI"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsFileNameForExecutable(QString::fromLatin1(c.executable)), QString::fromLatin1(c.settings))
            << c.executable;
}

} // namespace
