/*
 * Shows a saved report archive in a page viewer and sends it to the printer or the screen.
 * SelectReportClick asks for a file and OpenArchive loads it through Reader, which then supplies
 * the viewer's document and is also what Print and Preview run on. Both of these buttons stay
 * disabled until a first archive has opened. Reader's device type is shared state: it rests on the
 * printer and is switched to the screen just for a preview.
 */
#include "reporting/windows/velArchiveReportsForm.h"

#include "components/toolbar/mxToolBar.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velGlobalImages.h"
#include "platform/preview/PageSpinner.h"
#include "platform/preview/PageViewer.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBoxes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using T = moxToolBarButtonTypes;

} // namespace

TArchivedReportsForm::TArchivedReportsForm(QWidget* parent)
    : vui::Form(parent),
      Reader(this),
      OpenDialog(QStringLiteral("Select Archived Report"), QStringLiteral("Archived Report File"))
{
    setObjectName(QStringLiteral("ArchivedReportsForm"));
    setWindowTitle(QStringLiteral("Print/Preview Archived Reports"));
    SetKeyPreview(true);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbClose, T::tbbStatus});

    auto* top = new QWidget(this);
    lblFileName = new QLabel(top);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Viewer = new vrep::PageViewer(this);
    Spinner = new vrep::PageSpinner(*Viewer, top);
    Spinner->hide();
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(8, 4, 8, 4);
    topLayout->addWidget(lblFileName, 1);
    topLayout->addWidget(Spinner);

    ReportButtons = new QToolBar(this);
    ReportButtons->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ReportButtons->setIconSize(QSize(32, 32));
    btnPrint = AddReportButton(QStringLiteral("&Print"), static_cast<int>(TReportButtonImage::Print),
                               &TArchivedReportsForm::PrintClick);
    btnPreview = AddReportButton(QStringLiteral("Pre&view"), static_cast<int>(TReportButtonImage::Preview),
                                 &TArchivedReportsForm::PreviewClick);
    btnSelectReport =
        AddReportButton(QStringLiteral("&Select Report"), static_cast<int>(TReportButtonImage::SelectReport),
                        &TArchivedReportsForm::SelectReportClick);
    // Reader has nothing to print yet; OpenArchive enables both once a file has been read.
    btnPrint->setEnabled(false);
    btnPreview->setEnabled(false);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    pnlStatus = new QLabel(QString::fromLatin1(StartStatus), status);
    status->addWidget(pnlStatus, 1);
    // The viewer tells "No pages" before any archive; the start text stays until one opens.
    connect(Viewer, &vrep::PageViewer::StatusChanged, this, [this](const QString& text) {
        if (Reader.IsOpen())
            pnlStatus->setText(text);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(top);
    layout->addWidget(Viewer, 1);
    layout->addWidget(ReportButtons);
    layout->addWidget(status);
    resize(800, 600);

    // The resting device type, to which PreviewClick returns after each run.
    Reader.SetDeviceType(vrep::DeviceType::Printer);
    OpenDialog.SetFolder(vrep::DocumentsFolder());

    OnShow = [this] { FormShow(); };
    // Closing hides the window, so the open archive and the page shown are still there when the
    // same form is shown again.
    OnClose = [](vui::CloseAction& action) { action = vui::CloseAction::Hide; };
    ToolBar->Loaded();
    OpenFormTables(*this);
}

TArchivedReportsForm::~TArchivedReportsForm() = default;

// Adds an action to the bottom bar and returns the tool button the bar made for it, so that the
// caller can enable or disable it. The image number picks the same picture from two lists, one for
// the normal and one for the disabled look.
QToolButton* TArchivedReportsForm::AddReportButton(const QString& caption, int image,
                                                   void (TArchivedReportsForm::*click)())
{
    const TGlobalImages& images = GlobalImages();
    QIcon icon = images.ReportButtonImages->Icon(image);
    icon.addPixmap(images.ReportButtonInactive->Picture(image), QIcon::Disabled);
    QAction* action = ReportButtons->addAction(icon, caption);
    connect(action, &QAction::triggered, this, click);
    auto* button = qobject_cast<QToolButton*>(ReportButtons->widgetForAction(action));
    // The button takes its text from the action without the mnemonic; setting the caption again
    // brings back the ampersand and with it the Alt key.
    button->setText(caption);
    return button;
}

void TArchivedReportsForm::SetControlPanel(moxControlPanel* panel)
{
    ToolBar->SetControlPanel(panel);
}

void TArchivedReportsForm::FormShow()
{
    // Fits the form to the work area on the first show only, so a size or place the user chose
    // later is kept when the hidden form comes back.
    if (!m_shown) {
        m_shown = true;
        FitFormToWorkArea(this, ToolBar->ControlPanel());
    }
}

void TArchivedReportsForm::SelectReportClick()
{
    const QString chosen = OpenDialog.Execute(this);
    // An empty name means no file was chosen; the archive already open stays.
    if (!chosen.isEmpty())
        OpenArchive(chosen);
}

bool TArchivedReportsForm::OpenArchive(const QString& fileName)
{
    try {
        // Comes before any change to the controls: when it throws, file name, pages and buttons
        // still show what they did before.
        Reader.Open(fileName);
    } catch (const std::exception& error) {
        vui::ShowError(error);
        return false;
    }
    Viewer->SetZoomMode(vrep::PageViewer::ZoomMode::WholePage);
    // Reader is open by now, so status texts the viewer sends from here on pass the test in the
    // StatusChanged handler and replace the start text.
    Viewer->SetDocument(Reader.GetDocument());
    btnPrint->setEnabled(true);
    btnPreview->setEnabled(true);
    Spinner->show();
    lblFileName->setText(QStringLiteral("File: ") + fileName);
    Viewer->setFocus();
    return true;
}

void TArchivedReportsForm::PrintClick()
{
    try {
        // Set on each click, so printing does not depend on what ran before.
        Reader.SetDeviceType(vrep::DeviceType::Printer);
        Reader.Print();
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TArchivedReportsForm::PreviewClick()
{
    try {
        // Print serves the preview too; the device type alone decides where the pages go.
        Reader.SetDeviceType(vrep::DeviceType::Screen);
        Reader.Print();
        Reader.SetDeviceType(vrep::DeviceType::Printer);
    } catch (const std::exception& error) {
        // Print may throw before the line that switches back, so the printer is restored here as
        // well, and before the message box opens.
        Reader.SetDeviceType(vrep::DeviceType::Printer);
        vui::ShowError(error);
    }
}

#include "moc_velArchiveReportsForm.cpp"
