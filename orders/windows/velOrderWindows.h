#pragma once

// Registers the order subsystem's windows by class name: the contract and quote editors, the
// detail-line editor, the current order and quote lists, the five register and history lists
// and the registered-order and registered-quote views.
void RegisterOrderWindows();
// The editors' Print: the report interface of the editor's kind from the window registry, run over
// the caller for the header's number (the reporting windows register the interfaces).
void InstallOrderEditorPrint();
