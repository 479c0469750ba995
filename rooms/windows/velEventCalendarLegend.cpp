/*
 * Builds a small floating window with one coloured caption per kind of calendar entry. Apart from
 * the day name, the colours come from KindColour, the function the grid paints its entries with,
 * so the two agree. The whole content is set up in the constructor and does not change afterwards.
 */
#include "rooms/windows/velEventCalendarLegend.h"

#include "components/forms/mxFormSettings.h"
#include "core/engine/velMainDatabase.h"
#include "rooms/engine/velEventCalendarDisplay.h"

#include <QLabel>
#include <QVBoxLayout>

TEventCalendarLegend::TEventCalendarLegend(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("EventCalendarLegend"));
    setWindowTitle(QStringLiteral("Legend"));
    // Where the user left it, per user.
    auto* settings = new moxFormSettings(this);
    settings->SetFormSaveOpt({moxFormSaveOpt::pfsLeft, moxFormSaveOpt::pfsTop, moxFormSaveOpt::pfsWidth});
    // Without a main database the legend still opens, only with no data set for its settings.
    if (TMainDatabase* module = MainDatabase())
        settings->SetDataSet(&module->UserDisplaySettings);
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    SetEscapeCancels(true);

    using vrooms::tEventKind;
    // The red of the day name is written out here and again in the grid's painting; change both
    // together. The leading blanks indent the captions.
    const std::pair<const char*, QColor> entries[] = {
        {"  Contract (Order)", vrooms::KindColour(tEventKind::Contract)},
        {"  Day Name", Qt::red},
        {"  Quote", vrooms::KindColour(tEventKind::Quote)},
        {"  Room Booking Only", vrooms::KindColour(tEventKind::RoomBooking)},
        {"  Special Event", vrooms::KindColour(tEventKind::SpecialEvent)},
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 8, 2);
    layout->setSpacing(0);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    for (const auto& [caption, colour] : entries) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        label->setFont(font);
        QPalette text = label->palette();
        text.setColor(QPalette::WindowText, colour);
        label->setPalette(text);
        layout->addWidget(label);
    }
}

#include "moc_velEventCalendarLegend.cpp"
