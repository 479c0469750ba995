/*
 * Edits a report's layout on screen: a palette and a data tree supply components, a canvas draws
 * the bands and takes mouse and keys, and an inspector shows and sets one component's properties.
 * An edit snapshots the layout with Record, alters the report and calls Changed, which lays out
 * and repaints; Undo and Redo swap those snapshots. The selection is a list of component names
 * looked up in the report when needed, so it can outlast a reload. Positions are thousandths of a
 * millimetre from the left margin and the band's top; ToPixels and ToUnits convert them for the
 * screen.
 */
#include "platform/report/designer/ReportDesigner.h"

#include "platform/report/designer/DesignerGroupsDialog.h"
#include "platform/report/designer/DesignerPageDialog.h"
#include "platform/report/designer/DesignerRuler.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/LayoutFormat.h"
#include "platform/report/LayoutNode.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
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
// The drag carries the pipeline's name, a line break and the field's name in UTF-8.
// FieldTree::mimeData writes it and DesignerCanvas::dropEvent splits it, so the two must change
// together.
const char FieldMime[] = "application/x-velmora-report-field";

// Rounds to the nearest grid line, halves away from zero, so a drag left snaps like a drag right.
// Were the grid 1000, 1499 would give 1000, 1500 would give 2000 and -1500 would give -2000.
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
// A pipeline's own item has no value here, and that empty value is how the code tells a heading
// from a field.
constexpr int FieldRole = Qt::UserRole + 1;

// The data tree with two ways to place a field: Return runs onReturn, and a drag carries the names
// as FieldMime. Both pass over the pipeline headings.
class FieldTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void()> onReturn; // Return on a field: the keyboard's drop

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && onReturn && currentItem() && !currentItem()->data(0, FieldRole).toString().isEmpty()) {
            onReturn();
            return;
        }
        // Other keys, and Return on a heading, keep the tree's own handling: moving about, opening
        // branches and finding an item by its first letters.
        QTreeWidget::keyPressEvent(event);
    }

    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        // With null the view starts no drag, so a pipeline heading cannot be dragged onto the
        // page.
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

