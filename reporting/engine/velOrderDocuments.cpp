/*
 * Builds the printed layouts of order documents, invoices and credits in code, and picks and
 * orders the rows they print. Each Build function clears the report and gives it one zero-height
 * detail band with a sub-report; that body holds the letterhead and parties in its title, the
 * lines grouped by category and the totals in its summary, while the page footer stays on the
 * outer report. Components go through a Placer, and one serial number runs through a whole layout
 * to keep names apart. FollowDocumentRows ties the line and room tables to their pipelines, so the
 * bookmarks are chosen again whenever a table's link changes. The pipeline names and category
 * fields used for layouts must match those used for choosing rows.
 */
#include "reporting/engine/velOrderDocuments.h"

#include "components/data/mxOrderBlobs.h"
#include "components/data/mxSubTable.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/DataCalc.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"
#include "reporting/engine/mogCodedFields.h"
#include "reporting/engine/mogSalesCostsField.h"
#include "reporting/engine/mogSpecialText.h"
#include "reporting/engine/mogStringField.h"
#include "reporting/engine/mogTextField.h"
#include "reporting/engine/velRepDataViews.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Layout units are thousandths of a millimetre: 12.7 becomes 12700. The cast cuts off any fraction
// instead of rounding.
constexpr int Mm(double mm)
{
    return static_cast<int>(mm * 1000);
}

constexpr int PageMargin = Mm(12.7);
// 215900 less twice 12700 leaves 190500, which is 190.5 mm. The columns below are laid out by hand
// to end there, for example 162 + 28.5 and 105 + 85.5, so a change of margin means moving them
// too.
constexpr int ContentWidth = 215900 - 2 * PageMargin;
// Colours are written as alpha, red, green and blue; the leading ff makes them opaque.
constexpr quint32 Accent = 0xff1f3a5f;
constexpr quint32 Muted = 0xff5b6770;
constexpr quint32 Shade = 0xffe9eef4;

// These names live as long as the program, which lets the column and row tables below refer to
// them instead of copying.
const QString RoomsPipeline = QStringLiteral("Rooms");
const QString RoomPipeline = QStringLiteral("Room");
const QString ClientPipeline = QStringLiteral("Client");

// Meant for designated initializers: what a caller leaves out keeps the default here, such as 900
// for 9 points. The members a caller does name must come in the order declared.
struct TextLook {
    int size = 900; // hundredths of a point
    bool bold = false;
    bool italic = false;
    quint32 color = 0xff000000;
    vrep::Alignment alignment = vrep::Alignment::Left;
};

const TextLook Body{};
const TextLook Caption{.size = 800, .color = Muted};
const TextLook Heading{.size = 800, .bold = true, .color = Accent};

// Places components on one band; the names run on so every component of a layout has its own.
class Placer {
public:
    // Holds references to the band and the counter, so both must outlive the placer. All placers
    // of a layout must be given the same counter, or two components could end up with one name.
    Placer(vrep::Band& band, int& serial) : m_band(band), m_serial(serial) {}

    // Takes millimetres and sets name, bounds, font, colour and alignment, so any of these set on
    // the component beforehand are overwritten. The name is the kind plus the next serial number,
    // such as "mogStringField7", and shifts between components refer to it. Ownership moves to the
    // band, and the returned reference lets the caller make further settings.
    template <class T>
    T& Put(std::unique_ptr<T> component, double x, double y, double w, double h, const TextLook& style)
    {
        component->SetName(component->Kind() + QString::number(++m_serial));
        component->SetBounds(Mm(x), Mm(y), Mm(w), Mm(h));
        vrep::FontSpec font;
        font.size = style.size;
        font.bold = style.bold;
        font.italic = style.italic;
        component->SetFont(font);
        component->SetColor(style.color);
        component->SetAlignment(style.alignment);
        return m_band.Add(std::move(component));
    }

    vrep::Label& Label(const QString& caption, double x, double y, double w, double h, const TextLook& style)
    {
        auto label = std::make_unique<vrep::Label>();
        label->SetCaption(caption);
        return Put(std::move(label), x, y, w, h, style);
    }

    // T defaults to a plain DataText, and the result comes back as T, so callers can go on with
    // settings of their own kind, such as SetIsName or SetWordWrap.
    template <class T = vrep::DataText>
    T& Field(const QString& pipeline, const QString& field, double x, double y, double w, double h,
             const TextLook& style, const QString& format = {})
    {
        auto text = std::make_unique<T>();
        text->SetDataPipeline(pipeline);
        text->SetDataField(field);
        text->SetDisplayFormat(format);
        return Put(std::move(text), x, y, w, h, style);
    }

    mogSpecialText& Special(mogSpecialTextStyles type, double x, double y, double w, double h, const TextLook& style)
    {
        auto text = std::make_unique<mogSpecialText>();
        text->SetTextType(type);
        // Keeps the box given here, so that right alignment and neighbouring columns count on a
        // fixed width.
        text->SetAutoSize(false);
        return Put(std::move(text), x, y, w, h, style);
    }

    // A memo that grows with its text and pushes what is laid out below it down.
    mogTextField& Memo(const QString& pipeline, const QString& field, double x, double y, double w,
                       const TextLook& style)
    {
        auto& memo = Field<mogTextField>(pipeline, field, x, y, w, 4.5, style);
        // The constructor of mogTextField makes the field opaque; here it is set back so the memo
        // paints no background of its own.
        memo.SetTransparent(true);
        return memo;
    }

    // The width of the pen is in layout units, unlike the position and length in millimetres,
    // which is why callers wrap it in Mm.
    vrep::LineComponent& Rule(double x, double y, double w, int penWidth = Mm(0.3), quint32 color = Accent)
    {
        auto line = std::make_unique<vrep::LineComponent>();
        line->SetPenWidth(penWidth);
        return Put(std::move(line), x, y, w, 0.5, TextLook{.color = color});
    }

    void Box(double x, double y, double w, double h, quint32 fill)
    {
        auto box = std::make_unique<vrep::ShapeComponent>();
        // No outline, only the fill, so the box covers just the area asked for.
        box->SetPenWidth(0);
        box->SetTransparent(false);
        box->SetFillColor(fill);
        Put(std::move(box), x, y, w, h, TextLook{.color = fill});
    }

private:
    vrep::Band& m_band;
    int& m_serial;
};

bool IsQuote(OrderDocument document)
{
    return document == OrderDocument::Quote;
}

// AddLines groups by this field and DocumentLines sorts by it. The two must agree: a group breaks
// where the value changes, so lines sorted by another field would repeat a category's heading and
// split its subtotal.
QString CategoryField(OrderDocument document)
{
    return document == OrderDocument::WorkOrder ? QStringLiteral("Work Order Category")
                                                : QStringLiteral("Contract Category");
}

// The print-on flag that chooses a document's lines.
QString PrintOnFlag(OrderDocument document)
{
    // A quote uses the contract's flag; the work order alone has a flag of its own.
    return document == OrderDocument::WorkOrder ? QStringLiteral("Print On Flag 1") : QStringLiteral("Print On Flag 0");
}

// Works on its own copy, so shared looks such as Body and Caption stay unchanged.
TextLook With(TextLook style, vrep::Alignment alignment)
{
    style.alignment = alignment;
    return style;
}

