#pragma once

#include "platform/report/Band.h"
#include "platform/report/PageSetup.h"

#include <QByteArray>
#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QFormLayout;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QScrollArea;
class QTabWidget;
class QTreeWidget;

namespace vrep {

class DataPipeline;
class LayoutNode;
class Report;
class DesignerCanvas;
class DesignerRuler;

// A component kind on a page of the palette, at its place, with its hint.
struct DesignerPaletteEntry {
    QString kind;
    QString page;
    int position = 0;
    QString hint;
};

// An entry the program adds to the designer's File menu.
struct DesignerFileEntry {
    QString text;
    std::function<void()> run;
};

// The answer to the question asked when the designer closes with unsaved changes.
enum class DesignerCloseAnswer { Save, Discard, Cancel };

// How the selection lines up with its first component.
enum class DesignerAlign { Lefts, Centers, Rights, Tops, Middles, Bottoms, SameWidth, SameHeight, SameSize };

// How the program configures the designer; it knows nothing of where layouts are kept.
struct DesignerHooks {
    QString caption;
    std::vector<DesignerPaletteEntry> palette;
    // File menu: Save (Ctrl+S), then these, then Close. Save gives false when it was refused.
    std::function<bool()> save;
    std::vector<DesignerFileEntry> fileEntries;
    // The kind a field dropped from the data tree becomes (empty: "DataText").
    std::function<QString(const DataPipeline& pipeline, const QString& field)> kindForField;
    // The component's own entries of its popup menu (empty: none).
    std::function<void(Component& component, QMenu& menu)> fillMenu;
    // The fields the data tree lists for a pipeline (empty: the table's fields).
    std::function<QStringList(const DataPipeline& pipeline)> fieldsOf;
    // File menu's "Print Preview": the layout as it stands on the program's data (empty: no entry).
    std::function<void()> preview;
    // Asked when the designer closes with changes not saved (empty: Qt's question box).
    std::function<DesignerCloseAnswer(const QString& question)> askOnClose;
};

// The end-user designer: the page with its bands, the palette, the data tree of the report's
// pipelines and an inspector of the selected component. Every edit can be undone; undoing every
// edit gives the layout text it started with. Positions are in the report's micrometres; moves and
// sizes by mouse or keys snap to the grid. Closing with changes not saved asks first.
class ReportDesigner final : public QDialog {
    Q_OBJECT
public:
    static constexpr int GridUnits = 1000; // one millimetre
    static constexpr char CloseQuestion[] = "Save the changes to this layout?";
    static constexpr int ZoomSteps[] = {50, 75, 100, 125, 150, 200};

