#pragma once

#include <QString>

namespace vsheet {

enum class Alignment : quint8 { General, Left, Center, Right }; // General: numbers right, texts left

struct Font {
    quint32 colour = 0x000000; // 0xRRGGBB
    bool bold = false;
    bool italic = false;

    bool operator==(const Font&) const = default;
};

struct CellFormat {
    QString numberFormat = QStringLiteral("General"); // a pattern NumberFormat accepts
    Alignment alignment = Alignment::General;
    Font font;
    quint32 background = 0xFFFFFF;
    bool locked = true; // matters only while the sheet is protected

    bool operator==(const CellFormat&) const = default;
};

} // namespace vsheet
