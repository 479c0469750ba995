/*
 * Keeps a check flag for every list item and stores the flags in one blob or, in the derived
 * class, in a numbered family of Boolean fields. The flag lives in the low byte of the item's tag,
 * where loading, toggling, drawing and writing meet. With a code list the byte or field belongs to
 * the item's code, looked up through its description because sorting separates rows from codes;
 * without one the row number is the position. FillFromCodeList builds the items anew, while
 * RefillFromCodeList also carries the flags across.
 */
#include "components/editors/mxCheckList.h"

#include "platform/db/Field.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

constexpr int CodeRole = Qt::UserRole + 1; // the entry an item was filled from

[[noreturn]] void RangeError()
{
    throw std::out_of_range("Range check error");
}

} // namespace

moxCheckList::moxCheckList(QWidget* parent) : moxListBox(parent)
{
}

// ---- Flags

bool moxCheckList::ItemChecked(int index) const
{
    // Higher bits of the tag do not count: 0x102 is checked, 0x100 is not.
    return (ItemTag(index) & 0xFF) != 0;
}

void moxCheckList::SetItemChecked(int index, bool checked)
{
    SetItemTag(index, checked ? 1 : 0);
}

void moxCheckList::ToggleSelected()
{
    for (int i = 0; i < Count(); ++i) {
        if (!Selected(i))
            continue;
        // Marked inside the loop, so a call with nothing selected leaves the list unmodified.
        SetModified(true);
        SetItemChecked(i, !ItemChecked(i));
        RedrawItem(i);
    }
}

// ---- The code list

void moxCheckList::SetCodeList(moxCodeList* list)
{
    if (list == m_codeList)
        return;
    // Taking the code list away keeps the present items; from then on their flags are loaded and
    // stored by row.
    m_codeList = list;
    if (!list)
        return;
    SetItemIndex(-1);
    SetSorted(true);
    FillFromCodeList();
}

void moxCheckList::FillFromCodeList()
{
    // Clearing first means that a call without a code list leaves the list empty.
    clear();
    if (!m_codeList)
        return;
    setUpdatesEnabled(false);
    CodeListEntry entry;
    // Skipped entries and sorting make rows differ from codes: with code 0 "B", code 1 empty and
    // code 2 "A", row 0 is code 2 and row 1 is code 0. The row for setData must therefore come
    // from AddItem.
    for (int code = 0; code < m_codeList->MaxEntries(); ++code) {
        m_codeList->GetEntry(code, entry);
        if (entry.description.isEmpty())
            continue;
        item(AddItem(entry.description))->setData(CodeRole, code);
    }
    setUpdatesEnabled(true);
    // Remembers which state of the code list the items show; ItemsOutOfDate compares against it.
    m_loadedChangeCount = m_codeList->ChangeCount();
}

bool moxCheckList::ItemsOutOfDate() const
{
    // An empty list counts as out of date too, so it is tried again at each entry.
    return m_codeList && (Count() == 0 || m_codeList->ChangeCount() > m_loadedChangeCount);
}

void moxCheckList::RefillFromCodeList()
{
    // A renamed entry no longer finds its item by description, so the flags go over by code:
    // dropping them would store the entries as unchecked at the next write.
    std::map<int, int> tags;
    for (int i = 0; i < Count(); ++i)
        tags[item(i)->data(CodeRole).toInt()] = ItemTag(i);
    FillFromCodeList();
    // A code that is new since the last fill has no saved tag and stays as the fill left it; the
    // flag of a code that has gone is dropped.
    for (int i = 0; i < Count(); ++i) {
        if (const auto tag = tags.find(item(i)->data(CodeRole).toInt()); tag != tags.end())
            SetItemTag(i, tag->second);
    }
}

int moxCheckList::ItemCode(int index) const
{
    return m_codeList ? m_codeList->IndexOfDescription(ItemText(index)) : -1;
}

// ---- Glyphs

void moxCheckList::SetImageList(vui::ImageList* images)
{
    // Passing none has an effect only after the own list has been replaced: then it removes the
    // glyphs.
    if (images == m_glyphs.Enabled() || (!images && m_glyphs.OwnsDefault()))
        return;
    m_glyphs.SetEnabled(images);
    // Row heights and the wrapping width depend on the glyph size, so a repaint alone would leave
    // rows with the old height.
    RemeasureItems();
    viewport()->update();
}

void moxCheckList::SetImageListDisabled(vui::ImageList* images)
{
    if (images == m_glyphs.Disabled() || (!images && m_glyphs.OwnsDefault()))
        return;
    m_glyphs.SetDisabled(images);
    RemeasureItems();
    viewport()->update();
}

void moxCheckList::SetImageIndexEnabled(int index)
{
    // MeasureItem does not use the index, so a repaint is enough.
    m_imageIndexEnabled = index;
    viewport()->update();
}

void moxCheckList::SetImageIndexDisabled(int index)
{
    m_imageIndexDisabled = index;
    viewport()->update();
}

