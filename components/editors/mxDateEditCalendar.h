#pragma once

#include <QDate>
#include <QFrame>
#include <functional>

class QCalendarWidget;

// The calendar dropped down from a date editor; a click or Enter on a day hands it back.
class moxCalendarPopup final : public QFrame {
    Q_OBJECT
public:
    explicit moxCalendarPopup(QWidget* parent = nullptr);

    void SetDate(const QDate& date);
    QCalendarWidget* Calendar() const { return m_calendar; }
    std::function<void(const QDate& date)> OnDateChosen;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* m_calendar = nullptr;
};
