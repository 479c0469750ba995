/*
 * Supplies the tax calculator tests with a small database of tax definitions. A plain row
 * structure describes a definition, and the helpers turn it into a table layout and a posted
 * record. The fixture creates the database and the table, writes the rows through one cursor and
 * then opens a second one, a moxTable, for the calculator to read. Later rows go through the same
 * writer, so the two cursors share the file for as long as the fixture lives.
 */
#pragma once

#include "components/data/mxTable.h"
#include "components/data/mxTaxCalculator.h"
#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "tests/support/TestStorage.h"
#include "tests/support/Money.h"

#include <QTemporaryDir>
#include <array>
#include <memory>
#include <vector>

using vtest::Money;

// One "TaxDefinitions.DB" record; the defaults are the rates most cases use.
struct TaxDefinitionRow {
    int number = 11;
    // Lies before the function date of 1 March 2024 that the calculator state tests set, so the
    // default definition is already in force for them.
    vbase::TDateTime effectiveDate = vbase::EncodeDate(2024, 1, 1);
    bool tax1Enabled = true;
    // Percentages indexed by tax class 0 to 4, kept as text so that Money makes exact currency
    // values of them. With the defaults, class 1 is taxed at 7 % and class 2 at 5 %.
    std::array<const char*, 5> tax1Rates{"0", "7", "5", "0", "0"};
    bool tax2Enabled = true;
    std::array<const char*, 5> tax2Rates{"0", "6", "3", "0", "0"};
    // Stored in "Tax 2 Calc Method". When false, tax 2 is worked out on the same base as tax 1,
    // without tax 1 added.
    bool tax2OnTax1 = false;
    const char* siteGratuityRate = "15";
    // A class, that is an index into the rates above, not a percentage, although the field it
    // fills is named "Gratuity Tax 1 Rate". Class 1 taxes the service charge at 7 %.
    int gratuityTax1Class = 1;
    int gratuityTax2Class = 1;
};

// The fields and indexes of "TaxDefinitions.DB" that the totals engine reads.
inline vdb::TableDef TaxDefinitionsTable()
{
    using vdb::FieldType;
    vdb::TableDef def{.fileName = QStringLiteral("TaxDefinitions.DB"),
                      .subsystem = QStringLiteral("catalog"),
                      .purpose = QStringLiteral("tax definitions as the totals engine reads them"),
                      .fields = {{QStringLiteral("Transaction Number"), FieldType::Integer},
                                 {QStringLiteral("Effective Date"), FieldType::Date},
                                 {QStringLiteral("Tax 1 Enabled"), FieldType::Boolean},
                                 {QStringLiteral("Tax 2 Enabled"), FieldType::Boolean},
                                 {QStringLiteral("Tax 2 Calc Method"), FieldType::Boolean},
                                 {QStringLiteral("Site Gratuity Rate"), FieldType::Currency},
                                 {QStringLiteral("Gratuity Tax 1 Rate"), FieldType::Integer},
                                 {QStringLiteral("Gratuity Tax 2 Rate"), FieldType::Integer}},
                      .primaryKey = {QStringLiteral("Effective Date")},
                      .indexes = {{.name = QStringLiteral("by Reverse Effective Date"),
                                   .fields = {QStringLiteral("Effective Date")},
                                   .descending = true},
                                  {.name = QStringLiteral("by Transaction Number"),
                                   .fields = {QStringLiteral("Transaction Number")}}}};
    // Adds the ten rate fields, "Tax 1 Rate 0" to "Tax 2 Rate 4". The names must match those
    // AddTaxDefinition builds, which looks the fields up by name and so does not depend on their
    // position.
    for (int tax = 1; tax <= 2; ++tax)
        for (int k = 0; k < 5; ++k)
            def.fields.push_back({QStringLiteral("Tax %1 Rate %2").arg(tax).arg(k), FieldType::Currency});
    return def;
}

// Appends one definition through that cursor.
inline void AddTaxDefinition(vdb::Table& t, const TaxDefinitionRow& row)
{
    // The return type is spelled out because a lambda would otherwise deduce a value and the
    // setters would not act on the field of the cursor.
    const auto field = [&t](const QString& name) -> vdb::Field& { return t.FieldByName(name); };
    // The effective date is the primary key, so each definition in a database needs a date of its
    // own.
    t.Append();
    field(QStringLiteral("Transaction Number")).SetAsInteger(row.number);
    field(QStringLiteral("Effective Date")).SetAsDateTime(row.effectiveDate);
    field(QStringLiteral("Tax 1 Enabled")).SetAsBoolean(row.tax1Enabled);
    field(QStringLiteral("Tax 2 Enabled")).SetAsBoolean(row.tax2Enabled);
    for (int k = 0; k < 5; ++k) {
        field(QStringLiteral("Tax 1 Rate %1").arg(k)).SetAsCurrency(Money(row.tax1Rates[std::size_t(k)]));
        field(QStringLiteral("Tax 2 Rate %1").arg(k)).SetAsCurrency(Money(row.tax2Rates[std::size_t(k)]));
    }
    field(QStringLiteral("Tax 2 Calc Method")).SetAsBoolean(row.tax2OnTax1);
    field(QStringLiteral("Site Gratuity Rate")).SetAsCurrency(Money(row.siteGratuityRate));
    field(QStringLiteral("Gratuity Tax 1 Rate")).SetAsInteger(row.gratuityTax1Class);
    field(QStringLiteral("Gratuity Tax 2 Rate")).SetAsInteger(row.gratuityTax2Class);
    t.Post();
}

// A database in a temporary directory (or on the test server) with its tax definitions, written
// through a plain cursor and read by the engine through a moxTable. Without a test server there is
// no database and Available() is false.
class TaxDefinitionsFixture {
public:
    explicit TaxDefinitionsFixture(const std::vector<TaxDefinitionRow>& rows,
                                   vtest::Storage storage = vtest::Storage::Sqlite)
    {
        const std::optional<vdb::DatabaseLocation> location = vtest::NewTestDatabase(storage, m_dir.path());
        // Leaves the cursors and the database null. Table, Database and Add dereference these
        // pointers, so a test must check Available first when it asks for a storage that may be
        // absent.
        if (!location)
            return;
        m_location = *location;
        m_database = std::make_unique<vdb::Database>(m_location);
        // The table has to exist before either cursor opens it.
        m_database->EnsureTables({TaxDefinitionsTable()});
        m_writer = std::make_unique<vdb::Table>(*m_database, QStringLiteral("TaxDefinitions.DB"));
        m_writer->Open();
        for (const TaxDefinitionRow& row : rows)
            Add(row);
        // Opened after the initial rows are posted, so the calculator's cursor starts on a filled
        // table.
        m_table = std::make_unique<moxTable>(*m_database, QStringLiteral("TaxDefinitions.DB"));
        m_table->Open();
    }

    bool Available() const { return m_database != nullptr; }
    moxTable& Table() { return *m_table; }
    vdb::Database& Database() { return *m_database; }
    const vdb::DatabaseLocation& Location() const { return m_location; }

    void Add(const TaxDefinitionRow& row) { AddTaxDefinition(*m_writer, row); }

private:
    // Members are destroyed in reverse order: both cursors go before the database they were built
    // on, and the directory that holds the files goes last. Keep this order when adding members.
    QTemporaryDir m_dir;
    vdb::DatabaseLocation m_location;
    std::unique_ptr<vdb::Database> m_database;
    std::unique_ptr<vdb::Table> m_writer;
    std::unique_ptr<moxTable> m_table;
};
