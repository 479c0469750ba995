/*
 * Tests a sheet name's length, counted in UTF-16 units, then each character against control codes
 * and a forbidden set.
 */
#include "platform/sheet/SheetName.h"

#include "platform/sheet/Limits.h"

namespace vsheet {

bool IsValidSheetName(QStringView name)
{
    if (name.isEmpty() || name.size() > limits::MaxSheetNameLength)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"[]:*?/\\'!").contains(c))
            return false;
    }
    return true;
}

} // namespace vsheet
