#pragma once

#include "platform/base/DateTime.h"
#include "platform/ui/Form.h"

class moxDateLabel;
class moxEdit;
class moxFormattedText;
class moxTable;
class moxToolBar;

// "Day Name": the name and notes of one day, opened modally from the event calendar for its active
// day. Closing follows TEditorClosing: a changed day asks to be saved, dropped or kept open. A day
// closed with its name emptied is deleted (with the right to delete day names; without it the
// change is dropped); a new day left without a name is not kept.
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
    bool MayKeep() const;
    bool SaveDay();

    vbase::TDateTime m_date = 0;
    bool m_shown = false;
};
