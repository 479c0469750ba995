#pragma once

#include "platform/ui/Form.h"

class QPushButton;
class moxCheckList;
class moxCodeList;

// The included codes of a coded limit: one checked entry per included code.
class TvelReportSelectorCodedRange final : public vui::Form {
    Q_OBJECT

public:
    explicit TvelReportSelectorCodedRange(QWidget* parent = nullptr);

    // The entries are the code list's descriptions, sorted.
    void SetCodeList(moxCodeList* codeList);
    // The code of an entry's description, -1 when it has none.
    int EntryCode(int entry) const;

    moxCheckList* valsSelected = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    moxCodeList* m_codeList = nullptr;
};
