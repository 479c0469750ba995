/*
 * Keeps a list of items that each stand in one of several states, draws them and stores their
 * states in a text field. Descriptor lines are parsed into m_descriptors, and each item's state
 * number lives in its tag and serves as an index into that table. Cycling and loading change the
 * numbers, while drawing goes through ShownState, so a number beyond the table is still drawn as
 * the last state. MeasureItem and DrawItem work from the same margins, image sizes and column
 * width and have to be changed together. Anything that alters those sizes calls RemeasureItems
 * before painting.
 */
#include "components/editors/mxStateList.h"

#include "platform/db/Field.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace {

// Shared by measuring and drawing: with different flags the text would wrap differently from the
// height reserved for it.
constexpr int TextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;

// Takes the text up to the next separator (dropping the separator); the rest when there is none.
QString TakeField(QString& text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    QString field = at < 0 ? text : text.left(at);
    text = at < 0 ? QString() : text.mid(at + 1);
    return field;
}

// Turns a descriptor field into a glyph index. The 16-bit limit is what allows two indexes to
// share one 32-bit tag.
int GlyphIndex(const QString& field)
{
    bool ok = false;
    const int value = field.toInt(&ok, 10);
    if (!ok)
        return 0;
    if (value < 0 || value > 0xFFFF)
        throw std::out_of_range("Range check error");
    return value;
}

} // namespace

moxStateList::moxStateList(QWidget* parent) : moxListBox(parent)
{
}

// ---- States

void moxStateList::SetStateDescriptors(const QStringList& lines)
{
    // The table is emptied and refilled line by line, so an exception from GlyphIndex leaves the
    // states parsed so far and skips the remeasuring below.
    m_descriptors.clear();
    m_infoAsText = lines.join(QStringLiteral("\r\n"));
    const QFontMetrics metrics(font());
    for (const QString& line : lines) {
        QString rest = line;
        Descriptor descriptor;
        descriptor.text = TakeField(rest, u',').trimmed();
        const int enabled = GlyphIndex(TakeField(rest, u',').trimmed());
        const int disabled = GlyphIndex(TakeField(rest, u',').trimmed());
        // Packs both indexes: "Open,0,3" gives 0 * 65536 + 3 = 3 and "Closed,1,4" gives 65540. The
        // cast comes before the shift because an enabled index above 32767 would not fit a signed
        // int once shifted.
        descriptor.tag = static_cast<std::uint32_t>(enabled) << 16 | static_cast<std::uint32_t>(disabled);
        m_descriptors.push_back(descriptor);
        m_widestStateText = std::max(m_widestStateText, metrics.horizontalAdvance(descriptor.text));
    }
    // A wider state column leaves less room for the item texts, which may then wrap into more
    // lines and need taller rows.
    RemeasureItems();
    viewport()->update();
}

// Rebuilds the lines from the parsed table, so they come out normalised: a line given as "Open, 2"
// returns as "Open,2,0".
QStringList moxStateList::StateDescriptors() const
{
    QStringList lines;
    for (const Descriptor& descriptor : m_descriptors)
        lines << QStringLiteral("%1,%2,%3").arg(descriptor.text).arg(descriptor.tag >> 16).arg(descriptor.tag & 0xFFFF);
    return lines;
}

void moxStateList::CycleSelected()
{
    // With three states last is 2: state 0 goes to 1, 1 to 2 and 2 back to 0, and a stray 7 or -1
    // also goes to 0. Without states last is -1 and each selected item gets 0.
    const int last = StateCount() - 1;
    for (int i = 0; i < Count(); ++i) {
        if (!Selected(i))
            continue;
        // Set inside the loop, so a call with nothing selected leaves the list unmodified.
        SetModified(true);
        const int state = ItemState(i);
        // Only states of the list come out, whatever number a load put in.
        SetItemState(i, state >= 0 && state < last ? state + 1 : 0);
        RedrawItem(i);
    }
}

// With three states a stored 5 is drawn as state 2. Without states, or for a negative number, the
// result is below 0, and callers must test for that before indexing m_descriptors.
int moxStateList::ShownState(int index) const
{
    return std::min(ItemState(index), StateCount() - 1);
}

// ---- Properties

