/*
 * Expands a message format in one pass from left to right, so a "%s" that an argument brings in is
 * not filled again.
 */
#include "installers/kit/KitFormat.h"

namespace vkit {

QString KitFormat(const QString& format, const QVariantList& arguments)
{
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != u'%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        const QChar kind = format.at(i + 1);
        if (kind == u'%') {
            result += u'%';
            ++i;
        } else if ((kind == u's' || kind == u'd') && next < arguments.size()) {
            result += arguments.at(next++).toString();
            ++i;
        } else {
            // Only the percent sign is copied; the next round copies the letter, so "%x" stays as
            // it is.
            result += c;
        }
    }
    return result;
}

} // namespace vkit
