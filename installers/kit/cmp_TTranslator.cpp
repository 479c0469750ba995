/*
 * Translates texts, blocks of lines and whole object trees between language tables held in memory.
 * A TLanguage keeps its raw lines and parses them into entries, a GLID with one text, and memos, a
 * GLID with several lines; TTranslator owns the languages. Translation goes through the number:
 * the source table turns a text into its GLID and the target table turns that GLID into the new
 * text, and when either step finds nothing the input comes back unchanged. The first translator
 * constructed becomes the active one, which TranslateMessage and the IException constructors use.
 * Fonts are chosen by the same target language.
 */
#include "installers/kit/cmp_TTranslator.h"

#include "installers/kit/KitFormat.h"
#include "installers/kit/routines_Strings.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QObject>
#include <QTextStream>

#include <stdexcept>

namespace vkit {
namespace {

TTranslator* g_active = nullptr;

struct LanguageRow {
    const char* name;
    const char* resource;
    int characterSet;
    int minimumSize;
    QFontDatabase::WritingSystem script;
};

// In the order of TCoblLanguage; User (19) has no row of its own.
const LanguageRow kRows[] = {
    {"ChineseSimplified", "BM_LANG_SIMPCHINESE", 134, 9, QFontDatabase::SimplifiedChinese},
    {"ChineseTraditional", "BM_LANG_CHINESE_TRADITIONAL", 136, 9, QFontDatabase::TraditionalChinese},
    {"Czech", "BM_LANG_CZECH", 238, 8, QFontDatabase::Latin},
    {"Danish", "BM_LANG_DANISH", 0, 8, QFontDatabase::Latin},
    {"Dutch", "BM_LANG_DUTCH", 0, 8, QFontDatabase::Latin},
    {"English", "BM_LANG_ENGLISH", 0, 8, QFontDatabase::Latin},
    {"French", "BM_LANG_FRENCH", 0, 8, QFontDatabase::Latin},
    {"German", "BM_LANG_GERMAN", 0, 8, QFontDatabase::Latin},
    {"Greek", "BM_LANG_GREEK", 0, 8, QFontDatabase::Greek},
    {"Hebrew", "BM_LANG_HEBREW", 177, 8, QFontDatabase::Hebrew},
    {"Italian", "BM_LANG_ITALIAN", 0, 8, QFontDatabase::Latin},
    {"Japanese", "BM_LANG_JAPANESE", 128, 9, QFontDatabase::Japanese},
    {"Korean", "BM_LANG_KOREAN", 129, 9, QFontDatabase::Korean},
    {"NorwegianBokmal", "BM_LANG_NORWEGIAN_BOKMAL", 0, 8, QFontDatabase::Latin},
    {"NorwegianNynorsk", "BM_LANG_NORWEGIAN_NYNORSK", 0, 8, QFontDatabase::Latin},
    {"Polish", "BM_LANG_POLISH", 238, 8, QFontDatabase::Latin},
    {"Portugese", "BM_LANG_PORTUGESE", 238, 8, QFontDatabase::Latin},
    {"Russian", "BM_LANG_RUSSIAN", 204, 8, QFontDatabase::Cyrillic},
    {"Spanish", "BM_LANG_SPANISH", 0, 8, QFontDatabase::Latin},
    {nullptr, nullptr, 0, 8, QFontDatabase::Any},
    {"Vietnamese", "BM_LANG_VIETNAMESE", 163, 8, QFontDatabase::Vietnamese},
};

const LanguageRow& Row(TCoblLanguage language)
{
    const auto index = static_cast<std::size_t>(language);
    // User has a row without a name, so it throws here too. Callers that may hold User must test
    // for it first.
    if (index >= std::size(kRows) || !kRows[index].name)
        throw Exception(QStringLiteral("Unrecognized language"));
    return kRows[index];
}

// The line number is the index in the list, so the first line is reported as 0.
[[noreturn]] void FormatError(int line, const QString& text)
{
    throw Exception(KitFormat(QStringLiteral("Line %d (%s) does not start with a GLID: a whole number"), {line, text}));
}

int GlidOf(const QString& field, int line, const QString& text)
{
    bool ok = false;
    // Takes a sign and surrounding spaces: " 12 " gives 12 and "-5" gives -5, while "12a" or
    // nothing at all raises the error.
    const int glid = field.trimmed().toInt(&ok);
    if (!ok)
        FormatError(line, text);
    return glid;
}

} // namespace

TLanguage::TLanguage(TCoblLanguage ident) : m_ident(ident)
{
    // TTranslator constructs a language for User as well, and DefaultFont would throw for it
    // through Row.
    if (ident != TCoblLanguage::User)
        Font = TTranslator::DefaultFont(ident);
}

QString TLanguage::FileName() const
{
    return QStringLiteral("cobi%1.txt").arg(QLatin1String(Row(m_ident).name));
}

QString TLanguage::ResourceName() const
{
    return QLatin1String(Row(m_ident).resource);
}

void TLanguage::SetStrings(const QStringList& lines)
{
    // The lines are stored before parsing. If Parse throws, they stay, while entries and memos are
    // left empty.
    m_lines = lines;
    Parse();
}

void TLanguage::AddLine(const QString& line)
{
    m_lines.append(line);
    Parse();
}

void TLanguage::InsertLine(int index, const QString& line)
{
    // An index outside the list is moved to the nearer end: with 5 lines, -3 inserts at 0 and 99
    // at 5.
    m_lines.insert(std::clamp<qsizetype>(index, 0, m_lines.size()), line);
    Parse();
}

void TLanguage::Clear()
{
    m_lines.clear();
    Parse();
}

void TLanguage::DeleteLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines.removeAt(index);
    for (Entry& entry : m_entries) {
        if (entry.Line > index)
            --entry.Line;
    }
}

