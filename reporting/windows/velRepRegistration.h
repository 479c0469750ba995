#pragma once

// The report window, the archived-reports window and the report interface objects in the window
// registry, the report window's runner for the interface objects, and the note editor's printer.
void RegisterReportingWindows();