// The site across the top, the document's caption and number on the right, and its date below
// them: the date field of the pipeline, or the day it is printed.
struct Letterhead {
    QString caption;
    QString pipeline;
    QString numberField;
    QString numberFormat;
    // Both may be left out by the caller; AddLetterhead decides by dateField alone.
    QString dateField{};
    QString dateFormat{};
};

void AddLetterhead(Placer& title, const Letterhead& head)
{
    // The left part holds the site and the right part, from 105 to 190.5 mm, the document. The
    // address wraps within 15 mm, which keeps it clear of the phone line at 16.
    title
        .Special(mogSpecialTextStyles::stSiteAddress, 0, 0, 105, 15,
                 TextLook{.size = 1000, .bold = true, .color = Accent})
        .SetWordWrap(true);
    title.Special(mogSpecialTextStyles::stSitePhoneNumbersOneLine, 0, 16, 120, 4, Caption);
    title.Label(head.caption, 105, 0, 85.5, 8,
                TextLook{.size = 1700, .bold = true, .color = Accent, .alignment = vrep::Alignment::Right});
    title.Field(head.pipeline, head.numberField, 105, 9, 85.5, 5,
                TextLook{.size = 1050, .bold = true, .alignment = vrep::Alignment::Right}, head.numberFormat);
    if (head.dateField.isEmpty()) {
        auto printed = std::make_unique<vrep::SystemVariable>();
        printed->SetVariable(vrep::SystemVariable::Variable::Date);
        // The quoted word is literal text within the date format, so the day prints with "Printed"
        // before it.
        printed->SetDisplayFormat(QStringLiteral("\"Printed\" mmmm d, yyyy"));
        title.Put(std::move(printed), 105, 14.5, 85.5, 4.5, With(Caption, vrep::Alignment::Right));
    } else {
        title.Field(head.pipeline, head.dateField, 105, 14.5, 85.5, 4.5, With(Body, vrep::Alignment::Right),
                    head.dateFormat);
    }
    // ContentWidth is in layout units while Rule takes millimetres, hence the division: 190500
    // becomes 190.5. The line lies at 22 mm, and the blocks of all the documents start below it at
    // 26.
    title.Rule(0, 22, ContentWidth / 1000.0, Mm(0.6));
}

// Fills in the general letterhead for an order document. No date field is given, so these
// documents show the day they are printed. A quote has its own pipeline and number field, while a
// contract and a work order both show the order number.
void AddLetterhead(Placer& title, OrderDocument document)
{
    const char* caption = document == OrderDocument::Contract ? "CATERING CONTRACT"
                          : document == OrderDocument::Quote  ? "QUOTATION"
                                                              : "KITCHEN WORK ORDER";
    AddLetterhead(title, {QString::fromLatin1(caption), HeaderPipelineName(document),
                          IsQuote(document) ? QStringLiteral("Quote Number") : QStringLiteral("Order Number"),
                          IsQuote(document) ? QStringLiteral("Quote No. %d") : QStringLiteral("Order No. %d")});
}

// Sets the client in the left column, 0 to 90 mm, and the event in the right one, from 100 to
// 190.5. Price and purchase order are left off a work order, which has the service times instead.
// The positions are fixed, so the block's depth decides the roomsTop that BuildOrderDocumentLayout
// uses.
void AddClientAndEvent(Placer& title, OrderDocument document)
{
    const QString header = HeaderPipelineName(document);
    title.Label(QStringLiteral("CLIENT"), 0, 26, 90, 4.5, Heading);
    title.Field<mogStringField>(header, QStringLiteral("Customer Company Name"), 0, 31, 90, 5,
                                TextLook{.size = 1050, .bold = true});
    title.Field<mogStringField>(header, QStringLiteral("Customer Contact"), 0, 36.5, 90, 4.5, Body).SetIsName(true);
    auto& address = title.Field<mogStringField>(ClientPipeline, QStringLiteral("Address"), 0, 41.5, 90, 14, Body);
    // The address has a fixed 14 mm from 41.5, ending at 55.5, just above the row that follows at
    // 56 or 57.
    address.SetWordWrap(true);
    if (document != OrderDocument::WorkOrder) {
        title.Label(QStringLiteral("Purchase order"), 0, 56, 27, 4.5, Caption);
        title.Field<mogStringField>(header, QStringLiteral("Purchase Order Number"), 27, 56, 63, 4.5, Body);
    }

    title.Label(QStringLiteral("EVENT"), 100, 26, 90, 4.5, Heading);
    struct Row {
        const char* label;
        const char* field;
        const char* format;
    };
    title
        .Field<mogStringField>(header, QStringLiteral("Function Name"), 100, 31, 90.5, 9.5,
                               TextLook{.size = 1050, .bold = true})
        .SetWordWrap(true);
    const std::vector<Row> rows{{"Date", "Function Date", "dddd, mmmm d, yyyy"},
                                {"Starts", "Start Time", "h:nn am/pm"},
                                {"Ends", "End Time", "h:nn am/pm"},
                                {"Guests expected", "Expected Guest Total", "%d"},
                                {"Guaranteed", "Guaranteed Guest Count", "%d"}};
    // The five rows start at 41.5, 46.5 and so on to 61.5, and the last ends at 66. The price row
    // of a contract or quote comes next at 66.5 and ends at 71, where the rooms begin.
    double top = 41.5;
    const auto put = [&](const Row& row) {
        title.Label(QString::fromLatin1(row.label), 100, top, 27, 4.5, Caption);
        title
            .Field<mogStringField>(header, QString::fromLatin1(row.field), 127, top, 63.5, 4.5, Body,
                                   QString::fromLatin1(row.format))
            .SetBlankWhenZero(true);
        // top is captured by reference, so every call places its row 5 mm below the previous one,
        // including the extra call after the loop.
        top += 5;
    };
    for (const Row& row : rows)
        put(row);
    if (document != OrderDocument::WorkOrder)
        put({"Per person", "Amount Calculated PPP", "%m"});
    if (document == OrderDocument::WorkOrder) {
        const QStringList services{QStringLiteral("Bar Service Time"), QStringLiteral("Appetizer Service Time"),
                                   QStringLiteral("Meal Service Time"), QStringLiteral("Speeches Service Time")};
        const QStringList names{QStringLiteral("Bar opens"), QStringLiteral("Appetizers"), QStringLiteral("Meal"),
                                QStringLiteral("Speeches")};
        // Two to a row, filled from left to right. The last, index 3, has x = 46 and y = 57 + 5 =
        // 62, with its time at 67. The two lists are matched by index and must stay equally long.
        for (int row = 0; row < services.size(); ++row) {
            const double x = 46 * (row % 2);
            title.Label(names[row], x, 57 + 5 * (row / 2), 21, 4.5, Caption);
            title.Field<mogStringField>(header, services[row], x + 21, 57 + 5 * (row / 2), 24, 4.5, Body,
                                        QStringLiteral("h:nn am/pm"));
        }
    }
}