// Group bands are told apart by address, because their kind alone would give the same caption for
// every group. A band that belongs to no group falls through to the plain name of its kind.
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
    // BuildMenus fetches the bar back through layout()->menuBar(), so it has to be set before that
    // call.
    layout->setMenuBar(menus);
    m_fileMenu = menus->addMenu(QStringLiteral("&File"));
    m_palette = new QTabWidget(this);
    m_palette->setObjectName(QStringLiteral("Palette"));
    m_palette->setMaximumHeight(64);
    layout->addWidget(m_palette);
    auto* splitter = new QSplitter(this);
    auto* fieldTree = new FieldTree(splitter);
    // The canvas is made further down; the lambda reaches it through this when Return is pressed.
    // Focus goes to the page only when a field was really placed, so Return on a heading leaves
    // the user in the tree.
    fieldTree->onReturn = [this] {
        if (DropCurrentField())
            m_canvas->setFocus(Qt::OtherFocusReason);
    };
    m_dataTree = fieldTree;
    m_dataTree->setObjectName(QStringLiteral("DataTree"));
    m_dataTree->setHeaderLabel(QStringLiteral("Data"));
    m_dataTree->setDragEnabled(true);
    auto* page = new QWidget(splitter);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_scroll = new QScrollArea(page);
    // The canvas starts as the designer's child and is then handed to the scroll area, which
    // becomes its parent. The rulers hold a reference to it, so it must be made before them.
    m_canvas = new DesignerCanvas(*this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_topRuler = new DesignerRuler(Qt::Horizontal, *m_canvas, page);
    m_sideRuler = new DesignerRuler(Qt::Vertical, *m_canvas, page);
    auto* corner = new QWidget(page);
    corner->setFixedSize(DesignerRuler::Thickness, DesignerRuler::Thickness);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(m_topRuler, 0, 1);
    grid->addWidget(m_sideRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    // A ruler finds the canvas's origin while painting, so scrolling has to trigger a repaint or
    // the ticks would stay where they were. Each bar drives the ruler that runs along its own
    // direction.
    connect(m_scroll->horizontalScrollBar(), &QScrollBar::valueChanged, m_topRuler, qOverload<>(&QWidget::update));
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_sideRuler, qOverload<>(&QWidget::update));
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
    // The heights are 8 mm for the detail and 15 mm for the other two. The bands go straight into
    // the report without Record, so Undo cannot take them away.
    if (m_report.Bands().empty()) {
        // An empty layout starts with the bands every report has, which is no edit of the user's.
        for (const BandKind kind : {BandKind::Header, BandKind::Detail, BandKind::Footer})
            m_report.AddBand(kind).SetHeight(kind == BandKind::Detail ? 8000 : 15000);
    }
    // Taken after the starting bands are in, so a new layout does not count as modified.
    // Modified() compares against this copy.
    m_saved = SaveLayout(m_report);
    m_canvas->Relayout();
    RefreshInspector();
    resize(1280, 760);
    // The keyboard's way round: the palette, the data, the page, the inspector, and from the last
    // back to the palette, which is first in the window. The scroll area takes no focus of its own,
    // so Tab from the data lands on the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // setTabOrder links two widgets at a time, so chain carries the last one forward and the order
    // of the calls becomes the order of Tab. BuildPalette and BuildInspector must have run by now,
    // since their buttons and editors are linked here.
    QWidget* previous = m_palette->tabBar();
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (int tab = 0; tab < m_palette->count(); ++tab)
        for (QToolButton* button : m_palette->widget(tab)->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (button->isCheckable()) {
                button->setFocusPolicy(Qt::TabFocus);
                chain(button);
            }
    chain(m_dataTree);
    chain(m_canvas);
    for (const auto& [key, editor] : m_properties)
        chain(editor);
    // Work starts from the data: a field picked by its first letters and dropped by Return.
    m_dataTree->setFocus(Qt::OtherFocusReason);
}

ReportDesigner::~ReportDesigner() = default;

// Needs m_fileMenu and the layout's menu bar in place. Entries that depend on a hook are greyed or
// left out when the caller gave none: Save is disabled, Print Preview is not added.
void ReportDesigner::BuildMenus()
{
    QAction* save = m_fileMenu->addAction(QStringLiteral("&Save"), this, [this] {
        // The saved copy moves on only when the hook reports success; after a failed save the
        // layout still counts as modified.
        if (m_hooks.save && m_hooks.save())
            m_saved = SaveLayout(m_report);
    });
    save->setShortcut(QKeySequence::Save);
    save->setEnabled(static_cast<bool>(m_hooks.save));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("Page Set&up..."), this, [this] { ShowPageSetup(); });
    if (m_hooks.preview) {
        QAction* preview = m_fileMenu->addAction(QStringLiteral("Print Pre&view"), this, [this] { m_hooks.preview(); });
        preview->setObjectName(QStringLiteral("PrintPreview"));
        preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    }
    if (!m_hooks.fileEntries.empty())
        m_fileMenu->addSeparator();
    for (const DesignerFileEntry& entry : m_hooks.fileEntries)
        m_fileMenu->addAction(entry.text, this, entry.run);
    m_fileMenu->addSeparator();
    // reject is virtual, so Close runs ReportDesigner::reject and asks about unsaved work first.
    m_fileMenu->addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    auto* edit = static_cast<QMenuBar*>(layout()->menuBar())->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Undo"), QKeySequence::Undo, this, [this] { Undo(); });
    edit->addAction(QStringLiteral("&Redo"), QKeySequence::Redo, this, [this] { Redo(); });
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [this] { CutSelection(); });
    edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [this] { CopySelection(); });
    // The menu has no pointer position to go by, so it pastes into the detail band, which BandOf
    // adds if the layout lacks one.
    edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [this] { Paste(BandOf(BandKind::Detail)); });
    edit->addAction(QStringLiteral("&Delete"), QKeySequence::Delete, this, [this] { DeleteSelection(); });
    edit->addAction(QStringLiteral("Select &All"), QKeySequence::SelectAll, this, [this] { SelectAll(); });
    edit->addSeparator();
    QMenu* align = edit->addMenu(QStringLiteral("A&lign"));
    // A null text stands for a separator; the alignment beside it is not used.
    const std::pair<const char*, DesignerAlign> aligns[] = {
        {"&Lefts", DesignerAlign::Lefts},
        {"&Centers", DesignerAlign::Centers},
        {"&Rights", DesignerAlign::Rights},
        {"&Tops", DesignerAlign::Tops},
        {"&Middles", DesignerAlign::Middles},
        {"&Bottoms", DesignerAlign::Bottoms},
        {nullptr, DesignerAlign::Lefts},
        {"Same &Width", DesignerAlign::SameWidth},
        {"Same &Height", DesignerAlign::SameHeight},
        {"Same &Size", DesignerAlign::SameSize},
    };
    for (const auto& [text, how] : aligns) {
        if (!text)
            align->addSeparator();
        else
            align->addAction(QString::fromLatin1(text), this, [this, how] { AlignSelection(how); });
    }
    edit->addAction(QStringLiteral("&Groups..."), this, [this] { DesignerGroupsDialog(*this).exec(); });
    auto* view = static_cast<QMenuBar*>(layout()->menuBar())->addMenu(QStringLiteral("&View"));
    QAction* zoomIn = view->addAction(QStringLiteral("Zoom &In"), this, [this] { ZoomIn(); });
    // Ctrl with the equals key is added because plus shares that key on many keyboards and would
    // otherwise need Shift.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    view->addAction(QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut, this, [this] { ZoomOut(); });
    view->addAction(QStringLiteral("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), this, [this] { SetZoom(100); });
}

// Makes a tab for each page and a checkable button for each kind. Tab order comes from the hook's
// list as given, so it is read before the sort. For example, entries for page A at position 2 and
// page B at position 1 still give tabs A, B.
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
    // Stable, so entries with equal positions keep the order in which the caller listed them. The
    // sort runs across pages, which is harmless because each button is then put on its own page.
    std::stable_sort(entries.begin(), entries.end(), [](const DesignerPaletteEntry& a, const DesignerPaletteEntry& b) {
        return a.position < b.position;
    });
    for (const DesignerPaletteEntry& entry : entries) {
        // Tabs were added in the sequence of order, so an index in it is also the tab's index.
        QWidget* page = m_palette->widget(int(order.indexOf(entry.page)));
        auto* button = new QToolButton(page);
        // ArmKind finds the button of a kind by this object name.
        button->setObjectName(entry.kind);
        button->setText(entry.kind);
        button->setToolTip(entry.hint);
        button->setCheckable(true);
        static_cast<QToolBar*>(page)->addWidget(button);
        // The page takes the focus, so Return there places the kind where a click would.
        connect(button, &QToolButton::clicked, this, [this, kind = entry.kind] {
            ArmKind(kind);
            m_canvas->setFocus(Qt::OtherFocusReason);
        });
    }
}

// Sets the kind that the next click or Return on the page will place. An empty kind disarms and
// lifts the buttons.
void ReportDesigner::ArmKind(const QString& kind)
{
    m_armedKind = kind;
    // The armed kind's button stays down until it is placed or disarmed.
    for (QToolButton* button : m_palette->findChildren<QToolButton*>())
        if (button->isCheckable())
            button->setChecked(!kind.isEmpty() && button->objectName() == kind);
}

