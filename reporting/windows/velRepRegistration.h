#pragma once

// The report window and the report interface objects in the window registry, the window's runner
// for the interface objects, and the note editor's printer.
void RegisterReportingWindows();
