#pragma once

#include "components/data/mxColorComboBoxColors.h"
#include "components/editors/mxEditProtocol.h"
#include "components/textformats/mxFormattedTextButton.h"
#include "components/data/mxFormattedTextFormat.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <optional>

class moxFormatInfo;

// The data-aware memo of a text printed with its own format: the text lives in its field, the
// format (font, size, style, colours, alignment) in the companion blob field named after it with
// "Fmt" appended, as a TextFormatRecord. The format is chosen on a pop-up picker opened by the
// attached button or Alt+Down. A table without the companion field gets the text alone and the
// memo no button.
class moxFormattedText : public QPlainTextEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxFormattedText(QWidget* parent = nullptr);
    ~moxFormattedText() override;

    moxButtonInfo& Button() { return m_button; }
    const moxButtonInfo& Button() const { return m_button; }
    // The companion field's name; empty while unbound, before the table is open, or when the table
    // has no such field.
    const QString& FormatField() const { return m_formatField; }

    // Given a format: its font, size, style, colours and alignment. Given none: the parent's font at
    // 10 points, the window colour and left alignment.
    void ApplyFormat(const std::optional<TextFormatRecord>& format);
    // The memo's text length and format as they would be stored.
    TextFormatRecord CurrentFormat() const;
    moxColor FontColor() const { return m_fontColor; }
    void SetFontColor(moxColor color);
    // The background.
    moxColor Color() const { return m_color; }
    void SetColor(moxColor color);
    moxTextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(moxTextAlignment alignment);
    // Without it Enter types nothing.
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool want) { m_wantReturns = want; }

    void OpenPicker();
    bool PickerOpen() const { return m_pickerOpen; }
    // Created at the first OpenPicker.
    moxFormatInfo* Picker() const;

    void SetDataTable(moxTable* table) override;
    void SetDataField(const QString& name) override;
    bool ReadOnly() const override { return isReadOnly(); }
    bool Modified() const override;
    void LoadFromField() override;
    // Writes the text and the format record, each only where it differs from the stored one.
    void WriteToField() override;
    // Finds the companion field of the open table first (the button goes when there is none).
    void LoadIfBound() override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FindFormatField();
    // The parent's font, the window colour and left alignment.
    void ApplyDefaults(const QFont& font);
    void LoadFormat();
    void AcceptPicker();
    void CancelPicker();
    void ClosePicker();
    void PlacePicker();

    moxButtonInfo m_button;
    QString m_formatField;
    QPointer<moxFormatInfo> m_picker;
    bool m_pickerOpen = false;
    moxColor m_fontColor = moxColors::WindowText;
    moxColor m_color = moxColors::Window;
    moxTextAlignment m_alignment = moxTextAlignment::Left;
    bool m_wantReturns = true;
};
