/*
 * Shows the progress of the member-file import in a small window above the others.
 * InstallClientImportStatus gives the import a factory, and each object it makes holds its window
 * by value, so the window lives exactly as long as that progress object. Start and LineApplied
 * move the bar and then process waiting messages; that is what lets a click on Stop Import arrive
 * while the import is busy. The click merely sets a flag, which the import reads through
 * StopRequested.
 */
#include "clients/windows/velClientImportStatus.h"

#include "clients/engine/velClientImport.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/WorkArea.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Not an owner: the window's constructor sets it and its destructor clears it.
TClientImportStatus* g_clientImportStatus = nullptr;

void ProcessMessages()
{
    if (vui::Application* application = vui::Application::Current())
        application->ProcessMessages();
}

// A run of the import in the status window; the windows are kept alive between lines.
class StatusWindowProgress final : public vclients::ImportProgress {
public:
    explicit StatusWindowProgress(const QString& fileName)
    {
        m_status.pbProgress->setValue(0);
        m_status.lbFName->setText(QStringLiteral("File: ") + fileName);
        m_status.Show();
    }

    void Start(int lineCount) override
    {
        m_status.pbProgress->setRange(0, lineCount);
        ProcessMessages();
    }
    void LineApplied() override
    {
        // With a range of 0 to 5 the fifth line takes the bar from 4 to 5, which is full.
        m_status.pbProgress->setValue(m_status.pbProgress->value() + 1);
        ProcessMessages();
    }
    bool StopRequested() const override { return m_status.StopRequested(); }

private:
    TClientImportStatus m_status;
};

} // namespace

void InstallClientImportStatus()
{
    vclients::SetImportProgressDisplay(
        [](const QString& fileName) { return std::make_unique<StatusWindowProgress>(fileName); });
}

TClientImportStatus* ClientImportStatus()
{
    return g_clientImportStatus;
}

TClientImportStatus::TClientImportStatus(QWidget* parent)
    : vui::Form(parent),
      lbFName(new QLabel(this)),
      pbProgress(new QProgressBar(this)),
      btnStopImport(new QPushButton(QStringLiteral("Stop Import"), this))
{
    setWindowTitle(QStringLiteral("Client Import Status"));
    // No close button: the run ends through Stop Import or by itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setFixedSize(420, 130);

    // Plain text keeps a file name with angle brackets from being read as markup.
    lbFName->setTextFormat(Qt::PlainText);
    // An empty range makes the bar show a busy indicator until Start supplies the line count.
    pbProgress->setRange(0, 0);
    pbProgress->setValue(0);
    btnStopImport->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFName);
    layout->addWidget(pbProgress);
    layout->addWidget(btnStopImport, 0, Qt::AlignHCenter);

    connect(btnStopImport, &QPushButton::clicked, this, [this] { btnStopImportClick(); });
    vui::CenterInRect(*this, vui::DesktopWorkArea(this));
    g_clientImportStatus = this;
}

TClientImportStatus::~TClientImportStatus()
{
    // A later window may have taken over the pointer, and destroying an older one must not clear
    // it.
    if (g_clientImportStatus == this)
        g_clientImportStatus = nullptr;
}

void TClientImportStatus::btnStopImportClick()
{
    // A No changes nothing, and a Yes is not taken back for as long as the window lives.
    if (vui::MessageDlg(QStringLiteral("Stop importing client data?"), vui::MessageIcon::Confirmation,
                        vui::MessageButtons::YesNo) == vui::ModalResult::Yes)
        m_stopRequested = true;
}

#include "moc_velClientImportStatus.cpp"
