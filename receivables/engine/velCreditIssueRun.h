#pragma once

#include "platform/base/DateTime.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ARExportRun;
class TMainDatabase;

// The steps of issuing one credit, in their order; tests fail a credit at each.
enum class TCreditIssueStep {
    Reread,        // still open, its register row not issued
    TaxDefinition, // the definition in force locked
    Recalculated,  // totals stored as of the issue date
    SalesHistory,
    BatchEntry, // with its invoice's open items applied
    History,    // the issue number drawn
    Exported,
    Register, // "State" 3
    Removed,  // out of the open table
    YearToDate
};

// What the step was doing, as the failure message names it.
QString CreditIssueStepText(TCreditIssueStep step);

// One issuing run of the program as of the run's issue date. Each credit is one transaction
// under its "TNO" lock: the credit is read again under it, and one that has left the open table
// meanwhile (issued by another workstation, or by an earlier run that was stopped) is passed
// over. A failing credit leaves every table as it was, its issue number included, and is told as
// "Credit " + number + ". Error issuing credit. " + the step + ": " + the error's text; the run
// goes on with the next.
class CreditIssueRun final {
public:
    CreditIssueRun(TMainDatabase& module, vbase::TDateTime issueDate);
    // Finishes an export run still open.
    ~CreditIssueRun();
    CreditIssueRun(const CreditIssueRun&) = delete;
    CreditIssueRun& operator=(const CreditIssueRun&) = delete;

    // False, and nothing done, without "Invoicing" at level 2. Starts the export run when the site
    // exports automatically; raises "Problems setting up for A/R export" when it cannot start.
    bool Begin();
    // The open credit of that "Transaction Number"; true when it was issued now. A credit without
    // its register row gets it first, in a transaction of its own.
    bool Issue(int transactionNumber);
    // Finishes the export run; a failure there is shown and the issues stand.
    void End();

    int FirstIssueNumber() const { return m_first; }
    int LastIssueNumber() const { return m_last; }
    const std::vector<int>& IssueNumbers() const { return m_issued; }

    // Called after each step of a credit, inside its transaction.
    std::function<void(TCreditIssueStep step)> AfterStep;

private:
    class Credit;
    friend class Credit;

    void Step(TCreditIssueStep step);
    void MakeMissingRegisterRow(int transactionNumber);

    TMainDatabase& m_module;
    vbase::TDateTime m_issueDate;
    std::unique_ptr<ARExportRun> m_export;
    TCreditIssueStep m_doing = TCreditIssueStep::Reread;
    int m_first = 0;
    int m_last = 0;
    std::vector<int> m_issued;
};

// The print after a run: the e-mail prefix and subject of the credits issued first to last.
QString CreditMailPrefix(int first, int last);

inline const QString NothingIssuedText = QStringLiteral("No sales credits were issued.");
