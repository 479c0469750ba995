/*
 * Tests the kit's translator: parsing of its language lines, the lookups by text, by GLID and by
 * whole memo, the translation of QObject properties, and the choice of language and font. The
 * fixture loads English and German lines and makes German the target before each test. The two
 * languages meet through their GLIDs: a text is looked up in the source language, and its number
 * picks the text of the target. Tests then change the target or the lines of their own fixture, so
 * nothing carries over between them. The moc include at the end is needed because Caption declares
 * Q_OBJECT in a source file.
 */
#include "installers/kit/cmp_TTranslator.h"
#include "tests/kit/KitFixture.h"

#include <QFontDatabase>
#include <QObject>

namespace {

using vkit::TCoblLanguage;

// A window's text-bearing part as the translator sees it: its string properties.
class Caption : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText)
    Q_PROPERTY(QStringList items READ Items WRITE SetItems)

public:
    using QObject::QObject;
    QString Text() const { return m_text; }
    void SetText(const QString& text) { m_text = text; }
    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items) { m_items = items; }

private:
    QString m_text;
    QStringList m_items;
};

class Translator : public ::testing::Test {
protected:
    Translator()
    {
        m_translator.Language(TCoblLanguage::English)
            .SetStrings({QStringLiteral("* the kit's own texts"), QStringLiteral("12;Next;ignored"),
                         QStringLiteral("  13; Cancel  "), QStringLiteral("14;Next"), QStringLiteral("#20;"),
                         QStringLiteral("Choose the folder"), QStringLiteral("* not a line"),
                         QStringLiteral("  to install into"), QStringLiteral("#"),
                         QStringLiteral("15;Cannot open %s")});
        // German leaves out GLID 14 and has one line in memo 20 where English has two, so neither
        // the entries nor the line counts have to match between languages.
        m_translator.Language(TCoblLanguage::German)
            .SetStrings({QStringLiteral("12;Weiter"), QStringLiteral("13;Abbrechen"), QStringLiteral("#20;"),
                         QStringLiteral("Ordner w\u00e4hlen"), QStringLiteral("#"),
                         QStringLiteral("15;%s kann nicht ge\u00f6ffnet werden")});
        m_translator.SetTranslateIntoLanguage(TCoblLanguage::German);
    }

    vkit::TTranslator m_translator;
};

TEST_F(Translator, ParsingKeepsGlidsTextsAndLineIndexes)
{
    const auto& entries = m_translator.Language(TCoblLanguage::English).Entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Glid, 12);
    EXPECT_EQ(entries[0].Text, QStringLiteral("Next"));
    // Blanks around the whole line are dropped, but the one after the semicolon stays. In the
    // entry above, the third field of 12;Next;ignored is cut off.
    EXPECT_EQ(entries[1].Text, QStringLiteral(" Cancel"));
    // Line is an index into the strings as they were given, with starred and memo lines counted,
    // so GLID 15 sits at 9 although it is only the fourth entry.
    EXPECT_EQ(entries[3].Line, 9);
    const auto& memos = m_translator.Language(TCoblLanguage::English).Memos();
    ASSERT_EQ(memos.size(), 1u);
    // Memo lines lose their leading blanks, and the starred line between them is left out.
    EXPECT_EQ(memos[0].Lines, (QStringList{QStringLiteral("Choose the folder"), QStringLiteral("to install into")}));

    // Deleting a line must shift the index of every later entry: GLID 15 goes from 9 to 8 and GLID
    // 12 from 1 to 0.
    m_translator.Language(TCoblLanguage::English).DeleteLine(0);
    EXPECT_EQ(m_translator.Language(TCoblLanguage::English).Entries()[3].Line, 8);
    EXPECT_EQ(m_translator.Language(TCoblLanguage::English).Entries()[0].Line, 0);
}

TEST_F(Translator, ParseErrorsNameTheLineAndDropEveryEntry)
{
    struct Case {
        QStringList lines;
        QString message;
    } const cases[] = {
        {{QStringLiteral("1;a"), QStringLiteral("#")},
         QStringLiteral("Found the end of memo marker # at line 1. Was not in a memo however")},
        {{QStringLiteral(";text")},
         QStringLiteral("The 0'th string (;text) does not have the proper format of GLID;Text")},
        {{QStringLiteral(""), QStringLiteral("3;  ")},
         QStringLiteral("The 1'th string (3;) does not have the proper format of GLID;Text")},
        {{QStringLiteral("x;text")}, QStringLiteral("Line 0 (x;text) does not start with a GLID: a whole number")},
        {{QStringLiteral("#;")}, QStringLiteral("Line 0 (#;) does not start with a GLID: a whole number")},
        {{QStringLiteral("words only")},
         QStringLiteral("The 0'th string (words only) does not have the proper format of GLID;Text")},
    };
    for (const Case& c : cases) {
        vkit::TLanguage& language = m_translator.Language(TCoblLanguage::French);
        // A good line is loaded first, so the empty list below shows that a failed parse also
        // drops what was there before. In the first case it drops 1;a as well, which was read
        // before the error.
        language.SetStrings({QStringLiteral("1;ok")});
        EXPECT_EQ(KitErrorOf([&] { language.SetStrings(c.lines); }), c.message) << c.lines.join(u'|').toStdString();
        EXPECT_TRUE(language.Entries().empty());
    }
}

