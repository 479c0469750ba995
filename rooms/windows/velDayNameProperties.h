#pragma once

#include "platform/base/DateTime.h"
#include "platform/ui/Form.h"

class moxDateLabel;
class moxEdit;
class moxFormattedText;
class moxTable;
class moxToolBar;

// "Day Name": the name and notes of one day, opened modally from the event calendar for its active
// day. Closing keeps a named day (with the right to change day names) and deletes a day whose name
// was emptied (with the right to delete them); a new day left without a name is not kept.
class TDayNameProperties final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TDayNameProperties(QWidget* parent = nullptr);
    ~TDayNameProperties() override;

    // The day when the form is not opened from the calendar (which gives its active day).
    void SetDayDate(vbase::TDateTime date) { m_date = date; }

    void Save();
    void Cancel();

    moxToolBar* ToolBar = nullptr;
    moxTable* SpecialDays = nullptr;
    moxDateLabel* lblDate = nullptr;
    moxEdit* edtName = nullptr;
    moxFormattedText* edtNotes = nullptr;

private:
    void FormShow();
    void FormClose();
    bool NameEmpty() const;

    vbase::TDateTime m_date = 0;
    bool m_shown = false;
};