// The room bookings of the event, one row each, below the client and event block.
void AddRooms(Placer& title, int& serial, double y)
{
    title.Label(QStringLiteral("ROOMS AND TIMES"), 0, y, 90, 4.5, Heading);
    auto sub = std::make_unique<vrep::SubReport>();
    // The child report belongs to the sub-report, and moving the unique_ptr into the band moves
    // only the ownership, so this reference stays good after Put.
    vrep::Report& rooms = sub->Child();
    rooms.SetDataPipeline(RoomsPipeline);
    title.Put(std::move(sub), 0, y + 5, ContentWidth / 1000.0, 1, Body);
    // The column captions sit in the child's title band, so they come once above the rows and not
    // with each booking.
    vrep::Band& head = rooms.AddBand(vrep::BandKind::Title);
    head.SetHeight(Mm(5.5));
    Placer header(head, serial);
    header.Box(0, 0, ContentWidth / 1000.0, 5.5, Shade);
    struct Column {
        const char* caption;
        // A reference, so each entry must name one of the constants above and not a temporary
        // string.
        const QString& pipeline;
        const char* field;
        double x;
        double w;
        const char* format;
    };
    const std::vector<Column> columns{{"Room", RoomPipeline, "Name", 2, 44, ""},
                                      {"Date", RoomsPipeline, "Function Date", 46, 40, "ddd, mmm d, yyyy"},
                                      {"Client in", RoomsPipeline, "Time Client In", 86, 20, "h:nn am/pm"},
                                      {"Starts", RoomsPipeline, "Time Start", 106, 20, "h:nn am/pm"},
                                      {"Ends", RoomsPipeline, "Time End", 126, 20, "h:nn am/pm"},
                                      {"Client out", RoomsPipeline, "Time Client Out", 146, 22, "h:nn am/pm"},
                                      {"Guests", RoomsPipeline, "Expected Guests", 168, 20, "%d"}};
    vrep::Band& detail = rooms.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(Mm(5));
    Placer row(detail, serial);
    // Caption and value are placed in one pass from the same x and width, which keeps them lined
    // up when a column is changed.
    for (const Column& column : columns) {
        // Only the last column, the guest count at 168, is right-aligned. It ends at 188, 2 mm in
        // from the edge of the shaded box, as the room column starts 2 mm in on the left.
        const auto alignment = column.x >= 168 ? vrep::Alignment::Right : vrep::Alignment::Left;
        header.Label(QString::fromLatin1(column.caption), column.x, 1, column.w, 4, With(Heading, alignment));
        row.Field(column.pipeline, QString::fromLatin1(column.field), column.x, 0.8, column.w, 4.5,
                  With(Body, alignment), QString::fromLatin1(column.format));
    }
    // An empty band that leaves 3 mm after the last booking.
    vrep::Band& end = rooms.AddBand(vrep::BandKind::Summary);
    end.SetHeight(Mm(3));
}

// The lines of the pipeline by the category field, each category with its heading and, when the
// lines are priced, its subtotal.
void AddLines(vrep::Report& report, const QString& lines, const QString& categoryField, bool priced, int& serial)
{
    // The group starts anew whenever the category changes from one row to the next, so it relies
    // on the order PrintedLines gives the rows. Priced lines put the text first, 0 to 110 mm, with
    // quantity, unit price and amount after it. Unpriced lines put the quantity first, 0 to 16,
    // and give the text the rest, 20 to 190.5.
    vrep::Group& group = report.AddGroup(QStringLiteral("Category"), categoryField);
    group.Header().SetHeight(Mm(10));
    // A category's subtotal, and the document's totals after it, never start a page without a line.
    group.Footer().SetKeepWithPrevious(true);
    Placer head(group.Header(), serial);
    // Prints the category through a coded field, as the column itself holds a number, the one
    // PrintedLines sorts by.
    head.Field<mogCodedField>(lines, categoryField, priced ? 0 : 20, 3.5, 110, 5.5,
                              TextLook{.size = 1050, .bold = true, .color = Accent});
    if (priced) {
        head.Label(QStringLiteral("Qty"), 112, 5, 20, 4, With(Caption, vrep::Alignment::Right));
        head.Label(QStringLiteral("Unit price"), 134, 5, 26, 4, With(Caption, vrep::Alignment::Right));
        head.Label(QStringLiteral("Amount"), 162, 5, 28.5, 4, With(Caption, vrep::Alignment::Right));
    } else {
        head.Label(QStringLiteral("Qty"), 0, 5, 16, 4, With(Caption, vrep::Alignment::Right));
    }
    head.Rule(0, 9.5, ContentWidth / 1000.0, Mm(0.25), Muted);

    vrep::Band& detail = report.AddBand(vrep::BandKind::Detail);
    detail.SetHeight(Mm(priced ? 9.5 : 10));
    Placer row(detail, serial);
    const double textX = priced ? 0 : 20;
    // Without prices this is the main text of the row, so it is bold and takes 170.5 mm; 20 +
    // 170.5 reaches the right edge.
    auto& title = row.Memo(lines, QStringLiteral("Title"), textX, 1, priced ? 110 : 170.5,
                           TextLook{.size = 950, .bold = !priced});
    auto& description =
        row.Memo(lines, priced ? QStringLiteral("Description") : QStringLiteral("Work Order Note"), textX, 5.5,
                 priced ? 110 : 170.5, TextLook{.size = 820, .italic = priced, .color = Muted});
    // Both are memos that can grow. The description is designed right under the title, at 1 + 4.5
    // = 5.5 mm, and tying it to the title moves it down when a long title wraps instead of
    // printing over it.
    description.SetShiftRelativeTo(title.Name());
    if (priced) {
        row.Field<mogStringField>(lines, QStringLiteral("Quantity"), 112, 1, 20, 4.5,
                                  With(Body, vrep::Alignment::Right), QStringLiteral("%g"));
        row.Field<mogStringField>(lines, QStringLiteral("Unit Price"), 134, 1, 26, 4.5,
                                  With(Body, vrep::Alignment::Right), QStringLiteral("%m"));
        row.Field<mogStringField>(lines, QStringLiteral("Extended Price"), 162, 1, 28.5, 4.5,
                                  With(Body, vrep::Alignment::Right), QStringLiteral("%m"));
        group.Footer().SetHeight(Mm(7));
        Placer foot(group.Footer(), serial);
        // Spans the two money columns: 134 + 56.5 = 190.5.
        foot.Rule(134, 0.8, 56.5, Mm(0.2), Muted);
        foot.Label(QStringLiteral("Subtotal"), 112, 1.5, 48, 4.5, With(Caption, vrep::Alignment::Right));
        auto& subtotal =
            foot.Field<vrep::DataCalc>(lines, QStringLiteral("Extended Price"), 162, 1.5, 28.5, 4.5,
                                       With(TextLook{.bold = true}, vrep::Alignment::Right), QStringLiteral("%m"));
        // Starts the sum again with each category; otherwise later subtotals would include the
        // categories before them.
        subtotal.SetResetGroup(group.Name());
    } else {
        row.Field<mogStringField>(lines, QStringLiteral("Quantity"), 0, 1, 16, 4.5,
                                  With(TextLook{.size = 950, .bold = true}, vrep::Alignment::Right),
                                  QStringLiteral("%g"));
        // Without prices the footer holds nothing and serves as a 3 mm gap between categories.
        group.Footer().SetHeight(Mm(3));
    }
}

// A column of totals, each row kept at its distance below the amount of the row above, so that
// the rows that print nothing take no space and the notes beside the column do not move it.
class TotalsColumn {
public:
    // Keeps two positions: m_top is where the next row is designed, and m_above names the amount
    // it hangs from when printed. Callers place a caption at Top() before passing it to Row, which
    // then moves m_top on.
    TotalsColumn(Placer& summary, QString pipeline, double top)
        : m_summary(summary), m_pipeline(std::move(pipeline)), m_top(top)
    {
    }

    Placer& Summary() { return m_summary; }
    double Top() const { return m_top; }
    void Skip(double height) { m_top += height; }

