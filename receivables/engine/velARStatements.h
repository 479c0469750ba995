#pragma once

#include "platform/base/DateTime.h"

#include <QString>

#include <functional>

class TMainDatabase;

struct TStatementPeriod {
    vbase::TDateTime start = 0;
    vbase::TDateTime end = 0;
    vbase::TDateTime statementDate = 0;
};

// The previous calendar month (in January, December of the year before) and the day after it.
TStatementPeriod DefaultStatementPeriod(vbase::TDateTime today);

struct TStatementsRequest {
    TStatementPeriod period;
    QString fromName; // the client range by company name, both ends included, case ignored
    QString thruName;
    bool stampClients = false; // "Update Clients' Last Statement Date"
    // Called after each statement is written, inside the run's transaction (tests fail here).
    std::function<void(int customerNumber)> afterStatement;
};

struct TStatementsResult {
    int statements = 0;
    int lines = 0;
};

// The statements of the run in "ARStatementsHeader.db", "ARStatementsTransactions.db" and
// "ARStatementsDeposits.db": one per client of the range with a line in the period, the clients
// in company-name order ignoring case, each with its ledger rows by posted date. Written with the
// last-statement stamps in one transaction, so a failed run leaves neither. Needs "Accounts
// Receivable" at level 1, and level 2 to stamp (raises velmoraException without them).
TStatementsResult CollectStatements(TMainDatabase& module, int runId, const TStatementsRequest& request);

// "d-mmm-yyyy" with the English month names the statement captions use.
QString StatementCaptionDate(vbase::TDateTime day);
