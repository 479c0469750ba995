#pragma once

#include "platform/ui/ImageList.h"

#include <QColor>
#include <QFont>
#include <QMenu>
#include <QPointer>

class QAction;

namespace vui {

enum class BannerJustification { Top, Center, Bottom };

// A popup menu whose items show pictures of an image list by index, with a coloured banner down its
// left side carrying vertical text (read from bottom to top). Defaults are the system's: banner on,
// teal, 20 pixels wide, text at the bottom in Arial 9 in the highlight-text colour.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    bool Banner() const { return m_banner; }
    void SetBanner(bool on);
    QString BannerText() const { return m_bannerText; }
    void SetBannerText(const QString& text);
    QColor BannerColor() const { return m_bannerColor; }
    void SetBannerColor(const QColor& color);
    int BannerWidth() const { return m_bannerWidth; }
    void SetBannerWidth(int width);
    BannerJustification Justification() const { return m_justification; }
    void SetJustification(BannerJustification justification);
    QFont BannerFont() const { return m_bannerFont; }
    void SetBannerFont(const QFont& font);
    QColor BannerFontColor() const { return m_bannerFontColor; }
    void SetBannerFontColor(const QColor& color);

    // Not owned; the pictures of every item follow a change of list. Sub-menus made here share it.
    ImageList* Images() const { return m_images; }
    void SetImages(ImageList* images);

    // Items and sub-menus are owned by the menu. An image index below 0 shows no picture.
    QAction* AddItem(const QString& caption, int imageIndex = -1);
    QAction* InsertItem(QAction* before, const QString& caption, int imageIndex = -1);
    // A sub-menu carries no banner.
    PopupMenu* AddSubMenu(const QString& caption, int imageIndex = -1);
    void SetImageIndex(QAction* item, int imageIndex);
    static int ImageIndex(const QAction* item);

    // Where the banner is painted, in the menu's coordinates; empty without a banner.
    QRect BannerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyMargins();
    void RefreshPictures();

    bool m_banner = true;
    QString m_bannerText;
    QColor m_bannerColor;
    int m_bannerWidth = 20;
    BannerJustification m_justification = BannerJustification::Bottom;
    QFont m_bannerFont;
    QColor m_bannerFontColor;
    QPointer<ImageList> m_images;
};

} // namespace vui
