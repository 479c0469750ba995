#pragma once

#include "components/editors/mxCheckBox.h"
#include "components/editors/mxListBox.h"

#include <QPointer>
#include <vector>

namespace vdb {
class Field;
}

// A list of items each with a check flag, shown as a green tick before the word-wrapped text
// (an unchecked item has no tick and, by default, struck-through text). The user toggles every
// selected item at once: Space, a click left of the texts or a right click. The items come from a
// code list, one per entry, sorted by description, or are added by the form. Bound to a blob field
// the list keeps its flags as CheckListFlags.
//
// CheckListFlags: 255 bytes; byte n is the flag of code n (with a code list) or of item n
// (without); 0 unchecked, any other byte checked. A shorter blob reads as zero-filled.
class moxCheckList : public moxListBox {
    Q_OBJECT
public:
    static constexpr int FlagBytes = 255;

    explicit moxCheckList(QWidget* parent = nullptr);

    // An item is checked when the low byte of its tag is not zero; the list writes 1 and 0, a load
    // from a blob the stored byte. Setting it from code does not mark the list modified.
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);
    // Flips the flag of every selected item.
    void ToggleSelected();

    moxCodeList* CodeList() const { return m_codeList; }
    // Sorts the list and fills it from the code list; entering the list fills it again once the
    // code list has changed.
    void SetCodeList(moxCodeList* list);
    // One item per entry with a description (the code list's "<not used>" places included).
    void FillFromCodeList();

    // Both start as the list's own glyphs (the check box's); assigning another list while the list
    // still owns its own drops its own from both first. Assigning none keeps the own list.
    vui::ImageList* ImageList() const { return m_glyphs.Enabled(); }
    void SetImageList(vui::ImageList* images);
    // Glyphs of checked items drawn grey.
    vui::ImageList* ImageListDisabled() const { return m_glyphs.Disabled(); }
    void SetImageListDisabled(vui::ImageList* images);
    bool OwnsDefaultImages() const { return m_glyphs.OwnsDefault(); }
    int ImageIndexEnabled() const { return m_imageIndexEnabled; }
    void SetImageIndexEnabled(int index);
    int ImageIndexDisabled() const { return m_imageIndexDisabled; }
    void SetImageIndexDisabled(int index);
    int ImageMargin() const { return m_imageMargin; }
    void SetImageMargin(int margin);
    bool UseStrikeout() const { return m_useStrikeout; }
    void SetUseStrikeout(bool on);

    // Without a code list a bound list holds at most 255 items: with more, a load stops with
    // std::out_of_range after the first 255 flags and a write before anything is written.
    void LoadFromField() override;
    void WriteToField() override;
    // Swallows the errors of the load.
    void LoadIfBound() override;
    void Loaded() override;

protected:
    // The code whose description is the item's text (the highest one when several are), -1 for
    // none or without a code list.
    int ItemCode(int index) const;
    void FinishLoad();

    void DrawItem(QPainter& canvas, const QRect& bounds, int index, ItemDrawState state) override;
    int MeasureItem(int index) const override;
    void StepSelected() override { ToggleSelected(); }
    // Toggles at a right click, and at a left click left of the texts.
    void ItemPressed(const QMouseEvent& event) override;
    // The second press of a double click toggles again, as every press does.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void UpdateItemsOnEntry() override;

private:
    bool ItemsOutOfDate() const;
    // Fills again, keeping each code's flag.
    void RefillFromCodeList();

    moxCheckGlyphLists m_glyphs;
    QPointer<moxCodeList> m_codeList;
    int m_imageMargin = 3;
    int m_imageIndexEnabled = 0;
    int m_imageIndexDisabled = 0;
    int m_loadedChangeCount = -1;
    bool m_useStrikeout = true;
};

// A check list bound to a numbered family of Boolean fields: DataField names field 0 ("Print On
// Flag 0") and item k (with a code list: the item of code k) edits field k, up to the first
// number the table lacks.
class moxCheckListFields : public moxCheckList {
    Q_OBJECT
public:
    using moxCheckList::moxCheckList;

    // The family's fields of the bound table, rebuilt before every load and write.
    const std::vector<vdb::Field*>& Fields() const { return m_fields; }
    void CollectFields();

    void LoadFromField() override;
    // Writes nothing, and stays modified, when the table has no field of the family.
    void WriteToField() override;

private:
    std::vector<vdb::Field*> m_fields;
};
