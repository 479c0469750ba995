#pragma once

#include "components/editors/mxDateEditCalendar.h"
#include "components/editors/mxEditProtocol.h"

#include <QLineEdit>
#include <QPointer>

class QAction;

// A date typed in the short date format (day, month and year required, four-digit years shown)
// or picked from a pop-up calendar; the date 0 is no date and shows empty. A typed text that is no
// date, or a stored value that is none, holds the editor in msError so no 0 is written over it.
class moxDateEdit : public QLineEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxDateEdit(QWidget* parent = nullptr);

    // The date the text spells; 0 for an empty text or one that is no date.
    vbase::TDateTime Date() const;
    void SetDate(vbase::TDateTime date);
    // Carried for the grid's date cell; the editor does not act on it.
    bool IsTimeStamp() const { return m_isTimeStamp; }
    void SetIsTimeStamp(bool timeStamp) { m_isTimeStamp = timeStamp; }
    // Typed alone, this text stands for today ("-" on most forms).
    const QString& TodayString() const { return m_todayString; }
    void SetTodayString(const QString& text) { m_todayString = text; }

    // The width that shows the widest date of the regional format, with room for the button.
    int FittingWidth() const;
    // A layout never squeezes the editor below the fitting width, so no date is shown cut.
    QSize minimumSizeHint() const override;

    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool show);
    // Alt+Down and the button open the calendar.
    void DropDown();
    moxCalendarPopup* Calendar() const { return m_calendar; }

    bool ReadOnly() const override { return isReadOnly(); }
    // Modified: the date differs from the one last loaded, or the text is no date.
    void LoadFromField() override;
    void WriteToField() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool TextIsDate() const;
    void UpdateModified();
    // The typed text shown in the date format, or a value fault when it is no date.
    void ConvertTypedText();
    void CalendarChosen(const QDate& date);

    vbase::TDateTime m_loadedDate = 0;
    bool m_isTimeStamp = false;
    bool m_showButton = true;
    QString m_todayString;
    QAction* m_button = nullptr;
    QPointer<moxCalendarPopup> m_calendar;
};
