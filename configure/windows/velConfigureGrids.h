#pragma once

#include "platform/ui/TableGrid.h"

#include <QString>
#include <vector>

class TAccountMap;
class moxCodeList;
class moxEditCell;
class moxNumericCell;

namespace vdb {
class Database;
}

// The visible counters of "Counters.DB": "Sequence Number" read-only, "Next Number" edited. Each
// edit is written at once as a compare-and-set (TSequenceCounters::SetNextNumber); a refused value
// goes back to the row's value with a box saying why.
class TSequenceNumbersGrid final : public vui::TableGrid {
    Q_OBJECT
public:
    explicit TSequenceNumbersGrid(QWidget* parent = nullptr);

    // Reads the counters again; an edit under way is dropped.
    void Load(vdb::Database& database);
    void CommitEdit();

    int CounterCount() const { return int(m_names.size()); }
    const QString& Name(int index) const { return m_names.at(index); }
    int Value(int index) const { return m_values.at(index); }
    // The data row of the counter (letter case ignored), -1 when not shown.
    int RowOf(const QString& name) const;

    moxEditCell* mgcName = nullptr;
    moxNumericCell* mgcValue = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void WriteValue(int row);

    vdb::Database* m_database = nullptr;
    std::vector<QString> m_names;
    std::vector<int> m_values; // as edited
    std::vector<int> m_shown;  // as last read from the row
};

// The general ledger codes of the A/R export: a row per sales category, tender type and
// miscellaneous code, each group's "Type" cell in white on its colour, "G/L Code" edited into the
// account map at once.
class TAccountsGrid final : public vui::TableGrid {
    Q_OBJECT
public:
    // The groups' colours as the site's colour values (blue * 65536 + green * 256 + red).
    static constexpr int SalesColor = 0x000080;  // maroon
    static constexpr int TenderColor = 0x800080; // purple
    static constexpr int OtherColor = 0x008080;  // olive

    explicit TAccountsGrid(QWidget* parent = nullptr);

    // Not owned; the lists' used entries give the rows.
    void Load(moxCodeList& sales, moxCodeList& tenders, moxCodeList& others, TAccountMap& map);
    void CommitEdit();

    int SalesCount() const { return m_sales; }
    int TenderCount() const { return m_tenders; }
    int OtherCount() const { return m_others; }
    QString KeyOfRow(int row) const;
    QString TypeText(int row) const;
    const QString& ItemText(int row) const { return m_items.at(row - 1); }
    const QString& CodeText(int row) const { return m_codes.at(row - 1); }
    // The colour of the row's "Type" cell.
    int GroupColor(int row) const;

    moxEditCell* mgcType = nullptr;
    moxEditCell* mgcItem = nullptr;
    moxEditCell* mgcCode = nullptr;

private:
    TAccountMap* m_map = nullptr;
    int m_sales = 0;
    int m_tenders = 0;
    int m_others = 0;
    std::vector<QString> m_types;
    std::vector<QString> m_items;
    std::vector<QString> m_codes;
};