void TLanguage::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(KitFormat(QStringLiteral("Cannot open the language file %s"), {fileName}));
    QTextStream stream(&file);
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    // Reached only once the file has been read, so a file that cannot be opened leaves the present
    // table as it was.
    SetStrings(lines);
}

// Rebuilds everything from m_lines. "12;Cancel" is an entry; "#12;" opens a memo, whose lines run
// up to a lone "#".
void TLanguage::Parse()
{
    m_entries.clear();
    m_memos.clear();
    try {
        // A memo still open after the last line is dropped without an error. This lets AddLine
        // build one line by line, though it parses after each.
        std::optional<Memo> open;
        for (int index = 0; index < m_lines.size(); ++index) {
            const QString raw = m_lines.at(index);
            const QString line = raw.trimmed();
            // Applies inside memos too, so a memo cannot hold blank lines or lines starting with
            // "*".
            if (line.isEmpty() || line.startsWith(u'*'))
                continue;
            // Must precede the other forms: within a memo, "7;abc" or "#8;" is plain text, and
            // only a lone "#" ends it.
            if (open) {
                if (line == QLatin1String("#")) {
                    m_memos.push_back(*open);
                    open.reset();
                } else {
                    open->Lines.append(line);
                }
                continue;
            }
            // Tested before the opening marker, which also starts with "#" and would report a
            // malformed GLID instead.
            if (line == QLatin1String("#"))
                throw Exception(KitFormat(
                    QStringLiteral("Found the end of memo marker # at line %d. Was not in a memo however"), {index}));
            if (line.startsWith(u'#')) {
                // The shortest marker is "#1;". For "#120;" the size is 5, and the 3 characters
                // from position 1 give "120".
                if (line.size() < 3 || !line.endsWith(u';'))
                    FormatError(index, line);
                open = Memo{GlidOf(line.mid(1, line.size() - 2), index, line), {}, index};
                continue;
            }
            const QString glid = GetField(line, 1, u';');
            const QString text = GetField(line, 2, u';');
            if (!line.contains(u';') || glid.trimmed().isEmpty() || text.trimmed().isEmpty())
                throw Exception(
                    KitFormat(QStringLiteral("The %d'th string (%s) does not have the proper format of GLID;Text"),
                              {index, line}));
            m_entries.push_back(Entry{GlidOf(glid, index, line), text.left(255), index});
        }
    } catch (...) {
        // All or nothing: entries read before the bad line are dropped too, so lookups do not work
        // on half a table.
        m_entries.clear();
        m_memos.clear();
        throw;
    }
}