TEST_F(Translator, TheFourTranslationsAndKitMessages)
{
    // The lookup ignores case. NEXT matches GLIDs 12 and 14, and the result is the German text of
    // 12.
    EXPECT_EQ(m_translator.TranslateText(TCoblLanguage::English, QStringLiteral("NEXT")), QStringLiteral("Weiter"));
    EXPECT_EQ(m_translator.TranslateText(TCoblLanguage::English, QStringLiteral("Finish")), QStringLiteral("Finish"));
    // A lookup by GLID needs no source language; its second argument comes back when the target
    // lacks the number, as with 99.
    EXPECT_EQ(m_translator.TranslateGLID(13, QStringLiteral("x")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(m_translator.TranslateGLID(99, QStringLiteral("x")), QStringLiteral("x"));
    // A memo is matched by all its lines together and replaced as a whole, so two lines go in and
    // one comes out. Half a memo, as in the next call, is no match and is returned unchanged.
    EXPECT_EQ(m_translator.TranslateLines(TCoblLanguage::English,
                                          {QStringLiteral("Choose the folder"), QStringLiteral("to install into")}),
              QStringList{QStringLiteral("Ordner w\u00e4hlen")});
    EXPECT_EQ(m_translator.TranslateLines(TCoblLanguage::English, {QStringLiteral("Choose the folder")}),
              QStringList{QStringLiteral("Choose the folder")});
    ASSERT_EQ(vkit::ActiveTranslator(), &m_translator);
    // The pattern is translated before its %s is filled in, since only the unfilled text is found
    // under GLID 15. This also lets German put the file name first.
    EXPECT_EQ(vkit::IException(QStringLiteral("Cannot open %s"), {QStringLiteral("a.txt")}).Message(),
              QStringLiteral("a.txt kann nicht ge\u00f6ffnet werden"));

    // User stands for the language of the system's locale, which the last check of this test
    // confirms. The checks between show that the territory decides between the two Chinese
    // languages and that a locale without a language here falls back to English.
    m_translator.SetTranslateIntoLanguage(TCoblLanguage::User);
    EXPECT_EQ(vkit::TTranslator::LanguageOfLocale(QLocale(QLocale::German, QLocale::Switzerland)),
              TCoblLanguage::German);
    EXPECT_EQ(vkit::TTranslator::LanguageOfLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)),
              TCoblLanguage::ChineseTraditional);
    EXPECT_EQ(vkit::TTranslator::LanguageOfLocale(QLocale(QLocale::Chinese, QLocale::China)),
              TCoblLanguage::ChineseSimplified);
    EXPECT_EQ(vkit::TTranslator::LanguageOfLocale(QLocale(QLocale::Swahili)), TCoblLanguage::English);
    EXPECT_EQ(m_translator.TargetLanguage(), vkit::TTranslator::LanguageOfLocale(QLocale::system()));
}

TEST_F(Translator, ComponentsTranslateTheirTextsAndChildren)
{
    Caption page;
    page.SetText(QStringLiteral("Next"));
    page.SetItems({QStringLiteral("next"), QStringLiteral("Other")});
    auto* button = new Caption(&page);
    // The GLID property takes precedence over the text: the button also says Next, yet becomes
    // Abbrechen, the German text of 13.
    button->setProperty("GLID", 13);
    button->SetText(QStringLiteral("Next"));
    // The result is the language the component now shows. With a target that has no texts, as
    // further down, it is the source language, and the properties stay as they were.
    EXPECT_EQ(m_translator.TranslateComponent(TCoblLanguage::English, &page), TCoblLanguage::German);
    EXPECT_EQ(page.Text(), QStringLiteral("Weiter"));
    EXPECT_EQ(page.Items(), (QStringList{QStringLiteral("Weiter"), QStringLiteral("Other")}));
    EXPECT_EQ(button->Text(), QStringLiteral("Abbrechen"));

    m_translator.SetTranslateIntoLanguage(TCoblLanguage::Italian); // no texts
    page.SetText(QStringLiteral("Next"));
    EXPECT_EQ(m_translator.TranslateComponent(TCoblLanguage::English, &page), TCoblLanguage::English);
    EXPECT_EQ(page.Text(), QStringLiteral("Next"));
}

TEST_F(Translator, FontsComeFromTheInstalledFamilies)
{
    m_translator.SetTranslateIntoLanguage(TCoblLanguage::Italian);
    const vkit::TLanguageFont english = m_translator.LanguageFont(false);
    EXPECT_EQ(english.MinimumSize, 8);
    EXPECT_FALSE(english.Family.isEmpty());
    m_translator.SetTranslateIntoLanguage(TCoblLanguage::Hebrew);
    const vkit::TLanguageFont hebrew = m_translator.LanguageFont(true);
    EXPECT_TRUE(hebrew.RightToLeft);
    EXPECT_EQ(hebrew.CharacterSet, 177);
    // Installed fonts differ between machines, so the family is checked against Qt's list for the
    // script and not against a fixed name.
    EXPECT_TRUE(QFontDatabase::families(QFontDatabase::Hebrew).contains(hebrew.Family)) << hebrew.Family.toStdString();
    m_translator.SetTranslateIntoLanguage(TCoblLanguage::Japanese);
    EXPECT_EQ(m_translator.LanguageFont(true).MinimumSize, 9);
    vkit::TLanguage& german = m_translator.Language(TCoblLanguage::German);
    // With the override set, the language's own Font.Family is what LanguageFont returns.
    german.FontOverride = true;
    german.Font.Family = QStringLiteral("DejaVu Serif");
    m_translator.SetTranslateIntoLanguage(TCoblLanguage::German);
    EXPECT_EQ(m_translator.LanguageFont(false).Family, QStringLiteral("DejaVu Serif"));
    // User is no language of its own, so it has no default font and is refused.
    EXPECT_EQ(KitErrorOf([] { vkit::TTranslator::DefaultFont(TCoblLanguage::User); }),
              QStringLiteral("Unrecognized language"));
}

} // namespace

#include "Translator_test.moc"
