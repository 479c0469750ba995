/*
 * Moves the site settings between a VelmoraGlobals object and the settings file in the database
 * directory. One template names the keys and is run with a reader, a writer or a collector of
 * texts, so loading, full saving and comparing share a single key list. At start-up the database
 * directory must be found first, because the file path is built from it; a file of defaults is
 * then written if none exists, and the file is loaded. Loading fills a copy that replaces the
 * object at the end, while saving changes compares two sets as texts.
 */
#include "core/engine/VelmoraGlobals.h"

#include "platform/db/Aliases.h"
#include "platform/os/FileNames.h"
#include "platform/os/IniFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>
#include <vector>

namespace {

// The shortest fixed-point text: 15, 2.5, -0.0001. Always a point, so that workstations with
// different locales can share the file.
QString FormatDecimal(vbase::Currency value)
{
    // Four decimals are asked for so that the zeros to strip stand behind a point. 10.0000 loses
    // four zeros and then the point, giving 10; the loop stops at the point, so the zero of the 10
    // itself stays.
    QString text = value.ToString(4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// One line of the file, so every line break of the address becomes "|".
QString JoinAddressLines(QString address)
{
    // The two-character breaks go first. Were single characters replaced before them, CR LF would
    // become two bars and the address would gain an empty line when read back.
    address.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    address.replace(QStringLiteral("\n\r"), QStringLiteral("|"));
    address.replace(u'\r', u'|');
    address.replace(u'\n', u'|');
    return address;
}

// Every key of the file, in file order, for both directions.
template <class Io, class Globals>
void TransferSettings(Io& io, Globals& g)
{
    // Section has to come before its keys, because the object passed in remembers the section and
    // files each later key under it. A key added here is at once loaded, saved and compared; its
    // method must exist in the reader, the writer and the collector.
    io.Section(QStringLiteral("System"));
    io.Integer(QStringLiteral("EXE Version"), g.ExeVersion);
    io.Text(QStringLiteral("Version"), g.ProgramVersion);
    io.Text(QStringLiteral("Title"), g.ProgramTitle);
    io.Text(QStringLiteral("Copyright"), g.ProgramCopyright);
    io.Text(QStringLiteral("Short Name"), g.ProgramShortName);
    io.Text(QStringLiteral("Address1"), g.ProgramAddress1);
    io.Text(QStringLiteral("Address2"), g.ProgramAddress2);
    io.Integer(QStringLiteral("Copyright Delay"), g.SplashDelay);
    io.Text(QStringLiteral("Banner"), g.ProgramBanner);

    io.Section(QStringLiteral("Site"));
    io.Flag(QStringLiteral("Use Security"), g.UseSecurity);
    io.Address(QStringLiteral("Site Address"), g.SiteAddress);
    io.Text(QStringLiteral("Phone Number"), g.SitePhoneNumber);
    io.Text(QStringLiteral("800 Number"), g.Site800Number);
    io.Text(QStringLiteral("Fax Number"), g.SiteFaxNumber);
    io.Text(QStringLiteral("Web Page"), g.SiteWebPage);
    io.Text(QStringLiteral("Currency Symbol"), g.CurrencySymbol);
    // The two limits are inclusive and are checked by the reader alone; the writer and the
    // collector ignore them.
    io.Range(QStringLiteral("Currency Decimals"), g.CurrencyDecimals, 0, 4);
    io.Range(QStringLiteral("Currency Format"), g.CurrencyFormat, 0, 3);
    io.Range(QStringLiteral("Negative Currency Format"), g.NegativeCurrencyFormat, 0, 15);

    io.Section(QStringLiteral("Taxes & Gratuities"));
    io.Text(QStringLiteral("Short Tax 1 Name"), g.ShortTax1Name);
    io.Text(QStringLiteral("Short Tax 2 Name"), g.ShortTax2Name);
    io.Text(QStringLiteral("Short Gratuity Name"), g.ShortGratuityName);
    io.Flag(QStringLiteral("Use Tax 1"), g.UseTax1);
    io.Flag(QStringLiteral("Use Tax 2"), g.UseTax2);
    io.Text(QStringLiteral("Tax 1 Registration"), g.Tax1Registration);
    io.Text(QStringLiteral("Tax 2 Registration"), g.Tax2Registration);

    io.Section(QStringLiteral("Site Defaults"));
    // Decimal keys are written with a point, but a comma is accepted on reading, so 1,5 and 1.5
    // load as the same value.
    io.Decimal(QStringLiteral("Guest Multiplier"), g.DefaultGuestMultiplier);
    io.Flag(QStringLiteral("Is Controlled"), g.DefaultIsControlled);
    io.Flag(QStringLiteral("Synchronized"), g.DefaultSynchronized);
    io.Flag(QStringLiteral("Apply Gratuity"), g.DefaultApplyGratuity);
    io.Flag(QStringLiteral("Returnable"), g.DefaultReturnable);
    io.Flag(QStringLiteral("Suppress Quantity"), g.DefaultSuppressQuantity);
    io.Flag(QStringLiteral("Add To PPP"), g.DefaultAddToPPP);
    io.Decimal(QStringLiteral("Gratuity Rate"), g.GratuityRate);
    io.Integer(QStringLiteral("Discount Category"), g.DefaultDiscountCategory);
    io.Integer(QStringLiteral("Guest List Cut-Off"), g.GuestListCutOff);
    io.Integer(QStringLiteral("Guest List Seats Per Table"), g.GuestListSeatsPerTable);
    io.Flag(QStringLiteral("Room Book Makes Quotes/Orders"), g.RoomBookMakesQuotesOrders);
    io.Text(QStringLiteral("Price Per Person Calculation Method"), g.PricePerPersonCalcMethod);
    io.Decimal(QStringLiteral("Recipe Spice Allowance"), g.RecipeSpiceAllowance);
    io.Decimal(QStringLiteral("Recipe Garnish Allowance"), g.RecipeGarnishAllowance);
    io.Decimal(QStringLiteral("Recipe Other Allowance"), g.RecipeOtherAllowance);
    io.Flag(QStringLiteral("Charge Corkage Fee"), g.ChargeCorkageFee);
    io.Decimal(QStringLiteral("Default Corkage Fee"), g.DefaultCorkageFee);
    // The font is spread over four keys, and its style has a method of its own because it is held
    // in a single byte.
    io.Text(QStringLiteral("Font Name"), g.DefaultDetailFont.Name);
    io.Integer(QStringLiteral("Font Size"), g.DefaultDetailFont.Size);
    io.Integer(QStringLiteral("Font Color"), g.DefaultDetailFont.Color);
    io.FontStyle(QStringLiteral("Font Style"), g.DefaultDetailFont.Style);
    io.Integer(QStringLiteral("Background"), g.DefaultDetailBackground);
    io.Integer(QStringLiteral("Alignment"), g.DefaultDetailAlignment);
    io.Flag(QStringLiteral("Close On Save"), g.CloseOnSave);

    io.Section(QStringLiteral("Import/Export"));
    io.Flag(QStringLiteral("Client Import Auto Run"), g.ClientImportAutoRun);
    io.Integer(QStringLiteral("Client Import File Format"), g.ClientImportFileFormat);
    io.Text(QStringLiteral("Client Import File Name"), g.ClientImportFileName);
    io.Flag(QStringLiteral("Export AR Auto Run"), g.ExportARAutoRun);
    io.Integer(QStringLiteral("AR Export File Format"), g.ARExportFileFormat);
    io.Text(QStringLiteral("AR Export File Name"), g.ARExportFileName);
    io.Flag(QStringLiteral("AR Export Keep Transactions"), g.ARExportKeepTransactions);
    io.Text(QStringLiteral("AR Export Keep Directory"), g.ARExportKeepDirectory);

    io.Section(QStringLiteral("EMail"));
    io.Flag(QStringLiteral("Enabled"), g.EMailEnabled);
    io.Integer(QStringLiteral("Type"), g.EMailType);
    io.Text(QStringLiteral("SMTP Host Name"), g.SMTPHostName);
    io.Text(QStringLiteral("SMTP Port"), g.SMTPPort);
    io.Text(QStringLiteral("SMTP Sign On"), g.SMTPSignOn);
    io.Text(QStringLiteral("Default From Address"), g.DefaultFromAddress);
    io.Text(QStringLiteral("SMTP Security"), g.SMTPSecurity);
    io.Flag(QStringLiteral("SMTP Authentication"), g.SMTPAuthentication);

    io.Section(QStringLiteral("Other"));
    io.Text(QStringLiteral("User Key"), g.ClientUserKeyPrompt);
    io.Text(QStringLiteral("User Code"), g.ClientUserCodePrompt);
    io.Text(QStringLiteral("User Date"), g.ClientUserDatePrompt);
}

// Fills the members it gets by reference. Each method except FontStyle hands the member's current
// value to the file as the default, which is how a missing key leaves a setting unchanged. It
// holds a reference to the file object, which must outlive it.
class SettingsReader final {
public:
    explicit SettingsReader(const vos::IniFile& ini) : m_ini(ini) {}

    void Section(const QString& section) { m_section = section; }
    void Text(const QString& key, QString& value) { value = m_ini.ReadString(m_section, key, value); }
    void Integer(const QString& key, std::int32_t& value) { value = m_ini.ReadInteger(m_section, key, value); }
    // A number other than 0 counts as true, so 2 or -1 also switches the flag on; the writer
    // stores 1 or 0.
    void Flag(const QString& key, bool& value) { value = m_ini.ReadInteger(m_section, key, value ? 1 : 0) != 0; }
    void Address(const QString& key, QString& value)
    {
        Text(key, value);
        // Turns the bars back into line breaks: "A|B" becomes A, CR LF, B. An address saved with
        // lone line feeds therefore comes back with CR LF.
        value.replace(u'|', QStringLiteral("\r\n"));
    }
    // A point or a comma as the separator, whichever locale wrote it.
    void Decimal(const QString& key, vbase::Currency& value)
    {
        // At least one digit is required, with at most one separator before, after or between
        // digits. "15", "2.", ",5" and "-0,25" pass; an empty text, "1.234,5" and "15%" do not.
        // The expression is static, so it is built once for the run.
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+([.,]\d*)?|[.,]\d+)$)"));
        const QString text = m_ini.ReadString(m_section, key, FormatDecimal(value));
        if (number.match(text).hasMatch()) {
            QString plain = text;
            // The pattern has let through one separator at most, so this replacement cannot
            // produce a second point: "+2,5" becomes "+2.5" and, after the sign is removed, "2.5".
            plain.replace(u',', u'.');
            if (plain.startsWith(u'+'))
                plain.remove(0, 1);
            try {
                value = vbase::Currency::Parse(plain);
                // A number too large for the currency type is caught below and falls through to
                // the same error as a text that is no number. The member is assigned only when the
                // parse succeeds.
                return;
            } catch (const std::overflow_error&) {
            }
        }
        throw std::runtime_error(
            ("'" + text + "' is not a valid number for \"" + key + "\" in " + m_ini.FileName() + ".").toStdString());
    }
    void Range(const QString& key, std::int32_t& value, int low, int high)
    {
        // The number goes into a local first, so a value outside the limits raises the error
        // before the member is touched. With limits 0 to 4, a 4 is stored and a 5 is refused.
        const int read = m_ini.ReadInteger(m_section, key, value);
        if (read < low || read > high)
            throw std::runtime_error((QStringLiteral("\"%1\" %2 in %3 is out of range (%4 to %5).")
                                          .arg(key)
                                          .arg(read)
                                          .arg(m_ini.FileName())
                                          .arg(low)
                                          .arg(high))
                                         .toStdString());
        value = read;
    }
    // Read with 0 as its default, whatever the current style.
    void FontStyle(const QString& key, std::uint8_t& value)
    {
        // The check is made on the full integer, before the cast to one byte; 256 would otherwise
        // wrap to 0 and pass as a plain style. A valid 7 is bold, italic and underline, 1 + 2 + 4.
        const int style = m_ini.ReadInteger(m_section, key, 0);
        if (style < 0 || style > 255)
            throw std::runtime_error((QStringLiteral("\"%1\" %2 in %3 is out of range (0 to 255).")
                                          .arg(key)
                                          .arg(style)
                                          .arg(m_ini.FileName()))
                                         .toStdString());
        value = static_cast<std::uint8_t>(style);
    }

private:
    const vos::IniFile& m_ini;
    QString m_section;
};

// Has the same method names as SettingsReader, so the template can drive either one, but takes its
// values without changing them and therefore accepts a const set of globals. It does not save the
// file; SaveSettings does that once the keys have been handed over.
class SettingsWriter final {
public:
    explicit SettingsWriter(vos::IniFile& ini) : m_ini(ini) {}