void moxCheckList::SetImageMargin(int margin)
{
    m_imageMargin = margin;
    RemeasureItems();
    viewport()->update();
}

void moxCheckList::SetUseStrikeout(bool on)
{
    m_useStrikeout = on;
    viewport()->update();
}

// ---- Drawing

void moxCheckList::DrawItem(QPainter& canvas, const QRect& bounds, int index, ItemDrawState state)
{
    QColor textColour = DrawItemBackground(canvas, bounds, state);
    QFont font = this->font();
    const QString text = ItemText(index);
    // Selection wins over grey: a selected item keeps the enabled glyphs and the colour chosen
    // with its background, even in a disabled list.
    const bool grey = (state.grey || !isEnabled()) && !state.selected;
    const vui::ImageList* images = grey ? m_glyphs.Disabled() : m_glyphs.Enabled();
    const int glyph = grey ? m_imageIndexDisabled : m_imageIndexEnabled;
    if (grey)
        textColour = palette().color(QPalette::Disabled, QPalette::Text);

    const bool checked = ItemChecked(index);
    if (!checked && m_useStrikeout)
        font.setStrikeOut(true);

    int textLeft = 0;
    // Positions from here on are relative to the item's own corner; bounds gives just the width
    // and height.
    if (images) {
        const QSize size = ImageSize(images);
        const int top = (bounds.height() - size.height()) / 2;
        if (state.focusRect)
            Draw3DFrame(canvas, m_imageMargin, top, size.width(), size.height());
        if (checked)
            canvas.drawPixmap(m_imageMargin, top, images->Picture(glyph));
        // The indent is the same with and without a tick, so the texts line up.
        textLeft = 2 * m_imageMargin + size.width();
    }

    canvas.setFont(font);
    canvas.setPen(textColour);
    const QRect area(textLeft, 0, std::max(0, bounds.width() - textLeft), bounds.height());
    const QRect measured = canvas.boundingRect(area, Qt::TextWordWrap, text);
    const int top = (bounds.height() - measured.height()) / 2;
    canvas.drawText(QRect(textLeft, top, area.width() + 1, measured.height() + 1), Qt::TextWordWrap, text);
}

int moxCheckList::MeasureItem(int index) const
{
    int imageWidth = 0;
    int imageHeight = 0;
    // Both lists are measured, so an item keeps its height when it turns grey.
    for (const vui::ImageList* images : {m_glyphs.Enabled(), m_glyphs.Disabled()}) {
        const QSize size = ImageSize(images);
        imageWidth = std::max(imageWidth, size.width());
        imageHeight = std::max(imageHeight, size.height());
    }
    // 18 leaves room for the vertical scroll bar.
    const int textWidth = std::max(1, ClientWidth() - (imageWidth + 2 * m_imageMargin) - 18);
    const QString text = ItemText(index);
    const int textHeight =
        text.isEmpty() ? 0
                       : fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, text).height();
    // With 16 pixel glyphs and margin 3, a text 14 high gives 16 + 6 + 1 = 23 and one 30 high
    // gives 37.
    return std::max(textHeight, imageHeight) + 2 * m_imageMargin + 1;
}

// ---- Input

void moxCheckList::ItemPressed(const QMouseEvent& event)
{
    const QPoint position = event.position().toPoint();
    const QListWidgetItem* pressed = itemAt(position);
    if (!pressed)
        return;
    const int index = row(pressed);
    // Either way the toggle covers the whole selection, not just the pressed item. The left click
    // limit equals the text indent in DrawItem: with a 16 pixel glyph and margin 3, x from 0 to 21
    // toggles. Without an enabled list a left click toggles nothing.
    if (event.button() == Qt::RightButton) {
        SetItemIndex(index);
        ToggleSelected();
    } else if (m_glyphs.Enabled() && position.x() < 2 * m_imageMargin + ImageSize(m_glyphs.Enabled()).width()) {
        ToggleSelected();
    }
}

void moxCheckList::mouseDoubleClickEvent(QMouseEvent* event)
{
    HandlePress(*event, true);
}

void moxCheckList::UpdateItemsOnEntry()
{
    // Refilling rather than filling keeps flags the user has set but not yet written.
    if (ItemsOutOfDate())
        RefillFromCodeList();
}

// ---- Protocol

void moxCheckList::FinishLoad()
{
    // Both load paths end here, after the tags are set, so validation and the repaint see the
    // loaded flags.
    Validate();
    SetModified(false);
    viewport()->repaint();
}

