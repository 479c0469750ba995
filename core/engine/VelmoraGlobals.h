#pragma once

#include "platform/base/Currency.h"
#include "platform/base/RegionalSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vdb {
class AliasFile;
}

// The site default format of detail texts (the font part of a TextFormatRecord).
struct TDetailFont {
    QString Name = QStringLiteral("Arial");
    std::int32_t Size = 10; // points
    std::int32_t Color = 0; // blue * 65536 + green * 256 + red
    std::uint8_t Style = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out

    bool operator==(const TDetailFont&) const = default;
};

// The site settings of the whole system, kept in the settings file of the database directory.
// The main program and the configuration program both read and write the file through this class,
// so the two always agree on keys, defaults and encodings. Instance() is the program's own set;
// other objects serve tests and tools that look at another file.
class VelmoraGlobals final {
public:
    static constexpr int RequiredExeVersion = 124;

    static VelmoraGlobals& Instance();

    // [System]
    std::int32_t ExeVersion = RequiredExeVersion;
    QString ProgramVersion = QStringLiteral("6.51");
    QString ProgramTitle = QStringLiteral("Velmora Catering & Zazez Ezadividad Adozedid");
    QString ProgramCopyright = BuiltInCopyright();
    QString ProgramShortName = QStringLiteral("Velmora");
    QString ProgramAddress1 = QStringLiteral("100 Queen Street, Suite 200, Anytown");
    QString ProgramAddress2 = QStringLiteral("Telephone (555) 555-0199");
    std::int32_t SplashDelay = 5000; // milliseconds
    QString ProgramBanner = QStringLiteral("V E L M O R A  E V E N T   M A N A G E R");

    // [Site]
    bool UseSecurity = false;
    QString SiteAddress = QStringLiteral("Your Company Name\r\n123 Main Street\r\nYour Town"); // lines joined by CR LF
    QString SitePhoneNumber = QStringLiteral("(555) 555-0100");
    QString Site800Number = QStringLiteral("(800) 555-0100");
    QString SiteFaxNumber = QStringLiteral("(555) 555-0101");
    QString SiteWebPage = QStringLiteral("www.example.com");
    // The site's money, the same on every workstation whatever its locale; the workstation keeps
    // its own separators. The orders are those of vbase::NumberFormats.
    QString CurrencySymbol = QStringLiteral("$");
    std::int32_t CurrencyDecimals = 2;
    std::int32_t CurrencyFormat = 0;
    std::int32_t NegativeCurrencyFormat = 0;

    // [Taxes & Gratuities]
    QString ShortTax1Name = QStringLiteral("Tax 1");
    QString ShortTax2Name = QStringLiteral("Tax 2");
    QString ShortGratuityName = QStringLiteral("SrvChg");
    bool UseTax1 = true;
    bool UseTax2 = true;
    QString Tax1Registration;
    QString Tax2Registration;

    // [Site Defaults]
    vbase::Currency DefaultGuestMultiplier;
    bool DefaultIsControlled = false;
    bool DefaultSynchronized = true;
    bool DefaultApplyGratuity = true;
    bool DefaultReturnable = false;
    bool DefaultSuppressQuantity = false;
    bool DefaultAddToPPP = false;
    vbase::Currency GratuityRate = vbase::Currency::FromRaw(15 * vbase::Currency::Scale);
    std::int32_t DefaultDiscountCategory = 3;
    std::int32_t GuestListCutOff = 3;
    std::int32_t GuestListSeatsPerTable = 8;
    bool RoomBookMakesQuotesOrders = true;
    QString PricePerPersonCalcMethod = QStringLiteral("Standard");
    vbase::Currency RecipeSpiceAllowance;
    vbase::Currency RecipeGarnishAllowance;
    vbase::Currency RecipeOtherAllowance;
    bool ChargeCorkageFee = false;
    vbase::Currency DefaultCorkageFee;
    TDetailFont DefaultDetailFont;
    std::int32_t DefaultDetailBackground = 16777215; // a colour, as the font's
    std::int32_t DefaultDetailAlignment = 0;         // 0 left, 1 right, 2 centred
    bool CloseOnSave = false;

