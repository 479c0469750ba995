#pragma once

#include <QPointer>
#include <QToolButton>

class moxFormattedText;

// The flat button at a formatted text's right edge that opens its format picker. It lives on the
// memo's parent, as high as the memo, follows the memo's moves and visibility, stays pressed while
// the picker is open, and takes no focus, so pressing it does not leave the memo.
class moxAttachedButton final : public QToolButton {
    Q_OBJECT
public:
    static constexpr int Width = 18;

    explicit moxAttachedButton(moxFormattedText& memo);

    moxFormattedText* moxControl() const { return m_memo; }
    // Right of the memo, with its top and height.
    void Reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<moxFormattedText> m_memo;
};

// The settings of a formatted text's attached button.
class moxButtonInfo {
public:
    explicit moxButtonInfo(moxFormattedText& memo) : m_memo(memo) {}
    ~moxButtonInfo();
    moxButtonInfo(const moxButtonInfo&) = delete;
    moxButtonInfo& operator=(const moxButtonInfo&) = delete;

    bool Visible() const { return m_visible; }
    // On: a new button (any old one is freed); off: the button is freed.
    void SetVisible(bool visible);
    // Off: the button stays disabled, even while the memo has the focus, and the memo keeps its
    // format (Alt+Down opens no picker either).
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    moxAttachedButton* Button() const { return m_button; }

private:
    moxFormattedText& m_memo;
    bool m_visible = false;
    bool m_enabled = true;
    QPointer<moxAttachedButton> m_button;
};