    void Section(const QString& section) { m_section = section; }
    void Text(const QString& key, const QString& value) { m_ini.WriteString(m_section, key, value); }
    void Integer(const QString& key, std::int32_t value) { m_ini.WriteInteger(m_section, key, value); }
    void Flag(const QString& key, bool value) { m_ini.WriteInteger(m_section, key, value ? 1 : 0); }
    void Address(const QString& key, const QString& value) { Text(key, JoinAddressLines(value)); }
    void Decimal(const QString& key, vbase::Currency value) { Text(key, FormatDecimal(value)); }
    // The byte widens to an integer, so the style appears in the file as a number from 0 to 255.
    void FontStyle(const QString& key, std::uint8_t value) { Integer(key, value); }
    void Range(const QString& key, std::int32_t value, int, int) { Integer(key, value); }

private:
    vos::IniFile& m_ini;
    QString m_section;
};

// Every key as the file would hold it, in file order, for comparing two sets of settings.
class SettingsTexts final {
public:
    // The text is built by the same rules as in SettingsWriter. Two values that would look the
    // same in the file thus count as equal, such as addresses that differ only in the kind of line
    // break.
    struct Key {
        QString section;
        QString key;
        QString text;
    };

    void Section(const QString& section) { m_section = section; }
    // The other value methods end here, directly or through Integer, so this is the one place
    // where a key joins the list.
    void Text(const QString& key, const QString& value) { m_keys.push_back({m_section, key, value}); }
    void Integer(const QString& key, std::int32_t value) { Text(key, QString::number(value)); }
    void Flag(const QString& key, bool value) { Integer(key, value ? 1 : 0); }
    void Address(const QString& key, const QString& value) { Text(key, JoinAddressLines(value)); }
    void Decimal(const QString& key, vbase::Currency value) { Text(key, FormatDecimal(value)); }
    void FontStyle(const QString& key, std::uint8_t value) { Integer(key, value); }
    void Range(const QString& key, std::int32_t value, int, int) { Integer(key, value); }

