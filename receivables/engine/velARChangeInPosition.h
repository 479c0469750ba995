#pragma once

#include "platform/base/DateTime.h"

class TMainDatabase;

// The lines of "ARChangeInPosReport.db" for the run: the period's sales by sales category, its
// receipts by settlement type (receipts of a type outside the list on one "Unknown Settlement
// Type" line), interest, miscellaneous entries, the movement of deposits held and the resulting
// debit and credit to accounts receivable, written in one transaction. The lines balance: total
// debits equal total credits. Needs "Accounts Receivable" at level 1 (raises velmoraException
// without it). Returns the lines written.
int CollectChangeInPosition(TMainDatabase& module, int runId, vbase::TDateTime start, vbase::TDateTime end);
