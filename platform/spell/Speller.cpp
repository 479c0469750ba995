/*
 * Lets QString callers use a Hunspell dictionary. The constructor ends either with m_hunspell set
 * or with it null and a text in m_loadError; Check, Suggest and Add test for null first. Words
 * pass through Encode, which normalizes them and converts them to the dictionary's encoding, and
 * suggestions are converted back.
 */
#include "platform/spell/Speller.h"

#include <hunspell.hxx>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vspell {

namespace {

// Hunspell's own tables match the plain apostrophe; typed text often has the typographic ones.
QString Normalized(const QString& word)
{
    // Form C joins a letter and its separate accent: "e" followed by U+0301 becomes the single
    // "é", which an 8-bit encoding may be able to write.
    QString result = word.normalized(QString::NormalizationForm_C);
    result.replace(QChar(0x2019), QLatin1Char('\''));
    result.replace(QChar(0x02BC), QLatin1Char('\''));
    return result;
}

} // namespace

Speller::Speller(const QString& dictionary)
{
    const QString affix = dictionary + ".aff";
    const QString words = dictionary + ".dic";
    // Checked first, because the Hunspell constructor does not report a missing file to its
    // caller.
    if (!QFileInfo(affix).isReadable() || !QFileInfo(words).isReadable()) {
        m_loadError = "The spelling dictionary could not be found.";
        return;
    }
    auto hunspell =
        std::make_unique<Hunspell>(QFile::encodeName(affix).constData(), QFile::encodeName(words).constData());
    m_encoding = QByteArray::fromStdString(hunspell->get_dict_encoding());
    // Qt must know the encoding in both directions, as Encode and Suggest depend on it. m_hunspell
    // is set only after this test.
    if (!QStringEncoder(m_encoding.constData()).isValid() || !QStringDecoder(m_encoding.constData()).isValid()) {
        m_loadError = "The spelling dictionary could not be read.";
        return;
    }
    m_hunspell = std::move(hunspell);
}

Speller::~Speller() = default;

QByteArray Speller::Encode(const QString& word) const
{
    const QString normalized = Normalized(word);
    QStringEncoder encoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(normalized);
    // Encoders put a substitute for what they cannot write and do not always say so.
    QStringDecoder decoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
    // A letter replaced by "?" decodes to "?" and no longer matches. The empty result tells
    // callers that the dictionary cannot hold the word.
    if (encoder.hasError() || QString(decoder(bytes)) != normalized)
        return {};
    return bytes;
}

bool Speller::Check(const QString& word) const
{
    if (!m_hunspell)
        return false;
    const QByteArray bytes = Encode(word);
    // A word that cannot be encoded counts as misspelled.
    return !bytes.isEmpty() && m_hunspell->spell(bytes.toStdString());
}

QStringList Speller::Suggest(const QString& word) const
{
    QStringList result;
    if (!m_hunspell)
        return result;
    const QByteArray bytes = Encode(word);
    if (bytes.isEmpty())
        return result;
    for (const std::string& suggestion : m_hunspell->suggest(bytes.toStdString())) {
        QStringDecoder decoder(m_encoding.constData(), QStringConverter::Flag::Stateless);
        result.append(decoder(QByteArray::fromStdString(suggestion)));
    }
    return result;
}

void Speller::Add(const QString& word)
{
    if (!m_hunspell)
        return;
    const QByteArray bytes = Encode(word);
    if (!bytes.isEmpty())
        m_hunspell->add(bytes.toStdString());
}

QString EngineVersion()
{
    return QStringLiteral(VELMORA_HUNSPELL_VERSION);
}

QString DefaultDictionary()
{
    return "/usr/share/hunspell/en_US";
}

Speller& SessionSpeller()
{
    // Loaded at the first call and then shared, so a word added in one check is known in the next.
    static Speller speller(DefaultDictionary());
    return speller;
}

} // namespace vspell