// Fills the tree from nothing, so it can be run again when the report's content is replaced. The
// report's own pipeline comes first and is left open; the others follow in the report's order.
void ReportDesigner::BuildDataTree()
{
    m_dataTree->clear();
    const DataPipeline* main = m_report.FindPipeline(m_report.DataPipelineName());
    std::vector<const DataPipeline*> pipelines;
    if (main)
        pipelines.push_back(main);
    // main may be null when the report names no known pipeline; then the whole list is taken as it
    // stands.
    for (const DataPipeline* pipeline : m_report.Pipelines())
        if (pipeline != main)
            pipelines.push_back(pipeline);
    for (const DataPipeline* pipeline : pipelines) {
        auto* top = new QTreeWidgetItem(m_dataTree, {pipeline->Name()});
        top->setData(0, PipelineRole, pipeline->Name());
        QStringList fields;
        // The caller's list of fields wins. Without that hook the names come from the table, and
        // just while it is active; otherwise the pipeline shows with no fields under it.
        if (m_hooks.fieldsOf) {
            fields = m_hooks.fieldsOf(*pipeline);
        } else if (pipeline->Table().Active()) {
            for (int index = 0; index < pipeline->Table().FieldCount(); ++index)
                fields << pipeline->Table().Fields(index).FieldName();
        }
        for (const QString& field : fields) {
            auto* item = new QTreeWidgetItem(top, {field});
            // A field carries its pipeline's name too, so a drop needs nothing but the item
            // itself.
            item->setData(0, PipelineRole, pipeline->Name());
            item->setData(0, FieldRole, field);
        }
    }
    if (m_dataTree->topLevelItemCount() > 0)
        m_dataTree->topLevelItem(0)->setExpanded(true);
}

// Builds one row per property. The names serve as labels, object names and the keys that
// RefreshInspector and ApplyProperty compare, so a new property has to be added in all three
// places. The order here is also the order of Tab through the inspector.
void ReportDesigner::BuildInspector(QFormLayout& form)
{
    for (const char* name :
         {"Name", "Caption", "Left", "Top", "Width", "Height", "DataPipeline", "DataField", "DisplayFormat"}) {
        auto* editor = new QLineEdit(form.parentWidget());
        editor->setObjectName(QString::fromLatin1(name));
        form.addRow(QString::fromLatin1(name), editor);
        m_properties.emplace_back(QString::fromLatin1(name), editor);
        connect(editor, &QLineEdit::editingFinished, this, [this, key = QString::fromLatin1(name), editor] {
            // editingFinished also fires when focus merely leaves. Without this test, tabbing
            // through would write the shown value back, and 12.34 mm shown as 12.3 would lose its
            // last digit.
            if (editor->isModified()) {
                // Cleared before applying, so a second editingFinished for the same text, such as
                // Return followed by a loss of focus, makes no second edit.
                editor->setModified(false);
                ApplyProperty(key, editor->text());
            }
        });
    }
}

// Gives null for a name that has no row in the inspector.
QLineEdit* ReportDesigner::Property(const QString& name) const
{
    for (const auto& [key, editor] : m_properties)
        if (key == name)
            return editor;
    return nullptr;
}

