#pragma once

#include "platform/ui/ImageList.h"

#include <QPixmap>
#include <QString>
#include <memory>

// The program's four 16 by 16 check glyphs, drawn on a transparent background so they show over
// any box colour: "CHECKBOXCHECKEDE" (green tick), "CHECKBOXCHECKEDNOTE" (red cross),
// "CHECKBOXCHECKEDD" (grey tick), "CHECKBOXCHECKEDNOTD" (grey cross). A null pixmap for any other
// name.
QPixmap CheckBoxGlyph(const QString& name);

// The four glyphs in that order (indexes 0 to 3).
std::unique_ptr<vui::ImageList> CreateCheckBoxImages();
