#pragma once

#include <QString>

namespace vkit {

enum class TOverwriteType { owAlways, owNever, owVersion, owDate, owVersionDate };

struct TVersionInfo {
    QString Comment, CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTradeMarks,
        OriginalFileName, PrivateBuild, ProductName, ProductVersion, SpecialBuild, FileOS, FileType, FileSubType;
    int LanguageNumber = 0;
};

// The version of one file. Linux programs carry no version resource: the version is the one the
// kit recorded for the file (KitPlatform), and every other value stays empty. Language and
// CharacterSet are kept for the scripts that set them and change nothing.
class TVersionResource final {
public:
    // The translator has a TLanguage of its own: these are the version resource's.
    enum class TLanguage {
        lnArabic = 1025,
        lnBulgarian,
        lnCatalan,
        lnTraditionalChinese,
        lnCzech,
        lnDanish,
        lnGerman,
        lnGreek,
        lnUSEnglish,
        lnCastilianSpanish,
        lnFinnish,
        lnFrench,
        lnHebrew,
        lnHungarian,
        lnIcelandic,
        lnItalian,
        lnJapanese,
        lnKorean,
        lnDutch,
        lnNorwegianBokmal,
        lnPolish,
        lnBrazilianPortuguese,
        lnRhaetoRomanic,
        lnRomanian,
        lnRussian,
        lnCroatoSerbian,
        lnSlovak,
        lnAlbanian,
        lnSwedish,
        lnThai,
        lnTurkish,
        lnUrdu,
        lnBahasa,
        lnSimplifiedChinese = 2052,
        lnSwissGerman = 2055,
        lnUKEnglish = 2057,
        lnMexicanSpanish = 2058,
        lnBelgianFrench = 2060,
        lnSwissItalian = 2064,
        lnBelgianDutch = 2067,
        lnNorwegianNynorsk = 2068,
        lnPortuguese = 2070,
        lnSerboCroatian = 2074,
        lnCanadianFrench = 3084,
        lnSwissFrench = 4108
    };

    enum class TCharacterSet {
        csASCII = 0,
        csJapan = 932,
        csKorea = 949,
        csTaiwan = 950,
        csUnicode = 1200,
        csLatin2 = 1250,
        csCyrillic = 1251,
        csMultilingual = 1252,
        csGreek = 1253,
        csTurkish = 1254,
        csHebrew = 1255,
        csArabic = 1256
    };

    explicit TVersionResource(const QString& fileName = QString());

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName);
    TLanguage Language() const { return m_language; }
    void SetLanguage(TLanguage language) { m_language = language; }
    TCharacterSet CharacterSet() const { return m_characterSet; }
    void SetCharacterSet(TCharacterSet characterSet) { m_characterSet = characterSet; }
    const TVersionInfo& VersionInfo() const { return m_info; }

    // 0 equal, 1 a is newer, 2 b is newer.
    static int CompareVersions(const QString& a, const QString& b);
    // 0 cannot tell (a file cannot be opened), 1 the same, 2 the new file is newer or the rule
    // overwrites, 3 the existing file is newer or the rule keeps. A missing destination always
    // copies (0 or 2).
    static int IsFileNewer(const QString& newVersion, const QString& destPath, TOverwriteType mode, double newDate);
    static int IsFileNewerByName(const QString& newPath, const QString& destPath, TOverwriteType mode);

private:
    void Load();

    QString m_fileName;
    TLanguage m_language = TLanguage::lnUSEnglish;
    TCharacterSet m_characterSet = TCharacterSet::csMultilingual;
    TVersionInfo m_info;
};

} // namespace vkit
