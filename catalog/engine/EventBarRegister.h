#pragma once

class TMainDatabase;

// The bar register: "EventBarDetailLinesRegister.DB" keeps every line of every saved bar.
// Installed once on the central module: a bar leaving the current bars (posted, deleted from the
// list, or gone with its order) takes its lines out of "EventBarDetailLines.DB" in the same
// transaction and their register copies stay, and a bar still open in the register is voided there
// (state 2); a line deleted from a current bar still takes its register copy (the central line
// rule).
void InstallEventBarRegister(TMainDatabase& module);

namespace vcatalog {

// Deletes the current bar of that "Transaction Number" with its lines and stick-on notes and marks
// its register row "Voided" (state 2); false when it is gone already.
bool DeleteCurrentEventBar(int barTransactionNumber);

} // namespace vcatalog
