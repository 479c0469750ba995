#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/designer/DesignerGroupsDialog.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace vrep {

namespace {

constexpr int CaptionHeight = 16; // the band's name strip above its area, in pixels
const char FieldMime[] = "application/x-velmora-report-field";

int Snap(int units)
{
    const int grid = ReportDesigner::GridUnits;
    return (units >= 0 ? units + grid / 2 : units - grid / 2) / grid * grid;
}

const char* BandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return "Title";
    case BandKind::Header: return "Header";
    case BandKind::Detail: return "Detail";
    case BandKind::Footer: return "Footer";
    case BandKind::Summary: return "Summary";
    case BandKind::GroupHeader: return "Group Header";
    case BandKind::GroupFooter: return "Group Footer";
    }
    return "";
}

// Tree items carry the pipeline and field they stand for.
constexpr int PipelineRole = Qt::UserRole;
constexpr int FieldRole = Qt::UserRole + 1;

class FieldTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.isEmpty() || items.first()->data(0, FieldRole).toString().isEmpty())
            return nullptr;
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(FieldMime), (items.first()->data(0, PipelineRole).toString() +
                                                       QLatin1Char('\n') + items.first()->data(0, FieldRole).toString())
                                                          .toUtf8());
        return mime;
    }
};

} // namespace

QString BandCaption(const Report& report, const Band& band)
{
    for (const auto& group : report.Groups()) {
        if (&group->Header() == &band)
            return QStringLiteral("Group Header: ") + group->Name();
        if (&group->Footer() == &band)
            return QStringLiteral("Group Footer: ") + group->Name();
    }
    return QString::fromLatin1(BandKindName(band.Kind()));
}

// ---- ReportDesigner

ReportDesigner::ReportDesigner(Report& report, DesignerHooks hooks, QWidget* parent)
    : QDialog(parent), m_report(report), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(m_hooks.caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menus = new QMenuBar(this);
    layout->setMenuBar(menus);
    m_fileMenu = menus->addMenu(QStringLiteral("&File"));
    m_palette = new QTabWidget(this);
    m_palette->setObjectName(QStringLiteral("Palette"));
    m_palette->setMaximumHeight(64);
    layout->addWidget(m_palette);
    auto* splitter = new QSplitter(this);
    m_dataTree = new FieldTree(splitter);
    m_dataTree->setObjectName(QStringLiteral("DataTree"));
    m_dataTree->setHeaderLabel(QStringLiteral("Data"));
    m_dataTree->setDragEnabled(true);
    m_scroll = new QScrollArea(splitter);
    m_canvas = new DesignerCanvas(*this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* inspector = new QWidget(splitter);
    inspector->setObjectName(QStringLiteral("Inspector"));
    auto* form = new QFormLayout(inspector);
    BuildInspector(*form);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700, 240});
    layout->addWidget(splitter, 1);
    BuildMenus();
    BuildPalette();
    BuildDataTree();
    if (m_report.Bands().empty()) {
        // An empty layout starts with the bands every report has, which is no edit of the user's.
        for (const BandKind kind : {BandKind::Header, BandKind::Detail, BandKind::Footer})
            m_report.AddBand(kind).SetHeight(kind == BandKind::Detail ? 8000 : 15000);
    }
    m_canvas->Relayout();
    RefreshInspector();
    resize(1280, 760);
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::BuildMenus()
{
    QAction* save = m_fileMenu->addAction(QStringLiteral("&Save"), this, [this] {
        if (m_hooks.save)
            m_hooks.save();
    });
    save->setShortcut(QKeySequence::Save);
    save->setEnabled(static_cast<bool>(m_hooks.save));
    if (!m_hooks.fileEntries.empty())
        m_fileMenu->addSeparator();
    for (const DesignerFileEntry& entry : m_hooks.fileEntries)
        m_fileMenu->addAction(entry.text, this, entry.run);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    auto* edit = static_cast<QMenuBar*>(layout()->menuBar())->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, [this] { Undo(); });
    edit->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, this, [this] { Redo(); });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [this] { CutSelection(); });
    edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [this] { CopySelection(); });
    edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [this] { Paste(BandOf(BandKind::Detail)); });
    edit->addAction(QStringLiteral("&Delete"), QKeySequence::Delete, this, [this] { DeleteSelection(); });
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Groups..."), this, [this] { DesignerGroupsDialog(*this).exec(); });
}

