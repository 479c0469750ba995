#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace vdb {
class Table;
}

namespace vrep {

class Component;
class LayoutNode;
class Report;

// Layouts as text documents (LayoutNode.h gives the syntax). Loading builds only components of
// registered kinds and sets their properties; nothing in a layout is run.

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
// Report fields of the system register their kinds once, before layouts holding them are loaded.
void RegisterComponentKind(const QString& kind, ComponentFactory factory);
std::unique_ptr<Component> CreateComponent(const QString& kind); // nullptr for an unknown kind

void WriteReport(const Report& report, LayoutNode& node);
void ReadReport(const LayoutNode& node, Report& report); // replaces the layout; FormatError

QByteArray SaveLayout(const Report& report);
void LoadLayout(const QByteArray& text, Report& report);
void SaveLayoutToFile(const Report& report, const QString& fileName);
void LoadLayoutFromFile(const QString& fileName, Report& report);

// The layouts table: the row whose "Unique Name" is the name (letter case ignored) holds the
// layout in "Report Layout". Loading leaves the table on that row; saving edits and posts it.
// A missing row raises std::runtime_error "Report layout "<name>" not found.".
void SaveLayoutToTable(const Report& report, vdb::Table& layouts, const QString& uniqueName);
void LoadLayoutFromTable(vdb::Table& layouts, const QString& uniqueName, Report& report);

} // namespace vrep
