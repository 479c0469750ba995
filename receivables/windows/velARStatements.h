#pragma once

#include "platform/ui/Form.h"
#include "receivables/engine/velARStatements.h"

class QCheckBox;
class QLabel;
class moxDateEdit;
class moxFormSettings;
class moxLookUpCombo;
class moxTable;
class moxToolBar;

// "Accounts Receivable Customer Statments": a period, a statement date and a range of clients by
// company name, then the statements over a run of their own, removed again when the report window
// closes; optionally each client with a statement gets it as its last statement date.
class TARStatements final : public vui::Form {
    Q_OBJECT

public:
    explicit TARStatements(QWidget* parent = nullptr);

    // The labels, the checks of the period, the statement date and the client range, and Print.
    void Check();
    void ToolBarPrint();
    TStatementsRequest Request() const;

    moxToolBar* ToolBar = nullptr;
    moxDateEdit* periodStart = nullptr;
    moxDateEdit* periodEnd = nullptr;
    moxDateEdit* StatementDate = nullptr;
    QLabel* lbStart = nullptr;
    QLabel* lbEnd = nullptr;
    QLabel* lbStmtDate = nullptr;
    moxLookUpCombo* fromClient = nullptr;
    moxLookUpCombo* toClient = nullptr;
    QCheckBox* UpdateStatementDate = nullptr;
    moxTable* Clients = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    // The first and the last client in company-name order, or none.
    void SetClientRange();

    bool m_shown = false;
};
