#pragma once

#include "components/editors/mxListBox.h"
#include "platform/ui/ImageList.h"

#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <vector>

// A list whose items are each in one of several named states, shown as the state's glyph before
// the word-wrapped text and, optionally, the state's text in a column at the right. Space or a
// right click steps every selected item to its next state, wrapping round to the first. Bound to
// a text field the list keeps the states of all its items as StateListText.
//
// StateListText: for every item in list order its text, "|", its state number in decimal, "|"
// ("Coffee|2|Tea|0|"). Item texts must not hold "|".
class moxStateList : public moxListBox {
    Q_OBJECT
public:
    explicit moxStateList(QWidget* parent = nullptr);

    // One line per state, in state order: its text, ",", the enabled glyph index, ",", the
    // disabled glyph index ("Open,0,3"). Fields are trimmed; an index that is missing or no number
    // reads as 0. An index outside 0 to 65535 stops with std::out_of_range at that line, the lines
    // before it kept.
    void SetStateDescriptors(const QStringList& lines);
    QStringList StateDescriptors() const;
    int StateCount() const { return static_cast<int>(m_descriptors.size()); }
    // The descriptor lines as one text (lines separated by CR LF); Loaded applies a text set here.
    const QString& InfoAsText() const { return m_infoAsText; }
    void SetInfoAsText(const QString& text) { m_infoAsText = text; }

    // The item's state number, 0 for the first state. Any number may be set; one at or beyond the
    // last state shows as the last state.
    int ItemState(int index) const { return ItemTag(index); }
    void SetItemState(int index, int state) { SetItemTag(index, state); }
    void CycleSelected();

    // Glyphs used while the list is enabled, and while it is disabled.
    vui::ImageList* ImageList() const { return m_imageList; }
    void SetImageList(vui::ImageList* images);
    vui::ImageList* ImageListDisabled() const { return m_imageListDisabled; }
    void SetImageListDisabled(vui::ImageList* images);
    int ImageMargin() const { return m_imageMargin; }
    // Takes effect at the next paint.
    void SetImageMargin(int margin) { m_imageMargin = margin; }
    bool ShowTextStates() const { return m_showTextStates; }
    void SetShowTextStates(bool show);

    // Runs OnValidate whenever it is set, bound or not.
    void Validate() override;
    // A field that cannot be read leaves the states as they are and says so in the list's hint.
    void LoadFromField() override;
    // A value the field refuses raises, and the list stays modified.
    void WriteToField() override;
    void Loaded() override;

protected:
    void DrawItem(QPainter& canvas, const QRect& bounds, int index, ItemDrawState state) override;
    int MeasureItem(int index) const override;
    void StepSelected() override { CycleSelected(); }
    // A right click adds the item to the selection and, without a popup menu, steps the selection.
    void ItemPressed(const QMouseEvent& event) override;

private:
    struct Descriptor {
        QString text;
        std::uint32_t tag = 0; // enabled glyph index * 65536 + disabled glyph index
    };

    QString EncodeStates() const;
    void DecodeStates(const QString& text);
    // The state an item is drawn in: -1 for none.
    int ShownState(int index) const;
    bool HasPopupMenu() const;

    std::vector<Descriptor> m_descriptors;
    QString m_infoAsText;
    QPointer<vui::ImageList> m_imageList;
    QPointer<vui::ImageList> m_imageListDisabled;
    int m_widestStateText = 0; // never shrinks, so the column keeps its width
    int m_imageMargin = 2;
    bool m_showTextStates = true;
};