TTranslator::TTranslator()
{
    // A language's place is its enum value, which Language, Find and LanguageFont rely on when
    // indexing.
    for (std::size_t i = 0; i < m_languages.size(); ++i)
        m_languages[i] = std::make_unique<TLanguage>(static_cast<TCoblLanguage>(i));
    // A later translator does not replace the first, nor does it take over when the first is
    // destroyed: g_active is then null until another is constructed.
    if (!g_active)
        g_active = this;
}

TTranslator::~TTranslator()
{
    if (g_active == this)
        g_active = nullptr;
}

TLanguage& TTranslator::Language(TCoblLanguage language)
{
    return *m_languages[static_cast<std::size_t>(language)];
}

void TTranslator::SetTranslateIntoLanguage(TCoblLanguage language)
{
    // OnChange is called even when the language is the same as before. Nothing is retranslated
    // here.
    m_into = language;
    if (OnChange)
        OnChange(*this);
}

TCoblLanguage TTranslator::LanguageOfLocale(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        // Any one sign is enough for the traditional table: the script, or Taiwan or Hong Kong as
        // the territory. Other Chinese locales get the simplified one.
        return locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan ||
                       locale.territory() == QLocale::HongKong
                   ? TCoblLanguage::ChineseTraditional
                   : TCoblLanguage::ChineseSimplified;
    case QLocale::Czech: return TCoblLanguage::Czech;
    case QLocale::Danish: return TCoblLanguage::Danish;
    case QLocale::German: return TCoblLanguage::German;
    case QLocale::Greek: return TCoblLanguage::Greek;
    case QLocale::Spanish: return TCoblLanguage::Spanish;
    case QLocale::French: return TCoblLanguage::French;
    case QLocale::Hebrew: return TCoblLanguage::Hebrew;
    case QLocale::Italian: return TCoblLanguage::Italian;
    case QLocale::Japanese: return TCoblLanguage::Japanese;
    case QLocale::Korean: return TCoblLanguage::Korean;
    case QLocale::Dutch: return TCoblLanguage::Dutch;
    case QLocale::NorwegianBokmal: return TCoblLanguage::NorwegianBokmal;
    case QLocale::NorwegianNynorsk: return TCoblLanguage::NorwegianNynorsk;
    case QLocale::Polish: return TCoblLanguage::Polish;
    case QLocale::Portuguese: return TCoblLanguage::Portugese;
    case QLocale::Russian: return TCoblLanguage::Russian;
    case QLocale::Vietnamese: return TCoblLanguage::Vietnamese;
    default: return TCoblLanguage::English;
    }
}

TCoblLanguage TTranslator::TargetLanguage() const
{
    // User as the target means the system's language, looked up afresh at each call.
    return m_into == TCoblLanguage::User ? LanguageOfLocale(QLocale::system()) : m_into;
}

const TLanguage* TTranslator::Find(TCoblLanguage language) const
{
    // LanguageOfLocale does not return User, so the table stored for User is reachable through
    // Language but not through here.
    if (language == TCoblLanguage::User)
        language = LanguageOfLocale(QLocale::system());
    const auto index = static_cast<std::size_t>(language);
    return index < m_languages.size() ? m_languages[index].get() : nullptr;
}

QString TTranslator::TranslateText(TCoblLanguage source, const QString& text) const
{
    const TLanguage* from = Find(source);
    if (!from)
        return text;
    // The first match wins, ignoring case. With "12;Cancel" in the source and "12;Abbrechen" in
    // the target, "CANCEL" finds 12 and returns "Abbrechen".
    for (const TLanguage::Entry& entry : from->Entries()) {
        if (QString::compare(entry.Text, text, Qt::CaseInsensitive) == 0)
            return TranslateGLID(entry.Glid, text);
    }
    return text;
}

QString TTranslator::TranslateGLID(int glid, const QString& text) const
{
    const TLanguage* to = Find(TargetLanguage());
    if (!to)
        return text;
    for (const TLanguage::Entry& entry : to->Entries()) {
        if (entry.Glid == glid)
            return entry.Text;
    }
    return text;
}

