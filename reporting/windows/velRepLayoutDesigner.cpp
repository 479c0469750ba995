/*
 * Sets up the report designer for the layout editor and runs it modally on the report the editor
 * holds. LayoutDesignerHooks gathers the palette, the field mapping, the popup menu, the preview,
 * saving and the closing question into one value; RunLayoutDesigner adds the import and export
 * entries and returns when the designer closes. Saving, importing and exporting go back to the
 * editor through the callbacks in TLayoutDesign, so no table row is written here. Several hooks
 * keep a reference to that struct, so it must outlive the designer.
 */
#include "reporting/windows/velRepLayoutDesigner.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/Report.h"
#include "platform/report/designer/DesignerCalcDialog.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/report/Device.h"
#include "platform/ui/MessageBoxes.h"
#include "reporting/engine/mogSupport.h"
#include "reporting/engine/velRepCodeListSupport.h"
#include "reporting/windows/mogDesignerMenus.h"
#include "reporting/windows/velRepGeneralReportForm.h"
#include "reporting/windows/velRepLayoutEditForm.h"
#include "reporting/windows/velRepRichTextEditor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QScopeGuard>

namespace {

// The engine's own components, after the system's on each page.
const std::vector<vrep::DesignerPaletteEntry>& EnginePalette()
{
    // Each entry is kind, page, position and hint, the same order in which the system's entries
    // are converted below. Positions start again at 100 on each page.
    static const std::vector<vrep::DesignerPaletteEntry> entries{
        {QStringLiteral("Label"), QStringLiteral("Standard Components"), 100, QStringLiteral("Label")},
        {QStringLiteral("SystemVariable"), QStringLiteral("Standard Components"), 101,
         QStringLiteral("System Variable")},
        {QStringLiteral("RichText"), QStringLiteral("Standard Components"), 102, QStringLiteral("Rich Text")},
        {QStringLiteral("Shape"), QStringLiteral("Standard Components"), 103, QStringLiteral("Shape")},
        {QStringLiteral("Line"), QStringLiteral("Standard Components"), 104, QStringLiteral("Line")},
        {QStringLiteral("Image"), QStringLiteral("Standard Components"), 105, QStringLiteral("Image")},
        {QStringLiteral("DataText"), QStringLiteral("Data Components"), 100, QStringLiteral("Data Text")},
        {QStringLiteral("DataMemo"), QStringLiteral("Data Components"), 101, QStringLiteral("Data Memo")},
        {QStringLiteral("DataCalc"), QStringLiteral("Data Components"), 102, QStringLiteral("Data Calculation")},
        {QStringLiteral("SubReport"), QStringLiteral("Advanced Components"), 100, QStringLiteral("Sub-Report")},
    };
    return entries;
}

// Calls itself for submenus, so a description may be nested to any depth. Every chosen entry goes
// through designer.Edit instead of being called directly.
void AddMenuItems(QMenu& menu, const DesignerMenu& items, vrep::ReportDesigner& designer)
{
    for (const DesignerMenuItem& item : items) {
        switch (item.kind) {
        case DesignerMenuItem::Kind::Separator: menu.addSeparator(); break;
        case DesignerMenuItem::Kind::Submenu: AddMenuItems(*menu.addMenu(item.caption), item.items, designer); break;
        default: {
            QAction* action = menu.addAction(item.caption);
            action->setEnabled(item.enabled);
            // A plain command takes no check mark; the other kinds that reach this branch do.
            action->setCheckable(item.kind != DesignerMenuItem::Kind::Command);
            action->setChecked(item.checked);
            // The callback is copied into the connection because the item description may be gone
            // by the time the user clicks. An item without a callback stays in the menu but does
            // nothing.
            if (item.choose)
                QObject::connect(action, &QAction::triggered, &designer,
                                 [&designer, choose = item.choose] { designer.Edit(choose); });
        }
        }
    }
}

// The bands of groups are not among report.Bands(), so each header and footer is visited
// separately after the plain bands.
void ForEachComponent(const vrep::Report& report, const std::function<void(const vrep::Component&)>& visit)
{
    const auto band = [&visit](const vrep::Band& each) {
        for (const auto& component : each.Components())
            visit(*component);
    };
    for (const auto& each : report.Bands())
        band(*each);
    for (const auto& group : report.Groups()) {
        band(group->Header());
        band(group->Footer());
    }
}

} // namespace

QString KindForField(const vrep::DataPipeline& pipeline, const QString& field)
{
    // Null when the pipeline lacks the field; the type checks below test for that, and such a
    // field ends as data text.
    const vdb::Field* found = pipeline.FindField(field);
    // The code list is asked before the data type, so a listed Boolean field becomes mogCodedField
    // and not mogLogicalField.
    try {
        if (ReportFieldCodeList(pipeline.Table().TableName(), field))
            return QStringLiteral("mogCodedField");
    } catch (const std::exception&) {
        // A code list the site names but lacks: the field prints as its number.
    }
    if (found && found->DataType() == vdb::FieldType::Boolean)
        return QStringLiteral("mogLogicalField");
    if (found && (found->DataType() == vdb::FieldType::Memo || found->DataType() == vdb::FieldType::FormattedMemo))
        return QStringLiteral("DataMemo");
    return QStringLiteral("DataText");
}

