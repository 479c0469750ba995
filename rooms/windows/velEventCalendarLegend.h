#pragma once

#include "platform/ui/Form.h"

// The calendar's floating legend: what each colour of the cells stands for. A stay-on-top tool
// window shown without taking the focus from the calendar.
class TEventCalendarLegend final : public vui::Form {
    Q_OBJECT
public:
    explicit TEventCalendarLegend(QWidget* parent = nullptr);
};