void moxStateList::SetImageList(vui::ImageList* images)
{
    if (images == m_imageList)
        return;
    // Held through a QPointer, so the member turns null when the image list is destroyed, and
    // drawing and measuring then do without it.
    m_imageList = images;
    RemeasureItems();
    viewport()->repaint();
}

void moxStateList::SetImageListDisabled(vui::ImageList* images)
{
    if (images == m_imageListDisabled)
        return;
    m_imageListDisabled = images;
    RemeasureItems();
    viewport()->repaint();
}

void moxStateList::SetShowTextStates(bool show)
{
    if (show == m_showTextStates)
        return;
    m_showTextStates = show;
    RemeasureItems();
    viewport()->update();
}

// ---- Drawing

void moxStateList::DrawItem(QPainter& canvas, const QRect& bounds, int index, ItemDrawState state)
{
    // Glyph and texts are placed from 0,0 with only the width and height of bounds, so the canvas
    // origin has to be the row's top left corner.
    QColor textColour = DrawItemBackground(canvas, bounds, state);
    QFont font = this->font();
    const bool enabled = isEnabled();
    // A grey item in an enabled list is also struck out; in a disabled list the colour alone
    // changes, for every item.
    if (state.grey || !enabled) {
        textColour = palette().color(QPalette::Disabled, QPalette::Text);
        if (enabled)
            font.setStrikeOut(true);
    }

    const int shown = ShownState(index);
    int textLeft = 0;
    if (shown >= 0) {
        const std::uint32_t tag = m_descriptors[static_cast<std::size_t>(shown)].tag;
        // The two lists do not stand in for each other: a disabled list without its own images
        // draws no glyph, and the text starts at the left edge.
        const vui::ImageList* images = enabled ? m_imageList.data() : m_imageListDisabled.data();
        if (images) {
            const QSize size = ImageSize(images);
            const int top = (bounds.height() - size.height()) / 2;
            if (state.focusRect)
                Draw3DFrame(canvas, m_imageMargin, top, size.width(), size.height());
            canvas.drawPixmap(m_imageMargin, top,
                              images->Picture(static_cast<int>(enabled ? tag >> 16 : tag & 0xFFFF)));
            // One margin on each side of the glyph: 16 pixels with a margin of 2 put the text at
            // 20. MeasureItem reserves the same width.
            textLeft = 2 * m_imageMargin + size.width();
        }
    }

    // The item text ends exactly where the state column begins: at width 200, margin 2 and a
    // widest state text of 40, both lie at 158.
    int textRight = bounds.width();
    if (m_showTextStates)
        textRight -= m_imageMargin + m_widestStateText;
    canvas.setFont(font);
    canvas.setPen(textColour);
    const QRect area(textLeft, 0, std::max(0, textRight - textLeft), bounds.height());
    // Measured after setFont, so the height is that of the font drawn with. The resulting top also
    // serves the state text, which therefore lines up with the first line of the item text.
    const QRect measured = canvas.boundingRect(area, TextFlags, ItemText(index));
    const int top = (bounds.height() - measured.height()) / 2;
    canvas.drawText(QRect(textLeft, top, area.width(), bounds.height() - top), TextFlags, ItemText(index));
    if (m_showTextStates && shown >= 0) {
        const int left = bounds.width() - m_imageMargin - m_widestStateText;
        canvas.drawText(QRect(left, top, bounds.width() - left, bounds.height() - top), TextFlags,
                        m_descriptors[static_cast<std::size_t>(shown)].text);
    }
}

// Takes the larger of both image lists, whichever is in use, so enabling or disabling the list
// needs no new row heights. A 16 pixel glyph with margin 2 needs 20; beside a text 15 high the row
// becomes 21.
int moxStateList::MeasureItem(int index) const
{
    int imageWidth = 0;
    int imageHeight = 0;
    for (const vui::ImageList* images : {m_imageList.data(), m_imageListDisabled.data()}) {
        if (!images)
            continue;
        const QSize size = ImageSize(images);
        imageWidth = std::max(imageWidth, size.width() + 2 * m_imageMargin);
        imageHeight = std::max(imageHeight, size.height() + 2 * m_imageMargin);
    }
    int textRight = ClientWidth();
    if (m_showTextStates)
        textRight -= m_imageMargin + m_widestStateText;
    const QString text = ItemText(index);
    // The height of 1 << 20 leaves wrapping practically unlimited, and the width is kept at 1 or
    // more for a list narrower than its images and state column.
    const int textHeight =
        text.isEmpty() ? 0
                       : fontMetrics()
                             .boundingRect(QRect(0, 0, std::max(1, textRight - imageWidth), 1 << 20), TextFlags, text)
                             .height();
    return std::max(textHeight, imageHeight) + 1;
}

