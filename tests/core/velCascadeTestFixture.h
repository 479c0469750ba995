#pragma once

#include "core/engine/ChangeCascades.h"
#include "platform/base/Currency.h"
#include "tests/core/velMainDatabaseFixture.h"

#include <QList>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace vtest {

using RowValues = QList<std::pair<QString, vbase::Variant>>;

inline void AssignFields(vdb::Table& table, const RowValues& values)
{
    for (const auto& [name, value] : values)
        table.FieldByName(name).SetAsVariant(value);
}

// A row written past every rule.
inline void StoreRow(vdb::Database& database, const QString& tableFileName, const RowValues& values)
{
    vdb::Table rows(database, tableFileName);
    rows.Open();
    rows.Append();
    AssignFields(rows, values);
    rows.Post();
}

// A new site with the editing paths of the master tables: form tables that forward their captures
// as the editors do, rows stored past the rules, and a clock moved on between saves (the client
// rules tell a first save by its equal creation and modification stamps).
class CascadeTest : public MainDatabaseTest {
protected:
    using Capture = void (vcore::ChangeCascades::*)(vdb::Table&);
    using Values = RowValues;

    static vbase::Currency Money(const char* text) { return vbase::Currency::Parse(QString::fromLatin1(text)); }

    moxTable* EditorTable(moxTable& central, Capture beforeEdit, Capture beforeInsert)
    {
        moxTable* table = FormTable(central);
        table->BeforeEdit = [this, beforeEdit](vdb::Table& dataSet) { (Module().Cascades().*beforeEdit)(dataSet); };
        table->BeforeInsert = [this, beforeInsert](vdb::Table& dataSet) {
            (Module().Cascades().*beforeInsert)(dataSet);
        };
        return table;
    }

    // A new row through the table (its rules run), saved, and the clock moved on.
    void InsertRow(moxTable& table, const Values& values)
    {
        table.Insert();
        AssignFields(table, values);
        table.Post();
        Later();
    }

    void EditRow(moxTable& table, const Values& values)
    {
        table.Edit();
        AssignFields(table, values);
        table.Post();
        Later();
    }

    void StoreRow(const QString& tableFileName, const Values& values) { vtest::StoreRow(Db(), tableFileName, values); }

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

    // The field of the row with that transaction number; Empty when there is none.
    vbase::Variant Value(const char* tableFileName, int tno, const QString& fieldName)
    {
        return ValueOf(QString::fromLatin1(tableFileName), QStringLiteral("Transaction Number"), tno, fieldName);
    }

    // The candidates the file has, in their order.
    QStringList FieldsOf(const QString& tableFileName, std::initializer_list<const char*> candidates)
    {
        vdb::Table probe(Db(), tableFileName);
        probe.Open();
        QStringList fields;
        for (const char* candidate : candidates) {
            if (probe.FindField(QString::fromLatin1(candidate)))
                fields << QString::fromLatin1(candidate);
        }
        return fields;
    }

    void Later()
    {
        m_now += vbase::EncodeTime(0, 1);
        m_clock.SetNow(m_now);
    }

    vbase::TDateTime m_now = vbase::EncodeDate(2024, 5, 14) + vbase::EncodeTime(9, 30);
};

} // namespace vtest
