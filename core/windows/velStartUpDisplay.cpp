/*
 * Shows the splash window, gives the application its icon and title, and hands over to the main
 * window when the splash time is over. FormShow fills in the texts and starts the timer, or queues
 * the ending at once when there is no delay. ShowTimerTimer then closes the splash and agrees with
 * the start-up through the application's Tag on which of them shows the main window. TBrandPanel
 * paints the background.
 */
#include "core/windows/velStartUpDisplay.h"

#include "components/editors/mxLabels.h"
#include "core/engine/VelmoraGlobals.h"
#include "platform/ui/Application.h"
#include "platform/ui/Timer.h"
#include "platform/ui/WorkArea.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

const QColor SplashTeal(0x00, 0x80, 0x80);
const QColor Silver(0xC0, 0xC0, 0xC0);
constexpr int ShadowOffset = 4;

// The program's icon: a white "V" on a teal tile.
QIcon ProgramIcon()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SplashTeal);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(picture);
}

} // namespace

TBrandPanel::TBrandPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

void TBrandPanel::AddRectangle(const QRect& rectangle)
{
    m_rectangles.push_back(rectangle);
    update();
}

void TBrandPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // All shadows are painted before the first rectangle, so no shadow falls over a neighbour. The
    // rectangle at (37, 24) gets its shadow at (41, 28), in the same size.
    for (const QRect& rectangle : m_rectangles)
        painter.fillRect(rectangle.translated(ShadowOffset, ShadowOffset), Silver);
    for (const QRect& rectangle : m_rectangles)
        painter.fillRect(rectangle, SplashTeal);
}

TStartUpDisplay::TStartUpDisplay(const VelmoraGlobals& globals) : m_globals(globals)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(536, 406);
    setCursor(Qt::WaitCursor);

    auto* panel = new TBrandPanel(this);
    // Set once and without a layout, which is enough because the window's size is fixed.
    panel->setGeometry(rect());
    panel->AddRectangle(QRect(37, 24, 461, 65));
    panel->AddRectangle(QRect(37, 105, 66, 233));

    DisplayLabel = new moxLabel(panel);
    DisplayLabel->setGeometry(106, 105, 392, 232);
    DisplayLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    DisplayLabel->setFont(QFont(QStringLiteral("Arial"), 8));
    // The left rectangle's shadow reaches column 37 + 66 - 1 + 4 = 106, the label's first column,
    // and shows through it.
    DisplayLabel->SetTransparent(true);

    ShowTimer = new vui::Timer(this);
    // Stays off until FormShow, so the splash time counts from the showing and not from the
    // construction.
    ShowTimer->SetEnabled(false);
    ShowTimer->SetSingleShot(true);
    ShowTimer->OnTimer = [this] { ShowTimerTimer(); };

    setWindowIcon(ProgramIcon());
    if (vui::Application* application = vui::Application::Current()) {
        // The main status bar paints this icon in its icons panel.
        application->SetIcon(windowIcon());
        application->SetTitle(globals.ProgramShortName);
    }

    OnShow = [this] { FormShow(); };
    OnClose = [](vui::CloseAction& action) { action = vui::CloseAction::Free; };
}

void TStartUpDisplay::FormShow()
{
    vui::CenterInRect(*this, vui::DesktopWorkArea(this));
    const QString blank = QStringLiteral(" ");
    DisplayLabel->SetCaptionLines({m_globals.ProgramTitle + QStringLiteral(", Version ") + m_globals.ProgramVersion,
                                   m_globals.ProgramCopyright, blank, m_globals.ProgramAddress1,
                                   m_globals.ProgramAddress2, blank, blank, blank, blank,
                                   QStringLiteral("Please wait, initializing system . . .")});
    if (m_globals.SplashDelay > 0) {
        ShowTimer->SetInterval(m_globals.SplashDelay);
        ShowTimer->SetEnabled(true);
    } else {
        // No splash time: the splash ends as soon as the start-up lets messages through.
        QMetaObject::invokeMethod(
            this, [this] { ShowTimerTimer(); }, Qt::QueuedConnection);
    }
}

void TStartUpDisplay::ShowTimerTimer()
{
    // The ending runs once; a further call would close the window again and could change the Tag
    // after the start-up has acted on it.
    if (m_ended)
        return;
    m_ended = true;
    ShowTimer->SetEnabled(false);
    close();
    // The close action frees the window, so nothing from here on touches its members.
    vui::Application* application = vui::Application::Current();
    if (!application)
        return;
    if (application->Tag() == 1) {
        // With Tag 1 but no main form nothing is shown and the Tag stays as it is.
        if (vui::Form* mainForm = application->MainForm())
            mainForm->Show();
    } else {
        application->SetTag(2);
    }
}

#include "moc_velStartUpDisplay.cpp"
