#pragma once

#include "components/data/mxDiscountSet.h"
#include "platform/base/Currency.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class moxTable;
namespace vdb {
class Field;
}

// The data side of a discount set: keeps the set of the table's current record in memory, writes
// accepted changes back into the record's blob field and tells its owner when totals must be
// worked out again. The totals engine reads the set; the editing side (moxDiscountEditManager)
// adds the grid and editors through which the user changes it.
class moxDiscountManager : public QObject {
    Q_OBJECT

public:
    // discountCategory is the site's [Site Defaults] "Discount Category", used by the default set.
    explicit moxDiscountManager(std::int32_t discountCategory, QObject* owner = nullptr);
    ~moxDiscountManager() override;

    moxTable* DataTable() const { return m_dataTable; }
    void SetDataTable(moxTable* table);
    const QString& DataField() const { return m_dataField; }
    // Without a table the name is refused; an open table must have the field.
    void SetDataField(const QString& name);

    // Fired after every load and every save.
    std::function<void(QObject* sender)> OnReCalcRequired;

    // The set the totals engine reads; the same object for the manager's whole life. Before the
    // first load it is all zero, which answers per cent 0, category 1 and text line 1.
    const TDiscountSet* Discounts() const { return m_set.get(); }
    // The editing side changes the set here, then calls SaveDiscountSet.
    TDiscountSet& EditableDiscounts() { return *m_set; }

    vbase::Currency GetPercent(int category) const { return m_set->GetPercent(category); }
    std::int32_t GetTargetCategory(int category) const { return m_set->GetTargetCategory(category); }
    std::int32_t GetTextLine(int category) const { return m_set->GetTextLine(category); }

    // Loads the set when the table is open and has the field (after a form moves the record itself).
    void Reload();
    // The current record's set; a short blob keeps the defaults past its end, an unreadable one
    // reads as the defaults.
    void LoadDiscountSet();
    // Writes the set into the current record, putting the table into edit only when the record
    // holds a different set; posting is left to the form.
    void SaveDiscountSet();

protected:
    // The set was loaded or changed under the editing side: its controls show it again.
    virtual void LoadEditingControls() {}

private:
    vdb::Field* BoundField() const;
    void Bind(moxTable* table, const QString& field);
    void LoadIfOpen();
    void FireReCalcRequired();

    std::int32_t m_discountCategory;
    std::unique_ptr<TDiscountSet> m_set;
    moxTable* m_dataTable = nullptr;
    QString m_dataField;
    QMetaObject::Connection m_tableDestroyed;
};
