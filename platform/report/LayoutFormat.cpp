/*
 * Converts a Report to and from a LayoutNode tree, and moves the text form of that tree to and
 * from byte arrays, files and table rows. Saving runs WriteReport, which hands the bands to
 * WriteBand and lets each component write itself, then WriteLayoutText. Loading goes the other
 * way: ReadLayoutText builds the tree, ReadReport clears the report and fills it, and
 * CreateComponent turns an element's type word into an object through a shared map of factories.
 * Bad content raises FormatError, and a failure while filling leaves the report cleared instead of
 * partly loaded.
 */
#include "platform/report/LayoutFormat.h"

#include "platform/base/NoCaseLess.h"
#include "platform/base/ScopeGuard.h"
#include "platform/db/Table.h"
#include "platform/os/AtomicFile.h"
#include "platform/report/DataCalc.h"
#include "platform/report/DataRatio.h"
#include "platform/report/FormatError.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"
#include "platform/report/RichTextComponent.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QFile>
#include <array>
#include <map>
#include <stdexcept>

namespace vrep {

namespace {

// The map is built on the first call, so a registration made during static initialization finds
// the built-in kinds already in place, whatever the order of the source files.
std::map<QString, ComponentFactory, vbase::NoCaseLess>& Factories()
{
    static std::map<QString, ComponentFactory, vbase::NoCaseLess> factories = [] {
        std::map<QString, ComponentFactory, vbase::NoCaseLess> built;
        built[QStringLiteral("Label")] = [] { return std::make_unique<Label>(); };
        built[QStringLiteral("DataText")] = [] { return std::make_unique<DataText>(); };
        built[QStringLiteral("DataMemo")] = [] { return std::make_unique<DataMemo>(); };
        built[QStringLiteral("DataCalc")] = [] { return std::make_unique<DataCalc>(); };
        built[QStringLiteral("DataRatio")] = [] { return std::make_unique<DataRatio>(); };
        built[QStringLiteral("SystemVariable")] = [] { return std::make_unique<SystemVariable>(); };
        built[QStringLiteral("Image")] = [] { return std::make_unique<ImageComponent>(); };
        built[QStringLiteral("Line")] = [] { return std::make_unique<LineComponent>(); };
        built[QStringLiteral("Shape")] = [] { return std::make_unique<ShapeComponent>(); };
        built[QStringLiteral("RichText")] = [] { return std::make_unique<RichTextComponent>(); };
        built[QStringLiteral("SubReport")] = [] { return std::make_unique<SubReport>(); };
        return built;
    }();
    return factories;
}

// Indexed by the BandKind value when writing and searched by name when reading, where the position
// found is cast straight back to a BandKind. The order here therefore has to match the enum's.
constexpr std::array<const char*, 5> BandNames{"title", "header", "detail", "footer", "summary"};

const char* BandName(BandKind kind)
{
    return BandNames[static_cast<size_t>(kind)];
}

[[noreturn]] void Refuse(const QString& why)
{
    throw FormatError(QStringLiteral("The report layout cannot be read (%1).").arg(why));
}

const QString LayoutField = QStringLiteral("Report Layout");
const QString NameField = QStringLiteral("Unique Name");

// Optional properties are written only where they differ from what ReadBand assumes for a missing
// one: visible true, the two flags false, one column. With one column the column width is not
// saved and comes back as 0.
void WriteBand(const Band& band, LayoutNode& node)
{
    node.Set(QStringLiteral("height"), band.Height());
    if (!band.Visible())
        node.Set(QStringLiteral("visible"), false);
    if (band.KeepWithPrevious())
        node.Set(QStringLiteral("keepWithPrevious"), true);
    if (band.NewPageBefore())
        node.Set(QStringLiteral("newPageBefore"), true);
    if (band.Columns() > 1) {
        node.Set(QStringLiteral("columns"), band.Columns());
        node.Set(QStringLiteral("columnWidth"), band.ColumnWidth());
    }
    // The kind becomes the element's type word, which CreateComponent looks up on loading. A kind
    // that is not registered by then makes the whole layout unreadable.
    for (const auto& component : band.Components())
        component->Write(node.AddChild(component->Kind(), component->Name()));
}

void ReadBand(const LayoutNode& node, Band& band)
{
    // A missing height reads as 0, which is accepted.
    const int height = node.Int(QStringLiteral("height"));
    if (height < 0)
        Refuse(QStringLiteral("a negative band height"));
    band.SetHeight(height);
    band.SetVisible(node.Bool(QStringLiteral("visible"), true));
    band.SetKeepWithPrevious(node.Bool(QStringLiteral("keepWithPrevious")));
    band.SetNewPageBefore(node.Bool(QStringLiteral("newPageBefore")));
    const int columns = node.Int(QStringLiteral("columns"), 1);
    const int columnWidth = node.Int(QStringLiteral("columnWidth"));
    // A width of 0 is fine for a single column, but two or more need a positive one: columns 3
    // with columnWidth 0 is refused, columns 1 with columnWidth 0 passes.
    if (columns < 1 || columnWidth < 0 || (columns > 1 && columnWidth == 0))
        Refuse(QStringLiteral("band columns without a width"));
    band.SetColumns(columns);
    band.SetColumnWidth(columnWidth);
    for (const LayoutNode& child : node.Children()) {
        std::unique_ptr<Component> component = CreateComponent(child.Type());
        // An unknown kind stops the load; skipping it would silently drop the component from the
        // next save.
        if (!component)
            Refuse(QStringLiteral("unknown component \"%1\"").arg(child.Type()));
        // The component reads its own properties while the unique_ptr still owns it, so it is
        // freed if Read throws and the band gets only components that were read completely.
        component->Read(child);
        band.Add(std::move(component));
    }
}

void WritePage(const PageSetup& setup, LayoutNode& node)
{
    node.Set(QStringLiteral("paperName"), setup.paperName);
    node.Set(QStringLiteral("paperWidth"), setup.paperWidth);
    node.Set(QStringLiteral("paperHeight"), setup.paperHeight);
    node.Set(QStringLiteral("marginLeft"), setup.marginLeft);
    node.Set(QStringLiteral("marginTop"), setup.marginTop);
    node.Set(QStringLiteral("marginRight"), setup.marginRight);
    node.Set(QStringLiteral("marginBottom"), setup.marginBottom);
    node.Set(QStringLiteral("printerName"), setup.printerName);
    node.Set(QStringLiteral("binName"), setup.binName);
    node.Set(QStringLiteral("copies"), setup.copies);
    node.Set(QStringLiteral("collation"), setup.collation);
    node.Set(QStringLiteral("documentName"), setup.documentName);
}

// Missing properties take the values of a fresh PageSetup, not those already in setup, so nothing
// of the former page carries over. The values are checked after they are stored; when they are
// refused, the guard in ReadReport clears the layout.
void ReadPage(const LayoutNode& node, PageSetup& setup)
{
    const PageSetup defaults;
    setup.paperName = node.Text(QStringLiteral("paperName"), defaults.paperName);
    setup.paperWidth = node.Int(QStringLiteral("paperWidth"), defaults.paperWidth);
    setup.paperHeight = node.Int(QStringLiteral("paperHeight"), defaults.paperHeight);
    setup.marginLeft = node.Int(QStringLiteral("marginLeft"), defaults.marginLeft);
    setup.marginTop = node.Int(QStringLiteral("marginTop"), defaults.marginTop);
    setup.marginRight = node.Int(QStringLiteral("marginRight"), defaults.marginRight);
    setup.marginBottom = node.Int(QStringLiteral("marginBottom"), defaults.marginBottom);
    setup.printerName = node.Text(QStringLiteral("printerName"), defaults.printerName);
    setup.binName = node.Text(QStringLiteral("binName"), defaults.binName);
    setup.copies = node.Int(QStringLiteral("copies"), defaults.copies);
    setup.collation = node.Bool(QStringLiteral("collation"), defaults.collation);
    setup.documentName = node.Text(QStringLiteral("documentName"));
    constexpr int MaxPaper = 5 * 1000 * 1000; // five metres
    // Margins that are each acceptable can still use up the whole paper together, which only the
    // test of the remaining area catches.
    const QRect area = setup.PrintableArea();
    if (setup.paperWidth <= 0 || setup.paperHeight <= 0 || setup.paperWidth > MaxPaper ||
        setup.paperHeight > MaxPaper || setup.marginLeft < 0 || setup.marginTop < 0 || setup.marginRight < 0 ||
        setup.marginBottom < 0 || area.width() <= 0 || area.height() <= 0)
        Refuse(QStringLiteral("the page size"));
    if (setup.copies < 1 || setup.copies > 999)
        Refuse(QStringLiteral("the number of copies"));
}

// Declared ahead because ReadReport calls it. The definition further down is in the same unnamed
// namespace, which can be reopened within a source file.
void ReadReportElements(const LayoutNode& node, Report& report);

} // namespace

// Registering a kind that is already present replaces its factory, the built-in ones included.
void RegisterComponentKind(const QString& kind, ComponentFactory factory)
{
    Factories()[kind] = std::move(factory);
}

// Runs the kind's factory on each call and passes ownership of the result to the caller.
std::unique_ptr<Component> CreateComponent(const QString& kind)
{
    const auto found = Factories().find(kind);
    return found == Factories().end() ? nullptr : found->second();
}

// The caller supplies the root node. SaveLayout gives it the type "report", without which
// ReadReport refuses the tree.
void WriteReport(const Report& report, LayoutNode& node)
{
    node.Set(QStringLiteral("dataPipeline"), report.DataPipelineName());
    node.Set(QStringLiteral("twoPass"), report.TwoPass());
    WritePage(report.PrinterSetup(), node.AddChild(QStringLiteral("page")));
    for (const auto& band : report.Bands())
        WriteBand(*band, node.AddChild(QStringLiteral("band"), QString::fromLatin1(BandName(band->Kind()))));
    for (const auto& group : report.Groups()) {
        // This reference points into node's vector of children and holds only until the next child
        // is added to node. Within one pass only groupNode itself gets children, so it stays
        // valid.
        LayoutNode& groupNode = node.AddChild(QStringLiteral("group"), group->Name());
        groupNode.Set(QStringLiteral("breakField"), group->BreakField());
        // Group bands are nested in their group's element, so their names "header" and "footer" do
        // not clash with the report bands called the same.
        WriteBand(group->Header(), groupNode.AddChild(QStringLiteral("band"), QStringLiteral("header")));
        WriteBand(group->Footer(), groupNode.AddChild(QStringLiteral("band"), QStringLiteral("footer")));
    }
}

void ReadReport(const LayoutNode& node, Report& report)
{
    // Checked before anything is cleared, so a tree of another type leaves the report as it was.
    if (node.Type() != QLatin1String("report"))
        Refuse(QStringLiteral("no report"));
    // Reading adds bands and groups to those present, so the old ones must go first; otherwise a
    // title band of the old layout would make the new one count as a second title band.
    report.ClearLayout();
    const vbase::OnFailure clear([&report] { report.ClearLayout(); }); // never half a layout
    ReadReportElements(node, report);
}

namespace {

void ReadReportElements(const LayoutNode& node, Report& report)
{
    report.SetDataPipeline(node.Text(QStringLiteral("dataPipeline")));
    // A layout that does not mention twoPass loads as a two-pass report.
    report.SetTwoPass(node.Bool(QStringLiteral("twoPass"), true));
    for (const LayoutNode& child : node.Children()) {
        if (child.Type() == QLatin1String("page")) {
            ReadPage(child, report.PrinterSetup());
        } else if (child.Type() == QLatin1String("band")) {
            size_t kind = 0;
            // Band names are compared exactly, letter case included. "detail" stops the loop at
            // index 2, and running through to 5 means that the name is unknown.
            while (kind < BandNames.size() && child.Name() != QLatin1String(BandNames[kind]))
                ++kind;
            if (kind == BandNames.size())
                Refuse(QStringLiteral("unknown band \"%1\"").arg(child.Name()));
            if (report.FindBand(static_cast<BandKind>(kind)))
                Refuse(QStringLiteral("a second %1 band").arg(child.Name()));
            ReadBand(child, report.AddBand(static_cast<BandKind>(kind)));
        } else if (child.Type() == QLatin1String("group")) {
            // The group brings its own header and footer, which are filled in place. A band
            // missing from the element stays as AddGroup made it.
            Group& group = report.AddGroup(child.Name(), child.Text(QStringLiteral("breakField")));
            for (const LayoutNode& band : child.Children()) {
                if (band.Type() != QLatin1String("band"))
                    Refuse(QStringLiteral("unknown element \"%1\" in a group").arg(band.Type()));
                if (band.Name() == QLatin1String("header"))
                    ReadBand(band, group.Header());
                else if (band.Name() == QLatin1String("footer"))
                    ReadBand(band, group.Footer());
                else
                    Refuse(QStringLiteral("unknown group band \"%1\"").arg(band.Name()));
            }
        } else {
            Refuse(QStringLiteral("unknown element \"%1\"").arg(child.Type()));
        }
    }
}

} // namespace

QByteArray SaveLayout(const Report& report)
{
    LayoutNode root(QStringLiteral("report"));
    WriteReport(report, root);
    return WriteLayoutText(root);
}

// The text is parsed completely before ReadReport touches the report. A syntax error thus keeps
// the current layout, while a bad value found later, such as a negative band height, leaves the
// report cleared.
void LoadLayout(const QByteArray& text, Report& report)
{
    ReadReport(ReadLayoutText(text), report);
}

void SaveLayoutToFile(const Report& report, const QString& fileName)
{
    // The whole layout is built in memory before the write begins, so an exception from a
    // component's Write leaves an existing file alone.
    vos::WriteFileAtomically(fileName, SaveLayout(report), vos::NewFileAccess::ByUmask);
}

void LoadLayoutFromFile(const QString& fileName, Report& report)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("The report layout \"%1\" cannot be opened.").arg(fileName));
    if (file.size() > MaxLayoutBytes)
        throw FormatError(QStringLiteral("The report layout is too large."));
    // Asks for one byte more than the limit: a file that grew after the size check, or whose size
    // is not reported, then exceeds the limit and is refused by ReadLayoutText instead of being
    // parsed as a cut-off text.
    LoadLayout(file.read(MaxLayoutBytes + 1), report);
}

