#pragma once

#include "components/editors/mxEditProtocol.h"

#include <QColor>
#include <QListWidget>

class QMouseEvent;
class QPainter;

namespace vui {
class ImageList;
}

// The list box under the check and state lists: several items selectable (extended selection),
// each item carrying an integer tag beside its text, drawn and measured by the list itself at a
// height that follows its word-wrapped text in the list's width. On the editor protocol: Space
// steps the selected items, Escape reloads a bound list, leaving it writes.
class moxListBox : public QListWidget, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxListBox(QWidget* parent = nullptr);

    int Count() const { return count(); }
    // Empty outside the items.
    QString ItemText(int index) const;
    // 0 outside the items.
    int ItemTag(int index) const;
    void SetItemTag(int index, int tag);
    // Appended, or put at its place in the order while Sorted; returns the item's index.
    int AddItem(const QString& text, int tag = 0);
    // The first item whose whole text equals text, letter case ignored; -1 when none.
    int IndexOf(const QString& text) const;

    // Alphabetical order, letter case ignored; items of equal text keep their order.
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);

    // The focus item, -1 for none; setting it leaves the selection as it is.
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);

    using moxDataEditor::SetModified;
    using moxDataEditor::SetReadOnly;

protected:
    struct ItemDrawState {
        bool selected = false;
        bool focusRect = false; // the focus item of the focused list
        bool grey = false;      // the item is not enabled
    };
    // Paints one item into an off-screen picture of the item's size (bounds at 0, 0).
    virtual void DrawItem(QPainter& canvas, const QRect& bounds, int index, ItemDrawState state) = 0;
    virtual int MeasureItem(int index) const = 0;
    // The item's background, highlighted while it is selected in the focused list, and its focus
    // rectangle; returns the text colour that goes with the background.
    QColor DrawItemBackground(QPainter& canvas, const QRect& bounds, ItemDrawState state) const;
    // The size of the list's first glyph; 0 by 0 for none.
    static QSize ImageSize(const vui::ImageList* images);

    // What Space does to the selected items.
    virtual void StepSelected() = 0;
    // A press (or the second press of a double click) in a list that had the focus and may be
    // changed, after Qt's own handling of it.
    virtual void ItemPressed(const QMouseEvent& event) = 0;
    // Entering the list brings its items up to date before the protocol's entry step.
    virtual void UpdateItemsOnEntry() {}
    // Qt's own handling of a press, or of a double click's second press, then ItemPressed.
    void HandlePress(QMouseEvent& event, bool doubleClick);

    // The width the items have to fit in.
    int ClientWidth() const;
    void RedrawItem(int index);
    // The heights are measured again before the next paint.
    void RemeasureItems();

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class moxListBoxDelegate;

    int SortedPosition(const QString& text) const;
    // Whether the list had the focus for this press. A right-button press that only gave it the
    // focus does not count: the list's own platform never focused on that button.
    bool HasFocusForPress(const QMouseEvent& event);

    bool m_sorted = false;
    bool m_focusedByPress = false;
};
