#pragma once

// Registers the order subsystem's windows by class name: the contract and quote editors and the
// detail-line editor.
void RegisterOrderWindows();