    // Ties a component to the amount above without making it the new anchor. The first row has
    // nothing above it and stays at its designed place.
    vrep::Component& Follow(vrep::Component& component)
    {
        if (!m_above.isEmpty())
            component.SetShiftRelativeTo(m_above);
        return component;
    }
    // Ties the component and then makes it the anchor for what comes next.
    void FollowLast(vrep::Component& component) { m_above = Follow(component).Name(); }

    vrep::DataText& Row(vrep::Component& caption, const QString& field, const TextLook& style, double height = 5,
                        const QString& format = QStringLiteral("%m"))
    {
        // The caption is tied before the amount becomes the anchor, so both hang from the row
        // above; the other way round the caption would hang from its own amount.
        Follow(caption);
        vrep::DataText& amount = m_summary.Field(m_pipeline, field, 162, m_top, 28.5, height, style, format);
        FollowLast(amount);
        // Half a millimetre separates the rows: from 6, a row of height 5 moves the next one to
        // 11.5.
        m_top += height + 0.5;
        return amount;
    }

    // A row printed only while its amount is not zero, such as a discount the order did not have.
    void RowUnlessZero(vrep::Label& caption, const QString& field, const TextLook& style, const QString& format)
    {
        // The caption gets the amount's field as well, so that it can judge zero for itself and
        // disappear together with the amount.
        caption.SetDataPipeline(m_pipeline);
        caption.SetDataField(field);
        caption.SetHideWhenZero(true);
        Row(caption, field, style, 5, format).SetHideWhenZero(true);
    }

    // The service charge and the taxes, captioned with the names of their sales categories, which
    // the site sets in its own lists; the rule, the total and the deposits below them (none without
    // their caption); the balance.
    void TaxesAndTotal(const QString& totalCaption, const QString& depositCaption, bool balance)
    {
        const TextLook label = With(Body, vrep::Alignment::Right);
        // The captions are special texts and not fixed labels. Each pair joins a category name
        // with the amount field of the header, and the rows print in this order.
        for (const auto& [name, field] :
             {std::pair{mogSpecialTextStyles::stTaxGratuityLongName, "Amount Total Gratuity"},
              std::pair{mogSpecialTextStyles::stTax1LongName, "Amount Tax 1"},
              std::pair{mogSpecialTextStyles::stTax2LongName, "Amount Tax 2"}})
            Row(m_summary.Special(name, 110, m_top, 50, 5, label), QString::fromLatin1(field), label);
        // Follow and not FollowLast: the line moves with the last tax amount, but the total below
        // still hangs from that amount and not from the line.
        Follow(m_summary.Rule(130, m_top - 0.2, 60.5, Mm(0.4)));
        m_top += 1;
        const TextLook total{.size = 1100, .bold = true, .color = Accent, .alignment = vrep::Alignment::Right};
        // The total is larger than the other rows and takes 6 mm, so the column moves on by 6.5,
        // and by another half millimetre before the deposit.
        Row(m_summary.Label(totalCaption, 110, m_top, 50, 6, total), QStringLiteral("Amount Total"), total, 6);
        m_top += 0.5;
        if (!depositCaption.isEmpty())
            Row(m_summary.Label(depositCaption, 110, m_top, 50, 5, label), QStringLiteral("Amount Deposit Total"),
                label);
        // A quote and a credit pass false here and end without a balance.
        if (balance) {
            const TextLook bold{.bold = true, .alignment = vrep::Alignment::Right};
            Row(m_summary.Label(QStringLiteral("Balance due"), 110, m_top, 50, 5, bold),
                QStringLiteral("Amount Balance"), bold);
        }
    }

private:
    Placer& m_summary;
    QString m_pipeline;
    double m_top;
    QString m_above;
};

// The totals block of a contract or quote, with the discount lines in use. Returns the block's
// bottom as designed, with all five discount lines.
double AddTotals(Placer& summary, OrderDocument document, double y)
{
    const QString header = HeaderPipelineName(document);
    const TextLook label = With(Body, vrep::Alignment::Right);
    TotalsColumn column(summary, header, y);
    column.Row(summary.Label(QStringLiteral("Subtotal"), 110, column.Top(), 50, 5, label),
               QStringLiteral("Amount Sub Total"), label);
    // Every discount line is placed at design time, since the layout is built without looking at a
    // record. Lines not in use drop out when printed, and the rows below close up.
    for (int line = 0; line < DiscountLineAmounts::Count; ++line) {
        auto& text = summary.Field<mogDiscountField>(header, {}, 110, column.Top(), 50, 5.5, label);
        text.SetValueType(
            static_cast<mogDiscountTypeFields>(static_cast<int>(mogDiscountTypeFields::dtfLine1Text) + line));
        text.SetSuppressZeroBlank(true);
        auto& amount =
            summary.Field<mogDiscountField>(header, {}, 162, column.Top(), 28.5, 5.5, label, QStringLiteral("-%m"));
        amount.SetValueType(
            static_cast<mogDiscountTypeFields>(static_cast<int>(mogDiscountTypeFields::dtfLine1Amount) + line));
        amount.SetSuppressZeroBlank(true);
        // The text follows the amount of the row above, and only then does this line's amount
        // become the anchor, the same order as in Row.
        column.Follow(text);
        column.FollowLast(amount);
        // These rows do not go through Row, so the column is moved on here. 5.5 equals a normal
        // row of 5 plus its gap, and five lines take it from 11.5 to 39.
        column.Skip(5.5);
    }
    // A quote asks for a deposit still to come and has no balance; a contract shows what was
    // received and what is left to pay.
    column.TaxesAndTotal(IsQuote(document) ? QStringLiteral("Quoted total") : QStringLiteral("Total"),
                         IsQuote(document) ? QStringLiteral("Deposit to confirm") : QStringLiteral("Deposits received"),
                         !IsQuote(document));
    return column.Top();
}

// Gives the wording for a quote or, for anything else, a contract. A work order does not get this
// far, because AddSummary returns before its terms.
QString TermsText(OrderDocument document)
{
    if (IsQuote(document))
        return QStringLiteral(
            "This quotation is based on the menu, guest count and date shown and is held for 30 days. The date is "
            "reserved only once the signed quotation and the deposit have been received. Prices include the service "
            "charge and taxes shown; the final guest count is due seven days before the event.");
    return QStringLiteral(
        "The deposit confirms the booking and is not refundable within 30 days of the event. The guaranteed guest "
        "count is due seven days before the event and is the least number charged. The balance is due on the day of "
        "the event. Prices include the service charge and taxes shown above.");
}

// A band of its own at y of the summary, moved down with what grows above it.
vrep::Band& BandBelow(Placer& summary, double y, double height)
{
    // The band sits in a sub-report with no pipeline of its own. The child owns it, so the
    // returned reference lasts as long as the summary's band keeps the sub-report.
    auto sub = std::make_unique<vrep::SubReport>();
    vrep::Band& band = sub->Child().AddBand(vrep::BandKind::Detail);
    summary.Put(std::move(sub), 0, y, ContentWidth / 1000.0, 0, Body).SetShiftWithParent(true);
    band.SetHeight(Mm(height));
    return band;
}

