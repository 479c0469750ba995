#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include <vector>

namespace vui {

// Pictures addressed by index, shared by the menus and tool bars of a form or of the program.
class ImageList final : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);

    int Add(const QPixmap& picture); // its index
    // Appends every picture of the other list; the result is the index its first picture got.
    int Append(const ImageList& other);
    int Count() const;
    // A null picture or icon for an index outside the list.
    QPixmap Picture(int index) const;
    QIcon Icon(int index) const;

private:
    std::vector<QPixmap> m_pictures;
};

} // namespace vui
