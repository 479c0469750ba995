#pragma once

#include <QString>

namespace vtest {

// Points fontconfig at a configuration in configDir that lists no font directory, so no installed
// font takes part. Call before the application object exists.
void HideInstalledFonts(const QString& configDir);

// Registers the test fonts (DejaVu Sans, Serif and Sans Mono) and maps the families the program
// and its layouts name ("Arial", "Times New Roman", ...) onto them.
void LoadTestFonts();

} // namespace vtest
