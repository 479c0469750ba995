/*
 * Builds a fixed-size window filled by one centred label, and repaints it synchronously when the
 * text changes while it is visible.
 */
#include "platform/ui/PleaseWaitWindow.h"

#include "platform/ui/WorkArea.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vui {

PleaseWaitWindow::PleaseWaitWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_msg(new QLabel(QStringLiteral("Please wait."), this))
{
    setWindowTitle(QStringLiteral("Please wait . . ."));
    setFixedSize(331, 115);

    // The label inherits the window's palette, so setting both roles here colours its text as
    // well.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    setAutoFillBackground(true);

    QFont font = m_msg->font();
    font.setPixelSize(16);
    m_msg->setFont(font);
    m_msg->setAlignment(Qt::AlignCenter);
    m_msg->setWordWrap(true);
    m_msg->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_msg);

    CenterInRect(*this, DesktopWorkArea(this));
}

QString PleaseWaitWindow::Text() const
{
    return m_msg->text();
}

void PleaseWaitWindow::SetText(const QString& text)
{
    m_msg->setText(text);
    // repaint() paints immediately, where update() would wait for the event loop; a hidden window
    // simply shows the new text when it next appears.
    if (isVisible())
        repaint();
}

} // namespace vui

#include "moc_PleaseWaitWindow.cpp"
