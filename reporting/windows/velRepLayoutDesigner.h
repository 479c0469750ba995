#pragma once

#include <QString>
#include <QStringList>

struct TLayoutDesign;
namespace vrep {
class DataPipeline;
class Report;
struct DesignerHooks;
} // namespace vrep

// The designer as the layout editor configures it: the engine's and the system's components on the
// palette, the fitting field for a drop from the data tree, the system's popup menus, and the File
// entries Save and "Import/Export". Shown modally, maximised.
void RunLayoutDesigner(TLayoutDesign& design);
vrep::DesignerHooks LayoutDesignerHooks(TLayoutDesign& design);

// The component a field dropped on a band becomes: coded for a field listed in "CodeListFields.db",
// logical for a Boolean, memo for a memo, else data text.
QString KindForField(const vrep::DataPipeline& pipeline, const QString& field);

// "name (pipeline.field)" of every component that names a pipeline or field the report lacks.
QStringList UnknownDataNames(const vrep::Report& report);