// Shows the one selected component. With none or several selected the editors are emptied and
// disabled, since there is no single value to show or set.
void ReportDesigner::RefreshInspector()
{
    const std::vector<Component*> selected = Selection();
    Component* one = selected.size() == 1 ? selected.front() : nullptr;
    // Lengths are shown in millimetres with one decimal: 12500 units read 12.5.
    const auto mm = [](int units) { return QString::number(units / 1000.0, 'f', 1); };
    const auto* label = dynamic_cast<const Label*>(one);
    for (const auto& [key, editor] : m_properties) {
        // Filling in values is no edit by the user, so the editor's signals are held back
        // meanwhile.
        const QSignalBlocker quiet(editor);
        const bool caption = key == QLatin1String("Caption");
        // Caption needs more than a selection: the component must be a Label.
        editor->setEnabled(caption ? label != nullptr : one != nullptr);
        QString value;
        if (one) {
            if (key == QLatin1String("Name"))
                value = one->Name();
            else if (caption && label)
                value = label->Caption();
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

// Checks what was typed before Edit takes its snapshot, so refused input leaves no undo step and
// the inspector goes back to the real value. It does nothing unless exactly one component is
// selected.
void ReportDesigner::ApplyProperty(const QString& name, const QString& value)
{
    const std::vector<Component*> selected = Selection();
    if (selected.size() != 1)
        return;
    Component& one = *selected.front();
    bool number = false;
    // A decimal comma is taken like a point: "12,5" and "12.5" both give 12500 units. The value is
    // parsed for text properties as well, but the result counts only for the four measures.
    const int units =
        qRound(QLocale::c().toDouble(QString(value).replace(QLatin1Char(','), QLatin1Char('.')), &number) * 1000);
    const bool geometry = name == QLatin1String("Left") || name == QLatin1String("Top") ||
                          name == QLatin1String("Width") || name == QLatin1String("Height");
    // Left and Top may be zero, Width and Height may not. The test follows rounding, so a width of
    // 0.0004 mm becomes 0 and is refused.
    if (geometry &&
        (!number || units < 0 || (units == 0 && (name == QLatin1String("Width") || name == QLatin1String("Height"))))) {
        RefreshInspector(); // nothing typed that is no size is taken
        return;
    }
    // Selection and lookups go by name, so a name must not be blank or belong to another
    // component. Typing the component's own name again is allowed.
    if (name == QLatin1String("Name") &&
        (value.trimmed().isEmpty() ||
         (m_report.FindComponent(value.trimmed()) && m_report.FindComponent(value.trimmed()) != &one))) {
        RefreshInspector();
        return;
    }
    Edit([&] {
        if (name == QLatin1String("Name")) {
            one.SetName(value.trimmed());
            // The selection holds names; without this it would still hold the old one and the
            // component would drop out of it.
            m_selected = {one.Name()};
        } else if (name == QLatin1String("Caption")) {
            if (auto* label = dynamic_cast<Label*>(&one))
                label->SetCaption(value);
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

// Returns the band of this kind, adding one 10 mm high if the report has none. That addition is an
// undo step of its own, apart from whatever the caller then puts in the band.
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

// Takes the lowest free number: with Label1 and Label3 in the report, the kind Label gives Label2.
// It sees just what is already in the report, so a component must be added before the next name is
// asked for.
QString ReportDesigner::UniqueName(const QString& kind) const
{
    for (int number = 1;; ++number) {
        const QString name = kind + QString::number(number);
        if (!m_report.FindComponent(name))
            return name;
    }
}

// Places a new component 25 by 5 mm at the given point, snapped to the grid, and selects it. The
// band owns it; the returned pointer is for the caller's further settings, and is null for an
// unknown kind.
Component* ReportDesigner::AddComponent(const QString& kind, Band& band, QPoint at)
{
    std::unique_ptr<Component> made = CreateComponent(kind);
    // Leaving before Record keeps a failed attempt out of the undo list.
    if (!made)
        return nullptr;
    Record();
    made->SetName(UniqueName(kind));
    // A point left of the margin or above the band is brought to zero before snapping.
    made->SetBounds(Snap(std::max(0, at.x())), Snap(std::max(0, at.y())), 25000, 5000);
    Component& added = band.Add(std::move(made));
    // The band grows to hold what was placed and is never made smaller here.
    if (added.Bottom() > band.Height())
        band.SetHeight(added.Bottom());
    m_selected = {added.Name()};
    Changed();
    return &added;
}

// Adds a component bound to a field. The hook may choose the kind to suit the field; when there is
// no hook, the pipeline is unknown or the answer is empty, it is DataText.
Component* ReportDesigner::DropField(const QString& pipeline, const QString& field, Band& band, QPoint at)
{
    const DataPipeline* source = m_report.FindPipeline(pipeline);
    QString kind = source && m_hooks.kindForField ? m_hooks.kindForField(*source, field) : QString();
    if (kind.isEmpty())
        kind = QStringLiteral("DataText");
    Component* added = AddComponent(kind, band, at);
    if (!added)
        return nullptr;
    // The binding belongs to the same step as the placing.
    added->SetDataPipeline(pipeline);
    added->SetDataField(field);
    // AddComponent already refreshed the view, but before the binding was set; this second call
    // shows the field's name on the page and in the inspector.
    Changed();
    return added;
}

// Keyboard placing has no pointer, so it goes to the band of the component selected first, or to
// the detail band when nothing is selected.
Band& ReportDesigner::TargetBand()
{
    const std::vector<Component*> selected = Selection();
    if (!selected.empty())
        if (Band* band = BandOfComponent(*selected.front()))
            return *band;
    return BandOf(BandKind::Detail);
}

Component* ReportDesigner::PlaceArmedKind()
{
    if (m_armedKind.isEmpty())
        return nullptr;
    // Copied first, because disarming empties m_armedKind.
    const QString kind = m_armedKind;
    ArmKind(QString());
    return AddComponent(kind, TargetBand(), {0, 0});
}

// Drops the tree's current field at the top left of the target band. Null means that nothing was
// placed, as on a pipeline heading, and Return then keeps the focus in the tree.
Component* ReportDesigner::DropCurrentField()
{
    const QTreeWidgetItem* item = m_dataTree->currentItem();
    if (!item || item->data(0, FieldRole).toString().isEmpty())
        return nullptr;
    return DropField(item->data(0, PipelineRole).toString(), item->data(0, FieldRole).toString(), TargetBand(), {0, 0});
}

// Without add the selection becomes this component alone; with add the component is toggled in or
// out. A null component without add clears the selection. Selecting changes no sizes, so a repaint
// is enough and no layout is redone.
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

void ReportDesigner::SelectAll()
{
    m_selected.clear();
    for (const Band* band : m_canvas->PageBands())
        for (const auto& component : band->Components())
            m_selected << component->Name();
    RefreshInspector();
    m_canvas->update();
}

// Moves the selection one component on in page order and wraps at the ends. With nothing selected
// it starts at the first component, or at the last when going backwards.
void ReportDesigner::SelectNext(bool backwards)
{
    std::vector<const Component*> order;
    for (const Band* band : m_canvas->PageBands())
        for (const auto& component : band->Components())
            order.push_back(component.get());
    if (order.empty())
        return;
    const int count = int(order.size());
    int at = backwards ? count - 1 : 0;
    const std::vector<Component*> selected = Selection();
    if (!selected.empty()) {
        const auto found = std::find(order.begin(), order.end(), selected.back());
        // Going back adds count - 1 in place of subtracting 1, which keeps the remainder from
        // turning negative: with 5 components, index 0 gives (0 + 4) % 5 = 4, the last.
        if (found != order.end())
            at = (int(found - order.begin()) + (backwards ? count - 1 : 1)) % count;
    }
    Select(order[size_t(at)]);
}

// Touching the rectangle is enough; a component need not lie wholly inside. With add the earlier
// selection stays, and components already in it are kept, not toggled as a Shift+click would do.
void ReportDesigner::SelectInRect(const QRect& pixels, bool add)
{
    if (!add)
        m_selected.clear();
    for (const Band* band : m_canvas->PageBands())
        for (const auto& component : band->Components())
            if (m_canvas->BoxOf(*band, *component).intersects(pixels) && !m_selected.contains(component->Name()))
                m_selected << component->Name();
    RefreshInspector();
    m_canvas->update();
}

// Turns the names into components, in the order they were selected. Names no longer in the report
// drop out. That order matters: AlignSelection measures by the first, and SelectNext goes on from
// the last. The pointers are for immediate use; look them up again after a change to the report.
std::vector<Component*> ReportDesigner::Selection() const
{
    std::vector<Component*> components;
    for (const QString& name : m_selected)
        if (Component* component = m_report.FindComponent(name))
            components.push_back(component);
    return components;
}

// Searches the bands on the page by address; null when none of them holds the component.
Band* ReportDesigner::BandOfComponent(const Component& component) const
{
    for (Band* band : m_canvas->PageBands())
        for (const auto& owned : band->Components())
            if (owned.get() == &component)
                return band;
    return nullptr;
}

// Moves by units in one undo step. An empty selection or a zero move returns before Record, so a
// drag that ends where it began leaves nothing to undo. Components stop at zero one by one, so the
// distances within a group can change at the edge.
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
    // A size never falls below one grid step, so a component cannot be shrunk away to nothing.
    for (Component* component : selected)
        component->SetBounds(component->Left(), component->Top(), std::max(GridUnits, component->Width() + dw),
                             std::max(GridUnits, component->Height() + dh));
    Changed();
}

// Lines the selection up with the component selected first. The new boxes are worked out in full
// before Record, so a selection that is already aligned makes no undo step. Tops count from each
// component's own band, so components in different bands are given the same distance from their
// band tops.
void ReportDesigner::AlignSelection(DesignerAlign how)
{
    const std::vector<Component*> selected = Selection();
    if (selected.size() < 2)
        return;
    const Component& first = *selected.front();
    std::vector<QRect> bounds;
    bool changes = false;
    for (const Component* component : selected) {
        QRect box(component->Left(), component->Top(), component->Width(), component->Height());
        switch (how) {
        case DesignerAlign::Lefts: box.moveLeft(first.Left()); break;
        // Example: the first starts at 10000 and is 20000 wide, this one is 10000 wide, so it goes
        // to 10000 + (20000 - 10000) / 2 = 15000.
        case DesignerAlign::Centers: box.moveLeft(first.Left() + (first.Width() - box.width()) / 2); break;
        // Left plus width is used because QRect::right() lies one less than that.
        case DesignerAlign::Rights: box.moveLeft(first.Left() + first.Width() - box.width()); break;
        case DesignerAlign::Tops: box.moveTop(first.Top()); break;
        case DesignerAlign::Middles: box.moveTop(first.Top() + (first.Height() - box.height()) / 2); break;
        case DesignerAlign::Bottoms: box.moveTop(first.Top() + first.Height() - box.height()); break;
        case DesignerAlign::SameWidth: box.setWidth(first.Width()); break;
        case DesignerAlign::SameHeight: box.setHeight(first.Height()); break;
        case DesignerAlign::SameSize: box.setSize({first.Width(), first.Height()}); break;
        }
        // A box wider than the first can land left of zero: aligned by right edges with one at 0
        // that is 10000 wide, a box of 25000 comes to -15000 and is put at 0.
        box.moveTo(std::max(0, box.left()), std::max(0, box.top()));
        changes = changes || box != QRect(component->Left(), component->Top(), component->Width(), component->Height());
        bounds.push_back(box);
    }
    if (!changes)
        return;
    Record();
    for (size_t index = 0; index < selected.size(); ++index)
        selected[index]->SetBounds(bounds[index].left(), bounds[index].top(), bounds[index].width(),
                                   bounds[index].height());
    Changed();
}

// False means that the setup was refused and the report is untouched. Paper must measure more than
// 0 and at most 5 m a side, no margin may be negative, and some printable area must remain. A
// setup equal to the present one succeeds without an undo step.
bool ReportDesigner::SetPageSetup(const PageSetup& setup)
{
    constexpr int MaxPaper = 5 * 1000 * 1000; // as the layout reader takes it
    const QRect area = setup.PrintableArea();
    if (setup.paperWidth <= 0 || setup.paperHeight <= 0 || setup.paperWidth > MaxPaper ||
        setup.paperHeight > MaxPaper || setup.marginLeft < 0 || setup.marginTop < 0 || setup.marginRight < 0 ||
        setup.marginBottom < 0 || area.width() <= 0 || area.height() <= 0)
        return false;
    if (setup == m_report.PrinterSetup())
        return true;
    Record();
    m_report.PrinterSetup() = setup;
    Changed();
    return true;
}

void ReportDesigner::ShowPageSetup()
{
    // The dialog is given the present setup and the report changes only after OK, so Cancel has
    // nothing to put back.
    DesignerPageDialog dialog(m_report.PrinterSetup(), this);
    if (dialog.exec() == QDialog::Accepted)
        SetPageSetup(dialog.Setup());
}

// Clamping to the first and last entries relies on ZoomSteps being in rising order; values between
// two steps are accepted. Zoom belongs to the view: it is neither recorded for Undo nor counted as
// a modification.
void ReportDesigner::SetZoom(int percent)
{
    percent = std::clamp(percent, ZoomSteps[0], ZoomSteps[std::size(ZoomSteps) - 1]);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    m_canvas->Relayout();
    m_topRuler->update();
    m_sideRuler->update();
}

void ReportDesigner::ZoomIn()
{
    // Takes the first step above the present zoom, which also works from a zoom between steps. At
    // the largest step nothing happens.
    for (const int step : ZoomSteps)
        if (step > m_zoom) {
            SetZoom(step);
            return;
        }
}

void ReportDesigner::ZoomOut()
{
    // The same search from the top down, for the nearest smaller step.
    for (auto step = std::rbegin(ZoomSteps); step != std::rend(ZoomSteps); ++step)
        if (*step < m_zoom) {
            SetZoom(*step);
            return;
        }
}

// Compares whole saved forms in place of keeping a flag, so undoing back to the saved state counts
// as unmodified again. The cost is one full SaveLayout per call.
bool ReportDesigner::Modified() const
{
    return SaveLayout(m_report) != m_saved;
}

// True lets the window close. With no changes, or no hook to save them with, it closes without
// asking.
bool ReportDesigner::MayClose()
{
    if (!Modified() || !m_hooks.save)
        return true;
    DesignerCloseAnswer answer = DesignerCloseAnswer::Cancel;
    const QString question = QString::fromLatin1(CloseQuestion);
    // A caller that supplies askOnClose answers in place of the message box, so no window need be
    // shown.
    if (m_hooks.askOnClose) {
        answer = m_hooks.askOnClose(question);
    } else {
        const auto button = QMessageBox::question(this, windowTitle(), question,
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        answer = button == QMessageBox::Save      ? DesignerCloseAnswer::Save
                 : button == QMessageBox::Discard ? DesignerCloseAnswer::Discard
                                                  : DesignerCloseAnswer::Cancel;
    }
    switch (answer) {
    case DesignerCloseAnswer::Discard: return true;
    case DesignerCloseAnswer::Cancel: return false;
    case DesignerCloseAnswer::Save:
        // A refused save (the hook said why) keeps the designer open with the work in it.
        if (!m_hooks.save())
            return false;
        m_saved = SaveLayout(m_report);
        return true;
    }
    return false;
}

// Escape, the Close entry and the window's own close button come through here.
void ReportDesigner::reject()
{
    // The question runs an event loop of its own, during which another close may arrive; the flag
    // keeps it from asking twice.
    if (m_closing)
        return;
    m_closing = true;
    const bool close = MayClose();
    m_closing = false;
    if (close)
        QDialog::reject();
}

// Takes a height in units, snaps it and stops at zero, so dragging a band's edge above its top
// just closes the band. If the snapped height is the present one, no undo step is made.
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
    // Pointers were fetched before the loop, and each is used for the last time in its own Remove.
    // The names are cleared after that, so the selection holds nothing that was deleted.
    for (Component* component : selected)
        if (Band* band = BandOfComponent(*component))
            band->Remove(*component);
    m_selected.clear();
    Changed();
}

// The clipboard holds written-out nodes, not components, so it stays good after the originals are
// deleted. It belongs to this designer and replaces its earlier content; copying with nothing
// selected empties it.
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
    // Copying has to come first, since deleting clears the selection it reads from.
    CopySelection();
    DeleteSelection();
}

// Makes new components from the clipboard, adds them to the band and leaves just those selected.
// The whole paste is one undo step.
void ReportDesigner::Paste(Band& band)
{
    if (m_clipboard.empty())
        return;
    Record();
    m_selected.clear();
    for (const LayoutNode& node : m_clipboard) {
        std::unique_ptr<Component> made = CreateComponent(node.Name());
        // A node whose kind cannot be created is skipped and the rest are still pasted.
        if (!made)
            continue;
        made->Read(node);
        // Set after Read, so the new name and place win over what the node carries. The shift of
        // one grid step keeps a copy from hiding the component it was taken from.
        made->SetName(UniqueName(made->Kind()));
        made->SetBounds(made->Left() + GridUnits, made->Top() + GridUnits, made->Width(), made->Height());
        m_selected << made->Name();
        // Added inside the loop so that the next UniqueName sees this name as taken.
        band.Add(std::move(made));
    }
    Changed();
}

// Stores the whole layout as it stands, so it must run before the change, not after. A new edit
// starts a new line of history, and the steps that could have been redone are dropped.
void ReportDesigner::Record()
{
    m_undo.push_back(SaveLayout(m_report));
    m_redo.clear();
}

// Wraps a change that needs nothing special in the usual order: snapshot, change, refresh. It
// records even if the change turns out to alter nothing, so callers check their input first.
void ReportDesigner::Edit(const std::function<void()>& change)
{
    Record();
    change();
    Changed();
}

// For a report whose content has already been replaced from outside: the caller passes the layout
// from before, which becomes the undo step. The old selection means nothing now, and the pipelines
// may differ, so the data tree is rebuilt.
void ReportDesigner::Replaced(const QByteArray& before)
{
    m_undo.push_back(before);
    m_redo.clear();
    m_selected.clear();
    BuildDataTree();
    Changed();
}

// Loads a snapshot for Undo or Redo, which have already set their stacks. It must not call Record,
// as that would empty the redo list. Selected names that exist in the restored layout stay
// selected.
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

// The present layout goes to the redo list before the last snapshot is loaded, so Redo can come
// back to it.
void ReportDesigner::Undo()
{
    if (m_undo.empty())
        return;
    m_redo.push_back(SaveLayout(m_report));
    // Taken out before pop_back, which destroys the entry.
    const QByteArray before = std::move(m_undo.back());
    m_undo.pop_back();
    Restore(before);
}

// The mirror of Undo. It pushes to the undo list directly, because Record would throw away the
// remaining redo steps.
void ReportDesigner::Redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(SaveLayout(m_report));
    const QByteArray after = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(after);
}

// Brings the view into line after an edit: the page's size, then the rulers that read it, then the
// inspector. The data tree is left alone, since placing or moving components does not alter it.
void ReportDesigner::Changed()
{
    m_canvas->Relayout();
    if (m_topRuler) {
        m_topRuler->update();
        m_sideRuler->update();
    }
    RefreshInspector();
}

std::unique_ptr<QMenu> ReportDesigner::ComponentMenu(Component& component)
{
    auto menu = std::make_unique<QMenu>(this);
    // Opening the menu on an unselected component selects it alone. On a selected one the whole
    // selection stays, so Cut, Copy and Delete act on the group.
    if (!m_selected.contains(component.Name()))
        Select(&component);
    menu->addAction(QStringLiteral("Cu&t"), this, [this] { CutSelection(); });
    menu->addAction(QStringLiteral("&Copy"), this, [this] { CopySelection(); });
    menu->addAction(QStringLiteral("&Delete"), this, [this] { DeleteSelection(); });
    if (m_hooks.fillMenu) {
        menu->addSeparator();
        // The caller may add entries of its own for this component.
        m_hooks.fillMenu(component, *menu);
    }
    return menu;
}

// Keys shared by the page and the dialog: an arrow moves the selection by one grid step, Shift
// with an arrow resizes it, Delete removes it. True means that the key was used up, even when
// nothing was selected; false lets the caller pass it on.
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

// Units to pixels at 96 per inch, where an inch is 25400 units. At 100%, 10000 units (10 mm) give
// 37, the fraction being cut off. The 64-bit product is needed: 5 m of paper times 96 times 100 is
// far beyond an int.
int DesignerCanvas::ToPixels(int units) const
{
    return int(qint64(units) * 96 * m_designer.Zoom() / (25400 * 100));
}

// The way back from pixels, also cut toward zero, so a round trip can lose a little: 10000 units
// give 37 pixels, which give 9789 units. Callers snap the result or use it as a rough place.
int DesignerCanvas::ToUnits(int pixels) const
{
    return int(qint64(pixels) * 25400 * 100 / (96 * qint64(m_designer.Zoom())));
}

// The component's place on the canvas in pixels, used alike for drawing, hit tests and the rubber
// band, so what is seen is what can be clicked. At least 2 pixels each way keep a tiny component
// visible at a low zoom.
QRect DesignerCanvas::BoxOf(const Band& band, const Component& component) const
{
    const int left = ToPixels(m_designer.DesignedReport().PrinterSetup().marginLeft);
    return {left + ToPixels(component.Left()), BandTop(band) + ToPixels(component.Top()),
            std::max(2, ToPixels(component.Width())), std::max(2, ToPixels(component.Height()))};
}

QRect DesignerCanvas::RubberBand() const
{
    // normalized() makes a usable rectangle of a drag that went up or to the left.
    return m_rubber ? QRect(m_pressed, m_current).normalized() : QRect();
}

// The bands from top to bottom as the page shows them; drawing, hit tests and the selection order
// all follow this list. Groups nest around the detail: with groups A and B it gives header A,
// header B, detail, footer B, footer A. Kinds that the report lacks are left out.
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

// The pixel where a band's area starts, below its caption strip. At 100% with a 10 mm top margin
// (37 pixels) and a first band of 15 mm (56), the first starts at 37 + 16 = 53 and the second at
// 53 + 56 + 16 = 125. A band that is not on the page gives -1.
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

// Sizes the canvas to the paper's width and the bands stacked up, with the same sums as BandTop. A
// third of the paper's height is the least, so a layout with few bands still looks like a page.
void DesignerCanvas::Relayout()
{
    const PageSetup& setup = m_designer.DesignedReport().PrinterSetup();
    int height = ToPixels(setup.marginTop) + ToPixels(setup.marginBottom);
    for (const Band* band : PageBands())
        height += CaptionHeight + ToPixels(band->Height());
    resize(ToPixels(setup.paperWidth), std::max(height, ToPixels(setup.paperHeight) / 3));
    updateGeometry();
    update();
}

// The band under a pixel, counting its caption strip and the line below it. A point on the strip
// gives y = 0 within the band. x can come out negative in the left margin, which AddComponent
// brings to zero. inBand is left untouched when no band is hit.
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
    for (Band* band : PageBands()) {
        const auto& components = band->Components();
        // Later components are painted over earlier ones, so the search runs backwards and finds
        // the one on top.
        for (auto it = components.rbegin(); it != components.rend(); ++it)
            if (BoxOf(*band, **it).contains(pixel))
                return it->get();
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
    const int right = ToPixels(setup.paperWidth - setup.marginRight);
    painter.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DashLine));
    painter.drawLine(left, 0, left, height());
    painter.drawLine(right, 0, right, height());
    const std::vector<Component*> selected = m_designer.Selection();
    // The drag is shown as an offset while painting; the report itself changes once, at release.
    // The offset comes from the snapped distance, so the preview jumps along the grid as the drop
    // will.
    const QPoint drag(ToPixels(m_moved.x()), ToPixels(m_moved.y()));
    for (const Band* band : PageBands()) {
        const int top = BandTop(*band);
        const QRect strip(0, top - CaptionHeight, width(), CaptionHeight);
        // A band whose strip and area both lie outside the region to repaint is passed over.
        if (!strip.intersects(event->rect()) &&
            !QRect(0, top, width(), ToPixels(band->Height())).intersects(event->rect()))
            continue;
        painter.fillRect(strip, QColor(0xe4, 0xe8, 0xf0));
        painter.setPen(Qt::black);
        painter.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter, BandCaption(report, *band));
        for (const auto& component : band->Components()) {
            const bool marked = std::find(selected.begin(), selected.end(), component.get()) != selected.end();
            QRect box = BoxOf(*band, *component);
            if (marked && m_dragging)
                box.translate(drag);
            painter.setPen(QPen(marked ? QColor(0x00, 0x60, 0xd0) : QColor(0x80, 0x80, 0x80), marked ? 2 : 1));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            const auto* label = dynamic_cast<const Label*>(component.get());
            // The text in the box is the bound field if there is one, then a label's caption, and
            // otherwise the component's name.
            const QString text = !component->DataField().isEmpty()      ? component->DataField()
                                 : label && !label->Caption().isEmpty() ? label->Caption()
                                                                        : component->Name();
            painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        painter.setPen(QColor(0xc0, 0xc0, 0xc0));
        painter.drawLine(0, top + ToPixels(band->Height()), width(), top + ToPixels(band->Height()));
    }
    if (m_rubber) {
        painter.setPen(QPen(QColor(0x00, 0x60, 0xd0), 1, Qt::DashLine));
        painter.drawRect(RubberBand());
    }
}

// Tab has to be caught here, because QWidget::event would use it to move the focus before
// keyPressEvent saw it.
bool DesignerCanvas::event(QEvent* event)
{
    // Tab steps through the components, as in a form; Ctrl+Tab goes on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backwards = key->key() == Qt::Key_Backtab;
            if (key->modifiers() & Qt::ControlModifier)
                focusNextPrevChild(!backwards);
            else
                m_designer.SelectNext(backwards);
            return true;
        }
    }
    return QWidget::event(event);
}

