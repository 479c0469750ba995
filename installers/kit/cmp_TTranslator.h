#pragma once

#include "installers/kit/exceptions_Cobbleway.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace vkit {

enum class TCoblLanguage {
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    French,
    German,
    Greek,
    Hebrew,
    Italian,
    Japanese,
    Korean,
    NorwegianBokmal,
    NorwegianNynorsk,
    Polish,
    Portugese,
    Russian,
    Spanish,
    User,
    Vietnamese
};

// What a dialog applies for a language: a family of the installed fonts that covers the language's
// script (the system's own font when it does), the minimum size, the Windows character set kept for
// the scripts, and the direction.
struct TLanguageFont {
    QString Family;
    int MinimumSize = 8;
    int CharacterSet = 0;
    bool RightToLeft = false;
};

// One language's numbered texts (GLIDs) and multi-line texts, parsed from its lines.
class TLanguage final {
public:
    struct Entry {
        int Glid = 0;
        QString Text;
        int Line = 0;
    };
    struct Memo {
        int Glid = 0;
        QStringList Lines;
        int Line = 0;
    };

    explicit TLanguage(TCoblLanguage ident);
    TCoblLanguage LanguageIdent() const { return m_ident; }
    QString FileName() const;
    QString ResourceName() const;

    const QStringList& Strings() const { return m_lines; }
    // Each change parses again; on an error every entry is dropped and the error passes on.
    void SetStrings(const QStringList& lines);
    void AddLine(const QString& line);
    void InsertLine(int index, const QString& line);
    void Clear();
    // Does not parse again: the one-line entries after it move up a line.
    void DeleteLine(int index);
    void LoadFromFile(const QString& fileName);

    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<Memo>& Memos() const { return m_memos; }

    bool FontOverride = false;
    TLanguageFont Font; // used as it is when FontOverride

private:
    void Parse();

    TCoblLanguage m_ident;
    QStringList m_lines;
    std::vector<Entry> m_entries;
    std::vector<Memo> m_memos;
};

// The kit's translator: the first one made is the active one, through which every kit message
// passes (English is their source language).
class TTranslator final {
public:
    TTranslator();
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    TLanguage& Language(TCoblLanguage language);
    TCoblLanguage TranslateIntoLanguage() const { return m_into; }
    void SetTranslateIntoLanguage(TCoblLanguage language);
    std::function<void(TTranslator&)> OnChange;

    // TranslateIntoLanguage with User resolved from the system locale.
    TCoblLanguage TargetLanguage() const;
    static TCoblLanguage LanguageOfLocale(const QLocale& locale);

    QString TranslateText(TCoblLanguage source, const QString& text) const;
    QString TranslateGLID(int glid, const QString& text) const;
    QStringList TranslateLines(TCoblLanguage source, const QStringList& lines) const;
    // Translates the object's text properties (a "GLID" property above 0 names its text directly) and
    // those of its children, windows excepted. Gives the language the object now shows.
    TCoblLanguage TranslateComponent(TCoblLanguage source, QObject* component);
    // The font settings for the target language; with no texts there, English's unless forced.
    TLanguageFont LanguageFont(bool force) const;
    static TLanguageFont DefaultFont(TCoblLanguage language);

private:
    const TLanguage* Find(TCoblLanguage language) const;

    std::array<std::unique_ptr<TLanguage>, 21> m_languages;
    TCoblLanguage m_into = TCoblLanguage::User;
};

TTranslator* ActiveTranslator();
// TranslateText from English through the active translator; the text itself without one.
QString TranslateMessage(const QString& message);

// Base of the install objects' errors: the message or format is translated before it is used,
// and a format is filled after translating.
class IException : public ECustomCobblewayAbnormal {
public:
    explicit IException(const QString& message);
    IException(const QString& format, const QVariantList& arguments);
};

} // namespace vkit
