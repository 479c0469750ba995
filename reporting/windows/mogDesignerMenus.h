#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class moxRichText;
namespace vrep {
class Component;
class DataCalc;
class DataPipeline;
class Report;
} // namespace vrep

// The popup menus the layout editor shows for the fields of the system, as data: the editor draws
// the items and calls the chosen one's action, which changes the field.

struct DesignerMenuItem {
    enum class Kind { Command, Check, Radio, Submenu, Separator };
    QString caption;
    Kind kind = Kind::Command;
    bool checked = false;
    bool enabled = true;
    std::vector<DesignerMenuItem> items; // of a submenu
    std::function<void()> choose;        // none for a submenu or a separator
};
using DesignerMenu = std::vector<DesignerMenuItem>;

// What a menu is built from. The dialogs of the report engine's own designer (its calculations
// dialog and its rich-text editor) belong to the layout editor, which passes them here; without
// one its item is disabled.
struct DesignerContext {
    const vrep::Report* report = nullptr;       // the module link's code lists
    std::vector<vrep::DataPipeline*> pipelines; // the pipelines of the report's form
    QWidget* owner = nullptr;                   // the layout editor, over which dialogs open
    std::function<void(vrep::DataCalc&)> editCalculation;
    std::function<void(moxRichText&)> editRichText;
};

// The field's menu, built afresh each time it opens; empty for a component that is no field of the
// system. A sales or discount field without categories gets every category of "clSalesCategory".
DesignerMenu DesignerMenuOf(vrep::Component& component, const DesignerContext& context);

// The layout editor's description of the field; empty where it uses the engine's own.
QString DesignerDescription(const vrep::Component& component);

// The names the layout editor's property editor offers for the field's main property (TextType,
// PhoneType, AmountType, ValueType, PriceList, LetterHeadLayout), in value order; the letterheads
// come from the form's "Letterheads" pipeline. Empty for a field without one.
QStringList DesignerValueNames(const vrep::Component& component, const DesignerContext& context);

// What a running total shows in the layout editor: its calculation and what it adds up, as
// "Sum(Sales)" or "Average(Banquet)"; empty for other components.
QString DesignerCaption(const vrep::Component& component, const DesignerContext& context);

// The item of the menu (or of its submenus) with the caption; nullptr when there is none.
const DesignerMenuItem* FindDesignerItem(const DesignerMenu& menu, const QString& caption);