    const std::vector<Key>& Keys() const { return m_keys; }

private:
    QString m_section;
    std::vector<Key> m_keys;
};

// The number and order of the entries come from the template and not from the values. The lists of
// two different sets therefore match position by position, which SaveChangedSettings relies on.
std::vector<SettingsTexts::Key> KeyTexts(const VelmoraGlobals& globals)
{
    SettingsTexts texts;
    TransferSettings(texts, globals);
    return texts.Keys();
}

} // namespace

VelmoraGlobals& VelmoraGlobals::Instance()
{
    // Built at the first call and kept until the program ends; the language guarantees one
    // construction even when threads race for it.
    static VelmoraGlobals globals;
    return globals;
}

QString VelmoraGlobals::BuiltInCopyright()
{
    return QStringLiteral("Copyright (c) Velmora Software Ltd. All rights reserved.");
}

QString VelmoraGlobals::GetDBPath(const vdb::AliasFile& aliases, const QStringList& parameters)
{
    // Once a directory is known, the alias file and the parameters are no longer looked at, so a
    // later call with another alias returns the first directory. An empty result does not count as
    // known and is looked up again.
    if (!DatabaseDirectory.isEmpty())
        return DatabaseDirectory;
    const QString alias = parameters.isEmpty() ? QStringLiteral("Velmora") : parameters.first();
    const auto options = aliases.Parameters(alias);
    const auto path = options.find(QStringLiteral("PATH"));
    QString directory = path == options.end() ? QString() : path->second;
    // The size test keeps a lone "/" intact, which would otherwise become empty. "/data/velmora/"
    // becomes "/data/velmora"; of two trailing separators one remains.
    if (directory.size() > 1 && (directory.endsWith(u'/') || directory.endsWith(u'\\')))
        directory.chop(1);
    DatabaseDirectory = directory;
    return DatabaseDirectory;
}