void AddSummary(vrep::Report& report, OrderDocument document, int& serial)
{
    vrep::Band& band = report.AddBand(vrep::BandKind::Summary);
    // Keeps the summary with the lines before it, so the totals do not stand alone on a page.
    band.SetKeepWithPrevious(true);
    Placer summary(band, serial);
    const QString header = HeaderPipelineName(document);
    // The kitchen gets only the delivery instructions and notes, side by side at 0 and 100 mm;
    // there are no totals, terms or signatures.
    if (document == OrderDocument::WorkOrder) {
        band.SetHeight(Mm(30));
        summary.Rule(0, 3, ContentWidth / 1000.0, Mm(0.25), Muted);
        summary.Label(QStringLiteral("DELIVERY INSTRUCTIONS"), 0, 5, 90, 4.5, Heading);
        summary.Memo(header, QStringLiteral("Delivery Instructions"), 0, 10, 90, Body);
        summary.Label(QStringLiteral("NOTES"), 100, 5, 90, 4.5, Heading);
        summary.Memo(header, QStringLiteral("Fixed Comments"), 100, 10, 90.5, Body);
        return;
    }
    summary.Rule(0, 3, ContentWidth / 1000.0, Mm(0.25), Muted);
    summary.Label(QStringLiteral("NOTES"), 0, 6, 100, 4.5, Heading);
    summary.Memo(header, QStringLiteral("Fixed Comments"), 0, 11, 100, Body);
    // Below both the notes and the totals, however long the notes and however many discounts; a
    // band of its own, so that only the totals need room beside the last lines.
    const double terms = AddTotals(summary, document, 6) + 6;
    // For a contract the totals run from 6 to 74.5, so the terms start at 80.5; a quote has no
    // balance row, ends at 69 and starts them at 75. The 46 mm hold the wording, the signature
    // lines at 38 and their captions, which end at 44.
    Placer below(BandBelow(summary, terms, 46), serial);
    below.Label(QStringLiteral("TERMS"), 0, 0, 90, 4.5, Heading);
    below.Label(TermsText(document), 0, 5, ContentWidth / 1000.0, 14, TextLook{.size = 800, .color = Muted})
        .SetWordWrap(true);
    // The space between the wording and this line is for the signatures: one from 0 to 80 mm, the
    // other from 110.5 to 190.5.
    below.Rule(0, 38, 80, Mm(0.3), 0xff000000);
    below.Rule(110.5, 38, 80, Mm(0.3), 0xff000000);
    below.Label(IsQuote(document) ? QStringLiteral("Accepted by the client (signature and date)")
                                  : QStringLiteral("Client signature and date"),
                0, 39.5, 80, 4.5, Caption);
    below.Label(QStringLiteral("For the caterer (signature and date)"), 110.5, 39.5, 80, 4.5, Caption);
    // The summary ends where the terms block begins, so that block's 46 mm are not counted in the
    // band's height.
    band.SetHeight(Mm(terms));
}

// Belongs on the outer report. The address takes 130 mm and the page number the 60.5 left over,
// smaller and paler than the body text.
void AddFooter(vrep::Report& report, int& serial)
{
    vrep::Band& band = report.AddBand(vrep::BandKind::Footer);
    band.SetHeight(Mm(9));
    Placer footer(band, serial);
    footer.Rule(0, 2, ContentWidth / 1000.0, Mm(0.2), Muted);
    footer.Special(mogSpecialTextStyles::stSiteAddressOneLine, 0, 3.5, 130, 4, TextLook{.size = 720, .color = Muted});
    auto page = std::make_unique<vrep::SystemVariable>();
    page->SetVariable(vrep::SystemVariable::Variable::PageNofM);
    footer.Put(std::move(page), 130, 3.5, 60.5, 4,
               TextLook{.size = 720, .color = Muted, .alignment = vrep::Alignment::Right});
}

// The bookmarks of the table's rows for which keep holds, in the order of key.
template <class Key>
std::vector<vdb::Bookmark> Rows(vdb::Table& table, const std::function<std::optional<Key>()>& keyOf)
{
    // Walks the whole table and asks keyOf about the current row; an empty result leaves the row
    // out. The walk moves the table's cursor and leaves it at the end. An empty table gives an
    // empty list.
    std::vector<std::pair<Key, vdb::Bookmark>> rows;
    for (table.First(); !table.Eof(); table.Next())
        if (const std::optional<Key> key = keyOf())
            rows.emplace_back(*key, table.GetBookmark());
    // Compares the keys alone, since bookmarks have no order of their own here. The stable sort
    // keeps rows with equal keys in table order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<vdb::Bookmark> bookmarks;
    for (auto& row : rows)
        bookmarks.push_back(std::move(row.second));
    return bookmarks;
}

// The lines whose flag is set, by category, then in the order of the order's lines.
std::vector<vdb::Bookmark> PrintedLines(vdb::Table& lines, const QString& flag, const QString& category)
{
    // Pairs compare by their first value and then by their second, so (2, 7) comes before (2, 9)
    // and both before (3, 1). This brings the lines of a category together, which the group in
    // AddLines depends on.
    return Rows<std::pair<int, int>>(lines, [&]() -> std::optional<std::pair<int, int>> {
        // Leaves the row out before its category or sequence is read.
        if (!lines.FieldByName(flag).AsBoolean())
            return std::nullopt;
        return std::pair{lines.FieldByName(category).AsInteger(),
                         lines.FieldByName(QStringLiteral("Sequence Number")).AsInteger()};
    });
}

void SetDocumentPage(vrep::Report& report)
{
    vrep::PageSetup& page = report.PrinterSetup();
    // The side margins come from the constant that ContentWidth is worked out from, so the width
    // used by the layouts fits the page.
    page.marginLeft = page.marginRight = PageMargin;
    page.marginTop = Mm(12);
    page.marginBottom = Mm(10);
}

// A caption and its field on each row, from the top down; a zero prints blank.
struct CaptionedRow {
    const char* label;
    // Held by reference, so a row must name a constant that outlives the call, as all the rows
    // below do.
    const QString& pipeline;
    const char* field;
    const char* format;
};

// The caption takes 27 mm and the value the next 63.5, so a block at x = 100 ends at 190.5. Each
// row is 5 mm below the one before, and a blank value still keeps its row.
void AddCaptionedRows(Placer& title, const std::vector<CaptionedRow>& rows, double x, double top)
{
    for (const CaptionedRow& row : rows) {
        title.Label(QString::fromLatin1(row.label), x, top, 27, 4.5, Caption);
        title
            .Field<mogStringField>(row.pipeline, QString::fromLatin1(row.field), x + 27, top, 63.5, 4.5, Body,
                                   QString::fromLatin1(row.format))
            .SetBlankWhenZero(true);
        top += 5;
    }
}

// ---- invoices ----

const QString InvoicePipeline = QStringLiteral("Order");
// The invoice record itself goes by "Order", the name an order's header has in HeaderPipelineName,
// while the orders it bills are "Orders". One letter separates the two, so take care which one a
// field is read from.
const QString InvoiceOrdersPipeline = QStringLiteral("Orders");
const QString InvoiceLinesPipeline = QStringLiteral("InvoiceLines");
// The printed lines of an invoice: those whose "Print On Invoices" flag is set.
const QString InvoiceLineFlag = QStringLiteral("Print On Flag 2");

