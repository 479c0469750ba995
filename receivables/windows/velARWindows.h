#pragma once

// The A/R batch, ledger and balance windows, by class name.
void RegisterReceivablesWindows();
