#pragma once

#include "tests/core/velMainDatabaseFixture.h"

#include <QList>
#include <utility>

namespace vtest {

// A new site with the editing paths of the master tables: form tables that forward their captures
// as the editors do, rows stored past the rules, and a clock moved on between saves (the client
// rules tell a first save by its equal creation and modification stamps).
class CascadeTest : public MainDatabaseTest {
protected:
    using Capture = void (TMainDatabase::*)(vdb::Table&);
    using Values = QList<std::pair<QString, vbase::Variant>>;

    moxTable* EditorTable(moxTable& central, Capture beforeEdit, Capture beforeInsert)
    {
        moxTable* table = FormTable(central);
        table->BeforeEdit = [this, beforeEdit](vdb::Table& dataSet) { (Module().*beforeEdit)(dataSet); };
        table->BeforeInsert = [this, beforeInsert](vdb::Table& dataSet) { (Module().*beforeInsert)(dataSet); };
        return table;
    }

    // A new row through the table (its rules run), saved, and the clock moved on.
    void InsertRow(moxTable& table, const Values& values)
    {
        table.Insert();
        Assign(table, values);
        table.Post();
        Later();
    }

    void EditRow(moxTable& table, const Values& values)
    {
        table.Edit();
        Assign(table, values);
        table.Post();
        Later();
    }

    // A row written past every rule.
    void StoreRow(const QString& tableFileName, const Values& values)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        rows.Append();
        Assign(rows, values);
        rows.Post();
    }

    // The field of the first row whose keyField holds key; Empty when there is none.
    vbase::Variant ValueOf(const QString& tableFileName, const QString& keyField, const vbase::Variant& key,
                           const QString& fieldName)
    {
        vdb::Table rows(Db(), tableFileName);
        rows.Open();
        if (!rows.Locate(keyField, key))
            return vbase::Variant::Empty();
        return rows.FieldByName(fieldName).AsVariant();
    }

    void Later()
    {
        m_now += vbase::EncodeTime(0, 1);
        m_clock.SetNow(m_now);
    }

    static void Assign(vdb::Table& table, const Values& values)
    {
        for (const auto& [name, value] : values)
            table.FieldByName(name).SetAsVariant(value);
    }

    vbase::TDateTime m_now = vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30);
};

} // namespace vtest