    ReportDesigner(Report& report, DesignerHooks hooks, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    Report& DesignedReport() const { return m_report; }
    DesignerCanvas* Canvas() const { return m_canvas; }
    QTreeWidget* DataTree() const { return m_dataTree; }
    QTabWidget* Palette() const { return m_palette; }
    QMenu* FileMenu() const { return m_fileMenu; }

    // The band of the kind, made when the layout has none.
    Band& BandOf(BandKind kind);
    // Adds a component of a registered kind at the position in the band; nullptr for an unknown kind.
    Component* AddComponent(const QString& kind, Band& band, QPoint at);
    // A field of a pipeline dropped on a band: the fitting component bound to the field.
    Component* DropField(const QString& pipeline, const QString& field, Band& band, QPoint at);
    // Arms the palette's kind: the next click on a band, or Return on the page, places it.
    void ArmKind(const QString& kind);
    const QString& ArmedKind() const { return m_armedKind; }

    // Places the armed kind (the palette's, by keyboard) at the top left of the selection's band,
    // else of the detail band; nullptr when no kind is armed.
    Component* PlaceArmedKind();
    // The data tree's current field, dropped the same way; nullptr when no field is current.
    Component* DropCurrentField();

    // Selection by component name.
    void Select(const Component* component, bool add = false);
    void SelectAll();
    // The next (or previous) component in page order after the last selected, as the only one.
    void SelectNext(bool backwards = false);
    // Every component the canvas rectangle (in its pixels) touches; with add, joined to the selection.
    void SelectInRect(const QRect& pixels, bool add);
    void ClearSelection();
    std::vector<Component*> Selection() const;
    Band* BandOfComponent(const Component& component) const;

    void MoveSelection(int dx, int dy);
    void ResizeSelection(int dw, int dh);
    // Lines the selection up with its first component, as one step; nothing with fewer than two.
    void AlignSelection(DesignerAlign how);
    // The page's paper and margins, as one step; the setup is taken only when it leaves room to print.
    bool SetPageSetup(const PageSetup& setup);
    void ShowPageSetup();
    void SetBandHeight(Band& band, int height);
    void DeleteSelection();
    void CopySelection();
    void CutSelection();
    void Paste(Band& band);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    void Undo();
    void Redo();
    // One edit of the inspector or a menu: done by change and undone as one step.
    void Edit(const std::function<void()>& change);
    // The layout was replaced from outside (an import): one step that undo takes back.
    void Replaced(const QByteArray& before);
    // Shows the component's popup menu: cut, copy, delete, then the program's entries.
    std::unique_ptr<QMenu> ComponentMenu(Component& component);

    // Percent of the page's real size; steps through ZoomSteps.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();

    // The layout differs from what was last saved (or opened).
    bool Modified() const;

    // The inspector's editors of the single selected component.
    QLineEdit* Property(const QString& name) const;
    void RefreshInspector();
    void Changed();

    // Arrows move the selection a grid step, with Shift they size it; Delete removes it. True when
    // the key was the designer's.
    bool DesignKey(const QKeyEvent& key);

    void reject() override; // Escape, the frame and File Close all come here

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool MayClose();
    Band& TargetBand();
    void BuildMenus();
    void BuildPalette();
    void BuildDataTree();
    void BuildInspector(QFormLayout& form);
    void ApplyProperty(const QString& name, const QString& value);
    void Restore(const QByteArray& layout);
    void Record(); // before an edit
    QString UniqueName(const QString& kind) const;

    Report& m_report;
    DesignerHooks m_hooks;
    DesignerCanvas* m_canvas = nullptr;
    DesignerRuler* m_topRuler = nullptr;
    DesignerRuler* m_sideRuler = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTreeWidget* m_dataTree = nullptr;
    QTabWidget* m_palette = nullptr;
    QMenu* m_fileMenu = nullptr;
    std::vector<std::pair<QString, QLineEdit*>> m_properties;
    QStringList m_selected; // component names
    std::vector<QByteArray> m_undo;
    std::vector<QByteArray> m_redo;
    std::vector<LayoutNode> m_clipboard;
    QString m_armedKind;
    QByteArray m_saved; // the layout as last saved
    int m_zoom = 100;
    bool m_closing = false;
};

// The page: bands as strips with their names, components as framed boxes, the selection marked.
// Click selects (Shift adds), dragging moves the selection, dragging from empty page selects what
// the rectangle touches, a band's lower edge drags its height. Tab steps through the components,
// Ctrl+Tab leaves the page.
class DesignerCanvas final : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(ReportDesigner& designer);
    ReportDesigner& Designer() const { return m_designer; }

    // Micrometres to pixels of the screen at the designer's zoom, and back.
    int ToPixels(int units) const;
    int ToUnits(int pixels) const;

    // The band under a point of the canvas and the point in its units; nullptr outside the bands.
    Band* BandAt(QPoint pixel, QPoint* inBand = nullptr) const;
    Component* ComponentAt(QPoint pixel) const;
    // Where the band starts on the canvas, in pixels.
    int BandTop(const Band& band) const;
    // The bands in page order.
    std::vector<Band*> PageBands() const;
    void Relayout();

    // Where the component of the band is drawn, in pixels.
    QRect BoxOf(const Band& band, const Component& component) const;
    // The rubber band being dragged, in pixels; empty when none.
    QRect RubberBand() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    ReportDesigner& m_designer;
    QPoint m_pressed;
    QPoint m_moved; // grid-snapped units moved so far in this drag
    QPoint m_current;
    Band* m_sizing = nullptr;
    bool m_dragging = false;
    bool m_rubber = false;
};

// The band names the designer shows ("Detail", "Group Header: Client").
QString BandCaption(const Report& report, const Band& band);

} // namespace vrep
