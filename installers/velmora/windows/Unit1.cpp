/*
 * Builds the full-window backdrop of an install program and keeps its three captions in place. The
 * constructor creates the widgets, styles them and hides captions whose text is empty; it sets no
 * positions. Those come from resizeEvent, which lays everything out again for each new size.
 */
#include "installers/velmora/windows/Unit1.h"

#include "installers/kit/dialogs/cmp_Backdrop.h"
#include "installers/kit/dialogs/cmp_Rotate3DLabel.h"

#include <QCoreApplication>

namespace vinstaller {

namespace {

// The parent given here owns the label, as is usual for Qt widgets, so the form keeps plain
// pointers and deletes nothing.
vkit::TRotate3DLabel* MakeLabel(QWidget* parent, const QString& caption, const QFont& font, const QColor& text)
{
    auto* label = new vkit::TRotate3DLabel(parent);
    label->SetCaption(caption);
    label->setFont(font);
    label->SetFontColor(text);
    return label;
}

} // namespace

TForm1::TForm1(const QString& product, const QString& subtitle, const QString& title, QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    Backdrop = new vkit::TBackdrop(this);
    Backdrop->SetTag(-1);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(29);
    arial.setBold(true);
    ProductLabel = MakeLabel(Backdrop, product, arial, QColor(0xFF, 0xFF, 0xFF));
    ProductLabel->LabelStyle().SetAShadeLeftTop(QColor(0xC0, 0xC0, 0xC0));
    QFont times(QStringLiteral("Times New Roman"));
    times.setPixelSize(24);
    times.setItalic(true);
    SubtitleLabel =
        MakeLabel(Backdrop, QStringLiteral("Catering and event management"), times, QColor(0xC0, 0xC0, 0xC0));
    SubtitleLabel->LabelStyle().SetAShadeRightBottom(QColor(0, 0, 0));
    SubtitleLabel->LabelStyle().SetAShadeLeftTop(QColor(0x80, 0x80, 0x80));
    // This label is a child of the form, not of the backdrop like the other two, so it is a
    // sibling of the backdrop and has to be raised above it.
    TitleLabel = MakeLabel(this, title, times, QColor(0xC0, 0xC0, 0xC0));
    TitleLabel->LabelStyle().SetAShadeRightBottom(QColor(0, 0, 0));
    TitleLabel->LabelStyle().SetAShadeLeftTop(QColor(0x80, 0x80, 0x80));
    TitleLabel->SetTag(-1);
    SubtitleLabel->setVisible(!subtitle.isEmpty());
    TitleLabel->setVisible(!title.isEmpty());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Backdrop->setGeometry(rect());
    ProductLabel->setGeometry(24, 16, width() - 48, 48);
    SubtitleLabel->setGeometry(24, 64, width() - 48, 40);
    // Measured from the bottom edge: in a window 1024 wide and 768 high the title starts at 704,
    // is 976 wide and ends 24 above the edge.
    TitleLabel->setGeometry(24, height() - 64, width() - 48, 40);
    TitleLabel->raise();
}

} // namespace vinstaller
