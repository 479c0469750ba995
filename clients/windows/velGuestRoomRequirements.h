#pragma once

#include "core/windows/RecordEditor.h"

class QLabel;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxNumericEdit;
class moxTable;

// The "Guest Room Requirement" dialog: one hotel guest-room need of a group, opened modally by the
// group editor with a launch id of -1 and a tGuestRoomDefaults as the launch data for a new need,
// or with the need's "Transaction Number" to edit it; the result is the saved need's "Transaction
// Number". Read-only it only shows the need (the group view's twin): Help, Close and Status.
// Changing needs the "Groups" right at level 2.
class TGuestRoomRequirements final : public TRecordEditor {
    Q_OBJECT
public:
    enum class Mode { Edit, ReadOnly };

    // On the central data module, which must outlive the form.
    explicit TGuestRoomRequirements(Mode mode = Mode::Edit, QWidget* parent = nullptr);

    moxTable* gRoom = nullptr;
    moxDateEdit* edtDate = nullptr;
    QLabel* lblDate = nullptr;
    moxCTEdit* cbxRoomType = nullptr;
    moxNumericEdit* edtCount = nullptr;
    moxNumericEdit* edtRate = nullptr;
    moxNumericEdit* edtCost = nullptr;
    moxEdit* edtReference = nullptr;

private:
    void FormShow();
    void ApplyDefaults();
    void ValidateDate();
    bool MaySave() const override;

    const Mode m_mode;
};
