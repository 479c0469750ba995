#pragma once

#include "components/toolbar/mxToolBarTypes.h"

#include <QIcon>

namespace vui {
class ImageList;
}

// Side of the square toolbar pictures, in pixels.
inline constexpr int ToolBarPictureSize = 20;

// The program's two lists of toolbar pictures, made at the first call and kept with the
// application object: the normal pictures (ATBHELP ... ATBSPELL) and the same pictures in their
// disabled look (ITBHELP ... ITBSPELL), both indexed by moxToolBarPicture.
vui::ImageList& ToolBarImages();
vui::ImageList& ToolBarDisabledImages();

// A button's icon: the normal picture, and the disabled-look picture while the button is disabled.
QIcon ToolBarIcon(moxToolBarPicture picture);