// ---- Input

bool moxStateList::HasPopupMenu() const
{
    return contextMenuPolicy() == Qt::CustomContextMenu ||
           (contextMenuPolicy() == Qt::ActionsContextMenu && !actions().isEmpty());
}

void moxStateList::ItemPressed(const QMouseEvent& event)
{
    if (event.button() != Qt::RightButton)
        return;
    // A press beside the items leaves the selection as it is, and the step below then applies to
    // that selection.
    if (const QListWidgetItem* pressed = itemAt(event.position().toPoint())) {
        SetItemIndex(row(pressed));
        SetSelected(row(pressed), true);
    }
    if (!HasPopupMenu())
        CycleSelected();
}

// ---- Protocol

QString moxStateList::EncodeStates() const
{
    // Writes the raw number and not the one shown, so a state beyond the table survives a load and
    // save unchanged.
    QString text;
    for (int i = 0; i < Count(); ++i)
        text += ItemText(i) + u'|' + QString::number(ItemState(i)) + u'|';
    return text;
}

void moxStateList::DecodeStates(const QString& stored)
{
    // Items that the stored text does not name must end at 0 and not keep the state of the record
    // shown before.
    for (int i = 0; i < Count(); ++i)
        SetItemState(i, 0);
    if (stored.isEmpty())
        return;
    // The closing bar lets the last number be read like the others: "Coffee|2" becomes
    // "Coffee|2|". In "Coffee|2|Tea|" Coffee gets 2, and Tea, with nothing after it, ends the
    // loop.
    QString rest = stored.endsWith(u'|') ? stored : stored + u'|';
    while (!rest.isEmpty()) {
        const QString name = TakeField(rest, u'|');
        if (!rest.contains(u'|'))
            break; // a name without its state: that item keeps 0
        bool ok = false;
        int state = TakeField(rest, u'|').toInt(&ok, 10);
        if (!ok)
            state = 0;
        // Searched from the end, so among items with equal text the last one takes the state.
        for (int i = Count() - 1; i >= 0; --i) {
            if (ItemText(i).compare(name, Qt::CaseInsensitive) == 0) {
                SetItemState(i, state);
                break;
            }
        }
    }
}

void moxStateList::Validate()
{
    if (OnValidate)
        OnValidate(this);
}

void moxStateList::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    moxTable* table = DataTable();
    if (table && table->Active() && table->RecNo() > 0) {
        // Tells a failed read from an empty text, which is a valid value and sets all items to 0.
        bool read = false;
        QString stored;
        if (const vdb::Field* field = table->FindField(DataField())) {
            try {
                stored = field->AsString();
                read = true;
            } catch (const std::exception&) {
            }
        }
        if (read) {
            DecodeStates(stored);
            // A hint left by an earlier failed load would stand for this record too.
            setToolTip(GetMessageText());
        } else {
            setToolTip(QStringLiteral("ERROR: invalid value or unknown field \"%1\".").arg(DataField()));
        }
    }
    Validate();
    // Cleared after Validate, so a change made by the OnValidate handler does not count as the
    // user's edit.
    SetModified(false);
    viewport()->update();
}

void moxStateList::WriteToField()
{
    // Runs before the checks, so an error state set by the handler already stops this write.
    Validate();
    if (!CanWrite() || !Modified() || MsgState() == moxMessageStates::msError)
        return;
    EnsureEditMode();
    BoundField()->SetAsString(EncodeStates());
    SetModified(false);
}

void moxStateList::Loaded()
{
    if (!m_infoAsText.isEmpty()) {
        // CR LF stands first in the pattern; otherwise each such break would count twice and add
        // an empty state between two lines.
        QStringList lines = m_infoAsText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // A break at the very end opens no further state, but an empty line in the middle stays as
        // a state without text, which keeps the numbers of those after it.
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        // The states are in place before the field is loaded below.
        SetStateDescriptors(lines);
    }
    moxDataEditor::Loaded();
    if (DataTable() && DataTable()->Active() && !DataField().isEmpty())
        LoadIfBound();
}

#include "moc_mxStateList.cpp"
