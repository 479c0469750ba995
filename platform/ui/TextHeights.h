#pragma once

#include <QFont>
#include <QHash>
#include <QString>

namespace vui {

// Heights of word-wrapped texts, each measured once per font, width, flags and text: a grid
// measures every row it shows, and shaping a wrapped text costs far more than finding it again.
class TextHeights final {
public:
    // The height QFontMetrics(font).boundingRect gives the text wrapped into width.
    int Height(const QFont& font, int width, int flags, const QString& text);
    quint64 Measured() const { return m_measured; } // texts shaped, not found again
    void Clear() { m_heights.clear(); }

    // One for the program: cells measure on the GUI thread only.
    static TextHeights& Shared();

private:
    struct Key {
        QString font;
        int width;
        int flags;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed)
    {
        return qHashMulti(seed, key.font, key.width, key.flags, key.text);
    }

    QHash<Key, int> m_heights;
    quint64 m_measured = 0;
};

} // namespace vui
