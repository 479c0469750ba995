#pragma once

#include "components/data/mxColorComboBoxColors.h"
#include "components/editors/mxEditProtocol.h"
#include "components/data/mxFormattedTextFormat.h"

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;
class QToolButton;
class moxCTEdit;
class moxCheckBox;
class moxColorComboBox;

// The pop-up panel on which a formatted text's font, size, style, colours and alignment are chosen,
// with a sample of the choice. Escape in any of its controls presses Cancel, Alt+Up presses Ok.
// A font name or size that its list lacks is kept as set until the user picks from that list, so
// Ok without a change gives back what was set.
class moxFormatInfo : public QFrame {
    Q_OBJECT
public:
    static constexpr int PanelWidth = 320;
    static constexpr int PanelHeight = 140;

    explicit moxFormatInfo(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Each getter falls back to the panel's own font when its control has nothing to give.
    QString FontName() const;
    void SetFontName(const QString& name);
    int FontSize() const;
    void SetFontSize(int size);
    std::uint8_t FontStyle() const; // moxFontStyles bits
    void SetFontStyle(std::uint8_t style);
    moxColor FontColor() const;
    void SetFontColor(moxColor color);
    moxColor BackColor() const;
    void SetBackColor(moxColor color);
    moxTextAlignment Alignment() const;
    void SetAlignment(moxTextAlignment alignment);

    enum class BorderStyles { None, Single };
    BorderStyles BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(BorderStyles style);

    moxNotifyEvent OnBtnOkClick;
    moxNotifyEvent OnBtnCancelClick;

    moxCTEdit* FontList() const { return m_font; }
    moxCTEdit* SizeList() const { return m_size; }
    moxCTEdit* StyleList() const { return m_style; }
    moxColorComboBox* TextColorCombo() const { return m_textColor; }
    moxColorComboBox* BackColorCombo() const { return m_backColor; }
    moxCTEdit* AlignmentList() const { return m_alignment; }
    moxCheckBox* UnderlineBox() const { return m_underline; }
    moxCheckBox* StrikeoutBox() const { return m_strikeout; }
    QToolButton* OkButton() const { return m_ok; }
    QToolButton* CancelButton() const { return m_cancel; }
    QLabel* Sample() const { return m_sample; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    moxCTEdit* AddList(const QRect& bounds, const QString& caption, const QStringList& items);
    void UpdateSample();

    moxCTEdit* m_font = nullptr;
    moxCTEdit* m_size = nullptr;
    moxCTEdit* m_style = nullptr;
    moxColorComboBox* m_textColor = nullptr;
    moxColorComboBox* m_backColor = nullptr;
    moxCTEdit* m_alignment = nullptr;
    moxCheckBox* m_underline = nullptr;
    moxCheckBox* m_strikeout = nullptr;
    QToolButton* m_ok = nullptr;
    QToolButton* m_cancel = nullptr;
    QLabel* m_sample = nullptr;
    BorderStyles m_borderStyle = BorderStyles::Single;
    std::optional<QString> m_unlistedFontName;
    std::optional<int> m_unlistedFontSize;
};
