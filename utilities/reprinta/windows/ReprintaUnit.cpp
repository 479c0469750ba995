/*
 * Shows a report archive in a window and sends it to a preview or the printer. Start and
 * OpenBtnClick both lead to OpenArchive, which loads ppArchiveReader1 and hands its document to
 * ppViewer1. Preview and print share PrintTo, which sets the reader's device type and then prints.
 * That one reader serves all of these paths, so each sets the device type it needs instead of
 * relying on what the last one left.
 */
#include "utilities/reprinta/windows/ReprintaUnit.h"

#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WorkArea.h"
#include "utilities/reprinta/engine/ReprintaCommandLine.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TRAFPrinter::TRAFPrinter(QWidget* parent)
    : vui::Form(parent),
      ppArchiveReader1(this),
      OpenDialog1(QStringLiteral("Select Report To Print"), QStringLiteral("Report Archive File"))
{
    setObjectName(QStringLiteral("RAFPrinter"));
    setWindowTitle(QString::fromLatin1(ProgramName));

    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(20, 20));
    OpenBtn = AddButton(QStringLiteral("Open"), QStringLiteral("Open a report archive (Ctrl+O)"),
                        QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O), &TRAFPrinter::OpenBtnClick);
    PreviewBtn = AddButton(QStringLiteral("Preview"), QStringLiteral("Preview the report (Ctrl+Shift+P)"),
                           QStyle::SP_FileDialogContentsView, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                           &TRAFPrinter::PreviewBtnClick);
    PrintBtn = AddButton(QStringLiteral("Print"), QStringLiteral("Print the report (Ctrl+P)"),
                         QStyle::SP_DialogApplyButton, QKeySequence(Qt::CTRL | Qt::Key_P), &TRAFPrinter::PrintBtnClick);
    ExitBtn = AddButton(QStringLiteral("        Exit        "), QStringLiteral("Exit (Ctrl+Q)"),
                        QStyle::SP_DialogCloseButton, QKeySequence(Qt::CTRL | Qt::Key_Q), &TRAFPrinter::ExitBtnClick);
    PreviewBtn->setEnabled(false);
    PrintBtn->setEnabled(false);

    auto* top = new QWidget(this);
    Label1 = new QLabel(QString::fromLatin1(NoFileText), top);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    ppViewer1 = new vrep::PageViewer(this);
    Spinner = new vrep::PageSpinner(*ppViewer1, top);
    // Hidden until OpenArchive has given the viewer a document to page through.
    Spinner->hide();
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(8, 4, 8, 4);
    topLayout->addWidget(Label1, 1);
    topLayout->addWidget(Spinner);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(top);
    layout->addWidget(ppViewer1, 1);
    resize(760, 640);

    ppArchiveReader1.SetDeviceType(vrep::DeviceType::Screen);
    OpenDialog1.SetFolder(vrep::DocumentsFolder());
    // Centred only in the plain window state; a maximized or full-screen window keeps the place
    // that state gives it.
    OnShow = [this] {
        if (windowState() == Qt::WindowNoState)
            vui::CenterInRect(*this, vui::DesktopWorkArea(this));
    };
}

TRAFPrinter::~TRAFPrinter() = default;

// The action carries both the shortcut and the handler, so the key and the click take the same
// path. For a plain action the toolbar makes a QToolButton, which is what the cast finds, sizes
// and returns.
QToolButton* TRAFPrinter::AddButton(const QString& caption, const QString& tip, int picture, const QKeySequence& key,
                                    void (TRAFPrinter::*click)())
{
    QAction* action = ToolBar1->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(picture)), caption);
    action->setToolTip(tip);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, click);
    auto* button = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(action));
    button->setMinimumSize(72, 36);
    return button;
}

void TRAFPrinter::Start(const QStringList& parameters)
{
    const QString path = vreprinta::ArchiveParameter(parameters);
    if (path.isEmpty())
        return;
    // The path is absolute, so the folder set in the constructor is cleared. The name is set
    // before opening, so OpenBtnClick starts from this file's folder even if the archive could not
    // be read.
    OpenDialog1.SetFolder(QString());
    OpenDialog1.SetFileName(path);
    OpenArchive(path);
}

bool TRAFPrinter::OpenArchive(const QString& fileName)
{
    try {
        // Comes before any change to the widgets, which is how a failure leaves the label and the
        // viewer as they were.
        ppArchiveReader1.Open(fileName);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
    Label1->setText(fileName);
    // An earlier print may have left the reader set to Printer, so it goes back to Screen before
    // the viewer takes the document.
    ppArchiveReader1.SetDeviceType(vrep::DeviceType::Screen);
    ppViewer1->SetZoomMode(vrep::PageViewer::ZoomMode::WholePage);
    ppViewer1->SetDocument(ppArchiveReader1.GetDocument());
    PrintBtn->setEnabled(true);
    PreviewBtn->setEnabled(true);
    Spinner->show();
    return true;
}

void TRAFPrinter::OpenBtnClick()
{
    // The dialog starts in the folder of its current file name; with no name yet, the folder set
    // earlier stays. An empty choice opens nothing.
    if (!OpenDialog1.FileName().isEmpty())
        OpenDialog1.SetFolder(QFileInfo(OpenDialog1.FileName()).absolutePath());
    const QString chosen = OpenDialog1.Execute(this);
    if (!chosen.isEmpty())
        OpenArchive(chosen);
}

void TRAFPrinter::PrintTo(vrep::DeviceType type)
{
    // Called from button handlers, so errors are shown here and not thrown on through Qt's signal
    // delivery, which does not support that.
    try {
        ppArchiveReader1.SetDeviceType(type);
        ppArchiveReader1.Print();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TRAFPrinter::PreviewBtnClick()
{
    PrintTo(vrep::DeviceType::Screen);
}

void TRAFPrinter::PrintBtnClick()
{
    PrintTo(vrep::DeviceType::Printer);
}

void TRAFPrinter::ExitBtnClick()
{
    close();
}

#include "moc_ReprintaUnit.cpp"
