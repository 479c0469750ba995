#pragma once

#include <QString>

namespace vdb {
class Table;
}

// What the order and sales-credit twins of the line fills share.
enum class LineTarget { Orders, SalesCredit };

struct LineFill {
    LineTarget target = LineTarget::Orders;
    QString alias;
    int priceList = 0;
    int guests = 0;

    static LineFill SalesCredit(int priceList, int guests)
    {
        return {LineTarget::SalesCredit, QStringLiteral("SalesCredits"), priceList, guests};
    }
};

struct QuantityFields {
    const char* quantity;
    const char* multiplier;
    const char* rounding;
};

// When a line without quantity and multiplier takes the guest count as its quantity.
enum class QuantityGuestsTest { TitleAndPrice, TitleOnly };

void SetQuantityFromSource(const vdb::Table& source, vdb::Table& line, const LineFill& fill,
                           const QuantityFields& names, QuantityGuestsTest test);
void FillLineFromCatalog(const vdb::Table& catalog, vdb::Table& line, const LineFill& fill);
void FillLineFromTemplateLine(const vdb::Table& templateLine, vdb::Table& line, const LineFill& fill);
// A template's catalog line overrides what its catalog item gave the line.
void OverrideFromTemplateCatalogLine(const vdb::Table& templateLine, vdb::Table& line, const LineFill& fill);
