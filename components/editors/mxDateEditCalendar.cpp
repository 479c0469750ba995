/*
 * Wraps a QCalendarWidget in a raised popup frame and passes the picked day to the OnDateChosen
 * callback. The popup does not close itself on a choice; that is left to whoever set the callback.
 */
#include "components/editors/mxDateEditCalendar.h"

#include "platform/base/RegionalSettings.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

constexpr int CalendarWidth = 200;
constexpr int CalendarHeight = 140;

} // namespace

moxCalendarPopup::moxCalendarPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(this);
    // The month and day names of the program's settings, not of the widget's default locale.
    m_calendar->setLocale(vbase::Regional().dates.names);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumSize(CalendarWidth, CalendarHeight);
    layout->addWidget(m_calendar);
    const auto chosen = [this](const QDate& date) {
        // Calling an empty std::function would throw, so a choice without a callback is dropped.
        if (OnDateChosen)
            OnDateChosen(date);
    };
    // A mouse click arrives as clicked, Enter as activated; both need connecting to serve mouse
    // and keyboard.
    connect(m_calendar, &QCalendarWidget::clicked, this, chosen);
    connect(m_calendar, &QCalendarWidget::activated, this, chosen);
}

void moxCalendarPopup::SetDate(const QDate& date)
{
    m_calendar->setSelectedDate(date);
}

void moxCalendarPopup::keyPressEvent(QKeyEvent* event)
{
    // Closes without calling OnDateChosen, so no date is handed back.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QFrame::keyPressEvent(event);
}

#include "moc_mxDateEditCalendar.cpp"
