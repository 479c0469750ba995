/*
 * Paints two kinds of status line, a bar of up to four panels and a single message panel, which
 * share the helpers for frame, text and message. Setters store a text or state and ask for a
 * repaint, and paintEvent draws what is stored. LayoutPanels fixes the widths of the left three
 * panels, PanelRect turns them into rectangles, and the message panel gets the rest. One bar at a
 * time is also registered as the sink for progress texts.
 */
#include "components/toolbar/mxToolBarStatusBar.h"

#include "platform/base/RegionalSettings.h"

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <qdrawutil.h>

namespace {

constexpr int TextIndent = 3;

// The QPointer turns null when its bar goes, so a bar made later can register.
QPointer<moxStatusBar>& RegisteredStatusBar()
{
    static QPointer<moxStatusBar> bar;
    return bar;
}

void DrawPanelFrame(QPainter& painter, const QWidget& bar, const QRect& panel)
{
    // True draws the panel sunken; no brush is passed, so the fill beneath stays.
    qDrawShadePanel(&painter, panel, bar.palette(), true, 1);
}

QRect TextArea(const QRect& panel)
{
    // Keeps the text inside the 1 pixel frame and indents it on the left: a panel starting at x 40
    // has its text at 44.
    return panel.adjusted(1 + TextIndent, 1, -1, -1);
}

void DrawText(QPainter& painter, const QRect& panel, const QString& text)
{
    painter.drawText(TextArea(panel), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

// The font and colours of the message state fill the panel.
void DrawMessagePanel(QPainter& painter, const QWidget& bar, const QRect& panel, const QString& text,
                      moxMessageStates state)
{
    const moxMessageStateStyle& style = MessageStateStyles(state);
    painter.fillRect(panel.adjusted(1, 1, -1, -1), style.background);
    DrawPanelFrame(painter, bar, panel);
    painter.setFont(style.font);
    painter.setPen(style.fontColour);
    DrawText(painter, panel, text);
}

// Room for the bar's own font and for the message-state font, which may be larger.
int StatusBarHeight(const QWidget& bar)
{
    const QFontMetrics stateMetrics(MessageStateStyles(moxMessageStates::msNone).font);
    // The 6 is spare height beyond the taller font: heights 16 and 19 give 25.
    return std::max(bar.fontMetrics().height(), stateMetrics.height()) + 6;
}

} // namespace

moxStatusBar::moxStatusBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    LayoutPanels();
    if (!RegisteredStatusBar()) {
        RegisteredStatusBar() = this;
        SetStatusBarSink([bar = QPointer<moxStatusBar>(this)](const QString& text) {
            if (bar)
                bar->SetProgressText(text);
        });
    }
}

moxStatusBar::~moxStatusBar()
{
    // Destroying a bar that is not the registered one must not cut off the progress texts.
    if (RegisteredStatusBar() == this)
        SetStatusBarSink({});
}

void moxStatusBar::SetEnabledPanels(moxStatusBarPanelSet panels)
{
    if (panels == m_enabledPanels)
        return;
    m_enabledPanels = panels;
    LayoutPanels();
}

void moxStatusBar::LayoutPanels()
{
    const QFontMetrics metrics = fontMetrics();
    // The two extra letters make room for the frame, the indent and some space after the text.
    const auto widthOf = [&](const QString& text) { return metrics.horizontalAdvance(text + QStringLiteral("WW")); };
    // A fixed order whatever the long date format; only the day and month names are regional.
    m_dateText = vbase::FormatDateAs(vbase::Clock::Today(), QStringLiteral("dddd, MMMM d, yyyy"));
    m_userText = CurrentUserName();
    m_widths[0] = m_enabledPanels.testFlag(moxStatusBarPanel::sbpIcons) ? IconsPanelWidth : 0;
    m_widths[1] = m_enabledPanels.testFlag(moxStatusBarPanel::sbpDate) ? widthOf(m_dateText) : 0;
    m_widths[2] = m_enabledPanels.testFlag(moxStatusBarPanel::sbpUser) ? widthOf(m_userText) : 0;
    update();
}

void moxStatusBar::SetMessage(const QString& text, moxMessageStates state)
{
    // A text that arrives during painting is dropped, not queued, so the icons handler cannot
    // change the message from within paintEvent.
    if (!m_enabledPanels.testFlag(moxStatusBarPanel::sbpMessage) || m_painting)
        return;
    if (text == m_message && state == m_state)
        return;
    // Stored even while a progress text covers it; it shows once that text is emptied.
    m_message = text;
    m_state = state;
    update();
}

void moxStatusBar::SetProgressText(const QString& text)
{
    if (!m_enabledPanels.testFlag(moxStatusBarPanel::sbpMessage) || m_painting || text == m_progress)
        return;
    m_progress = text;
    update();
}

int moxStatusBar::PanelWidth(moxStatusBarPanel panel) const
{
    switch (panel) {
    case moxStatusBarPanel::sbpIcons: return m_widths[0];
    case moxStatusBarPanel::sbpDate: return m_widths[1];
    case moxStatusBarPanel::sbpUser: return m_widths[2];
    case moxStatusBarPanel::sbpMessage: return PanelRect(panel).width();
    }
    return 0;
}

QRect moxStatusBar::PanelRect(moxStatusBarPanel panel) const
{
    int left = 0;
    // Moves left on by the width, so the order of the calls is the order on screen. With widths
    // 40, 150 and 60 in a bar of 600, the user panel starts at 190 and the message panel at 250,
    // 350 wide.
    const auto next = [&](int width) {
        const QRect rect(left, 0, width, height());
        left += width;
        return rect;
    };
    const QRect icons = next(m_widths[0]);
    const QRect date = next(m_widths[1]);
    const QRect user = next(m_widths[2]);
    switch (panel) {
    case moxStatusBarPanel::sbpIcons: return icons;
    case moxStatusBarPanel::sbpDate: return date;
    case moxStatusBarPanel::sbpUser: return user;
    // A bar narrower than the other panels gives width 0 instead of a negative one.
    case moxStatusBarPanel::sbpMessage: return QRect(left, 0, std::max(0, width() - left), height());
    }
    return {};
}

QSize moxStatusBar::sizeHint() const
{
    return {m_widths[0] + m_widths[1] + m_widths[2] + 200, StatusBarHeight(*this)};
}

void moxStatusBar::paintEvent(QPaintEvent*)
{
    if (m_painting)
        return;
    m_painting = true;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));

    if (const QRect icons = PanelRect(moxStatusBarPanel::sbpIcons); icons.width() > 0) {
        DrawPanelFrame(painter, *this, icons);
        // The call goes to a copy, so the handler may replace OnDrawIconsPanel while it runs.
        if (const auto draw = OnDrawIconsPanel)
            draw(painter, icons);
    }
    // Set after the icons handler, which uses the same painter and may have left another pen.
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const auto& [panel, text] :
         {std::pair{moxStatusBarPanel::sbpDate, &m_dateText}, std::pair{moxStatusBarPanel::sbpUser, &m_userText}}) {
        const QRect area = PanelRect(panel);
        if (area.width() == 0)
            continue;
        DrawPanelFrame(painter, *this, area);
        DrawText(painter, area, *text);
    }
    if (m_enabledPanels.testFlag(moxStatusBarPanel::sbpMessage)) {
        const QRect message = PanelRect(moxStatusBarPanel::sbpMessage);
        if (m_progress.isEmpty()) {
            DrawMessagePanel(painter, *this, message, m_message, m_state);
        } else {
            painter.fillRect(message.adjusted(1, 1, -1, -1), palette().color(QPalette::ToolTipBase));
            DrawPanelFrame(painter, *this, message);
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::ToolTipText));
            DrawText(painter, message, m_progress);
        }
    }
    m_painting = false;
}

moxMessageBar::moxMessageBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void moxMessageBar::SetMessage(const QString& text, moxMessageStates state)
{
    if (text == m_message && state == m_state)
        return;
    m_message = text;
    m_state = state;
    update();
}

QSize moxMessageBar::sizeHint() const
{
    return {200, StatusBarHeight(*this)};
}

void moxMessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole widget is one panel, so its full rectangle goes to the helper that draws the
    // status bar's message.
    DrawMessagePanel(painter, *this, rect(), m_message, m_state);
}

#include "moc_mxToolBarStatusBar.cpp"