QStringList TTranslator::TranslateLines(TCoblLanguage source, const QStringList& lines) const
{
    const TLanguage* from = Find(source);
    const TLanguage* to = Find(TargetLanguage());
    if (!from || !to)
        return lines;
    for (const TLanguage::Memo& memo : from->Memos()) {
        // The whole list must match, case included. Parse stores memo lines trimmed and without
        // blanks, so a list with an indented or empty line finds nothing.
        if (memo.Lines != lines)
            continue;
        for (const TLanguage::Memo& translated : to->Memos()) {
            if (translated.Glid == memo.Glid)
                return translated.Lines;
        }
        // Only the first memo with these lines is tried; if its GLID is absent from the target,
        // the input is returned.
        break;
    }
    return lines;
}

TCoblLanguage TTranslator::TranslateComponent(TCoblLanguage source, QObject* component)
{
    if (!component)
        return source;
    const QVariant glid = component->property("GLID");
    // A positive GLID translates "text" by number, a negative one leaves the component's own
    // properties alone, and 0 or none falls back to matching each string property by its text.
    // Children are visited in all three cases.
    if (glid.isValid() && glid.toInt() != 0) {
        if (glid.toInt() > 0)
            component->setProperty("text", TranslateGLID(glid.toInt(), component->property("text").toString()));
    } else {
        const QMetaObject* meta = component->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // objectName is what code finds an object by, so translating it would break lookups.
            if (!property.isWritable() || qstrcmp(property.name(), "objectName") == 0)
                continue;
            const QVariant value = property.read(component);
            if (property.metaType().id() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
                property.write(component, TranslateText(source, value.toString()));
            } else if (property.metaType().id() == QMetaType::QStringList) {
                QStringList items = value.toStringList();
                for (QString& item : items)
                    item = TranslateText(source, item);
                property.write(component, items);
            }
        }
    }
    for (QObject* child : component->children()) {
        // Nested windows, dialogs and main windows are left out along with their children; each
        // needs a call of its own.
        if (!child->isWindowType() && !child->inherits("QDialog") && !child->inherits("QMainWindow"))
            TranslateComponent(source, child);
    }
    // Tells the caller which language to pass as source next time. An empty target table has
    // translated nothing, so the source stays.
    const TLanguage* to = Find(TargetLanguage());
    return to && !to->Strings().isEmpty() ? m_into : source;
}

TLanguageFont TTranslator::DefaultFont(TCoblLanguage language)
{
    const LanguageRow& row = Row(language);
    TLanguageFont font;
    font.MinimumSize = row.minimumSize;
    font.CharacterSet = row.characterSet;
    font.RightToLeft = language == TCoblLanguage::Hebrew;
    // The font database needs the application's platform; without one the family is left to it.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return font;
    const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    const QStringList families = QFontDatabase::families(row.script);
    // Keeps the system's general family if it covers the script, or if no family is listed for it;
    // otherwise takes the first listed.
    font.Family = families.contains(general) || families.isEmpty() ? general : families.first();
    return font;
}

TLanguageFont TTranslator::LanguageFont(bool force) const
{
    TCoblLanguage language = TargetLanguage();
    const TLanguage* to = Find(language);
    // With an empty table the texts stay untranslated, so the English font is used unless the
    // caller forces the target's own.
    if (to && to->Strings().isEmpty() && !force)
        language = TCoblLanguage::English;
    const TLanguage& chosen = *m_languages[static_cast<std::size_t>(language)];
    return chosen.FontOverride ? chosen.Font : DefaultFont(language);
}

TTranslator* ActiveTranslator()
{
    return g_active;
}

QString TranslateMessage(const QString& message)
{
    // Without an active translator the message passes through, so exceptions can be raised before
    // one exists.
    return g_active ? g_active->TranslateText(TCoblLanguage::English, message) : message;
}

IException::IException(const QString& message) : ECustomCobblewayAbnormal(TranslateMessage(message))
{
}

// The pattern is translated before the arguments go in, because the table holds it with its
// placeholders and a filled-in text would match no entry.
IException::IException(const QString& format, const QVariantList& arguments)
    : ECustomCobblewayAbnormal(KitFormat(TranslateMessage(format), arguments))
{
}

} // namespace vkit