void VelmoraGlobals::InitSettings(const vdb::AliasFile& aliases, const QStringList& parameters)
{
    // Runs before the file is written or read, so a new file receives the default detail format
    // and a missing font key falls back to it.
    CreateDefaultDetailFont();
    // SettingsFilePath joins this directory with the file name, so it must be filled before the
    // existence test below. A directory set beforehand is kept.
    if (DatabaseDirectory.isEmpty())
        GetDBPath(aliases, parameters);
    // The new file holds the object's current values, which the load below then reads back.
    if (!QFileInfo::exists(SettingsFilePath()))
        SaveSettings();
    LoadSettings();
}

void VelmoraGlobals::LoadSettings()
{
    const vos::IniFile ini(SettingsFilePath());
    // Read into a copy, so that a bad value leaves the settings as they were.
    VelmoraGlobals loaded = *this;
    // The copy also carries members that have no key in the file, such as DatabaseDirectory and
    // SettingsFileName, so they survive the assignment at the end.
    SettingsReader reader(ini);
    TransferSettings(reader, loaded);

    // A title that already names its version is cut there, because the version is appended again
    // below. "Velmora, Version 6.51" becomes "Velmora", and with ProgramVersion 6.51
    // ApplicationTitle is again "Velmora, Version 6.51".
    const qsizetype version = loaded.ProgramTitle.indexOf(QStringLiteral(", VER"), 0, Qt::CaseInsensitive);
    if (version >= 0)
        loaded.ProgramTitle.truncate(version);
    loaded.ProgramCopyright = BuiltInCopyright();
    loaded.ApplicationTitle = loaded.ProgramTitle + QStringLiteral(", Version ") + loaded.ProgramVersion;
    *this = std::move(loaded);
}

