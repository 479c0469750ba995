#pragma once

// Set once the control panel closes; windows that react to activation or closing skip their work
// while the program ends.
bool ProgramClosing();
void SetProgramClosing(bool closing);
