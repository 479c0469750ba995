#pragma once

#include <QWidget>

namespace vkit {
class TBackdrop;
class TRotate3DLabel;
} // namespace vkit

namespace vinstaller {

// An install program's main window: a backdrop filling it with the product's name and version,
// its subtitle and, above it, the longer title (an empty text shows no label).
class TForm1 : public QWidget {
public:
    TForm1(const QString& product, const QString& subtitle, const QString& title, QWidget* parent = nullptr);
    vkit::TBackdrop* Backdrop = nullptr;
    vkit::TRotate3DLabel* ProductLabel = nullptr;
    vkit::TRotate3DLabel* SubtitleLabel = nullptr;
    vkit::TRotate3DLabel* TitleLabel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace vinstaller
