/*
 * Builds the preview dialog: tool bar on top, page viewer filling the middle, status line below.
 * Each command is an action whose text, keys and function go through AddAction, and the page and
 * zoom commands just call the viewer. The viewer answers through StatusChanged, which is wired
 * straight to the status label. Printing is left to the function given to SetOnPrint.
 */
#include "platform/preview/PreviewWindow.h"

#include "platform/preview/PageViewer.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace vrep {

PreviewWindow::PreviewWindow(Document document, QWidget* parent)
    : QDialog(parent), m_viewer(new PageViewer(this)), m_tools(new QToolBar(this)), m_status(new QLabel(this))
{
    // The name is read here because the document is moved into the viewer further down.
    setWindowTitle(document.setup.documentName.isEmpty() ? tr("Print Preview")
                                                         : tr("Print Preview - %1").arg(document.setup.documentName));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_print = AddAction(tr("&Print"), {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] {
        // Calling an empty std::function would throw.
        if (m_onPrint)
            m_onPrint();
    });
    m_print->setVisible(false);
    m_tools->addSeparator();
    AddAction(tr("&Whole Page"), {}, [this] { m_viewer->SetZoomMode(PageViewer::ZoomMode::WholePage); });
    AddAction(tr("Page &Width"), {}, [this] { m_viewer->SetZoomMode(PageViewer::ZoomMode::PageWidth); });
    // This also leaves the fitting modes, so a resize no longer rescales the page.
    AddAction(tr("&100%"), {}, [this] { m_viewer->SetZoomPercent(100); });
    AddAction(tr("Zoom Out"), {QKeySequence(Qt::Key_Minus)}, [this] { m_viewer->ZoomOut(); });
    AddAction(tr("Zoom In"), {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)}, [this] { m_viewer->ZoomIn(); });
    m_tools->addSeparator();
    AddAction(tr("&First"), {QKeySequence(Qt::Key_Home)}, [this] { m_viewer->FirstPage(); });
    AddAction(tr("P&rior"), {QKeySequence(Qt::Key_PageUp)}, [this] { m_viewer->PriorPage(); });
    AddAction(tr("&Next"), {QKeySequence(Qt::Key_PageDown)}, [this] { m_viewer->NextPage(); });
    AddAction(tr("&Last"), {QKeySequence(Qt::Key_End)}, [this] { m_viewer->LastPage(); });
    m_tools->addSeparator();
    AddAction(tr("&Close"), {QKeySequence(Qt::Key_Escape)}, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_viewer, 1);
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);
    // Connected before SetDocument, whose refresh emits the first status text; connected after it,
    // the label would miss that text.
    connect(m_viewer, &PageViewer::StatusChanged, m_status, &QLabel::setText);

    resize(1000, 680); // inside a 1280 x 720 screen with its panels
    m_viewer->SetDocument(std::move(document));
    m_viewer->setFocus();
}

QAction* PreviewWindow::AddAction(const QString& text, const QList<QKeySequence>& keys, std::function<void()> run)
{
    QAction* action = m_tools->addAction(text);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    // The tool bar has the action already; adding it to the dialog too ties the keys to the window
    // itself.
    addAction(action);
    return action;
}

QString PreviewWindow::StatusText() const
{
    return m_status->text();
}

void PreviewWindow::SetOnPrint(std::function<void()> print)
{
    m_onPrint = std::move(print);
    // An empty function hides the button again.
    m_print->setVisible(static_cast<bool>(m_onPrint));
}

} // namespace vrep

#include "moc_PreviewWindow.cpp"
