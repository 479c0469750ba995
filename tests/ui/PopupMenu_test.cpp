/*
 * Checks a popup menu with a coloured banner down its left side, and the image lists that supply
 * its pictures. The painting tests show the menu, grab it as an image and count pixels of the
 * banner's colour inside and outside the band. The picture tests use plain colour swatches, so one
 * pixel tells which picture an index led to. Lists can be set after the items exist, and sub-menus
 * follow the list of their parent.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/ui/ImageList.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPixmap>

namespace {

const QColor Teal(0x00, 0x80, 0x80);

QPixmap Swatch(const QColor& colour)
{
    QPixmap picture(16, 16);
    picture.fill(colour);
    return picture;
}

QImage PopUpAndGrab(vui::PopupMenu& menu)
{
    // popup() returns at once, unlike exec(), so the test can wait for the menu and grab it while
    // it is open.
    menu.popup(QPoint(50, 50));
    EXPECT_TRUE(vtest::ProcessEventsUntil([&] { return menu.isVisible(); }));
    QImage image = menu.grab().toImage();
    menu.close();
    return image;
}

// The band's fill has exactly its colour; only text is anti-aliased.
int CountPixels(const QImage& image, const QRect& area, const QColor& colour)
{
    return vtest::CountPixelsNear(image, area, colour, 0);
}

TEST(PopupMenu, PaintsItsBannerDownTheLeftWithTheTextAtTheBottom)
{
    vui::PopupMenu menu;
    menu.SetBannerText("Status");
    // Eight items make the band tall enough for its upper half to stay free of the text at the
    // bottom.
    for (const char* caption : {"Help", "Tools", "Stick-On Notes", "Print", "Properties", "Save", "Cancel", "Close"})
        menu.AddItem(caption);

    const QImage image = PopUpAndGrab(menu);
    const QRect band = menu.BannerRect();
    ASSERT_EQ(band.width(), 20);
    ASSERT_GT(band.height(), 100);

    // The upper half of the band holds no text, the lower part holds the banner text.
    const QRect upper(band.left(), band.top(), band.width(), band.height() / 2);
    // Halves are rounded down: a band 201 high gives two parts of 100, and its last row is not
    // counted.
    const QRect lower(band.left(), band.top() + band.height() / 2, band.width(), band.height() / 2);
    EXPECT_EQ(CountPixels(image, upper, Teal), upper.width() * upper.height());
    const int tealBelow = CountPixels(image, lower, Teal);
    EXPECT_LT(tealBelow, lower.width() * lower.height());
    // Some pixels belong to the text, but the fill must still cover more than half of the lower
    // part.
    EXPECT_GT(tealBelow, lower.width() * lower.height() / 2);
    // Text edges are blended with the fill, so this count allows near matches instead of exact
    // ones.
    EXPECT_GT(vtest::CountPixelsNear(image, lower, menu.BannerFontColor()), 0);

    // Items start right of the banner and the item area carries no teal.
    const QRect firstItem = menu.actionGeometry(menu.actions().front());
    EXPECT_GT(firstItem.left(), band.right());
    EXPECT_EQ(CountPixels(image, firstItem, Teal), 0);
}

TEST(PopupMenu, WithoutABannerTheItemsUseTheWholeWidth)
{
    vui::PopupMenu menu;
    menu.AddItem("Help");
    menu.SetBanner(false);
    const QImage image = PopUpAndGrab(menu);
    EXPECT_TRUE(menu.BannerRect().isEmpty());
    EXPECT_EQ(CountPixels(image, image.rect(), Teal), 0);
    // Left of 20, the width the banner would have taken.
    EXPECT_LT(menu.actionGeometry(menu.actions().front()).left(), 20);
}

TEST(PopupMenu, ItemsShowThePicturesOfTheirImageIndex)
{
    vui::ImageList images;
    images.Add(Swatch(Qt::red));
    images.Add(Swatch(Qt::green));

    vui::PopupMenu menu;
    // The item remembers index 1 although there is no list to look it up in; SetImages below turns
    // it into the green picture.
    QAction* later = menu.AddItem("New Note", 1);
    QAction* plain = menu.AddItem("Refresh");
    EXPECT_TRUE(later->icon().isNull()); // no list yet

    menu.SetImages(&images);
    EXPECT_EQ(later->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_EQ(vui::PopupMenu::ImageIndex(later), 1);
    // An item made without an index reports -1 and stays without a picture when a list arrives.
    EXPECT_EQ(vui::PopupMenu::ImageIndex(plain), -1);

    // Goes in before the given item, and gets its picture at once because the list is already set.
    QAction* first = menu.InsertItem(later, "Help", 0);
    EXPECT_EQ(menu.actions().front(), first);
    EXPECT_EQ(first->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

    // The list has indexes 0 and 1. An index outside it clears the old picture instead of keeping
    // it.
    menu.SetImageIndex(first, 7); // outside the list
    EXPECT_TRUE(first->icon().isNull());
}

TEST(PopupMenu, SubMenusShareThePicturesAndCarryNoBanner)
{
    vui::ImageList images;
    images.Add(Swatch(Qt::blue));
    vui::PopupMenu menu;
    menu.SetImages(&images);
    // Created after SetImages, the sub-menu still gets the list, as its entry's icon shows.
    vui::PopupMenu* windows = menu.AddSubMenu("Windows", 0);
    QAction* entry = windows->AddItem("Contract 1234", 0);

    EXPECT_FALSE(windows->Banner());
    EXPECT_EQ(menu.actions().front()->menu(), windows);
    EXPECT_FALSE(windows->menuAction()->icon().isNull());
    EXPECT_FALSE(entry->icon().isNull());

    vui::ImageList others;
    others.Add(Swatch(Qt::yellow));
    // The new list has to reach the sub-menu and the entries already in it, so index 0 turns from
    // blue to yellow.
    menu.SetImages(&others);
    EXPECT_EQ(windows->Images(), &others);
    EXPECT_EQ(entry->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::yellow));
}

TEST(ImageList, AppendingAListShiftsItsIndexes)
{
    vui::ImageList shared;
    shared.Add(Swatch(Qt::red));
    vui::ImageList own;
    own.Add(Swatch(Qt::green));
    own.Add(Swatch(Qt::blue));

    // Returns the index where the appended pictures start, here 1. A caller adds it to the old
    // indexes: blue was 1 in its own list and is now 1 + 1 = 2.
    EXPECT_EQ(shared.Append(own), 1);
    EXPECT_EQ(shared.Count(), 3);
    EXPECT_EQ(shared.Picture(2).toImage().pixelColor(0, 0), QColor(Qt::blue));
    // A list may be appended to itself: its three pictures are added again at 3 to 5, which makes
    // 6 the first index outside.
    EXPECT_EQ(shared.Append(shared), 3);
    EXPECT_EQ(shared.Count(), 6);
    EXPECT_TRUE(shared.Picture(6).isNull());
    EXPECT_TRUE(shared.Icon(-1).isNull());
}

} // namespace