QStringList UnknownDataNames(const vrep::Report& report)
{
    QStringList names;
    ForEachComponent(report, [&](const vrep::Component& component) {
        if (component.DataPipelineName().isEmpty())
            return;
        // A component that names a pipeline but no field is accepted once the pipeline exists. If
        // "Jobs" exists without a field "Rate", the component Text1 is listed as "Text1
        // (Jobs.Rate)".
        const vrep::DataPipeline* pipeline = report.FindPipeline(component.DataPipelineName());
        if (!pipeline || (!component.DataField().isEmpty() && !pipeline->FindField(component.DataField())))
            names << component.Name() + QStringLiteral(" (") + component.DataPipelineName() + QLatin1Char('.') +
                         component.DataField() + QLatin1Char(')');
    });
    return names;
}

vrep::DesignerHooks LayoutDesignerHooks(TLayoutDesign& design)
{
    vrep::DesignerHooks hooks;
    hooks.caption = design.caption;
    // The engine's first: its pages come in the order users know them.
    hooks.palette = EnginePalette();
    for (const PaletteEntry& entry : ReportFieldPalette())
        hooks.palette.push_back({entry.kind, entry.page, entry.position, entry.hint});
    hooks.save = design.save;
    hooks.kindForField = KindForField;
    // The hook is not given the designer, so it is found as the menu's parent; under any other
    // parent the menu is left as it came.
    hooks.fillMenu = [&design](vrep::Component& component, QMenu& menu) {
        auto* designer = qobject_cast<vrep::ReportDesigner*>(menu.parentWidget());
        if (!designer)
            return;
        DesignerContext context;
        context.report = &design.report;
        context.pipelines = design.report.Pipelines();
        context.owner = designer;
        // Both editors run modally and ask the designer for its report when they are called, not
        // when the menu is built.
        context.editCalculation = [designer](vrep::DataCalc& calc) {
            vrep::DesignerCalcDialog(designer->DesignedReport(), calc, designer).exec();
        };
        context.editRichText = [designer](moxRichText& letter) {
            TRichTextEditor(designer->DesignedReport(), letter, designer).exec();
        };
        AddMenuItems(menu, DesignerMenuOf(component, context), *designer);
    };
    hooks.preview = [&design] {
        // One copy on the screen; the layout's own copies stay as they are.
        const int copies = design.report.PrinterSetup().copies;
        // The guard restores the count however the preview ends, also after an exception. A layout
        // with 3 copies is previewed once and still has 3 when it is saved.
        const auto restore = qScopeGuard([&] { design.report.PrinterSetup().copies = copies; });
        design.report.PrinterSetup().copies = 1;
        try {
            // Declared inside the try block, so a failed preview's device is destroyed before the
            // error message appears.
            std::unique_ptr<vrep::Device> device =
                TmogGeneralReportForm::MakePreviewDevice(QApplication::activeModalWidget());
            design.report.Print(*device);
        } catch (const std::exception& error) {
            vui::ShowError(error, QStringLiteral("Preview error ("), QStringLiteral(")."));
        }
    };
    hooks.askOnClose = [](const QString& question) {
        switch (vui::MessageDlg(question, vui::MessageIcon::Confirmation, vui::MessageButtons::YesNoCancel)) {
        case vui::ModalResult::Yes: return vrep::DesignerCloseAnswer::Save;
        case vui::ModalResult::No: return vrep::DesignerCloseAnswer::Discard;
        // Closing the question without choosing counts as Cancel, so only an explicit No discards
        // the design.
        default: return vrep::DesignerCloseAnswer::Cancel;
        }
    };
    return hooks;
}

void RunLayoutDesigner(TLayoutDesign& design)
{
    vrep::DesignerHooks hooks = LayoutDesignerHooks(design);
    // The file entries are needed to construct the designer, yet they use it. They capture this
    // variable by reference and read it only on a click, after it has been set below.
    vrep::ReportDesigner* shown = nullptr;
    hooks.fileEntries.push_back({QStringLiteral("Import Report Layout"), [&design, &shown] {
                                     const QString file =
                                         QFileDialog::getOpenFileName(shown, QStringLiteral("Import Report Layout"), {},
                                                                      QStringLiteral("Report layouts (*.layout)"));
                                     if (file.isEmpty())
                                         return;
                                     // Taken before the import, which overwrites the report in
                                     // place. The designer receives the old layout only when the
                                     // import succeeded.
                                     const QByteArray before = vrep::SaveLayout(design.report);
                                     if (design.importFile(file))
                                         shown->Replaced(before);
                                 }});
    hooks.fileEntries.push_back({QStringLiteral("Export Report Layout"), [&design, &shown] {
                                     const QString file =
                                         QFileDialog::getSaveFileName(shown, QStringLiteral("Export Report Layout"), {},
                                                                      QStringLiteral("Report layouts (*.layout)"));
                                     // The result can be ignored because the editor's export shows
                                     // its own failure.
                                     if (!file.isEmpty())
                                         design.exportFile(file);
                                 }});
    // The hooks are moved away here, so every entry must be added before this line.
    vrep::ReportDesigner designer(design.report, std::move(hooks), &design.editor);
    shown = &designer;
    designer.setWindowState(Qt::WindowMaximized);
    // Blocks until the designer closes, which keeps the locals captured by reference alive for as
    // long as the callbacks can run.
    designer.exec();
}