void moxCheckList::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    // The zeros stand for whatever the field does not supply: no field, a null field or the tail
    // of a short blob.
    QByteArray flags(FlagBytes, '\0');
    try {
        if (const vdb::Field* field = BoundField(); field && !field->IsNull())
            field->ReadBlob(flags.data(), FlagBytes);
    } catch (const std::exception&) {
        // A read that fails midway may have filled part of the buffer, so it is zeroed again and
        // the items load as unchecked.
        flags.fill('\0');
    }
    for (int i = 0; i < Count(); ++i) {
        if (m_codeList) {
            // An item without a code below 255 keeps the tag it had. The cast through unsigned
            // char makes byte 0xFF the tag 255 instead of -1 where char is signed.
            if (const int code = ItemCode(i); code >= 0 && code < FlagBytes)
                SetItemTag(i, static_cast<unsigned char>(flags[code]));
        } else {
            if (i >= FlagBytes)
                RangeError();
            SetItemTag(i, static_cast<unsigned char>(flags[i]));
        }
    }
    FinishLoad();
}

void moxCheckList::WriteToField()
{
    if (!ReadyToWrite())
        return;
    // The buffer starts at zero and is written whole, so a code that has no item is stored as
    // unchecked.
    QByteArray flags(FlagBytes, '\0');
    for (int i = 0; i < Count(); ++i) {
        int position = i;
        if (m_codeList) {
            position = ItemCode(i);
            if (position < 0 || position >= FlagBytes)
                continue;
        } else if (i >= FlagBytes) {
            RangeError();
        }
        // A loaded byte such as 5 goes back as 5 unless the item was set or toggled meanwhile,
        // which makes it 1 or 0.
        flags[position] = static_cast<char>(ItemTag(i) & 0xFF);
    }
    // Edit mode starts after the buffer is complete, so a range error above leaves the record
    // alone.
    EnsureEditMode();
    BoundField()->SetAsBytes(flags);
    SetModified(false);
}

void moxCheckList::LoadIfBound()
{
    try {
        moxDataEditor::LoadIfBound();
    } catch (const std::exception&) {
    }
}

void moxCheckList::Loaded()
{
    moxDataEditor::Loaded();
    if (ItemsOutOfDate())
        FillFromCodeList();
}

// ---- The family of Boolean fields

void moxCheckListFields::CollectFields()
{
    m_fields.clear();
    moxTable* table = DataTable();
    if (!table || DataField().isEmpty())
        return;
    // The trailing digits give the width, not the start: "Flag 3" also begins at "Flag 0".
    // "Flag00" leads to "Flag00", "Flag01" and on to "Flag10", while a one-digit name simply grows
    // from 9 to 10. A name without digits gets the number appended.
    const QString name = DataField().trimmed();
    int digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits] >= u'0' && name[name.size() - 1 - digits] <= u'9')
        ++digits;
    const QString base = name.left(name.size() - digits);
    for (int k = 0;; ++k) {
        vdb::Field* field = nullptr;
        // A lookup that throws counts as a missing field and ends the family.
        try {
            field = table->FindField(base + QString::number(k).rightJustified(digits, u'0'));
        } catch (const std::exception&) {
        }
        if (!field)
            return;
        // The table keeps ownership; these pointers are borrowed and collected again before use.
        m_fields.push_back(field);
    }
}

void moxCheckListFields::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    CollectFields();
    moxCodeList* codes = CodeList();
    for (int k = 0; k < static_cast<int>(m_fields.size()); ++k) {
        // Field k belongs to code k, not row k: with code 0 "B" and code 1 "A" the sorted rows are
        // A, B, and field 0 sets row 1. Fields without an item are passed over.
        int target = k < Count() ? k : -1;
        if (codes)
            target = k < codes->UsedEntries() ? IndexOf(codes->GetDescription(k)) : -1;
        if (target < 0)
            continue;
        bool checked = false;
        try {
            // One unreadable field shows as unchecked and the remaining fields still load.
            checked = !m_fields[k]->IsNull() && m_fields[k]->AsBoolean();
        } catch (const std::exception&) {
            checked = false;
        }
        SetItemChecked(target, checked);
    }
    FinishLoad();
}

void moxCheckListFields::WriteToField()
{
    if (!ReadyToWrite())
        return;
    CollectFields();
    // Tested before EnsureEditMode, so a table without the family is not put into edit mode for
    // nothing.
    if (m_fields.empty())
        return;
    EnsureEditMode();
    const int fieldCount = static_cast<int>(m_fields.size());
    if (moxCodeList* codes = CodeList()) {
        const int items = std::min(Count(), codes->UsedEntries());
        for (int i = 0; i < items; ++i) {
            // The row is translated back to its code, the reverse of the load: row 0 showing code
            // 1 writes field 1.
            if (const int code = ItemCode(i); code >= 0 && code < fieldCount)
                m_fields[code]->SetAsBoolean(ItemChecked(i));
        }
    } else {
        // The shorter side sets the limit, so surplus items or fields are left alone.
        for (int i = 0; i < std::min(Count(), fieldCount); ++i)
            m_fields[i]->SetAsBoolean(ItemChecked(i));
    }
    // Cleared only once every field took its flag, so a refused write is tried again.
    SetModified(false);
}

#include "moc_mxCheckList.cpp"
