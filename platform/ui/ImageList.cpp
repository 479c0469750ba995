/*
 * Keeps pixmaps in a vector whose positions serve as their indexes; nothing is removed or
 * reordered, so an index once returned stays valid.
 */
#include "platform/ui/ImageList.h"

namespace vui {

ImageList::ImageList(QObject* parent) : QObject(parent)
{
}

int ImageList::Add(const QPixmap& picture)
{
    m_pictures.push_back(picture);
    return Count() - 1;
}

int ImageList::Append(const ImageList& other)
{
    // Taken before the insertion: with 3 pictures here and 2 appended, the result is 3 and Count()
    // becomes 5.
    const int first = Count();
    const std::vector<QPixmap> pictures = other.m_pictures; // the other list may be this one
    m_pictures.insert(m_pictures.end(), pictures.begin(), pictures.end());
    return first;
}

int ImageList::Count() const
{
    return static_cast<int>(m_pictures.size());
}

QPixmap ImageList::Picture(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_pictures[static_cast<std::size_t>(index)];
}

QIcon ImageList::Icon(int index) const
{
    const QPixmap picture = Picture(index);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace vui

#include "moc_ImageList.cpp"