void ReportDesigner::BuildPalette()
{
    std::vector<DesignerPaletteEntry> entries = m_hooks.palette;
    // The pages in the order they first appear, each page's entries by position.
    QStringList order;
    for (const DesignerPaletteEntry& entry : entries)
        if (!order.contains(entry.page))
            order << entry.page;
    for (const QString& page : order) {
        // A tool bar folds what does not fit behind its extension button, so a long page never
        // widens the window past the screen.
        auto* tab = new QToolBar(m_palette);
        tab->setObjectName(page);
        m_palette->addTab(tab, page);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const DesignerPaletteEntry& a, const DesignerPaletteEntry& b) {
        return a.position < b.position;
    });
    for (const DesignerPaletteEntry& entry : entries) {
        QWidget* page = m_palette->widget(int(order.indexOf(entry.page)));
        auto* button = new QToolButton(page);
        button->setObjectName(entry.kind);
        button->setText(entry.kind);
        button->setToolTip(entry.hint);
        button->setCheckable(true);
        static_cast<QToolBar*>(page)->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, kind = entry.kind] { ArmKind(kind); });
    }
}

void ReportDesigner::BuildDataTree()
{
    m_dataTree->clear();
    const DataPipeline* main = m_report.FindPipeline(m_report.DataPipelineName());
    std::vector<const DataPipeline*> pipelines;
    if (main)
        pipelines.push_back(main);
    for (const DataPipeline* pipeline : m_report.Pipelines())
        if (pipeline != main)
            pipelines.push_back(pipeline);
    for (const DataPipeline* pipeline : pipelines) {
        auto* top = new QTreeWidgetItem(m_dataTree, {pipeline->Name()});
        top->setData(0, PipelineRole, pipeline->Name());
        QStringList fields;
        if (m_hooks.fieldsOf) {
            fields = m_hooks.fieldsOf(*pipeline);
        } else if (pipeline->Table().Active()) {
            for (int index = 0; index < pipeline->Table().FieldCount(); ++index)
                fields << pipeline->Table().Fields(index).FieldName();
        }
        for (const QString& field : fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            item->setData(0, PipelineRole, pipeline->Name());
            item->setData(0, FieldRole, field);
        }
    }
    if (m_dataTree->topLevelItemCount() > 0)
        m_dataTree->topLevelItem(0)->setExpanded(true);
}

void ReportDesigner::BuildInspector(QFormLayout& form)
{
    for (const char* name : {"Name", "Left", "Top", "Width", "Height", "DataPipeline", "DataField", "DisplayFormat"}) {
        auto* editor = new QLineEdit(form.parentWidget());
        editor->setObjectName(QString::fromLatin1(name));
        form.addRow(QString::fromLatin1(name), editor);
        m_properties.emplace_back(QString::fromLatin1(name), editor);
        connect(editor, &QLineEdit::editingFinished, this, [this, key = QString::fromLatin1(name), editor] {
            if (editor->isModified()) {
                editor->setModified(false);
                ApplyProperty(key, editor->text());
            }
        });
    }
}

QLineEdit* ReportDesigner::Property(const QString& name) const
{
    for (const auto& [key, editor] : m_properties)
        if (key == name)
            return editor;
    return nullptr;
}

void ReportDesigner::RefreshInspector()
{
    const std::vector<Component*> selected = Selection();
    Component* one = selected.size() == 1 ? selected.front() : nullptr;
    const auto mm = [](int units) { return QString::number(units / 1000.0, 'f', 1); };
    for (const auto& [key, editor] : m_properties) {
        const QSignalBlocker quiet(editor);
        editor->setEnabled(one != nullptr);
        QString value;
        if (one) {
            if (key == QLatin1String("Name"))
                value = one->Name();
            else if (key == QLatin1String("Left"))
                value = mm(one->Left());
            else if (key == QLatin1String("Top"))
                value = mm(one->Top());
            else if (key == QLatin1String("Width"))
                value = mm(one->Width());
            else if (key == QLatin1String("Height"))
                value = mm(one->Height());
            else if (key == QLatin1String("DataPipeline"))
                value = one->DataPipelineName();
            else if (key == QLatin1String("DataField"))
                value = one->DataField();
            else if (key == QLatin1String("DisplayFormat"))
                value = one->DisplayFormat();
        }
        editor->setText(value);
        editor->setModified(false);
    }
}

