/*
 * Runs small reports over a test database and compares the text that the price fields print. SetUp
 * fills two price lists and three detail rows and ties the open table to the report through a
 * pipeline. A test then adds a band, puts a field in it with Place and reads the result back with
 * Printed. Report, pipeline and table refer to one another, so TearDown takes them apart in that
 * order before the base fixture ends.
 */
#include "platform/report/Band.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reporting/engine/mogPriceField.h"
#include "tests/orders/velOrdersFixture.h"

#include <gtest/gtest.h>

namespace {

using vtest::Money;

// Lines of two templates priced on list 1, which the site works out as 120 % of the unit cost.
class PriceFields : public vtest::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        AddPriceList(0, 0);
        AddPriceList(1, 1, 0, 0, "120");
        // Each row stores 99.00 for list 1, while 120 % of the costs gives 12.00, 6.00 and 3.00.
        // The printed text therefore shows whether the stored or the computed price was used.
        for (const auto& [owner, cost] : {std::pair{1, "10.00"}, std::pair{1, "5.00"}, std::pair{2, "2.50"}})
            InsertRow("TemplateDetails.DB", {{"Owner Transaction Number", owner},
                                             {"Sequence Number", ++m_sequence},
                                             {"Prices", Prices({{0, "9.99"}, {1, "99.00"}}).ToBytes()},
                                             {"Unit Cost", Money(cost)}});
        lines = Open("TemplateDetails.DB");
        pipeline = std::make_unique<vrep::DataPipeline>(QStringLiteral("Lines"), *lines);
        report.SetDataPipeline(QStringLiteral("Lines"));
        report.AddPipeline(*pipeline);
    }

    void TearDown() override
    {
        report.ClearPipelines();
        pipeline.reset();
        lines.reset(); // before the database goes
        OrdersTest::TearDown();
    }

    // The band takes ownership of the field and the returned reference points into it. The counter
    // gives each field its own name, which Printed needs to tell components apart.
    template <class T>
    T& Place(vrep::Band& band, std::unique_ptr<T> field, const QString& pipelineName = QStringLiteral("Lines"))
    {
        field->SetName(QStringLiteral("price%1").arg(++m_components));
        field->SetBounds(0, 0, 40000, 5000);
        field->SetDataPipeline(pipelineName);
        field->SetDisplayFormat(QStringLiteral("%m"));
        field->SetPriceList(1);
        return band.Add(std::move(field));
    }

    // Generates the whole report on each call and returns the component's texts in page order,
    // then in drawing order.
    QStringList Printed(const QString& component)
    {
        QStringList texts;
        for (const vrep::Page& page : report.Generate().pages)
            for (const vrep::DrawCommand& command : page.commands)
                if (command.component == component && command.kind == vrep::DrawCommand::Kind::Text)
                    texts << command.text;
        return texts;
    }

    std::unique_ptr<vdb::Table> lines;
    std::unique_ptr<vrep::DataPipeline> pipeline;
    vrep::Report report;
    int m_sequence = 0;
    int m_components = 0;
};

TEST_P(PriceFields, ComputedListPrintsTheComputedPrice)
{
    vrep::Band& detail = report.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(5000);
    const QString name = Place(detail, std::make_unique<mogPriceField>()).Name();
    EXPECT_EQ(Printed(name), (QStringList{"$12.00", "$6.00", "$3.00"}));
}

TEST_P(PriceFields, RecordWithoutPricesOrUnitCostPrintsNothing)
{
    auto orders = Open("OrderHeaders.DB");
    InsertRow("OrderHeaders.DB", {{"Order Number", 1}});
    vrep::DataPipeline headers(QStringLiteral("Orders"), *orders);
    report.AddPipeline(headers);
    // The report now steps through the orders instead of the template lines, and the field reads
    // from the same pipeline.
    report.SetDataPipeline(QStringLiteral("Orders"));
    vrep::Band& detail = report.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(5000);
    const QString name = Place(detail, std::make_unique<mogPriceField>(), QStringLiteral("Orders")).Name();
    EXPECT_TRUE(Printed(name).isEmpty());
}

TEST_P(PriceFields, RunningSumRestartsForEachTemplate)
{
    vrep::Group& owner = report.AddGroup(QStringLiteral("Template"), QStringLiteral("Owner Transaction Number"));
    report.AddBand(vrep::BandKind::Detail).SetHeight(5000);
    owner.Footer().SetHeight(5000);
    auto& total = Place(owner.Footer(), std::make_unique<mogPriceFieldCalc>());
    total.SetResetGroup(QStringLiteral("Template"));
    // The first owner sums 12.00 + 6.00 = 18.00. Without the reset group the second footer would
    // carry on to 21.00 instead of printing 3.00.
    EXPECT_EQ(Printed(total.Name()), (QStringList{"$18.00", "$3.00"}));
}

INSTANTIATE_TEST_SUITE_P(Storages, PriceFields, vtest::Storages(), vtest::CaseName());

} // namespace
