/*
 * Rows are drawn and measured through a delegate that passes both jobs back to the list, where
 * DrawItem and MeasureItem are left to a derived class. Row height depends on the viewport width
 * and the font, so a change of either schedules a new layout. Focus events lead into the editor
 * protocol's entry and leave steps, while presses and Space end in ItemPressed and StepSelected.
 * The focus handlers and the press handler share m_focusedByPress, which works only because Qt
 * delivers the focus event before the press that caused it.
 */
#include "components/editors/mxListBox.h"

#include "platform/ui/ImageList.h"

#include <QAbstractItemDelegate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

// Hands painting and measuring back to the list.
class moxListBoxDelegate final : public QAbstractItemDelegate {
public:
    // The list is also the delegate's QObject parent, so it deletes the delegate and the reference
    // stays valid as long as Qt can call it.
    explicit moxListBoxDelegate(moxListBox& list) : QAbstractItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.rect.isEmpty())
            return;
        const qreal ratio = painter->device()->devicePixelRatioF();
        // The picture is sized in device pixels: a 200 by 20 row at ratio 2 gets 400 by 40, while
        // DrawItem still works in 200 by 20. A new pixmap has undefined content, so DrawItem has
        // to fill the whole bounds.
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        {
            // The inner block ends this painter before the picture is drawn to the view.
            QPainter canvas(&picture);
            const QListWidgetItem* item = m_list.item(index.row());
            moxListBox::ItemDrawState state;
            state.selected = option.state.testFlag(QStyle::State_Selected);
            state.focusRect = m_list.hasFocus() && index.row() == m_list.currentRow();
            state.grey = item && !item->flags().testFlag(Qt::ItemIsEnabled);
            m_list.DrawItem(canvas, QRect(QPoint(0, 0), option.rect.size()), index.row(), state);
        }
        painter->drawPixmap(option.rect.topLeft(), picture);
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return {m_list.ClientWidth(), m_list.MeasureItem(index.row())};
    }

private:
    moxListBox& m_list;
};

moxListBox::moxListBox(QWidget* parent)
    : QListWidget(parent), moxDataEditor(*this, {true, false, moxLabelStyling::EditorFontUnrefreshed})
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    // setItemDelegate does not take ownership; the parent passed in the delegate's constructor
    // does.
    setItemDelegate(new moxListBoxDelegate(*this));
}

// ---- Items

QString moxListBox::ItemText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

int moxListBox::ItemTag(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(Qt::UserRole).toInt() : 0;
}

void moxListBox::SetItemTag(int index, int tag)
{
    if (QListWidgetItem* entry = item(index))
        entry->setData(Qt::UserRole, tag);
}