void ReportDesigner::ApplyProperty(const QString& name, const QString& value)
{
    const std::vector<Component*> selected = Selection();
    if (selected.size() != 1)
        return;
    Component& one = *selected.front();
    bool number = false;
    const int units =
        qRound(QLocale::c().toDouble(QString(value).replace(QLatin1Char(','), QLatin1Char('.')), &number) * 1000);
    const bool geometry = name == QLatin1String("Left") || name == QLatin1String("Top") ||
                          name == QLatin1String("Width") || name == QLatin1String("Height");
    if (geometry &&
        (!number || units < 0 || (units == 0 && (name == QLatin1String("Width") || name == QLatin1String("Height"))))) {
        RefreshInspector(); // nothing typed that is no size is taken
        return;
    }
    if (name == QLatin1String("Name") &&
        (value.trimmed().isEmpty() ||
         (m_report.FindComponent(value.trimmed()) && m_report.FindComponent(value.trimmed()) != &one))) {
        RefreshInspector();
        return;
    }
    Edit([&] {
        if (name == QLatin1String("Name")) {
            one.SetName(value.trimmed());
            m_selected = {one.Name()};
        } else if (name == QLatin1String("Left")) {
            one.SetBounds(units, one.Top(), one.Width(), one.Height());
        } else if (name == QLatin1String("Top")) {
            one.SetBounds(one.Left(), units, one.Width(), one.Height());
        } else if (name == QLatin1String("Width")) {
            one.SetBounds(one.Left(), one.Top(), units, one.Height());
        } else if (name == QLatin1String("Height")) {
            one.SetBounds(one.Left(), one.Top(), one.Width(), units);
        } else if (name == QLatin1String("DataPipeline")) {
            one.SetDataPipeline(value.trimmed());
        } else if (name == QLatin1String("DataField")) {
            one.SetDataField(value.trimmed());
        } else if (name == QLatin1String("DisplayFormat")) {
            one.SetDisplayFormat(value);
        }
    });
}

Band& ReportDesigner::BandOf(BandKind kind)
{
    if (Band* band = m_report.FindBand(kind))
        return *band;
    Record();
    Band& band = m_report.AddBand(kind);
    band.SetHeight(10000);
    Changed();
    return band;
}

QString ReportDesigner::UniqueName(const QString& kind) const
{
    for (int number = 1;; ++number) {
        const QString name = kind + QString::number(number);
        if (!m_report.FindComponent(name))
            return name;
    }
}

Component* ReportDesigner::AddComponent(const QString& kind, Band& band, QPoint at)
{
    std::unique_ptr<Component> made = CreateComponent(kind);
    if (!made)
        return nullptr;
    Record();
    made->SetName(UniqueName(kind));
    made->SetBounds(Snap(std::max(0, at.x())), Snap(std::max(0, at.y())), 25000, 5000);
    Component& added = band.Add(std::move(made));
    if (added.Bottom() > band.Height())
        band.SetHeight(added.Bottom());
    m_selected = {added.Name()};
    Changed();
    return &added;
}

Component* ReportDesigner::DropField(const QString& pipeline, const QString& field, Band& band, QPoint at)
{
    const DataPipeline* source = m_report.FindPipeline(pipeline);
    QString kind = source && m_hooks.kindForField ? m_hooks.kindForField(*source, field) : QString();
    if (kind.isEmpty())
        kind = QStringLiteral("DBText");
    Component* added = AddComponent(kind, band, at);
    if (!added)
        return nullptr;
    // The binding belongs to the same step as the placing.
    added->SetDataPipeline(pipeline);
    added->SetDataField(field);
    Changed();
    return added;
}

void ReportDesigner::Select(const Component* component, bool add)
{
    if (!add)
        m_selected.clear();
    if (component) {
        if (add && m_selected.contains(component->Name()))
            m_selected.removeAll(component->Name());
        else
            m_selected << component->Name();
    }
    RefreshInspector();
    m_canvas->update();
}

