#include "core/windows/velAboutForm.h"

#include "components/data/mxTable.h"
#include "components/editors/mxLabels.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/engine/velMainDatabase.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velStartUpDisplay.h"
#include "platform/db/Database.h"
#include "platform/spell/Speller.h"

#include <QVBoxLayout>
#include <QtGlobal>

namespace {

// The versions of the libraries the program runs on, as each reports it; the mail layer, and with
// it libcurl, is not part of the program yet, so it has no line.
QStringList PlatformVersionLines()
{
    QStringList lines{QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), vdb::EngineVersion(),
                      QStringLiteral("hunspell ") + vspell::EngineVersion()};
    // A server that offers no TLS is used without it; the site sees which it got.
    if (const TMainDatabase* module = MainDatabase()) {
        // An empty answer adds no line, so the list ends with the library versions.
        const QString security = module->db().ConnectionSecurity();
        if (!security.isEmpty())
            lines << QStringLiteral("Database server: ") + security;
    }
    return lines;
}

} // namespace

TAboutForm::TAboutForm(moxControlPanel* controlPanel, const VelmoraGlobals& globals)
    : m_controlPanel(controlPanel), m_globals(globals)
{
    setWindowTitle(QStringLiteral("About"));
    SetHelpContext(this, HelpContextNumber);

    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({moxToolBarButtonTypes::tbbHelp, moxToolBarButtonTypes::tbbClose});

    Panel = new TBrandPanel(this);
    Panel->setFixedSize(480, 270);
    Panel->AddRectangle(QRect(20, 16, 436, 50));
    Panel->AddRectangle(QRect(20, 82, 60, 166));

    // The labels fit the rectangles: 92 leaves a gap of 12 after the narrow one, which ends at 20
    // + 60 = 80, and 92 + 364 = 456 meets the right edge of the upper one, 20 + 436.
    Label1 = new moxLabel(Panel);
    Label1->setGeometry(92, 82, 364, 80);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->SetTransparent(true);

    Label5 = new moxLabel(Panel);
    Label5->setGeometry(92, 168, 364, 80);
    Label5->SetTransparent(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Panel);
    // Holds the window at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SetEscapeCancels(true);
    OnShow = [this] { FormShow(); };
    OnClose = [this](vui::CloseAction& action) { FormClose(action); };
    ToolBar->Loaded();
    OpenFormTables(*this);
}

void TAboutForm::FormShow()
{
    if (m_controlPanel)
        m_controlPanel->setEnabled(false);
    // Centred once only, so a window shown again stays where the user moved it.
    if (!m_placed) {
        m_placed = true;
        CenterFormInWorkArea(this, m_controlPanel);
    }
    Label1->SetCaptionLines({m_globals.ProgramTitle + QStringLiteral(", Version ") + m_globals.ProgramVersion,
                             m_globals.ProgramCopyright, QString()});
    Label5->SetCaptionLines(PlatformVersionLines());
}

void TAboutForm::FormClose(vui::CloseAction& action)
{
    const TFormLaunchInfo* info = FormLaunchInfo(*this);
    // A modal launch keeps the close action it came with; otherwise the form is freed.
    if (!info || !info->Modal)
        action = vui::CloseAction::Free;
    CloseFormTables(*this);
    if (m_controlPanel)
        m_controlPanel->setEnabled(true);
}

#include "moc_velAboutForm.cpp"
