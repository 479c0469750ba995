#pragma once

#include "clients/windows/ClientRecordEditor.h"

class moxCTEdit;
class moxEdit;
class moxFormattedText;
class moxMessageBar;
class moxTable;

// The modal editor of one phone number of any owner: a launch id above 0 is the phone row's
// "Transaction Number", 0 or below a new number for the owner whose "Transaction Number" it negates.
class TPhoneNumberForm final : public vclients::RecordEditor {
    Q_OBJECT
public:
    static constexpr int EmptyWarning = 8; // of clErrorsAndWarnings

    // On the central data module, which must outlive the form.
    explicit TPhoneNumberForm(QWidget* parent = nullptr);
    ~TPhoneNumberForm() override;

    moxTable* PhoneNumbers = nullptr;
    moxCTEdit* cbxPhoneType = nullptr;
    moxEdit* edtPhoneNumber = nullptr;
    moxFormattedText* edtNote = nullptr;
    moxMessageBar* MessageBar = nullptr;

private:
    void FormShow();
    void ValidatePhoneNumber();

    bool m_shown = false;
};
