/*
 * Builds the Clients list that the device tests send to their outputs, on top of the tables and
 * pipelines the report fixture fills. The header band carries a label, a rule, an ellipse and a
 * picture; the detail band repeats two data fields and rich text for each client. The header and
 * twelve 6 mm rows need 84 mm against 80 mm of paper, so the list breaks onto a second page, which
 * the tests' page counts rely on.
 */
#pragma once

#include "platform/report/GraphicComponents.h"
#include "platform/report/RichTextComponent.h"
#include "tests/report/ReportFixture.h"

#include <QBuffer>
#include <QImage>

namespace vreptest {

using vrep::BandKind;

// The devices' tests, with and without windows, print the same list.
class DevicesTest : public ReportTest {
protected:
    // A two-page list with a line, a shape, a picture and rich text on it.
    std::unique_ptr<vrep::Report> ListReport()
    {
        auto report = NewReport();
        report->PrinterSetup().paperHeight = Mm(80);
        report->PrinterSetup().documentName = "Clients";
        vrep::Band& header = report->AddBand(BandKind::Header);
        header.SetHeight(Mm(12));
        // The comma and the quotation marks matter: the delimited text test expects this caption
        // quoted, with its inner marks doubled.
        AddLabel(header, "title", "Clients, \"all\" of them").SetFont({"DejaVu Sans", 1400, true, false, false});
        auto line = std::make_unique<vrep::LineComponent>();
        line->SetName("rule");
        line->SetEdge(vrep::LineComponent::Position::Bottom);
        line->SetBounds(0, Mm(7), Mm(200), Mm(4));
        header.Add(std::move(line));
        auto shape = std::make_unique<vrep::ShapeComponent>();
        shape->SetName("box");
        shape->SetForm(vrep::ShapeComponent::Shape::Ellipse);
        shape->SetTransparent(false);
        shape->SetFillColor(0xffd0e0ff);
        shape->SetBounds(Mm(150), 0, Mm(20), Mm(8));
        header.Add(std::move(shape));
        QImage dot(8, 8, QImage::Format_RGB32);
        dot.fill(Qt::red);
        QBuffer png;
        // The picture component is given encoded bytes, so the red square is first written as PNG
        // into memory.
        png.open(QIODevice::WriteOnly);
        dot.save(&png, "PNG");
        auto picture = std::make_unique<vrep::ImageComponent>();
        picture->SetName("logo");
        picture->SetPicture(png.data());
        picture->SetBounds(Mm(180), 0, Mm(8), Mm(8));
        header.Add(std::move(picture));
        vrep::Band& detail = report->AddBand(BandKind::Detail);
        detail.SetHeight(Mm(6));
        AddField(detail, "name", "Name");
        AddField(detail, "balance", "Balance", 0, Mm(70)).SetDisplayFormat("%m");
        auto rich = std::make_unique<vrep::RichTextComponent>();
        rich->SetName("rich");
        rich->SetHtml("<b>Bold</b> and <i>italic</i>");
        rich->SetBounds(Mm(120), 0, Mm(60), Mm(6));
        detail.Add(std::move(rich));
        return report;
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
};

} // namespace vreptest
