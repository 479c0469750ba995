#pragma once

#include "components/data/mxTable.h"
#include "reporting/engine/mgCLModuleLink.h"
#include "reporting/engine/velRangeDescriptor.h"
#include "reporting/engine/velRepSelection.h"

#include <QByteArray>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
namespace vui {
class Form;
}

// The selection limits of one table: a line per listed field, limited fields first (their lines
// begin with " - "). The context menu (right click, the menu key or Shift+F10) sets or removes the
// limit of the line through the range editors; limits are saved and loaded as the
// ReportLimitsStream.
class velReportSelector final : public QListWidget, public vsel::LimitLines {
    Q_OBJECT

public:
    explicit velReportSelector(QWidget* parent = nullptr);
    ~velReportSelector() override;

    moxTable* DataSet() const { return m_dataSet; }
    // Another table (or another database) clears every limit and lists the new table's fields;
    // the same table keeps them. Errors while listing leave the lines made so far.
    void SetDataSet(moxTable* dataSet);
    moxTable* CodedFieldTable() const { return m_codedFields; }
    // Lists the fields again: every limit is lost.
    void SetCodedFieldTable(moxTable* table);
    moxTable* PercentFieldTable() const { return m_percentFields; }
    void SetPercentFieldTable(moxTable* table) { m_percentFields = table; }
    mogCLModuleLink* clModuleLink() const { return m_link; }
    void SetModuleLink(mogCLModuleLink* link) { m_link = link; }

    // The lines in list order.
    int LineCount() const override { return count(); }
    QString LineText(int line) const override;
    velRangeDescriptor* Descriptor(int line) const override;
    // Searches from the last line to the first.
    velRangeDescriptor* FindDescriptor(const vdb::Field* field) const;
    // The descriptor's line leaves and comes back with its new text at its sorted place, selected.
    void RefreshLine(velRangeDescriptor* descriptor);
    // The text a descriptor's line shows.
    QString DescriptorText(const velRangeDescriptor* descriptor) const;

    // The limits set, as a ReportLimitsStream (empty without a table).
    QByteArray SaveLimits() const;
    // Clears every limit, then restores the stored ones whose field is still there with the same
    // type. A damaged stream is refused whole: false, and every limit stays cleared.
    bool LoadLimits(const QByteArray& stream);

    // The context menu's commands on the selected line.
    QMenu* PopupMenu();
    void RemoveLimits();
    // The editor is centred on the point (global), never past the screen's top-left corner.
    void SetEditLimits(const QPoint& globalCentre);

    // Shows a range editor modally; tests put their own in (an empty function restores ShowModal).
    using EditorRunner = std::function<bool(vui::Form& editor)>;
    static void SetEditorRunner(EditorRunner runner);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildList();
    void ClearList();
    quint8 KindOf(const vdb::Field& field) const;
    bool Listed(moxTable* table, const QString& fieldName) const;
    void AddLine(velRangeDescriptor* descriptor);
    void ShowMenuAt(const QPoint& globalPos);
    moxCodeList* CodeListOf(const velRangeDescriptor& descriptor) const;
    void EditCoded(velRangeDescriptor& descriptor);
    void EditRange(velRangeDescriptor& descriptor, const QPoint& globalCentre);

    QPointer<moxTable> m_dataSet;
    QPointer<moxTable> m_codedFields;
    QPointer<moxTable> m_percentFields;
    QPointer<mogCLModuleLink> m_link;
    std::unique_ptr<moxTable> m_privateTable;
    std::vector<std::unique_ptr<velRangeDescriptor>> m_descriptors;
    QMenu* m_menu = nullptr;
    QAction* m_removeItem = nullptr;
    QPoint m_clickPoint;
};
