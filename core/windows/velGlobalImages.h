#pragma once

#include <QObject>

namespace vui {
class ImageList;
}

// The pictures of the report buttons, in list order.
enum class TReportButtonImage { Print, Preview, SelectReport, Design, EMail, Archive, Close };
inline constexpr int ReportButtonImageCount = 7;

// Pictures of iList that several windows show.
inline constexpr int CustomerImage = 18;
inline constexpr int SpecialEventImage = 56;

// The image lists forms share: iList (16 x 16; picture 0 marks a grid's current row, picture 1 a
// new row) and the report buttons in their normal and inactive looks.
class TGlobalImages final : public QObject {
    Q_OBJECT
public:
    explicit TGlobalImages(QObject* parent = nullptr);

    vui::ImageList* iList = nullptr;
    vui::ImageList* ReportButtonImages = nullptr;
    vui::ImageList* ReportButtonInactive = nullptr;
};

// Made at the first call (the start-up makes it) and kept with the application object.
TGlobalImages& GlobalImages();
