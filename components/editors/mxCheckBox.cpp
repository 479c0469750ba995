/*
 * Drives a yes/no box that edits one Boolean field, and holds the pair of glyph lists that the
 * check list uses too. LoadFromField copies the field into the checked flag; a click or Space runs
 * Toggle, which flips the flag and marks the box modified; WriteToField puts the flag back into
 * the field and clears the mark. SetChecked leaves the mark alone, so a load can use it as well as
 * a toggle. Painting reads the flag, the enabled state and the focus afresh at each paint event.
 */
#include "components/editors/mxCheckBox.h"

#include "components/editors/mxCheckBoxGlyphs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

// Both sides point into the same own list, which holds the enabled and the disabled glyphs. m_own
// is declared first, so it is built before the two pointers read it.
moxCheckGlyphLists::moxCheckGlyphLists()
    : m_own(CreateCheckBoxImages()), m_enabled(m_own.get()), m_disabled(m_own.get())
{
}

void moxCheckGlyphLists::DropOwn()
{
    // Once the own list is gone this does nothing, so a list given to one side survives a later
    // assignment to the other.
    if (!m_own)
        return;
    m_enabled = nullptr;
    m_disabled = nullptr;
    m_own.reset();
}

void moxCheckGlyphLists::SetEnabled(vui::ImageList* images)
{
    // On a new box this leaves the disabled side without a list, and a disabled box then shows no
    // glyph until SetDisabled gives it one.
    DropOwn();
    m_enabled = images;
}

void moxCheckGlyphLists::SetDisabled(vui::ImageList* images)
{
    DropOwn();
    m_disabled = images;
}

moxCheckBox::moxCheckBox(QWidget* parent)
    : QWidget(parent), moxDataEditor(*this, {true, false, moxLabelStyling::EditorFontUnrefreshed})
{
    resize(60, 16);
    // Not Qt::StrongFocus: a press on a box without the focus must only focus it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// ---- Properties

void moxCheckBox::SetChecked(bool checked)
{
    // An equal value fires nothing here, which is why LoadFromField calls OnStateChange itself. A
    // load that changes the value therefore reaches the handler twice.
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (OnStateChange)
        OnStateChange(this);
    repaint();
}

void moxCheckBox::SetCaption(const QString& caption)
{
    m_caption = caption;
    // AdjustHeight returns true when it resized the box, which brings its own repaint; update is
    // needed just for an unchanged height.
    if (!m_autoSize || !AdjustHeight())
        update();
    updateGeometry();
}

void moxCheckBox::SetAlignment(moxCheckBoxAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void moxCheckBox::SetImageList(vui::ImageList* images)
{
    // Handing the box its own list again must stop here: SetEnabled would destroy that list first
    // and then keep a pointer to it.
    if (images == m_glyphs.Enabled())
        return;
    m_glyphs.SetEnabled(images);
    update();
}

void moxCheckBox::SetImageListDisabled(vui::ImageList* images)
{
    if (images == m_glyphs.Disabled())
        return;
    m_glyphs.SetDisabled(images);
    update();
}

void moxCheckBox::SetImageMargin(int margin)
{
    m_imageMargin = margin;
    update();
}

void moxCheckBox::SetIndex(int& index, int value)
{
    // There is no upper check: an index past the end of the list is stored, and paintEvent then
    // draws no glyph.
    if (value < 0)
        return;
    index = value;
    update();
}

void moxCheckBox::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    if (autoSize)
        AdjustHeight();
}

QSize moxCheckBox::ImageSize(const vui::ImageList* images)
{
    // The size for a missing or empty list is invalid, with both sides -1; sizeHint tests for that
    // with isValid.
    return images && images->Count() > 0 ? images->Picture(0).size() : QSize();
}

bool moxCheckBox::AdjustHeight()
{
    int textLeft = 0;
    int imageHeight = 0;
    // The larger of the two lists counts, so enabling or disabling the box does not change its
    // height. With 16 pixel glyphs and margin 3 a box 60 wide wraps its caption at 60 - 22 = 38
    // pixels and is at least 22 high.
    for (const vui::ImageList* images : {m_glyphs.Enabled(), m_glyphs.Disabled()}) {
        if (!images)
            continue;
        const QSize size = ImageSize(images);
        textLeft = std::max(textLeft, size.width() + 2 * m_imageMargin);
        imageHeight = std::max(imageHeight, size.height() + 2 * m_imageMargin);
    }
    const int textWidth = std::max(1, width() - textLeft);
    const int textHeight =
        m_caption.isEmpty()
            ? 0
            : fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, m_caption).height();
    const int newHeight = std::max(textHeight, imageHeight);
    if (newHeight == height())
        return false;
    resize(width(), newHeight);
    return true;
}

QSize moxCheckBox::sizeHint() const
{
    const QSize image = ImageSize(m_glyphs.Enabled());
    const int glyph = image.isValid() ? image.width() + 2 * m_imageMargin : 0;
    const QFontMetrics metrics = fontMetrics();
    return {std::max(60, glyph + metrics.horizontalAdvance(m_caption) + m_imageMargin),
            std::max({16, metrics.height(), image.height()})};
}

// ---- Painting

int moxCheckBox::GlyphLeft(int imageWidth) const
{
    // For a box 60 wide, a 16 pixel glyph and margin 3 the results are 41 at the right, 22 in the
    // centre and 3 at the left.
    switch (m_alignment) {
    case moxCheckBoxAlignment::Right: return width() - imageWidth - m_imageMargin;
    case moxCheckBoxAlignment::Centre: return (width() - imageWidth) / 2;
    case moxCheckBoxAlignment::Left: break;
    }
    return m_imageMargin;
}

void moxCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool focused = hasFocus();
    QFont font = this->font();
    painter.fillRect(rect(), focused ? palette().color(QPalette::Highlight) : palette().color(backgroundRole()));

    const bool enabled = isEnabled();
    const vui::ImageList* images = enabled ? m_glyphs.Enabled() : m_glyphs.Disabled();
    const int index = enabled ? (m_checked ? m_indexChecked : m_indexNotChecked)
                              : (m_checked ? m_indexCheckedDisabled : m_indexNotCheckedDisabled);
    if (images && !m_checked)
        font.setStrikeOut(true);
    QRect textRect = rect();
    // With no list or an index outside it the caption keeps the whole width.
    if (images && index >= 0 && index < images->Count()) {
        const QPixmap glyph = images->Picture(index);
        const int top = (height() - glyph.height()) / 2;
        const int left = GlyphLeft(glyph.width());
        // A QRect's right edge is inclusive, hence the extra 1: a right glyph at 41 with margin 3
        // ends the text at 37 and leaves pixels 38 to 40 free. A centred glyph takes no room from
        // the text.
        if (m_alignment == moxCheckBoxAlignment::Left)
            textRect.setLeft(left + glyph.width() + m_imageMargin);
        else if (m_alignment == moxCheckBoxAlignment::Right)
            textRect.setRight(left - m_imageMargin - 1);
        if (focused)
            Draw3DFrame(painter, left, top, glyph.width(), glyph.height());
        painter.drawPixmap(left, top, glyph);
    }

    painter.setBrush(Qt::NoBrush);
    if (!m_caption.isEmpty()) {
        const int horizontal = m_alignment == moxCheckBoxAlignment::Left    ? Qt::AlignLeft
                               : m_alignment == moxCheckBoxAlignment::Right ? Qt::AlignRight
                                                                            : Qt::AlignHCenter;
        const int flags = Qt::TextWordWrap | horizontal;
        // The font must be set before measuring, since boundingRect uses the painter's current
        // font.
        painter.setFont(font);
        painter.setPen(focused ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::WindowText));
        const QRect measured = painter.boundingRect(textRect, flags, m_caption);
        textRect.setTop(textRect.top() + (textRect.height() - measured.height()) / 2);
        painter.drawText(textRect, flags, m_caption);
    }
    if (focused) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        // A one pixel pen draws one pixel beyond the given size, so the size is reduced by 1 to
        // keep the right and bottom dots inside the box.
        painter.drawRect(0, 0, width() - 1, height() - 1);
    }
}

// ---- Input

void moxCheckBox::Toggle()
{
    // A refusal leaves the flag and the modified mark as they were.
    if (!MayStartChange())
        return;
    // OnStateChange runs inside this call, so its handler sees the new value before this toggle
    // has set the modified mark.
    SetChecked(!m_checked);
    SetModified(true);
    repaint();
}

void moxCheckBox::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!isVisible())
        return;
    if (!hasFocus()) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    if (ReadOnly())
        return;
    // Without an enabled list there is no glyph to aim at, so a press anywhere toggles.
    if (!m_glyphs.Enabled()) {
        Toggle();
        return;
    }
    // The sensitive strip is the glyph plus a margin on both sides, over the full height and for
    // whichever mouse button. In a box 60 wide with a 16 pixel glyph and margin 3 it covers x from
    // 0 to 22, 38 to 60 or, centred, 19 to 41.
    const int imageWidth = ImageSize(m_glyphs.Enabled()).width();
    const int hotWidth = 2 * m_imageMargin + imageWidth;
    int left = 0;
    switch (m_alignment) {
    case moxCheckBoxAlignment::Left: left = 0; break;
    case moxCheckBoxAlignment::Right: left = width() - hotWidth; break;
    case moxCheckBoxAlignment::Centre: left = width() / 2 - m_imageMargin - imageWidth / 2; break;
    }
    const int x = event->position().toPoint().x();
    if (x >= left && x <= left + hotWidth)
        Toggle();
}

void moxCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !ReadOnly()) {
        Toggle();
        event->accept();
        return;
    }
    if (!HandleEscape(*event))
        QWidget::keyPressEvent(event);
}

void moxCheckBox::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    repaint();
    if (Entering(*event))
        EnterEditor();
}

void moxCheckBox::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    repaint();
    // EndInPlaceEdit is asked after Leaving has accepted the event; when it returns true,
    // LeaveWrite is skipped.
    if (Leaving(*event) && !EndInPlaceEdit())
        LeaveWrite();
}

// ---- Protocol

void moxCheckBox::LoadFromField()
{
    SetMsgState(moxMessageStates::msNormal);
    const vdb::Field* field = BoundField();
    // No field or a null field loads as unchecked. If reading throws, the checked flag has not
    // been touched yet.
    SetChecked(field && !field->IsNull() && field->AsBoolean());
    if (OnStateChange)
        OnStateChange(this);
    Validate();
    // Cleared after the handler and Validate have run, so a mark set by the handler does not
    // outlast the load.
    SetModified(false);
    repaint();
}

void moxCheckBox::WriteToField()
{
    if (!ReadyToWrite())
        return;
    // Edit mode comes before the assignment, and the mark is cleared last: an exception from
    // either call leaves the box modified.
    EnsureEditMode();
    BoundField()->SetAsBoolean(m_checked);
    SetModified(false);
}

void moxCheckBox::Loaded()
{
    if (m_autoSize)
        AdjustHeight();
    moxDataEditor::Loaded();
}

#include "moc_mxCheckBox.cpp"
