#pragma once

namespace vui {
class ImageList;
}

// The pictures of the control panel's buttons and menu items: first one per business menu, in
// menu order, then these.
enum class TPanelPicture {
    Calendar,
    Clients,
    Contracts,
    Quotes,
    RoomBook,
    Groups,
    Accounting,
    EventBars,
    Recipes,
    Reports,
    Maintenance,
    Configuration,
    Login,
    About,
    Notes,
    CloseExit,
    ChangeFont
};
inline constexpr int PanelPictureCount = 17;
inline constexpr int PanelPictureSize = 16;

// Appends every picture in its normal look to active and in its inactive look to inactive.
void AddPanelPictures(vui::ImageList& active, vui::ImageList& inactive);
