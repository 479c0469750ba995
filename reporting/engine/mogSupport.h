#pragma once

#include "platform/base/Currency.h"

#include <QString>

#include <vector>

class moxCodeList;
class mogCLModuleLink;
namespace vrep {
class DataPipeline;
class Report;
} // namespace vrep

// What the report fields of the system share: the module link they ask for code lists, phones and
// copy names, their places on the layout editor's palette, and their registration for layouts.

// The last module link among the children of the report's owner; nullptr without an owner.
mogCLModuleLink* ModuleLinkOf(const vrep::Report& report);
// A code list of the link's CodeLists by its name ("clSalesCategory", "clPriceList"); nullptr
// without a link or a list of that name.
moxCodeList* NamedCodeList(const vrep::Report& report, const QString& name);

struct PaletteEntry {
    QString kind;
    QString page;
    int position = 0;
    QString hint;
};
// The entries the layout editor's palette shows for the fields of the system.
const std::vector<PaletteEntry>& ReportFieldPalette();

// Registers every field kind of the system with the layout loader; later calls do nothing.
void RegisterReportFields();

// The chosen categories of a "SalesCategories" text: four characters per code ("%3d,").
std::vector<int> ChosenCategories(const QString& text);
QString CategoriesText(const std::vector<int>& codes);
// "Toggle All Categories": the codes of 0..count - 1 that are not chosen, in code order.
QString ToggledCategories(const QString& text, int count);

// The named blob field of the current record read into a buffer of its full size; a missing
// field leaves it zero.
QByteArray ReadBlob(const vrep::DataPipeline& pipeline, const QString& field, int size);