void VelmoraGlobals::SaveSettings() const
{
    vos::IniFile ini(SettingsFilePath());
    SettingsWriter writer(ini);
    TransferSettings(writer, *this);
    // Reached only when the keys have been passed on without an exception.
    ini.Save();
}

void VelmoraGlobals::SaveChangedSettings(const VelmoraGlobals& loaded) const
{
    // Both sets are turned into texts before the file is opened. They are compared with each other
    // and not with the file, so a key someone else changed there is overwritten only if it was
    // also changed here.
    const std::vector<SettingsTexts::Key> now = KeyTexts(*this);
    const std::vector<SettingsTexts::Key> before = KeyTexts(loaded);
    vos::IniFile ini(SettingsFilePath());
    bool changed = false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // The index is valid for both lists because they come from the same template.
        if (now[i].text == before[i].text)
            continue;
        ini.WriteString(now[i].section, now[i].key, now[i].text);
        changed = true;
    }
    // Without a difference the file is not written at all.
    if (changed)
        ini.Save();
}

void VelmoraGlobals::CreateDefaultDetailFont()
{
    DefaultDetailFont = TDetailFont{};
    // White: 255 * 65536 + 255 * 256 + 255, in the colour order used for the font.
    DefaultDetailBackground = 16777215;
    DefaultDetailAlignment = 0;
}

vbase::NumberFormats VelmoraGlobals::SiteNumberFormats(const vbase::NumberFormats& workstation) const
{
    // Starts from the workstation's formats, so what is not replaced below, such as its
    // separators, stays as the user has it.
    vbase::NumberFormats formats = workstation;
    formats.currencyString = CurrencySymbol;
    formats.currencyDecimals = CurrencyDecimals;
    formats.currencyFormat = CurrencyFormat;
    formats.negCurrFormat = NegativeCurrencyFormat;
    return formats;
}

QString VelmoraGlobals::SettingsFilePath() const
{
    return vos::ResolveFileNoCase(DatabaseDirectory, SettingsFileName);
}

QString SettingsFileNameForExecutable(const QString& executable)
{
    // The directory is dropped first, so "/opt/KTQ/velmora" gives "VELMORA.INI" and not "KTQ.INI".
    // A name that holds both words also gives "VELMORA.INI", since that test comes first.
    const QString name = QFileInfo(executable).fileName();
    if (name.contains(QStringLiteral("VELMORA"), Qt::CaseInsensitive))
        return QStringLiteral("VELMORA.INI");
    if (name.contains(QStringLiteral("KTQ"), Qt::CaseInsensitive))
        return QStringLiteral("KTQ.INI");
    return QStringLiteral("Velmora.INI");
}
