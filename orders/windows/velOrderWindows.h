#pragma once

// Registers the order subsystem's windows by class name: the contract and quote editors, the
// detail-line editor, the current order and quote lists, the five register and history lists
// and the registered-order and registered-quote views.
void RegisterOrderWindows();
