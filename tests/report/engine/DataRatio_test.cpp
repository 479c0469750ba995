#include "tests/report/ReportFixture.h"

#include "platform/report/DataCalc.h"
#include "platform/report/DataRatio.h"
#include "platform/report/LayoutFormat.h"

using namespace vreptest;
using vrep::BandKind;

namespace {

class DataRatioTest : public ReportTest {};

// Per city: the average balance from the summed balances and the count (money stays money, the
// cent rounded half to even), and the count as a percentage of the summed ids; a ratio naming no
// calculation is a layout fault.
TEST_F(DataRatioTest, DividesTheRunningSumsOfItsGroup)
{
    auto report = NewReport();
    report->AddBand(BandKind::Detail).SetHeight(Mm(5));
    vrep::Group& city = report->AddGroup("byCity", "City");
    city.Footer().SetHeight(Mm(5));
    const auto calc = [&](const char* name, const char* field, vrep::CalcType type) {
        auto c = std::make_unique<vrep::DataCalc>();
        c->SetName(name);
        c->SetDataPipeline("Clients");
        c->SetDataField(field);
        c->SetCalculation(type);
        c->SetResetGroup("byCity");
        c->SetVisible(false);
        city.Footer().Add(std::move(c));
    };
    calc("balances", "Balance", vrep::CalcType::Sum);
    calc("clients", "Id", vrep::CalcType::Count);
    calc("ids", "Id", vrep::CalcType::Sum);
    const auto ratio = [&](const char* name, const char* top, const char* bottom, int factor, const char* format) {
        auto r = std::make_unique<vrep::DataRatio>();
        r->SetName(name);
        r->SetNumerator(top);
        r->SetDenominator(bottom);
        r->SetFactor(factor);
        r->SetDisplayFormat(format);
        r->SetBounds(0, 0, Mm(30), Mm(5));
        city.Footer().Add(std::move(r));
    };
    ratio("average", "balances", "clients", 1, "%m");
    ratio("share", "clients", "ids", 100, "%g%");
    vrep::LoadLayout(vrep::SaveLayout(*report), *report); // the properties survive the layout text

    const vrep::Document document = report->Generate();
    EXPECT_EQ(AllTexts(document, "average"), (QStringList{"$3.12", "$8.12", "$13.12"}));
    EXPECT_EQ(AllTexts(document, "share"), (QStringList{"40%", "15.38%", "9.52%"}));

    auto broken = NewReport();
    broken->AddBand(BandKind::Detail).SetHeight(Mm(5));
    auto r = std::make_unique<vrep::DataRatio>();
    r->SetName("lost");
    r->SetNumerator("nothing");
    r->SetDenominator("nothing");
    r->SetBounds(0, 0, Mm(30), Mm(5));
    broken->FindBand(BandKind::Detail)->Add(std::move(r));
    EXPECT_THROW(broken->Generate(), std::exception);
}

} // namespace