// Who pays, on the left; the event (or the group) and the client it was for, on the right.
void AddBillToAndEvent(Placer& title, bool group)
{
    // Everything in the left column comes from the invoice except the address, which is the
    // client's. The contact is a name with a backslash form and is turned around for printing.
    title.Label(QStringLiteral("BILL TO"), 0, 26, 90, 4.5, Heading);
    title.Field<mogStringField>(InvoicePipeline, QStringLiteral("Invoice Company Name"), 0, 31, 90, 5,
                                TextLook{.size = 1050, .bold = true});
    title.Field<mogStringField>(InvoicePipeline, QStringLiteral("Invoice Contact Name"), 0, 36.5, 90, 4.5, Body)
        .SetIsName(true);
    title.Field<mogStringField>(ClientPipeline, QStringLiteral("Address"), 0, 41.5, 90, 14, Body).SetWordWrap(true);
    AddCaptionedRows(title,
                     {{"Account", InvoicePipeline, "Bill To Account", ""},
                      {"Purchase order", InvoicePipeline, "Purchase Order Number", ""}},
                     0, 56);

    title.Label(group ? QStringLiteral("GROUP") : QStringLiteral("EVENT"), 100, 26, 90, 4.5, Heading);
    // A group invoice covers several orders, so it shows the group's number in place of a single
    // function name.
    if (group) {
        title.Field<mogStringField>(InvoicePipeline, QStringLiteral("Group Number"), 100, 31, 90.5, 5,
                                    TextLook{.size = 1050, .bold = true}, QStringLiteral("Group No. %d"));
    } else {
        title
            .Field<mogStringField>(InvoiceOrdersPipeline, QStringLiteral("Function Name"), 100, 31, 90.5, 9.5,
                                   TextLook{.size = 1050, .bold = true})
            .SetWordWrap(true);
    }
    std::vector<CaptionedRow> rows{{"Client", InvoicePipeline, "Function Company Name", ""},
                                   {"Contact", InvoicePipeline, "Function Contact Name", ""}};
    // Order number, date and room belong to a single order. On a group invoice AddOrderHeading
    // prints them above the lines of each order instead.
    if (!group) {
        rows.push_back({"Order", InvoicePipeline, "Order Number", "%d"});
        rows.push_back({"Date", InvoicePipeline, "Function Date", "dddd, mmmm d, yyyy"});
        rows.push_back({"Room", RoomPipeline, "Name", ""});
    }
    rows.push_back({"Guests", InvoicePipeline, "Guest Count", "%d"});
    rows.push_back({"Salesperson", InvoicePipeline, "Salesperson", ""});
    // The group number takes 5 mm and ends at 36, while a function name may wrap over 9.5 and ends
    // at 40.5, so the rows begin at 37 or 41.5.
    AddCaptionedRows(title, rows, 100, group ? 37 : 41.5);
}

// A group invoice's order: its number, name, day, room and total above its lines.
void AddOrderHeading(Placer& heading)
{
    // Uses 1.5 to 13 mm of the detail band. BuildInvoiceLayout puts the lines at 14, so a taller
    // heading needs that position and the band's height changed with it.
    heading.Rule(0, 1.5, ContentWidth / 1000.0, Mm(0.25), Muted);
    heading.Field<mogStringField>(InvoiceOrdersPipeline, QStringLiteral("Order Number"), 0, 3, 30, 5,
                                  TextLook{.size = 1000, .bold = true, .color = Accent},
                                  QStringLiteral("Order No. %d"));
    heading.Field<mogStringField>(InvoiceOrdersPipeline, QStringLiteral("Function Name"), 30, 3, 100, 5,
                                  TextLook{.size = 1000, .bold = true});
    heading.Field<mogStringField>(InvoiceOrdersPipeline, QStringLiteral("Amount Total"), 130, 3, 60.5, 5,
                                  With(TextLook{.size = 1000, .bold = true}, vrep::Alignment::Right),
                                  QStringLiteral("Order total %m"));
    heading.Field<mogStringField>(InvoiceOrdersPipeline, QStringLiteral("Function Date"), 30, 8.5, 60, 4.5, Body,
                                  QStringLiteral("dddd, mmmm d, yyyy"));
    heading.Field<mogStringField>(RoomPipeline, QStringLiteral("Name"), 90, 8.5, 100.5, 4.5, Body);
}

// Builds the totals that follow all the orders of the invoice. The amounts are read from the
// invoice record and not added up from the printed lines.
void AddInvoiceSummary(vrep::Report& body, int& serial)
{
    vrep::Band& band = body.AddBand(vrep::BandKind::Summary);
    band.SetKeepWithPrevious(true);
    Placer summary(band, serial);
    summary.Rule(0, 3, ContentWidth / 1000.0, Mm(0.25), Muted);
    const TextLook label = With(Body, vrep::Alignment::Right);
    TotalsColumn column(summary, InvoicePipeline, 6);
    column.Row(summary.Label(QStringLiteral("Subtotal"), 110, column.Top(), 50, 5, label),
               QStringLiteral("Amount Sub Total"), label);
    // The minus sign is part of the format, so the discount prints as a deduction while the field
    // itself is printed as stored.
    column.RowUnlessZero(summary.Label(QStringLiteral("Discounts"), 110, column.Top(), 50, 5, label),
                         QStringLiteral("Amount % Discounts"), label, QStringLiteral("-%m"));
    column.RowUnlessZero(summary.Label(QStringLiteral("Flat discount"), 110, column.Top(), 50, 5, label),
                         QStringLiteral("Amount Flat Discount"), label, QStringLiteral("-%m"));
    column.TaxesAndTotal(QStringLiteral("Invoice total"), QStringLiteral("Deposits applied"), true);
    // As designed, the rows run from 6 to 58, so the terms start at 64. When a discount is zero
    // and its row drops out, the rows below move up, as each hangs from the one above.
    const double terms = column.Top() + 6;
    Placer below(BandBelow(summary, terms, 24), serial);
    below.Label(QStringLiteral("TERMS"), 0, 0, 90, 4.5, Heading);
    below
        .Label(QStringLiteral("Payment of the balance due is requested within 30 days of the invoice date. Please "
                              "quote the invoice number with your payment. Deposits received are applied above; "
                              "prices include the service charge and taxes shown."),
               0, 5, ContentWidth / 1000.0, 10, TextLook{.size = 800, .color = Muted})
        .SetWordWrap(true);
    below.Label(QStringLiteral("Thank you for celebrating with us."), 0, 17, ContentWidth / 1000.0, 5,
                TextLook{.size = 900, .italic = true, .color = Accent});
    // As with the contract, the band ends where the terms begin.
    band.SetHeight(Mm(terms));
}

// ---- sales credits ----

const QString CreditPipeline = QStringLiteral("Credit");
// The lines the credits' report interface adds, those whose "Print On Credits" flag is set.
const QString CreditLinesPipeline = QStringLiteral("CreditDetails");
const QString CreditLineFlag = QStringLiteral("Print On Flag 3");