void ReportDesigner::ClearSelection()
{
    Select(nullptr);
}

std::vector<Component*> ReportDesigner::Selection() const
{
    std::vector<Component*> components;
    for (const QString& name : m_selected)
        if (Component* component = m_report.FindComponent(name))
            components.push_back(component);
    return components;
}

Band* ReportDesigner::BandOfComponent(const Component& component) const
{
    for (Band* band : m_canvas->PageBands())
        for (const auto& owned : band->Components())
            if (owned.get() == &component)
                return band;
    return nullptr;
}

void ReportDesigner::MoveSelection(int dx, int dy)
{
    const std::vector<Component*> selected = Selection();
    if (selected.empty() || (dx == 0 && dy == 0))
        return;
    Record();
    for (Component* component : selected)
        component->SetBounds(std::max(0, component->Left() + dx), std::max(0, component->Top() + dy),
                             component->Width(), component->Height());
    Changed();
}

void ReportDesigner::ResizeSelection(int dw, int dh)
{
    const std::vector<Component*> selected = Selection();
    if (selected.empty() || (dw == 0 && dh == 0))
        return;
    Record();
    for (Component* component : selected)
        component->SetBounds(component->Left(), component->Top(), std::max(GridUnits, component->Width() + dw),
                             std::max(GridUnits, component->Height() + dh));
    Changed();
}

void ReportDesigner::SetBandHeight(Band& band, int height)
{
    height = std::max(0, Snap(height));
    if (height == band.Height())
        return;
    Record();
    band.SetHeight(height);
    Changed();
}

void ReportDesigner::DeleteSelection()
{
    const std::vector<Component*> selected = Selection();
    if (selected.empty())
        return;
    Record();
    for (Component* component : selected)
        if (Band* band = BandOfComponent(*component))
            band->Remove(*component);
    m_selected.clear();
    Changed();
}

void ReportDesigner::CopySelection()
{
    m_clipboard.clear();
    for (const Component* component : Selection()) {
        LayoutNode node(QStringLiteral("component"), component->Kind());
        component->Write(node);
        m_clipboard.push_back(std::move(node));
    }
}

void ReportDesigner::CutSelection()
{
    CopySelection();
    DeleteSelection();
}

void ReportDesigner::Paste(Band& band)
{
    if (m_clipboard.empty())
        return;
    Record();
    m_selected.clear();
    for (const LayoutNode& node : m_clipboard) {
        std::unique_ptr<Component> made = CreateComponent(node.Name());
        if (!made)
            continue;
        made->Read(node);
        made->SetName(UniqueName(made->Kind()));
        made->SetBounds(made->Left() + GridUnits, made->Top() + GridUnits, made->Width(), made->Height());
        m_selected << made->Name();
        band.Add(std::move(made));
    }
    Changed();
}

void ReportDesigner::Record()
{
    m_undo.push_back(SaveLayout(m_report));
    m_redo.clear();
}

void ReportDesigner::Edit(const std::function<void()>& change)
{
    Record();
    change();
    Changed();
}

void ReportDesigner::Replaced(const QByteArray& before)
{
    m_undo.push_back(before);
    m_redo.clear();
    m_selected.clear();
    BuildDataTree();
    Changed();
}

void ReportDesigner::Restore(const QByteArray& layout)
{
    LoadLayout(layout, m_report);
    QStringList kept;
    for (const QString& name : m_selected)
        if (m_report.FindComponent(name))
            kept << name;
    m_selected = kept;
    Changed();
}

void ReportDesigner::Undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(SaveLayout(m_report));
    const QByteArray before = std::move(m_undo.back());
    m_undo.pop_back();
    Restore(before);
}

void ReportDesigner::Redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(SaveLayout(m_report));
    const QByteArray after = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(after);
}

void ReportDesigner::Changed()
{
    m_canvas->Relayout();
    RefreshInspector();
}

std::unique_ptr<QMenu> ReportDesigner::ComponentMenu(Component& component)
{
    auto menu = std::make_unique<QMenu>(this);
    if (!m_selected.contains(component.Name()))
        Select(&component);
    menu->addAction(QStringLiteral("Cu&t"), this, [this] { CutSelection(); });
    menu->addAction(QStringLiteral("&Copy"), this, [this] { CopySelection(); });
    menu->addAction(QStringLiteral("&Delete"), this, [this] { DeleteSelection(); });
    if (m_hooks.fillMenu) {
        menu->addSeparator();
        m_hooks.fillMenu(component, *menu);
    }
    return menu;
}

