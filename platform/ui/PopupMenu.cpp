/*
 * Extends QMenu with a coloured band of rotated text at its left edge and with item pictures
 * chosen by index. Setters that alter the band's space go through ApplyMargins, which moves the
 * items aside, while the other banner setters only repaint. Each picture index is stored on its
 * action, so a change of image list can walk the actions, look the pictures up again and pass the
 * list down to sub-menus.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/ui/ImageList.h"

#include <QAction>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace vui {

namespace {

const char* const ImageIndexProperty = "vuiImageIndex";
constexpr int BannerTextMargin = 4;

} // namespace

PopupMenu::PopupMenu(QWidget* parent)
    : QMenu(parent),
      m_bannerColor(0x00, 0x80, 0x80),
      m_bannerFont(QStringLiteral("Arial"), 9),
      m_bannerFontColor(palette().color(QPalette::HighlightedText))
{
    // The banner is on by default, so its space must be reserved from the start.
    ApplyMargins();
}

void PopupMenu::SetBanner(bool on)
{
    m_banner = on;
    ApplyMargins();
}

void PopupMenu::SetBannerText(const QString& text)
{
    m_bannerText = text;
    update();
}

void PopupMenu::SetBannerColor(const QColor& color)
{
    m_bannerColor = color;
    update();
}

void PopupMenu::SetBannerWidth(int width)
{
    m_bannerWidth = std::max(0, width);
    ApplyMargins();
}

void PopupMenu::SetJustification(BannerJustification justification)
{
    m_justification = justification;
    update();
}

void PopupMenu::SetBannerFont(const QFont& font)
{
    m_bannerFont = font;
    update();
}

void PopupMenu::SetBannerFontColor(const QColor& color)
{
    m_bannerFontColor = color;
    update();
}

void PopupMenu::SetImages(ImageList* images)
{
    // Held through a QPointer, which turns null by itself if the list is destroyed first.
    m_images = images;
    RefreshPictures();
}

QAction* PopupMenu::AddItem(const QString& caption, int imageIndex)
{
    // insertAction() with a null action to insert before appends at the end.
    return InsertItem(nullptr, caption, imageIndex);
}

QAction* PopupMenu::InsertItem(QAction* before, const QString& caption, int imageIndex)
{
    auto* item = new QAction(caption, this);
    SetImageIndex(item, imageIndex);
    insertAction(before, item);
    return item;
}

PopupMenu* PopupMenu::AddSubMenu(const QString& caption, int imageIndex)
{
    auto* menu = new PopupMenu(this);
    menu->SetBanner(false);
    menu->setTitle(caption);
    menu->SetImages(m_images);
    addMenu(menu);
    // A sub-menu appears in its parent as its menuAction(), so the picture belongs on that action.
    SetImageIndex(menu->menuAction(), imageIndex);
    return menu;
}

void PopupMenu::SetImageIndex(QAction* item, int imageIndex)
{
    // The index is stored even when there is no list yet, so a later SetImages can still find the
    // picture.
    item->setProperty(ImageIndexProperty, imageIndex);
    item->setIcon(m_images && imageIndex >= 0 ? m_images->Icon(imageIndex) : QIcon());
}

int PopupMenu::ImageIndex(const QAction* item)
{
    bool ok = false;
    const int index = item->property(ImageIndexProperty).toInt(&ok);
    // An action that never got an index has no such property; the conversion fails and gives -1.
    return ok ? index : -1;
}

QRect PopupMenu::BannerRect() const
{
    if (!m_banner || m_bannerWidth <= 0)
        return {};
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    // With a frame of 1, a width of 20 and a menu 200 high, the band is (1, 1, 20, 198).
    return QRect(frame, frame, m_bannerWidth, height() - 2 * frame);
}

void PopupMenu::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the band is drawn over the menu's background.
    QMenu::paintEvent(event);
    const QRect band = BannerRect();
    if (band.isEmpty() || !event->rect().intersects(band))
        return;
    QPainter painter(this);
    painter.fillRect(band, m_bannerColor);
    if (m_bannerText.isEmpty())
        return;
    painter.setFont(m_bannerFont);
    painter.setPen(m_bannerFontColor);
    // Turned a quarter to the left about the band's bottom-left corner, x runs up the band.
    painter.translate(band.left(), band.bottom() + 1);
    painter.rotate(-90);
    // In turned coordinates the band's height is the text's length: a band 20 wide and 198 high
    // gives (4, 0, 190, 20). Left is now the bottom, hence AlignLeft for Bottom.
    const QRect text(BannerTextMargin, 0, band.height() - 2 * BannerTextMargin, band.width());
    const Qt::Alignment along = m_justification == BannerJustification::Bottom ? Qt::AlignLeft
                                : m_justification == BannerJustification::Top  ? Qt::AlignRight
                                                                               : Qt::AlignHCenter;
    painter.drawText(text, static_cast<int>(along | Qt::AlignVCenter | Qt::TextSingleLine), m_bannerText);
}

void PopupMenu::ApplyMargins()
{
    setContentsMargins(m_banner ? m_bannerWidth : 0, 0, 0, 0);
    update();
}

void PopupMenu::RefreshPictures()
{
    for (QAction* item : actions()) {
        // Recurses through nested PopupMenus; a plain QMenu used as a sub-menu is passed over.
        if (auto* sub = qobject_cast<PopupMenu*>(item->menu()))
            sub->SetImages(m_images);
        const int index = ImageIndex(item);
        // Items without an index keep whatever icon they were given directly.
        if (index >= 0)
            SetImageIndex(item, index);
    }
}

} // namespace vui

#include "moc_PopupMenu.cpp"