namespace {

// Moves the table to the row, which the callers then read or edit as the current one, so this has
// to come before they use the layout field.
void FindLayoutRow(vdb::Table& layouts, const QString& uniqueName)
{
    if (!layouts.Locate(NameField, vbase::Variant(uniqueName), {.caseInsensitive = true}))
        throw std::runtime_error(QStringLiteral("Report layout \"%1\" not found.").arg(uniqueName).toStdString());
}

} // namespace

void SaveLayoutToTable(const Report& report, vdb::Table& layouts, const QString& uniqueName)
{
    FindLayoutRow(layouts, uniqueName);
    layouts.Edit();
    layouts.FieldByName(LayoutField).SetAsBytes(SaveLayout(report));
    layouts.Post();
}

void LoadLayoutFromTable(vdb::Table& layouts, const QString& uniqueName, Report& report)
{
    FindLayoutRow(layouts, uniqueName);
    const vdb::Field& field = layouts.FieldByName(LayoutField);
    // The size is checked before AsBytes is called, so an oversized layout is refused without
    // asking for its content.
    if (field.BlobSize() > MaxLayoutBytes)
        throw FormatError(QStringLiteral("The report layout is too large."));
    LoadLayout(field.AsBytes(), report);
    // Comes last so that a failed load does not name this row as the report's template.
    report.SetTemplate(&layouts, uniqueName);
}

} // namespace vrep