bool ReportDesigner::DesignKey(const QKeyEvent& key)
{
    int dx = 0;
    int dy = 0;
    switch (key.key()) {
    case Qt::Key_Left: dx = -GridUnits; break;
    case Qt::Key_Right: dx = GridUnits; break;
    case Qt::Key_Up: dy = -GridUnits; break;
    case Qt::Key_Down: dy = GridUnits; break;
    case Qt::Key_Delete: DeleteSelection(); return true;
    default: return false;
    }
    if (key.modifiers() & Qt::ShiftModifier)
        ResizeSelection(dx, dy);
    else
        MoveSelection(dx, dy);
    return true;
}

void ReportDesigner::keyPressEvent(QKeyEvent* event)
{
    // The inspector's editors keep their own keys.
    if (qobject_cast<QLineEdit*>(focusWidget()) || !DesignKey(*event))
        QDialog::keyPressEvent(event);
}

// ---- DesignerCanvas

DesignerCanvas::DesignerCanvas(ReportDesigner& designer) : QWidget(&designer), m_designer(designer)
{
    setObjectName(QStringLiteral("DesignerCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(false);
}

std::vector<Band*> DesignerCanvas::PageBands() const
{
    const Report& report = m_designer.DesignedReport();
    std::vector<Band*> bands;
    const auto add = [&](BandKind kind) {
        if (Band* band = report.FindBand(kind))
            bands.push_back(band);
    };
    add(BandKind::Title);
    add(BandKind::Header);
    for (const auto& group : report.Groups())
        bands.push_back(&const_cast<Group&>(*group).Header());
    add(BandKind::Detail);
    for (auto group = report.Groups().rbegin(); group != report.Groups().rend(); ++group)
        bands.push_back(&const_cast<Group&>(**group).Footer());
    add(BandKind::Summary);
    add(BandKind::Footer);
    return bands;
}

int DesignerCanvas::BandTop(const Band& band) const
{
    int top = ToPixels(m_designer.DesignedReport().PrinterSetup().marginTop);
    for (const Band* each : PageBands()) {
        if (each == &band)
            return top + CaptionHeight;
        top += CaptionHeight + ToPixels(each->Height());
    }
    return -1;
}

void DesignerCanvas::Relayout()
{
    const PageSetup& setup = m_designer.DesignedReport().PrinterSetup();
    int height = ToPixels(setup.marginTop) + ToPixels(setup.marginBottom);
    for (const Band* band : PageBands())
        height += CaptionHeight + ToPixels(band->Height());
    resize(ToPixels(setup.paperWidth), std::max(height, ToPixels(setup.paperHeight) / 3));
    update();
}

Band* DesignerCanvas::BandAt(QPoint pixel, QPoint* inBand) const
{
    const int left = ToPixels(m_designer.DesignedReport().PrinterSetup().marginLeft);
    for (Band* band : PageBands()) {
        const int top = BandTop(*band);
        if (pixel.y() >= top - CaptionHeight && pixel.y() < top + ToPixels(band->Height()) + 1) {
            if (inBand)
                *inBand = QPoint(ToUnits(pixel.x() - left), ToUnits(std::max(0, pixel.y() - top)));
            return band;
        }
    }
    return nullptr;
}

Component* DesignerCanvas::ComponentAt(QPoint pixel) const
{
    const int left = ToPixels(m_designer.DesignedReport().PrinterSetup().marginLeft);
    for (Band* band : PageBands()) {
        const int top = BandTop(*band);
        const auto& components = band->Components();
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            const Component& component = **it;
            const QRect box(left + ToPixels(component.Left()), top + ToPixels(component.Top()),
                            std::max(2, ToPixels(component.Width())), std::max(2, ToPixels(component.Height())));
            if (box.contains(pixel))
                return it->get();
        }
    }
    return nullptr;
}

void DesignerCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRect(event->rect());
    painter.fillRect(rect(), Qt::white);
    const Report& report = m_designer.DesignedReport();
    const PageSetup& setup = report.PrinterSetup();
    const int left = ToPixels(setup.marginLeft);
    const int right = width() - ToPixels(setup.marginRight);
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DashLine));
    painter.drawLine(left, 0, left, height());
    painter.drawLine(right, 0, right, height());
    const std::vector<Component*> selected = m_designer.Selection();
    const QPoint drag(ToPixels(m_moved.x()), ToPixels(m_moved.y()));
    for (const Band* band : PageBands()) {
        const int top = BandTop(*band);
        const QRect strip(0, top - CaptionHeight, width(), CaptionHeight);
        if (!strip.intersects(event->rect()) &&
            !QRect(0, top, width(), ToPixels(band->Height())).intersects(event->rect()))
            continue;
        painter.fillRect(strip, QColor(0xe4, 0xe8, 0xf0));
        painter.setPen(Qt::black);
        painter.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter, BandCaption(report, *band));
        for (const auto& component : band->Components()) {
            const bool marked = std::find(selected.begin(), selected.end(), component.get()) != selected.end();
            QRect box(left + ToPixels(component->Left()), top + ToPixels(component->Top()),
                      std::max(2, ToPixels(component->Width())), std::max(2, ToPixels(component->Height())));
            if (marked && m_dragging)
                box.translate(drag);
            painter.setPen(QPen(marked ? QColor(0x00, 0x60, 0xd0) : QColor(0x80, 0x80, 0x80), marked ? 2 : 1));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            const QString text = component->DataField().isEmpty() ? component->Name() : component->DataField();
            painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        painter.setPen(QColor(0xc0, 0xc0, 0xc0));
        painter.drawLine(0, top + ToPixels(band->Height()), width(), top + ToPixels(band->Height()));
    }
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    // Ahead of the scroll area, which would scroll on the arrows.
    if (!m_designer.DesignKey(*event))
        QWidget::keyPressEvent(event);
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    m_pressed = event->pos();
    m_moved = {};
    m_sizing = nullptr;
    m_dragging = false;
    if (event->button() != Qt::LeftButton)
        return;
    for (Band* band : PageBands()) {
        const int bottom = BandTop(*band) + ToPixels(band->Height());
        if (std::abs(event->pos().y() - bottom) <= 2 && !ComponentAt(event->pos())) {
            m_sizing = band;
            return;
        }
    }
    QPoint inBand;
    Band* band = BandAt(event->pos(), &inBand);
    if (!m_designer.ArmedKind().isEmpty() && band) {
        const QString kind = m_designer.ArmedKind();
        m_designer.ArmKind(QString());
        m_designer.AddComponent(kind, *band, inBand);
        return;
    }
    Component* component = ComponentAt(event->pos());
    const bool add = event->modifiers() & Qt::ShiftModifier;
    if (!component) {
        if (!add)
            m_designer.ClearSelection();
        return;
    }
    const std::vector<Component*> selected = m_designer.Selection();
    if (add || std::find(selected.begin(), selected.end(), component) == selected.end())
        m_designer.Select(component, add);
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->pos() - m_pressed;
    if (m_sizing) {
        update();
        return;
    }
    if (m_designer.Selection().empty())
        return;
    m_dragging = true;
    const QPoint snapped(Snap(ToUnits(delta.x())), Snap(ToUnits(delta.y())));
    if (snapped != m_moved) {
        m_moved = snapped;
        update();
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_sizing) {
        Band* band = m_sizing;
        m_sizing = nullptr;
        m_designer.SetBandHeight(*band, ToUnits(event->pos().y() - BandTop(*band)));
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        const QPoint moved = m_moved;
        m_moved = {};
        m_designer.MoveSelection(moved.x(), moved.y());
        update();
    }
}

void DesignerCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    if (Component* component = ComponentAt(event->pos())) {
        std::unique_ptr<QMenu> menu = m_designer.ComponentMenu(*component);
        menu->exec(event->globalPos());
    }
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(FieldMime)))
        event->acceptProposedAction();
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(FieldMime))).split('\n');
    QPoint inBand;
    Band* band = BandAt(event->position().toPoint(), &inBand);
    if (parts.size() != 2 || !band)
        return;
    m_designer.DropField(parts[0], parts[1], *band, inBand);
    event->acceptProposedAction();
}

} // namespace vrep
