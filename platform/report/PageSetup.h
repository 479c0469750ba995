#pragma once

#include <QRect>
#include <QString>

namespace vrep {

// Paper, margins, printer and copies of a report; sizes in micrometres.
struct PageSetup {
    QString paperName = QStringLiteral("Letter");
    int paperWidth = 215900;  // 8 1/2 in
    int paperHeight = 279401; // 11 in, as the layouts have always measured it
    int marginLeft = 6350;
    int marginTop = 6350;
    int marginRight = 6350;
    int marginBottom = 6350;
    QString printerName = QStringLiteral("Default"); // "Default": the system's default printer
    QString binName = QStringLiteral("Default");
    int copies = 1;
    bool collation = true; // copy by copy; off: each page its copies together
    QString documentName;

    // The area inside the margins.
    QRect PrintableArea() const
    {
        return {marginLeft, marginTop, paperWidth - marginLeft - marginRight, paperHeight - marginTop - marginBottom};
    }
    bool operator==(const PageSetup&) const = default;
};

} // namespace vrep
