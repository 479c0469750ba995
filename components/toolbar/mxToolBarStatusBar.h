#pragma once

#include "components/forms/mxTypSup.h"

#include <QFlags>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QPainter;

enum class moxStatusBarPanel { sbpIcons = 1, sbpDate = 2, sbpUser = 4, sbpMessage = 8 };
Q_DECLARE_FLAGS(moxStatusBarPanelSet, moxStatusBarPanel)
Q_DECLARE_OPERATORS_FOR_FLAGS(moxStatusBarPanelSet)

// The main status bar along the bottom of the screen: an icons panel its window draws, today's date,
// the user's name, and a message panel in the colours of its message state that also carries the
// progress texts of long operations. The first bar made receives ShowStatusMessage's texts until it
// is destroyed.
class moxStatusBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int IconsPanelWidth = 40;

    explicit moxStatusBar(QWidget* parent = nullptr);
    ~moxStatusBar() override;

    moxStatusBarPanelSet EnabledPanels() const { return m_enabledPanels; }
    void SetEnabledPanels(moxStatusBarPanelSet panels);

    // Takes today's date and the current user's name afresh and sizes the panels to them; a panel
    // not enabled gets width 0. The log-in calls it to show the new user.
    void LayoutPanels();

    // Only with the message panel enabled; the same text and state again repaint nothing.
    void SetMessage(const QString& text, moxMessageStates state);
    const QString& MessageText() const { return m_message; }
    void SetMessageText(const QString& text) { SetMessage(text, moxMessageStates::msNone); }
    moxMessageStates MessageState() const { return m_state; }
    // While set, the message panel shows it in the tool-tip colours instead of the message, which
    // is kept; an empty text gives the panel back to the message.
    void SetProgressText(const QString& text);
    const QString& ProgressText() const { return m_progress; }

    const QString& DateText() const { return m_dateText; }
    const QString& UserText() const { return m_userText; }
    // Icons, date and user panels; the message panel takes the rest of the bar.
    int PanelWidth(moxStatusBarPanel panel) const;
    QRect PanelRect(moxStatusBarPanel panel) const;

    // Draws the icons panel; set by the window that holds the bar.
    std::function<void(QPainter& painter, const QRect& panel)> OnDrawIconsPanel;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    moxStatusBarPanelSet m_enabledPanels{moxStatusBarPanel::sbpIcons, moxStatusBarPanel::sbpDate,
                                         moxStatusBarPanel::sbpUser, moxStatusBarPanel::sbpMessage};
    QString m_message;
    moxMessageStates m_state = moxMessageStates::msNone;
    QString m_progress;
    QString m_dateText;
    QString m_userText;
    std::array<int, 3> m_widths{}; // icons, date, user
    bool m_painting = false;
};

// The one-panel message line under the fields of an editor form, in the colours of the message
// state; form toolbars write the focused field's validation message into it.
class moxMessageBar : public QWidget {
    Q_OBJECT
public:
    explicit moxMessageBar(QWidget* parent = nullptr);

    // The same text and state again repaint nothing.
    void SetMessage(const QString& text, moxMessageStates state);
    const QString& MessageText() const { return m_message; }
    moxMessageStates MessageState() const { return m_state; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    moxMessageStates m_state = moxMessageStates::msNone;
};