// Whom the credit is for, on the left; the invoice it credits and why, on the right.
void AddCreditToAndInvoice(Placer& title)
{
    // Works like AddBillToAndEvent, with the credit as the source. Both columns use fixed
    // positions: the left ends at 65.5 and the right at 56.5, inside the 68 mm BuildCreditLayout
    // gives the title.
    title.Label(QStringLiteral("CREDIT TO"), 0, 26, 90, 4.5, Heading);
    title.Field<mogStringField>(CreditPipeline, QStringLiteral("Company Name"), 0, 31, 90, 5,
                                TextLook{.size = 1050, .bold = true});
    title.Field<mogStringField>(CreditPipeline, QStringLiteral("Contact Name"), 0, 36.5, 90, 4.5, Body).SetIsName(true);
    title.Field<mogStringField>(ClientPipeline, QStringLiteral("Address"), 0, 41.5, 90, 14, Body).SetWordWrap(true);
    AddCaptionedRows(title,
                     {{"Account", CreditPipeline, "Bill To Account", ""},
                      {"Purchase order", CreditPipeline, "Purchase Order Number", ""}},
                     0, 56);
    title.Label(QStringLiteral("CREDITED"), 100, 26, 90, 4.5, Heading);
    // The credited invoice stands out in the larger type, and the credit's own details follow from
    // 37 mm.
    title.Field<mogStringField>(CreditPipeline, QStringLiteral("Invoice Number"), 100, 31, 90.5, 5,
                                TextLook{.size = 1050, .bold = true}, QStringLiteral("Invoice No. %d"));
    AddCaptionedRows(title,
                     {{"Credit", CreditPipeline, "Credit Number", "%d"},
                      {"Reference", CreditPipeline, "Reference", ""},
                      {"Room", CreditPipeline, "Room Short Name", ""},
                      {"Salesperson", CreditPipeline, "Salesperson", ""}},
                     100, 37);
}

// Notes on the left and totals on the right, as on a contract, but with two discount rows that
// vanish at zero in place of the discount lines.
void AddCreditSummary(vrep::Report& body, int& serial)
{
    vrep::Band& band = body.AddBand(vrep::BandKind::Summary);
    band.SetKeepWithPrevious(true);
    Placer summary(band, serial);
    summary.Rule(0, 3, ContentWidth / 1000.0, Mm(0.25), Muted);
    summary.Label(QStringLiteral("NOTES"), 0, 6, 100, 4.5, Heading);
    summary.Memo(CreditPipeline, QStringLiteral("Note"), 0, 11, 100, Body);
    const TextLook label = With(Body, vrep::Alignment::Right);
    TotalsColumn column(summary, CreditPipeline, 6);
    column.Row(summary.Label(QStringLiteral("Subtotal"), 110, column.Top(), 50, 5, label),
               QStringLiteral("Amount Sub Total"), label);
    column.RowUnlessZero(summary.Label(QStringLiteral("Discounts"), 110, column.Top(), 50, 5, label),
                         QStringLiteral("Amount % Discounts"), label, QStringLiteral("-%m"));
    column.RowUnlessZero(summary.Label(QStringLiteral("Flat discount"), 110, column.Top(), 50, 5, label),
                         QStringLiteral("Amount Flat Discount"), label, QStringLiteral("-%m"));
    // The empty caption leaves out the deposit and false the balance, so the column ends with the
    // total at 47 and the text below starts at 53.
    column.TaxesAndTotal(QStringLiteral("Credit total"), {}, false);
    const double terms = column.Top() + 6;
    Placer below(BandBelow(summary, terms, 12), serial);
    below
        .Label(QStringLiteral("This credit is applied to the account above against the invoice it names; amounts in "
                              "brackets are credited to you."),
               0, 0, ContentWidth / 1000.0, 10, TextLook{.size = 800, .color = Muted})
        .SetWordWrap(true);
    band.SetHeight(Mm(terms));
}

} // namespace

// Contracts and work orders are two prints of one order and read the same header; only a quote has
// a header pipeline of its own.
QString HeaderPipelineName(OrderDocument document)
{
    return IsQuote(document) ? QStringLiteral("Quote") : QStringLiteral("Order");
}

// Gives callers outside the one spelling of the name that the layouts here use.
QString RoomPipelineName()
{
    return RoomPipeline;
}

// A quote shares "Lines" with the contract. The work order needs a separate name, since its lines
// are chosen by another flag and grouped by another category and so need bookmarks of their own.
QString LinesPipelineName(OrderDocument document)
{
    // A work order's data set name starts with "Wo": it prints the quantities that contracts hide.
    return document == OrderDocument::WorkOrder ? QStringLiteral("WoLines") : QStringLiteral("Lines");
}

void BuildOrderDocumentLayout(OrderDocument document, vrep::Report& report)
{
    report.ClearLayout();
    SetDocumentPage(report);
    // The report window walks the headers; each prints its document in full, and the page footer
    // belongs to the outer report because a sub-report's is not used.
    report.SetDataPipeline(HeaderPipelineName(document));
    // One counter for the whole layout, passed by reference through every helper, nested reports
    // included.
    int serial = 0;
    vrep::Band& each = report.AddBand(vrep::BandKind::Detail);
    // The band has no height of its own; the sub-report inside it brings the document's length.
    each.SetHeight(0);
    auto sub = std::make_unique<vrep::SubReport>();
    // Taken before the sub-report is moved into the band; it stays valid because the child report
    // itself does not move.
    vrep::Report& body = sub->Child();
    Placer(each, serial).Put(std::move(sub), 0, 0, ContentWidth / 1000.0, 0, Body);
    body.SetDataPipeline(LinesPipelineName(document));
    vrep::Band& titleBand = body.AddBand(vrep::BandKind::Title);
    Placer title(titleBand, serial);
    AddLetterhead(title, document);
    AddClientAndEvent(title, document);
    // The client and event block ends at 71 with the price row, and at 66.5 on a work order, whose
    // last service time starts at 62. A row added there has to be matched here.
    const double roomsTop = document == OrderDocument::WorkOrder ? 70 : 71;
    AddRooms(title, serial, roomsTop);
    // The rooms heading takes 5 mm and the sub-report is designed 1 mm high, which makes the 6.
    // The bookings then add their own height when printed.
    titleBand.SetHeight(Mm(roomsTop + 6));
    // The lines, the category and the pipeline all come from the same document value, which keeps
    // the grouping in step with DocumentLines.
    AddLines(body, LinesPipelineName(document), CategoryField(document), document != OrderDocument::WorkOrder, serial);
    AddSummary(body, document, serial);
    AddFooter(report, serial);
}

const InvoicePipelines& InvoicePipelineNames()
{
    // The values are matched to the members by position, so a change in the order of the struct
    // must be made here too.
    static const InvoicePipelines names{InvoicePipeline, ClientPipeline, InvoiceOrdersPipeline, InvoiceLinesPipeline,
                                        RoomPipeline};
    return names;
}

// Nests three reports: the invoices outside, the orders of each in the body, and the lines of each
// order inside that. A single invoice uses the same structure with an almost empty order band.
void BuildInvoiceLayout(InvoiceDocument document, vrep::Report& report)
{
    const bool group = document == InvoiceDocument::Group;
    report.ClearLayout();
    SetDocumentPage(report);
    // One document for each invoice; its orders (one, or the group's) follow it, each with its
    // lines as the order kept them when it was invoiced.
    report.SetDataPipeline(InvoicePipeline);
    int serial = 0;
    vrep::Band& each = report.AddBand(vrep::BandKind::Detail);
    each.SetHeight(0);
    auto sub = std::make_unique<vrep::SubReport>();
    vrep::Report& body = sub->Child();
    Placer(each, serial).Put(std::move(sub), 0, 0, ContentWidth / 1000.0, 0, Body);
    body.SetDataPipeline(InvoiceOrdersPipeline);
    vrep::Band& titleBand = body.AddBand(vrep::BandKind::Title);
    Placer title(titleBand, serial);
    AddLetterhead(title, {QStringLiteral("INVOICE"), InvoicePipeline, QStringLiteral("Invoice Number"),
                          QStringLiteral("Invoice No. %d"), QStringLiteral("Invoice Date"),
                          QStringLiteral("\"Invoice date\" mmmm d, yyyy")});
    AddBillToAndEvent(title, group);
    titleBand.SetHeight(Mm(group ? 70 : 73));

    vrep::Band& order = body.AddBand(vrep::BandKind::Detail);
    // The lines are placed at 14 mm under a group's order heading, or at 0 without one, and are
    // designed 1 mm high; that gives 15 and 1.
    order.SetHeight(Mm(group ? 15 : 1));
    Placer heading(order, serial);
    if (group)
        AddOrderHeading(heading);
    auto linesReport = std::make_unique<vrep::SubReport>();
    vrep::Report& lines = linesReport->Child();
    lines.SetDataPipeline(InvoiceLinesPipeline);
    heading.Put(std::move(linesReport), 0, group ? 14 : 0, ContentWidth / 1000.0, 1, Body);
    AddLines(lines, InvoiceLinesPipeline, QStringLiteral("Contract Category"), true, serial);
    // Leaves 2 mm after the lines of each order.
    lines.AddBand(vrep::BandKind::Summary).SetHeight(Mm(2));
    // Added to the body and not to the lines, so the totals come once, after the last order.
    AddInvoiceSummary(body, serial);
    AddFooter(report, serial);
}

