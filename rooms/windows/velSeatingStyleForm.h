#pragma once

#include "platform/ui/Form.h"

class QLabel;
class moxCTEdit;
class moxLookUpCombo;
class moxNumericEdit;
class moxTable;
class moxToolBar;

// A room's seating style with its capacity, menu template and set-up times, opened modally by the
// room editor: an id above 0 is the row's "Transaction Number", below 1 a new row for the room whose
// number is minus the id. The result is the row's number once saved.
class TSeatingStyleForm final : public vui::Form {
    Q_OBJECT
public:
    static constexpr int DuplicateMessage = 23; // of clErrorsAndWarnings

    explicit TSeatingStyleForm(QWidget* parent = nullptr);
    ~TSeatingStyleForm() override;

    void CheckDuplicateStyle();

    moxToolBar* ToolBar = nullptr;
    moxTable* SeatCaps = nullptr;
    moxTable* Rooms = nullptr;
    moxTable* Templates = nullptr;
    moxCTEdit* SeatingStyle = nullptr;
    moxNumericEdit* SeatingCapacity = nullptr;
    moxLookUpCombo* StandardTemplate = nullptr;
    QLabel* TemplateTitle = nullptr;
    moxNumericEdit* Setup = nullptr;
    moxNumericEdit* TearDown = nullptr;

private:
    void FormShow();
    void FormClose(vui::CloseAction& action);
    void UpdateCaption();
    void ShowTemplateTitle();
    void Save();
    void Cancel();
    bool PostRow();
    bool SaveRow();
    void SetResult(int result);

    bool m_loaded = false;
};
