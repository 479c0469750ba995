#pragma once

#include "clients/windows/ClientRecordEditor.h"

class moxAuditPanel;
class moxCTEdit;
class moxDateEdit;
class moxEdit;
class moxFormattedText;
class moxMessageBar;
class moxTable;

// The modal editor of one entry of a client's contact log ("New Client Contact"): a launch id
// above 0 is the contact's "Transaction Number", 0 or below a new contact for the client whose
// "Customer Number" it negates.
class TClientContactForm final : public vclients::RecordEditor {
    Q_OBJECT
public:
    // Codes of clErrorsAndWarnings.
    static constexpr int DateMessage = 6;
    static constexpr int EmptyWarning = 8;

    // On the central data module, which must outlive the form.
    explicit TClientContactForm(QWidget* parent = nullptr);
    ~TClientContactForm() override;

    moxTable* Contacts = nullptr;
    moxEdit* edtSubject = nullptr;
    moxCTEdit* cbxContactType = nullptr;
    moxCTEdit* cbxContactResponse = nullptr;
    moxDateEdit* edtDate = nullptr;
    moxFormattedText* edtNote = nullptr;
    moxAuditPanel* AuditPanel = nullptr;
    moxMessageBar* MessageBar = nullptr;

protected:
    void AfterPost() override;

private:
    void FormShow();

    bool m_shown = false;
};
