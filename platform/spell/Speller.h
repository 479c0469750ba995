#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

namespace vspell {

// One hunspell dictionary. A dictionary that cannot be loaded leaves the speller unavailable with a
// message for the user; it never throws.
class Speller {
public:
    // dictionary: the path of the .aff/.dic pair without its extension.
    explicit Speller(const QString& dictionary);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    bool Available() const { return m_hunspell != nullptr; }
    // Why the dictionary is unavailable; empty while it is available.
    const QString& LoadError() const { return m_loadError; }

    // False when unavailable, and for a word the dictionary's encoding cannot hold.
    bool Check(const QString& word) const;
    QStringList Suggest(const QString& word) const;
    // Accepts the word until the speller is destroyed, in the case forms hunspell allows for it.
    // Does nothing for a word the dictionary's encoding cannot hold.
    void Add(const QString& word);

private:
    // Empty when the word cannot be written in the dictionary's encoding.
    QByteArray Encode(const QString& word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QByteArray m_encoding;
    QString m_loadError;
};

// The version of the hunspell library the program was built with.
QString EngineVersion();

// The dictionary the program checks with (en_US from the system's hunspell dictionaries).
QString DefaultDictionary();
// The program's one speller on DefaultDictionary(), loaded on first use; words added to it are
// accepted until the program ends.
Speller& SessionSpeller();

} // namespace vspell
