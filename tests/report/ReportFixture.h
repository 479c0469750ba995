/*
 * Gives report tests a real database in a temporary directory, with known rows, and small helpers
 * to build reports and read what they print. SetUp creates the tables, opens and fills them, then
 * wraps each in a pipeline; NewReport joins a fresh report to both, and AddLabel and AddField hang
 * components on its bands. After generating, a test reads the draw commands back through Texts,
 * AllTexts or FindText. Expected values in the tests are worked out from these rows, so changing a
 * row can change them.
 */
#pragma once

#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Lets GoogleTest print a QString readably in failure messages. It is found through the argument's
// namespace, and QString is in the global one, so it would go unnoticed inside vreptest.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vreptest {

using vbase::Variant;
using vdb::FieldType;

// Clients.DB: twelve clients in three cities (by City: Berlin 1-4, Lyon 5-8, Oslo 9-12) and
// Orders.DB: order lines, two per client for clients 1-3.
inline vdb::TableDef ClientsTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Clients.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Id"), FieldType::Integer, 0, true}, {QStringLiteral("Name"), FieldType::String, 40},
                  {QStringLiteral("City"), FieldType::String, 20},     {QStringLiteral("Balance"), FieldType::Currency},
                  {QStringLiteral("Joined"), FieldType::Date},         {QStringLiteral("Notes"), FieldType::Memo}};
    def.primaryKey = {QStringLiteral("Id")};
    // Id as the second key keeps the clients of one city in id order, so walking this index visits
    // 1 to 12.
    def.indexes = {{QStringLiteral("by City"), {QStringLiteral("City"), QStringLiteral("Id")}, false, true, false}};
    return def;
}

inline vdb::TableDef OrdersTable()
{
    vdb::TableDef def;
    def.fileName = QStringLiteral("Orders.DB");
    def.subsystem = QStringLiteral("tests");
    def.fields = {{QStringLiteral("Client"), FieldType::Integer, 0, true},
                  {QStringLiteral("Line"), FieldType::Integer, 0, true},
                  {QStringLiteral("Item"), FieldType::String, 40}};
    def.primaryKey = {QStringLiteral("Client"), QStringLiteral("Line")};
    return def;
}

// Millimetres, as the fixtures are drawn.
inline int Mm(double mm)
{
    // Bounds are whole thousandths of a millimetre, so Mm(0.5) is 500; the cast drops anything
    // finer.
    return static_cast<int>(mm * 1000);
}

class ReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        m_db->EnsureTables({ClientsTable(), OrdersTable()});
        m_clients = std::make_unique<vdb::Table>(*m_db, QStringLiteral("Clients.DB"));
        m_clients->Open();
        const char* cities[] = {"Berlin", "Lyon", "Oslo"};
        // Integer division puts four ids in each city: ids 1-4 give 0, 5-8 give 1, 9-12 give 2.
        // Balances are raw ten-thousandths, so client 1 has 12500, that is 1.25, and client 12 has
        // 15.00. Notes is not set.
        for (int id = 1; id <= 12; ++id)
            AddRow(*m_clients, {{"Id", id},
                                {"Name", QStringLiteral("Client %1").arg(id, 2, 10, QLatin1Char('0'))},
                                {"City", cities[(id - 1) / 4]},
                                {"Balance", vbase::Currency::FromRaw(id * 12500)},
                                {"Joined", Variant::FromDateTime(vbase::EncodeDate(2024, 1, id))}});
        // Chosen after filling, so that reports meet the rows city by city; a group on City needs
        // equal values side by side.
        m_clients->SetIndexName(QStringLiteral("by City"));
        m_clients->First();
        m_orders = std::make_unique<vdb::Table>(*m_db, QStringLiteral("Orders.DB"));
        m_orders->Open();
        for (int client = 1; client <= 3; ++client)
            for (int line = 1; line <= 2; ++line)
                AddRow(
                    *m_orders,
                    {{"Client", client}, {"Line", line}, {"Item", QStringLiteral("Item %1.%2").arg(client).arg(line)}});
        m_clientsPipe = std::make_unique<vrep::DataPipeline>(QStringLiteral("Clients"), *m_clients);
        m_ordersPipe = std::make_unique<vrep::DataPipeline>(QStringLiteral("Orders"), *m_orders);
    }

    static void AddRow(vdb::Table& table, const std::vector<std::pair<QString, Variant>>& values)
    {
        // Fields that are not listed get no value from this helper; Post stores the row.
        table.Append();
        for (const auto& [name, value] : values)
            table.FieldByName(name).SetAsVariant(value);
        table.Post();
    }

    // A report over Clients with both pipelines known.
    std::unique_ptr<vrep::Report> NewReport()
    {
        auto report = std::make_unique<vrep::Report>();
        report->SetDataPipeline(QStringLiteral("Clients"));
        report->AddPipeline(*m_clientsPipe);
        report->AddPipeline(*m_ordersPipe);
        return report;
    }

    // The band takes ownership, and the returned reference lets a test go on setting properties.
    // Top comes before left in the arguments.
    static vrep::Label& AddLabel(vrep::Band& band, const QString& name, const QString& caption, int top = 0,
                                 int left = 0, int width = Mm(60), int height = Mm(5))
    {
        auto label = std::make_unique<vrep::Label>();
        label->SetName(name);
        label->SetCaption(caption);
        label->SetBounds(left, top, width, height);
        return band.Add(std::move(label));
    }

    static vrep::DataText& AddField(vrep::Band& band, const QString& name, const QString& field, int top = 0,
                                    int left = 0, const QString& pipeline = QStringLiteral("Clients"))
    {
        auto text = std::make_unique<vrep::DataText>();
        text->SetName(name);
        text->SetDataPipeline(pipeline);
        text->SetDataField(field);
        text->SetBounds(left, top, Mm(60), Mm(5));
        return band.Add(std::move(text));
    }

    // Members are destroyed in reverse order: pipelines before their tables, tables before the
    // database, and the directory with its files last.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<vdb::Table> m_clients;
    std::unique_ptr<vdb::Table> m_orders;
    std::unique_ptr<vrep::DataPipeline> m_clientsPipe;
    std::unique_ptr<vrep::DataPipeline> m_ordersPipe;
};

// The texts of a page (or of the named component only), in drawing order.
inline QStringList Texts(const vrep::Page& page, const QString& component = {})
{
    QStringList texts;
    for (const vrep::DrawCommand& command : page.commands)
        if (command.kind == vrep::DrawCommand::Kind::Text && (component.isEmpty() || command.component == component))
            texts << command.text;
    return texts;
}

inline QStringList AllTexts(const vrep::Document& document, const QString& component = {})
{
    QStringList texts;
    for (const vrep::Page& page : document.pages)
        texts << Texts(page, component);
    return texts;
}

// Returns the first match, or null when the page has none. The pointer leads into the page's own
// commands, so the page must outlive it.
inline const vrep::DrawCommand* FindText(const vrep::Page& page, const QString& component)
{
    for (const vrep::DrawCommand& command : page.commands)
        if (command.kind == vrep::DrawCommand::Kind::Text && command.component == component)
            return &command;
    return nullptr;
}

} // namespace vreptest
