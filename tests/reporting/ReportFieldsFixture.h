/*
 * Builds a small database in a temporary folder and a report over it, so that single report
 * components can be tried without a whole site. SetUp joins the tables to pipelines, the pipelines
 * to the report, and the code lists to a link under the report's owner. A test adds rows with
 * AddLine and places a component with Add. It then reads the output for the current record with
 * PrintedNow, or for a full run with PrintedTexts.
 */
#pragma once

#include "core/engine/velCodeLists.h"
#include "platform/base/Currency.h"
#include "platform/base/Variant.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reporting/engine/mgCLModuleLink.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Lets the test framework show strings as readable text in failure messages. It has to stand in
// the global namespace beside QString, because the framework finds it by argument-dependent lookup
// and would not see it inside vtest.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vtest {

// Lines.DB: one field of every type the report fields read, grouped by "Group"; the report's
// main pipeline "Order" walks it. The report's owner holds a module link with its own code lists.
class ReportFieldsTest : public ::testing::Test {
protected:
    using Values = std::vector<std::pair<QString, vbase::Variant>>;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db = std::make_unique<vdb::Database>(m_dir.path(), QStringLiteral("Work"));
        using vdb::FieldType;
        vdb::TableDef lines;
        lines.fileName = QStringLiteral("Lines.DB");
        lines.subsystem = QStringLiteral("tests");
        lines.fields = {{QStringLiteral("Transaction Number"), FieldType::Integer, 0, true},
                        {QStringLiteral("Group"), FieldType::Integer},
                        {QStringLiteral("Code"), FieldType::SmallInt},
                        {QStringLiteral("Code Text"), FieldType::String, 20},
                        {QStringLiteral("Flag"), FieldType::Boolean},
                        {QStringLiteral("Name"), FieldType::String, 40},
                        {QStringLiteral("Address"), FieldType::Memo},
                        {QStringLiteral("Quantity"), FieldType::Currency},
                        {QStringLiteral("Suppress Price/Quantity"), FieldType::Boolean},
                        {QStringLiteral("Function Date"), FieldType::Date},
                        {QStringLiteral("Start Time"), FieldType::Time},
                        {QStringLiteral("Ratio"), FieldType::Float},
                        {QStringLiteral("Amount"), FieldType::Currency},
                        {QStringLiteral("Notes"), FieldType::Memo},
                        {QStringLiteral("Picture"), FieldType::Graphic},
                        {QStringLiteral("Sales"), FieldType::Blob},
                        {QStringLiteral("Costs"), FieldType::Blob},
                        {QStringLiteral("Discounts"), FieldType::Blob},
                        {QStringLiteral("DiscountAmounts"), FieldType::Blob}};
        lines.primaryKey = {QStringLiteral("Transaction Number")};
        // Copied once the fields and the key are complete, so Empty.DB has the same structure and
        // differs only in its file name. It stays without rows, for components whose pipeline has
        // nothing to read.
        vdb::TableDef empty = lines;
        empty.fileName = QStringLiteral("Empty.DB");
        // Must come before the tables are opened, as it creates their files in the new folder.
        m_db->EnsureTables({lines, empty});
        m_lines = std::make_unique<vdb::Table>(*m_db, QStringLiteral("Lines.DB"));
        m_lines->Open();
        m_empty = std::make_unique<vdb::Table>(*m_db, QStringLiteral("Empty.DB"));
        m_empty->Open();
        // Components refer to a pipeline by this name; "Order" is the default in Add.
        m_pipeline = std::make_unique<vrep::DataPipeline>(QStringLiteral("Order"), *m_lines);
        m_emptyPipeline = std::make_unique<vrep::DataPipeline>(QStringLiteral("Empty"), *m_empty);
        m_report.SetDataPipeline(QStringLiteral("Order"));
        m_report.AddPipeline(*m_pipeline);
        m_report.AddPipeline(*m_emptyPipeline);
        m_codeLists = std::make_unique<TCodeLists>(*m_db);
        // Held by a plain pointer because m_owner, passed as its parent, owns it. The report
        // reaches the code lists through the same owner, set below.
        m_link = new mogCLModuleLink(&m_owner);
        m_link->CodeLists = m_codeLists.get();
        m_report.SetOwner(&m_owner);
    }

    // Numbers the rows 1, 2, 3 and so on. The given values are written after the number, so a
    // "Transaction Number" among them would replace it. Fields not named are left unset.
    void AddLine(const Values& values)
    {
        m_lines->Append();
        m_lines->FieldByName(QStringLiteral("Transaction Number")).SetAsInteger(++m_lastNumber);
        for (const auto& [name, value] : values)
            m_lines->FieldByName(name).SetAsVariant(value);
        m_lines->Post();
    }

    // A description's position is its code: the first gets code 0, the second code 1.
    static void SetEntries(moxCodeList& list, const QStringList& descriptions)
    {
        for (int code = 0; code < descriptions.size(); ++code)
            list.SetEntry(code, {code, {}, descriptions[code]});
    }

    // The detail band's component, bound to the report's pipelines.
    template <class T>
    T& Add(std::unique_ptr<T> component, const QString& field = {}, const QString& pipeline = QStringLiteral("Order"))
    {
        // Gives the names field1, field2 and so on in the order added, whatever the component's
        // type. PrintedTexts needs such a name to pick out one component's texts.
        component->SetName(QStringLiteral("field%1").arg(++m_lastComponent));
        component->SetBounds(0, 0, 80000, 5000);
        component->SetDataPipeline(pipeline);
        component->SetDataField(field);
        // The band takes ownership, so the returned reference is good only as long as the report
        // keeps the component.
        return m_report.AddBand(vrep::BandKind::Detail).Add(std::move(component));
    }

    // What the component prints on the current record of Lines.DB ("<none>" when it takes no space).
    QString PrintedNow(vrep::Component& component)
    {
        // Drives the component by hand instead of generating the report, so the test decides which
        // record is current. Binding and the start of the run come before printing, because Print
        // relies on both.
        vrep::PrintContext context(m_report);
        component.Bind(context);
        component.StartRun(context);
        const vrep::Piece piece = component.Print(context, vrep::Slot{200000, false});
        // Keeps a component that takes no space apart from one that prints an empty text, which
        // gives an empty string.
        if (piece.suppressed)
            return QStringLiteral("<none>");
        QStringList texts;
        // Lines, pictures and other drawing are passed over. Two texts "a" and "b" come back as
        // one string with a line break between them.
        for (const vrep::DrawCommand& command : piece.commands)
            if (command.kind == vrep::DrawCommand::Kind::Text)
                texts << command.text;
        return texts.join(QLatin1Char('\n'));
    }

    // Every text the named component prints over the whole report.
    QStringList PrintedTexts(const QString& component)
    {
        QStringList texts;
        // Generates the whole report on each call, so rows and components must be in place before
        // it.
        for (const vrep::Page& page : m_report.Generate().pages)
            for (const vrep::DrawCommand& command : page.commands)
                if (command.component == component && command.kind == vrep::DrawCommand::Kind::Text)
                    texts << command.text;
        return texts;
    }

    // The order of these members matters, as they are destroyed from the bottom up: the report
    // goes before the owner and the pipelines, the pipelines before their tables, and the tables
    // before the database and its folder.
    QTemporaryDir m_dir;
    std::unique_ptr<vdb::Database> m_db;
    std::unique_ptr<vdb::Table> m_lines;
    std::unique_ptr<vdb::Table> m_empty;
    std::unique_ptr<vrep::DataPipeline> m_pipeline;
    std::unique_ptr<vrep::DataPipeline> m_emptyPipeline;
    std::unique_ptr<TCodeLists> m_codeLists;
    QObject m_owner;
    mogCLModuleLink* m_link = nullptr;
    vrep::Report m_report;
    int m_lastNumber = 0;
    int m_lastComponent = 0;
};

} // namespace vtest