// A binary search, so the items must already be in case-ignoring order. With Ant, bee, Cat and the
// text BEE, the middle 1 compares equal and moves low to 2, then Cat moves high to 2: the new item
// goes to 2, behind its equal.
int moxListBox::SortedPosition(const QString& text) const
{
    // After the last item that does not sort behind the text.
    int low = 0;
    int high = count();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (item(middle)->text().compare(text, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int moxListBox::AddItem(const QString& text, int tag)
{
    const int position = m_sorted ? SortedPosition(text) : count();
    auto* entry = new QListWidgetItem(text);
    entry->setData(Qt::UserRole, tag);
    insertItem(position, entry);
    return position;
}

int moxListBox::IndexOf(const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Switching the order off leaves the items where they are; only switching it on rearranges them.
void moxListBox::SetSorted(bool sorted)
{
    if (sorted == m_sorted)
        return;
    m_sorted = sorted;
    if (!sorted)
        return;
    std::vector<QListWidgetItem*> items;
    // takeItem hands over ownership, so each item must be added back below. Text and tag travel
    // with the item, but the selection belongs to the rows and is lost.
    while (count() > 0)
        items.push_back(takeItem(0));
    std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
        return a->text().compare(b->text(), Qt::CaseInsensitive) < 0;
    });
    for (QListWidgetItem* entry : items)
        addItem(entry);
}

void moxListBox::SetItemIndex(int index)
{
    // NoUpdate moves the focus item alone; setCurrentRow would select it as well.
    selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
}

bool moxListBox::Selected(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && entry->isSelected();
}

void moxListBox::SetSelected(int index, bool selected)
{
    if (QListWidgetItem* entry = item(index))
        entry->setSelected(selected);
}

// ---- Drawing and measuring

int moxListBox::ClientWidth() const
{
    return viewport()->width();
}

void moxListBox::RedrawItem(int index)
{
    if (QListWidgetItem* entry = item(index))
        viewport()->repaint(visualItemRect(entry));
}

void moxListBox::RemeasureItems()
{
    // The layout is only scheduled, so several calls in a row cost one measuring pass.
    scheduleDelayedItemsLayout();
}

QColor moxListBox::DrawItemBackground(QPainter& canvas, const QRect& bounds, ItemDrawState state) const
{
    const QPalette& colours = palette();
    const bool highlighted = hasFocus() && state.selected;
    canvas.fillRect(bounds, colours.color(highlighted ? QPalette::Highlight : QPalette::Base));
    if (state.focusRect) {
        canvas.setPen(colours.color(QPalette::WindowText));
        canvas.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines one pixel beyond the rectangle's size.
        // For bounds 100 wide the width becomes 99, which puts the right line on column 99, the
        // last one inside.
        canvas.drawRect(bounds.adjusted(0, 0, -1, -1));
    }
    return colours.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
}

QSize moxListBox::ImageSize(const vui::ImageList* images)
{
    return images && images->Count() > 0 ? images->Picture(0).size() : QSize(0, 0);
}

void moxListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    // Wrapping depends on the width alone, so a change of height needs no measuring.
    if (event->size().width() != event->oldSize().width())
        RemeasureItems();
}

void moxListBox::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        RemeasureItems();
}

// ---- Focus and input

void moxListBox::focusInEvent(QFocusEvent* event)
{
    // Set before Qt's handler and kept until the next press or the loss of focus uses it up.
    m_focusedByPress = event->reason() == Qt::MouseFocusReason;
    QListWidget::focusInEvent(event);
    // Selected items are highlighted only while the list has the focus.
    viewport()->update();
    if (!Entering(*event))
        return;
    UpdateItemsOnEntry();
    EnterEditor();
}

void moxListBox::focusOutEvent(QFocusEvent* event)
{
    m_focusedByPress = false;
    QListWidget::focusOutEvent(event);
    viewport()->update();
    if (Leaving(*event))
        LeaveWrite();
}

bool moxListBox::HasFocusForPress(const QMouseEvent& event)
{
    // Reading the flag also resets it, so it counts for one press. The right press that brings the
    // focus gives false, a second right press true; a left press that brings the focus already
    // counts.
    const bool focusedNow = std::exchange(m_focusedByPress, false);
    return hasFocus() && !(focusedNow && event.button() == Qt::RightButton);
}

void moxListBox::HandlePress(QMouseEvent& event, bool doubleClick)
{
    // Asked before Qt handles the press, since the selection signals sent there can run code that
    // moves the focus.
    const bool hadFocus = HasFocusForPress(event);
    // The right button leaves the selection to the list.
    if (event.button() != Qt::RightButton) {
        if (doubleClick)
            QListWidget::mouseDoubleClickEvent(&event);
        else
            QListWidget::mousePressEvent(&event);
    }
    if (hadFocus && !ReadOnly())
        ItemPressed(event);
}

void moxListBox::mousePressEvent(QMouseEvent* event)
{
    HandlePress(*event, false);
}

void moxListBox::keyPressEvent(QKeyEvent* event)
{
    // Qt's own Space would first add the focus item to the selection.
    if (event->key() == Qt::Key_Space && !ReadOnly()) {
        // With nothing selected the keyboard's user means the item it is on, which a list entered
        // by Tab has without selecting it.
        if (selectedItems().isEmpty() && currentItem())
            currentItem()->setSelected(true);
        // In a list without a focus item the selection can still be empty here, so an override has
        // to cope with that.
        StepSelected();
        event->accept();
        return;
    }
    // An unbound list lets Escape through to the form (a dialog's Cancel).
    if (event->key() == Qt::Key_Escape && DataTable() && !DataField().isEmpty()) {
        LoadIfBound();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

#include "moc_mxListBox.cpp"