    // [Import/Export]
    bool ClientImportAutoRun = false;
    std::int32_t ClientImportFileFormat = 0;
    QString ClientImportFileName;
    bool ExportARAutoRun = false;
    std::int32_t ARExportFileFormat = 0;
    QString ARExportFileName;
    bool ARExportKeepTransactions = false;
    QString ARExportKeepDirectory;

    // [EMail]
    bool EMailEnabled = false;
    std::int32_t EMailType = 0; // 0 SMTP, 1 the desktop mail program
    QString SMTPHostName;
    QString SMTPPort = QStringLiteral("smtp");
    QString SMTPSignOn;
    QString DefaultFromAddress;
    QString SMTPSecurity = QStringLiteral("STARTTLS"); // STARTTLS, TLS or None
    bool SMTPAuthentication = false; // ask for an account and password at the first send

    // [Other]: the labels of the client fields kept for the site's own use.
    QString ClientUserKeyPrompt = QStringLiteral("Site Key");   // "User Key"
    QString ClientUserCodePrompt = QStringLiteral("Site Code"); // "User Category"
    QString ClientUserDatePrompt = QStringLiteral("Site Date"); // "User Date"

    // Without a trailing separator; found once by GetDBPath and kept for the run.
    QString DatabaseDirectory;
    // Chosen by the start-up from the executable's name (SettingsFileNameForExecutable).
    QString SettingsFileName = QStringLiteral("Velmora.INI");
    // Title + ", Version " + version, set by LoadSettings; the start-up gives it to the
    // application object until the splash window replaces it with ProgramShortName.
    QString ApplicationTitle;

    static QString BuiltInCopyright();

    // The PATH of the alias named by the first parameter ("Velmora" without one), one trailing
    // separator removed; cached in DatabaseDirectory. An alias without PATH gives an empty text;
    // an unknown alias raises the engine's error.
    QString GetDBPath(const vdb::AliasFile& aliases, const QStringList& parameters);
    // The start-up: default detail format, database directory, a file of defaults when there is
    // none, then LoadSettings.
    void InitSettings(const vdb::AliasFile& aliases, const QStringList& parameters);
    // Reads every key, a missing one keeping the current value. Raises std::runtime_error when the
    // file cannot be read, a decimal key is not a number or "Font Style" is outside 0 to 255; the
    // settings are then left as they were.
    void LoadSettings();
    // Writes every key in file order, keeping the file's other lines. Raises std::runtime_error
    // naming the path when the file cannot be written.
    void SaveSettings() const;
    // Writes only the keys whose value differs from loaded's, over the file as it is now, so that
    // a key another program changed meanwhile and every untouched line are kept. Raises as
    // SaveSettings.
    void SaveChangedSettings(const VelmoraGlobals& loaded) const;
    void CreateDefaultDetailFont();
    // The workstation's number formats with the site's currency in place of the locale's.
    vbase::NumberFormats SiteNumberFormats(const vbase::NumberFormats& workstation) const;

    // DatabaseDirectory/SettingsFileName, an existing file matched without regard to letter case.
    QString SettingsFilePath() const;
    bool HasRequiredExeVersion() const { return ExeVersion == RequiredExeVersion; }

    bool operator==(const VelmoraGlobals&) const = default;
};

// Shown by the start-up when the loaded "EXE Version" is not the required one.
inline constexpr char IncompatibleVersionMessage[] = "Incompatible program version, unable to continue . . .";

// "VELMORA.INI" when the executable's file name holds "VELMORA" in any case of letters, else
// "KTQ.INI" when it holds "KTQ", else "Velmora.INI". A directory part is ignored.
QString SettingsFileNameForExecutable(const QString& executable);
