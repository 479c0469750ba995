#pragma once

// The report window and the report interface objects in the window registry, and the note
// editor's printer.
void RegisterReportingWindows();