// An armed kind comes first: Return places it and Escape drops it. With nothing armed, both pass
// through DesignKey unused and go on to the dialog.
void DesignerCanvas::keyPressEvent(QKeyEvent* event)
{
    const bool armed = !m_designer.ArmedKind().isEmpty();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && armed) {
        m_designer.PlaceArmedKind();
        return;
    }
    if (event->key() == Qt::Key_Escape && armed) {
        m_designer.ArmKind(QString()); // the first Escape drops the palette's choice, the next closes
        return;
    }
    // Ahead of the scroll area, which would scroll on the arrows.
    if (!m_designer.DesignKey(*event))
        QWidget::keyPressEvent(event);
}

// Decides what this press begins, and the order of the tests matters: a band's lower edge, then
// placing an armed kind, then a component, and last the empty page. Moving and releasing go by the
// state set here.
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
        // The edge can be gripped within 2 pixels, unless a component lies there; then the
        // component gets the click.
        if (std::abs(event->pos().y() - bottom) <= 2 && !ComponentAt(event->pos())) {
            m_sizing = band;
            return;
        }
    }
    QPoint inBand;
    Band* band = BandAt(event->pos(), &inBand);
    if (!m_designer.ArmedKind().isEmpty() && band) {
        const QString kind = m_designer.ArmedKind();
        // The kind was copied above because this clears it. A press outside the bands does not get
        // here, so the kind stays armed.
        m_designer.ArmKind(QString());
        m_designer.AddComponent(kind, *band, inBand);
        return;
    }
    Component* component = ComponentAt(event->pos());
    const bool add = event->modifiers() & Qt::ShiftModifier;
    if (!component) {
        if (!add)
            m_designer.ClearSelection();
        // A press on the empty page starts a rubber band; with Shift it adds to the selection,
        // which is therefore not cleared.
        m_rubber = true;
        m_current = event->pos();
        return;
    }
    const std::vector<Component*> selected = m_designer.Selection();
    // A plain press on a component that is already selected changes nothing, so the whole group
    // can be dragged by one of its members.
    if (add || std::find(selected.begin(), selected.end(), component) == selected.end())
        m_designer.Select(component, add);
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->pos() - m_pressed;
    if (m_rubber) {
        m_current = event->pos();
        update();
        return;
    }
    if (m_sizing) {
        update();
        return;
    }
    if (m_designer.Selection().empty())
        return;
    m_dragging = true;
    // Measured from the press, not from the last move, so snapping errors do not add up over a
    // long drag.
    const QPoint snapped(Snap(ToUnits(delta.x())), Snap(ToUnits(delta.y())));
    if (snapped != m_moved) {
        m_moved = snapped;
        update();
    }
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_rubber) {
        m_current = event->pos();
        // Read before m_rubber is cleared, since RubberBand gives an empty rectangle after that.
        const QRect area = RubberBand();
        m_rubber = false;
        // A click without a drag only cleared the selection.
        if (area.width() > 2 || area.height() > 2)
            m_designer.SelectInRect(area, event->modifiers() & Qt::ShiftModifier);
        update();
        return;
    }
    if (m_sizing) {
        Band* band = m_sizing;
        m_sizing = nullptr;
        // A band's height is settled here at release, from the pointer's distance below the band's
        // top; SetBandHeight snaps it and makes the undo step.
        m_designer.SetBandHeight(*band, ToUnits(event->pos().y() - BandTop(*band)));
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        // Copied and reset before the move, so the repaint that follows does not shift the boxes a
        // second time. However many moves came before, the drag is one undo step.
        const QPoint moved = m_moved;
        m_moved = {};
        m_designer.MoveSelection(moved.x(), moved.y());
        update();
    }
}

void DesignerCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    Component* component = ComponentAt(event->pos());
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens the selection's menu beside it, wherever the pointer is.
        const std::vector<Component*> selected = m_designer.Selection();
        // Pressed with nothing selected, the key opens no menu.
        component = selected.empty() ? nullptr : selected.front();
        if (component)
            if (const Band* band = m_designer.BandOfComponent(*component))
                at = mapToGlobal(BoxOf(*band, *component).bottomLeft());
    }
    if (component) {
        std::unique_ptr<QMenu> menu = m_designer.ComponentMenu(*component);
        // exec waits until the menu closes, so the menu lives long enough for the chosen action
        // and is destroyed afterwards.
        menu->exec(at);
    }
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without the designer's own format are not accepted, so other data cannot be dropped on
    // the page.
    if (event->mimeData()->hasFormat(QString::fromLatin1(FieldMime)))
        event->acceptProposedAction();
}

void DesignerCanvas::dropEvent(QDropEvent* event)
{
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(QString::fromLatin1(FieldMime))).split('\n');
    QPoint inBand;
    Band* band = BandAt(event->position().toPoint(), &inBand);
    // Exactly two parts are wanted, pipeline and field; missing data splits into one part and is
    // passed over, as is a drop outside the bands.
    if (parts.size() != 2 || !band)
        return;
    m_designer.DropField(parts[0], parts[1], *band, inBand);
    event->acceptProposedAction();
}

} // namespace vrep
