#pragma once

#include "components/editors/mxEditProtocol.h"
#include "platform/ui/ImageList.h"

#include <QPointer>
#include <QWidget>
#include <memory>

enum class moxCheckBoxAlignment { Left, Right, Centre };

// The enabled and disabled glyph lists of a check box or check list. Both start as an own list of
// the check box glyphs; giving either another list drops the own one from both first.
class moxCheckGlyphLists {
public:
    moxCheckGlyphLists();

    vui::ImageList* Enabled() const { return m_enabled; }
    void SetEnabled(vui::ImageList* images);
    vui::ImageList* Disabled() const { return m_disabled; }
    void SetDisabled(vui::ImageList* images);
    bool OwnsDefault() const { return m_own != nullptr; }

private:
    void DropOwn();

    std::unique_ptr<vui::ImageList> m_own;
    QPointer<vui::ImageList> m_enabled;
    QPointer<vui::ImageList> m_disabled;
};

// The yes/no editor: a glyph (green tick, red cross; grey when disabled) beside a word-wrapped
// caption that is struck through while the box is not checked. The first click on a box without
// the focus only focuses it; then a click on the glyph or Space toggles it.
class moxCheckBox : public QWidget, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return m_checked; }
    // A different value fires OnStateChange and repaints; it does not mark the box modified.
    void SetChecked(bool checked);
    // Fired when Checked changes and after every load.
    moxNotifyEvent OnStateChange;

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    moxCheckBoxAlignment Alignment() const { return m_alignment; }
    void SetAlignment(moxCheckBoxAlignment alignment);

    // Both start as the box's own list of the four glyphs. Assigning either another list while the
    // box still owns its own drops its own list from both first.
    vui::ImageList* ImageList() const { return m_glyphs.Enabled(); }
    void SetImageList(vui::ImageList* images);
    vui::ImageList* ImageListDisabled() const { return m_glyphs.Disabled(); }
    void SetImageListDisabled(vui::ImageList* images);
    bool OwnsDefaultImages() const { return m_glyphs.OwnsDefault(); }
    int ImageMargin() const { return m_imageMargin; }
    void SetImageMargin(int margin);
    // Negative indexes are ignored.
    int IndexChecked() const { return m_indexChecked; }
    void SetIndexChecked(int index) { SetIndex(m_indexChecked, index); }
    int IndexNotChecked() const { return m_indexNotChecked; }
    void SetIndexNotChecked(int index) { SetIndex(m_indexNotChecked, index); }
    int IndexCheckedDisabled() const { return m_indexCheckedDisabled; }
    void SetIndexCheckedDisabled(int index) { SetIndex(m_indexCheckedDisabled, index); }
    int IndexNotCheckedDisabled() const { return m_indexNotCheckedDisabled; }
    void SetIndexNotCheckedDisabled(int index) { SetIndex(m_indexNotCheckedDisabled, index); }

    // The height follows the word-wrapped caption.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    // True when the height changed.
    bool AdjustHeight();

    using moxDataEditor::SetModified;
    using moxDataEditor::SetReadOnly;
    // Errors while reading reach the caller.
    void LoadFromField() override;
    void WriteToField() override;
    void Loaded() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Toggle();
    void SetIndex(int& index, int value);
    // Where the glyph goes for an image of that width.
    int GlyphLeft(int imageWidth) const;
    static QSize ImageSize(const vui::ImageList* images);

    moxCheckBoxAlignment m_alignment = moxCheckBoxAlignment::Left;
    moxCheckGlyphLists m_glyphs;
    bool m_checked = false;
    int m_imageMargin = 3;
    int m_indexChecked = 0;
    int m_indexNotChecked = 1;
    int m_indexCheckedDisabled = 2;
    int m_indexNotCheckedDisabled = 3;
    bool m_autoSize = false;
    QString m_caption;
};