// Uses the flag and category of the same document as the layout. For a contract that is "Print On
// Flag 0" sorted by "Contract Category".
std::vector<vdb::Bookmark> DocumentLines(OrderDocument document, vdb::Table& lines)
{
    return PrintedLines(lines, PrintOnFlag(document), CategoryField(document));
}

// Sorts by the category field that BuildInvoiceLayout hands to AddLines; change both together.
std::vector<vdb::Bookmark> InvoiceLines(vdb::Table& lines)
{
    return PrintedLines(lines, InvoiceLineFlag, QStringLiteral("Contract Category"));
}

const CreditPipelines& CreditPipelineNames()
{
    static const CreditPipelines names{CreditPipeline, ClientPipeline, CreditLinesPipeline};
    return names;
}

void BuildCreditLayout(CreditDocument document, vrep::Report& report)
{
    // An issued credit shows its issue number and date. Any other shows the credit number and,
    // having no date field, the day it is printed.
    const bool issued = document == CreditDocument::Issued;
    report.ClearLayout();
    SetDocumentPage(report);
    // One document for each credit, with the lines it prints on credits.
    report.SetDataPipeline(CreditPipeline);
    int serial = 0;
    vrep::Band& each = report.AddBand(vrep::BandKind::Detail);
    each.SetHeight(0);
    auto sub = std::make_unique<vrep::SubReport>();
    vrep::Report& body = sub->Child();
    Placer(each, serial).Put(std::move(sub), 0, 0, ContentWidth / 1000.0, 0, Body);
    body.SetDataPipeline(CreditLinesPipeline);
    vrep::Band& titleBand = body.AddBand(vrep::BandKind::Title);
    Placer title(titleBand, serial);
    if (issued)
        AddLetterhead(title, {QStringLiteral("CREDIT NOTE"), CreditPipeline, QStringLiteral("Issue Number"),
                              QStringLiteral("Credit Note No. %d"), QStringLiteral("Issue Date"),
                              QStringLiteral("\"Issued\" mmmm d, yyyy")});
    else
        AddLetterhead(title, {QStringLiteral("SALES CREDIT"), CreditPipeline, QStringLiteral("Credit Number"),
                              QStringLiteral("Credit No. %d")});
    AddCreditToAndInvoice(title);
    titleBand.SetHeight(Mm(68));
    // Groups by the field CreditLines sorts by, with prices and subtotals as on an invoice.
    AddLines(body, CreditLinesPipeline, QStringLiteral("Contract Category"), true, serial);
    AddCreditSummary(body, serial);
    AddFooter(report, serial);
}

// Keeps the order by category that the grouping in BuildCreditLayout needs.
std::vector<vdb::Bookmark> CreditLines(vdb::Table& lines)
{
    return PrintedLines(lines, CreditLineFlag, QStringLiteral("Contract Category"));
}

// Picks the rooms booked for the event itself and those of its group on the same day, sorted by
// starting time. A room that meets both conditions is listed once, because each row is tested
// once.
std::vector<vdb::Bookmark> EventRooms(const vdb::Table& header, vdb::Table& rooms)
{
    const int booking = header.FieldByName(QStringLiteral("Booking Number")).AsInteger();
    const int group = header.FieldByName(QStringLiteral("Group Number")).AsInteger();
    const vbase::TDateTime day = header.FieldByName(QStringLiteral("Function Date")).AsDateTime();
    return Rows<double>(rooms, [&]() -> std::optional<double> {
        // Zero counts as having no booking. Without this test, an event with booking number 0
        // would take every room whose number is also 0; the group test below guards against the
        // same.
        const bool own = booking != 0 && rooms.FieldByName(QStringLiteral("Booking Number")).AsInteger() == booking;
        // The day is needed here because a group can have events on several days. A room of the
        // event's own booking is taken whatever its date.
        const bool grouped = group != 0 && rooms.FieldByName(QStringLiteral("Group Number")).AsInteger() == group &&
                             rooms.FieldByName(QStringLiteral("Function Date")).AsDateTime() == day;
        if (!own && !grouped)
            return std::nullopt;
        return rooms.FieldByName(QStringLiteral("Time Start")).AsDateTime();
    });
}

void FollowDocumentRows(const TReportDataViews& views)
{
    const auto follow = [&views](const QString& name, std::function<std::vector<vdb::Bookmark>(moxSubTable&)> rows) {
        // The table goes by the pipeline's name with "tbl" in front, so "Lines" is looked up as
        // "tblLines". A missing table, or one of another type, gives a null pointer here.
        auto* table = dynamic_cast<moxSubTable*>(views.FindTable(QStringLiteral("tbl") + name));
        vrep::DataPipeline* pipeline = views.FindPipeline(name);
        // Views that lack the table or the pipeline are passed over, which lets one function serve
        // the views of every document.
        if (!table || !pipeline)
            return;
        // The handler outlives this call, so it holds copies of the pipeline pointer and of the
        // function that picks the rows. The pipeline must exist as long as the table can call it.
        // Any handler set before is replaced.
        table->OnLinkChange = [pipeline, rows](moxTable& sender) {
            // The cast relies on the sender being the table the handler was set on, which the
            // dynamic_cast above has shown to be a moxSubTable.
            pipeline->SetBookmarks(rows(static_cast<moxSubTable&>(sender)));
        };
        // Called once by hand, so the pipeline has its rows at once and does not wait for the
        // first change of the link.
        table->OnLinkChange(*table);
    };
    // The quote is not listed because it has the contract's pipeline name, flag and category; the
    // contract's entry covers it.
    for (const OrderDocument document : {OrderDocument::Contract, OrderDocument::WorkOrder})
        follow(LinesPipelineName(document), [document](moxSubTable& lines) { return DocumentLines(document, lines); });
    follow(InvoiceLinesPipeline, [](moxSubTable& lines) { return InvoiceLines(lines); });
    follow(CreditLinesPipeline, [](moxSubTable& lines) { return CreditLines(lines); });
    follow(RoomsPipeline, [](moxSubTable& rooms) {
        // The header to compare with is the record the table is linked to. Without one there is no
        // event, so no rooms are printed.
        return rooms.LinkOwner() ? EventRooms(*rooms.LinkOwner(), rooms) : std::vector<vdb::Bookmark>{};
    });
}
