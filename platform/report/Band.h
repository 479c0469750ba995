#pragma once

#include "platform/report/Component.h"

#include <memory>
#include <vector>

namespace vrep {

enum class BandKind { Title, Header, Detail, Footer, Summary, GroupHeader, GroupFooter };

// A horizontal strip of a report printed as a whole: once (title, summary), on every page
// (header, footer), per record (detail) or per group break.
class Band final {
public:
    explicit Band(BandKind kind) : m_kind(kind) {}

    BandKind Kind() const { return m_kind; }
    int Height() const { return m_height; }
    void SetHeight(int units) { m_height = units; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // A band that does not fit below the band printed before it takes that band along to the next
    // page (and, where that one keeps with its own, the one before), unless that would leave the
    // page empty.
    bool KeepWithPrevious() const { return m_keepWithPrevious; }
    void SetKeepWithPrevious(bool on) { m_keepWithPrevious = on; }
    // Honoured by a group's header: each group but the first starts on a new page (unless the
    // page holds nothing but its header yet), so the first stays under the report's title.
    bool NewPageBefore() const { return m_newPageBefore; }
    void SetNewPageBefore(bool on) { m_newPageBefore = on; }
    // A detail band in columns (a sheet of labels): each record takes the next column of the row,
    // left to right, the next row below once the row is full. 1: a record a row.
    int Columns() const { return m_columns; }
    void SetColumns(int columns) { m_columns = columns < 1 ? 1 : columns; }
    // From one column's left edge to the next one's.
    int ColumnWidth() const { return m_columnWidth; }
    void SetColumnWidth(int units) { m_columnWidth = units; }

    // Adds a component (the band owns it) and returns it.
    template <class T>
    T& Add(std::unique_ptr<T> component)
    {
        T& added = *component;
        m_components.push_back(std::move(component));
        return added;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    Component* FindComponent(const QString& name) const;
    // Takes the component out of the band; nullptr when it is not the band's.
    std::unique_ptr<Component> Remove(const Component& component);

private:
    BandKind m_kind;
    int m_height = 0;
    bool m_visible = true;
    bool m_keepWithPrevious = false;
    bool m_newPageBefore = false;
    int m_columns = 1;
    int m_columnWidth = 0;
    std::vector<std::unique_ptr<Component>> m_components;
};

// Records with the same value of the break field print between one group header and footer.
class Group final {
public:
    Group(QString name, QString breakField) : m_name(std::move(name)), m_breakField(std::move(breakField)) {}

    const QString& Name() const { return m_name; }
    const QString& BreakField() const { return m_breakField; }
    Band& Header() { return m_header; }
    Band& Footer() { return m_footer; }
    const Band& Header() const { return m_header; }
    const Band& Footer() const { return m_footer; }

private:
    QString m_name;
    QString m_breakField;
    Band m_header{BandKind::GroupHeader};
    Band m_footer{BandKind::GroupFooter};
};

} // namespace vrep
