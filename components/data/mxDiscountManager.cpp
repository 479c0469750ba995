/*
 * Keeps an in-memory discount set in step with a blob field of the bound table. The setters decide
 * whether the field name survives, then Bind moves the registration to the new table and field,
 * whose callbacks load the set. A load decodes the blob over the defaults, refreshes the editing
 * controls and then asks for a recalculation. A save writes back only while the table is open and
 * has the field; otherwise the change stays in memory.
 */
#include "components/data/mxDiscountManager.h"

#include "components/data/mxTable.h"

#include <exception>

moxDiscountManager::moxDiscountManager(std::int32_t discountCategory, QObject* owner)
    : QObject(owner), m_discountCategory(discountCategory), m_set(std::make_unique<TDiscountSet>())
{
}

moxDiscountManager::~moxDiscountManager()
{
    // A table destroyed earlier has already cleared m_dataTable through this connection, so the
    // unregistering below is skipped for it.
    disconnect(m_tableDestroyed);
    if (m_dataTable && !m_dataField.isEmpty())
        m_dataTable->UnregisterUser(this);
}

void moxDiscountManager::SetDataTable(moxTable* table)
{
    if (table == m_dataTable)
        return;
    // A closed table is accepted without checking the name; BoundField looks it up once the table
    // is open.
    const bool keepField = table && !m_dataField.isEmpty() && (!table->Active() || table->FindField(m_dataField));
    Bind(table, keepField ? m_dataField : QString());
}

void moxDiscountManager::SetDataField(const QString& name)
{
    const QString field = moxTableFieldName(name);
    if (field.compare(m_dataField, Qt::CaseInsensitive) == 0) {
        m_dataField = field;
        LoadIfOpen();
        return;
    }
    const bool keepField = m_dataTable && !field.isEmpty() && (!m_dataTable->Active() || m_dataTable->FindField(field));
    Bind(m_dataTable, keepField ? field : QString());
}

void moxDiscountManager::Bind(moxTable* table, const QString& field)
{
    // A registration exists only while both table and field are set, so it is taken back before
    // either member changes.
    if (m_dataTable && !m_dataField.isEmpty())
        m_dataTable->UnregisterUser(this);
    if (table != m_dataTable) {
        disconnect(m_tableDestroyed);
        m_tableDestroyed = {};
        if (table) {
            // A table going away takes the field name with it.
            m_tableDestroyed = connect(table, &QObject::destroyed, this, [this] {
                m_dataTable = nullptr;
                m_dataField.clear();
            });
        }
    }
    m_dataTable = table;
    m_dataField = field;
    if (table && !field.isEmpty()) {
        const auto load = [this](moxTable&, bool&) { LoadDiscountSet(); };
        table->RegisterUser(this, load, load, load, {}, [this](moxTable&) { Reload(); }, {});
    }
    LoadIfOpen();
}

void moxDiscountManager::LoadIfOpen()
{
    if (m_dataTable && !m_dataField.isEmpty() && m_dataTable->Active())
        LoadDiscountSet();
}

vdb::Field* moxDiscountManager::BoundField() const
{
    if (!m_dataTable || m_dataField.isEmpty() || !m_dataTable->Active())
        return nullptr;
    return m_dataTable->FindField(m_dataField);
}

void moxDiscountManager::Reload()
{
    // With no field bound the set stays as it is, whereas LoadDiscountSet would replace it with
    // the defaults.
    if (BoundField())
        LoadDiscountSet();
}

void moxDiscountManager::LoadDiscountSet()
{
    TDiscountSet defaults;
    DefaultDiscountSet(defaults, m_discountCategory);
    try {
        const vdb::Field* field = BoundField();
        *m_set = field ? TDiscountSet::FromBytes(field->AsBytes(), defaults) : defaults;
    } catch (const std::exception&) {
        *m_set = defaults;
    }
    LoadEditingControls();
    FireReCalcRequired();
}

void moxDiscountManager::SaveDiscountSet()
{
    if (vdb::Field* field = BoundField()) {
        TDiscountSet stored;
        DefaultDiscountSet(stored, m_discountCategory);
        try {
            stored = TDiscountSet::FromBytes(field->AsBytes(), stored);
        } catch (const std::exception&) {
        }
        // The stored set was completed from the same defaults as a loaded one, so an unchanged
        // short blob compares equal and the table is not put into edit.
        if (stored != *m_set) {
            // Going into edit may reload the set from the record; the change must survive that.
            const TDiscountSet changed = *m_set;
            m_dataTable->Edit();
            if (*m_set != changed) {
                *m_set = changed;
                LoadEditingControls();
            }
            // The field is looked up again because callbacks may have run during Edit.
            if (vdb::Field* editing = BoundField())
                editing->SetAsBytes(changed.ToBytes());
        }
    }
    FireReCalcRequired();
}

void moxDiscountManager::FireReCalcRequired()
{
    if (OnReCalcRequired)
        OnReCalcRequired(this);
}
