#pragma once

class TMainDatabase;

// The line register: while a header is live, "DetailLinesRegister.DB" mirrors its live lines.
// Installed once on the central module, so every path that removes a row obeys it:
// - a header leaving its live table (void, conversion to an order, invoicing, issue of a credit)
//   takes its live lines out of "DetailLines.DB" in the same transaction; their register copies
//   stay as the frozen copy, and so do the header's phone rows;
// - deleting a line of a live order, quote or open credit deletes its register copy in the same
//   transaction (the central line rule runs inside the delete).
void InstallDetailLineRegister(TMainDatabase& module);
