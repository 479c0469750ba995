/*
 * Builds the program's control bar, a full-height strip at the right edge of the screen, and opens
 * other windows from it. A menu choice passes through ChooseCommand, which shows errors, to
 * RunCommand, which picks the way to open the target; targets are class names looked up in the
 * window registry. The event filter fits the buttons to the bar and hides floating pickers as the
 * mouse passes. Closing asks CanCloseProgram, which may refuse, before CloseProgram ends the
 * program.
 */
#include "core/windows/velMainControlPanel.h"

#include "components/data/mxTable.h"
#include "components/editors/mxEditProtocol.h"
#include "components/toolbar/mxToolBar.h"
#include "components/toolbar/mxToolBarLinks.h"
#include "components/toolbar/mxToolBarStatusBar.h"
#include "core/engine/VelmoraGlobals.h"
#include "core/windows/RecordEditor.h"
#include "core/windows/velAboutForm.h"
#include "core/windows/velFloatingPickers.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velMainControlPanelMenus.h"
#include "core/engine/velProgramClosing.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/DisabledScope.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WorkArea.h"

#include <QApplication>
#include <QEvent>
#include <QFontDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>
#include <typeinfo>

namespace {

// Set at the end of the constructor and cleared by the destructor; MainControlPanel() hands it out
// without owning it.
TMainControlPanelForm* g_controlPanel = nullptr;

constexpr char LockMonitorClass[] = "TLockMonitor";
constexpr char NotesListClass[] = "TViewNotesList";

// The colour-gradient panel under the banner's text.
class TBannerPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
        gradient.setColorAt(0, QColor(0, 150, 150));
        gradient.setColorAt(1, QColor(0, 64, 80));
        painter.fillRect(rect(), gradient);
    }
};

// The editor that has the focus of the window, or holds the widget that has it (a combo's edit).
moxDataEditor* FocusedEditor(const QWidget& window)
{
    // focusWidget() also answers for a window that is not active, so an editor left in a
    // background window is found too.
    for (QWidget* widget = window.focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* editor = dynamic_cast<moxDataEditor*>(widget))
            return editor;
        // Stops at the window's edge; beyond it the parent chain could lead into another form.
        if (widget->isWindow())
            break;
    }
    return nullptr;
}

// A form with a toolbar whose closing now would lose an edit: its toolbar counts errors, or one of
// its tables is being edited.
bool LosesChanges(const vui::Form& form)
{
    const QList<moxToolBar*> toolBars = form.findChildren<moxToolBar*>();
    if (toolBars.isEmpty())
        return false;
    if (std::any_of(toolBars.cbegin(), toolBars.cend(), [](const moxToolBar* bar) { return bar->ErrorCount() > 0; }))
        return true;
    // Only tables that are children of the form are seen; one it merely uses does not count.
    const QList<moxTable*> tables = form.findChildren<moxTable*>();
    return std::any_of(tables.cbegin(), tables.cend(), [](const moxTable* table) { return table->Editing(); });
}

QIcon PanelIcon(const vui::ImageList& active, const vui::ImageList& inactive, TPanelPicture picture)
{
    const int index = static_cast<int>(picture);
    QIcon icon;
    icon.addPixmap(active.Picture(index), QIcon::Normal);
    // Qt picks this picture by itself while the button is disabled. Both lists must keep the same
    // order for one index to serve them.
    icon.addPixmap(inactive.Picture(index), QIcon::Disabled);
    return icon;
}

} // namespace

TMainControlPanelForm::TMainControlPanelForm(QWidget* parent) : TMainControlPanelForm(WindowRegistry(), parent)
{
}

TMainControlPanelForm::TMainControlPanelForm(const TWindowRegistry& registry, QWidget* parent)
    : vui::Form(parent),
      TerminateProgram([] {
          // Asks for the application at the time of the call, not now, and does nothing when there
          // is none.
          if (vui::Application* application = vui::Application::Current())
              application->Terminate();
      }),
      m_registry(registry),
      m_singleWindows(registry)
{
    setWindowTitle(QStringLiteral("CP"));
    SetHelpContext(this, HelpContextNumber);

    ActiveImages = new vui::ImageList(this);
    InActiveImages = new vui::ImageList(this);
    // Must come before BuildBar and BuildMenus, because AddButton takes its icon out of these
    // lists at once.
    AddPanelPictures(*ActiveImages, *InActiveImages);

    auto* bannerPanel = new TBannerPanel(this);
    Banner = new QLabel(bannerPanel);
    Banner->setAlignment(Qt::AlignCenter);
    Banner->setWordWrap(true);
    QFont bannerFont(QStringLiteral("Arial"));
    bannerFont.setPointSize(8);
    bannerFont.setBold(true);
    Banner->setFont(bannerFont);
    QPalette bannerPalette = Banner->palette();
    bannerPalette.setColor(QPalette::WindowText, Qt::white);
    Banner->setPalette(bannerPalette);
    auto* bannerLayout = new QVBoxLayout(bannerPanel);
    bannerLayout->setContentsMargins(4, 6, 4, 6);
    bannerLayout->addWidget(Banner);

    MainControlPanel = new moxControlPanel(this);
    MainControlPanel->setObjectName(QStringLiteral("MainControlPanel"));
    MainControlPanel->setOrientation(Qt::Vertical);
    BuildBar();
    BuildMenus();
    // Wider than the least width where the captions need it in the desktop's font.
    int widest = 0;
    for (const QToolButton* button : m_buttons)
        widest = std::max(widest, button->sizeHint().width());
    // With a widest button of 130 and a margin of 3 on each side, at least 136 is needed; BarWidth
    // holds when it is greater.
    MainControlPanel->setFixedWidth(std::max(BarWidth, widest + 2 * BarMargin()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bannerPanel);
    layout->addWidget(MainControlPanel, 1);
    resize(MainControlPanel->width(), sizeHint().height());

    // Without tracking, Qt reports mouse moves only while a mouse button is held down, and the
    // pickers would react to entering alone.
    setMouseTracking(true);
    installEventFilter(this);
    MainControlPanel->setMouseTracking(true);
    MainControlPanel->installEventFilter(this);
    for (QToolButton* button : m_buttons) {
        if (!HidesPickers(button))
            continue;
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }

    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { canClose = CanCloseProgram(); };
    OnClose = [this](vui::CloseAction& action) { CloseProgram(action); };
    g_controlPanel = this;
}

TMainControlPanelForm::~TMainControlPanelForm()
{
    // A panel made later has already put itself here; destroying the older one must not clear
    // that.
    if (g_controlPanel == this)
        g_controlPanel = nullptr;
}

// Appends to m_buttons, whose order is the order on the bar; widths, keys and the picker check all
// work through that list.
QToolButton* TMainControlPanelForm::AddButton(const QString& caption, TPanelPicture picture, bool visible)
{
    auto* button = new QToolButton(MainControlPanel);
    button->setText(caption);
    button->setIcon(PanelIcon(*ActiveImages, *InActiveImages, picture));
    button->setIconSize(QSize(PanelPictureSize, PanelPictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFixedHeight(ButtonHeight);
    // The tool bar shows and hides its widgets through their actions.
    MainControlPanel->addWidget(button)->setVisible(visible);
    m_buttons.push_back(button);
    return button;
}

void TMainControlPanelForm::BuildBar()
{
    // One index serves as menu, picture and slot in m_menus, so the first pictures of
    // TPanelPicture must follow the order of TPanelMenu.
    for (int index = 0; index < PanelMenuCount; ++index) {
        QToolButton* button =
            AddButton(QString::fromLatin1(PanelMenuInfo(static_cast<TPanelMenu>(index)).ButtonCaption),
                      static_cast<TPanelPicture>(index));
        m_menuButtons[index] = button;
        // BuildMenus has not run yet; this works because m_menus is read only at the click. The
        // menu opens at the button's top left corner.
        connect(button, &QToolButton::clicked, this,
                [this, index, button] { m_menus[index]->popup(button->mapToGlobal(QPoint(0, 0))); });
    }
    btnLogin = AddButton(QStringLiteral("Login"), TPanelPicture::Login, false);
    btnAbout = AddButton(QStringLiteral("About"), TPanelPicture::About);
    MainControlPanel->addSeparator();
    btnNotes = AddButton(QStringLiteral("Notes"), TPanelPicture::Notes);
    MainControlPanel->addSeparator();
    btnCloseExit = AddButton(QStringLiteral("Close/Exit"), TPanelPicture::CloseExit);
    btnChangeFont = AddButton(QStringLiteral("Change Font"), TPanelPicture::ChangeFont, false);

    const std::vector<QAbstractButton*> buttons(m_buttons.begin(), m_buttons.end());
    vui::AssignMnemonics(buttons);
    vui::EnableButtonColumnKeys(buttons);

    connect(btnAbout, &QToolButton::clicked, this, [this] { AboutClick(); });
    connect(btnNotes, &QToolButton::clicked, this, [this] { NotesClick(); });
    connect(btnCloseExit, &QToolButton::clicked, this, [this] { close(); });
    connect(btnChangeFont, &QToolButton::clicked, this, [this] { ChangeFontClick(); });
}

void TMainControlPanelForm::BuildMenus()
{
    for (int index = 0; index < PanelMenuCount; ++index) {
        const auto panelMenu = static_cast<TPanelMenu>(index);
        const TPanelMenuInfo& info = PanelMenuInfo(panelMenu);
        auto* menu = new vui::PopupMenu(this);
        menu->setObjectName(QString::fromLatin1(info.MenuName));
        menu->SetBannerText(QString::fromLatin1(info.BannerText));
        menu->SetImages(ActiveImages);
        menu->setToolTipsVisible(true);
        SetHelpContext(menu, info.HelpContext);
        BuildPanelMenu(panelMenu, *menu, index, [this](const TPanelCommand& command) { ChooseCommand(command); });
        // Runs at each opening, not once at start, so the menu is prepared for the moment it is
        // shown.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { PreparePanelMenu(*menu, m_registry); });
        m_menus[index] = menu;
    }
}

// The space between the bar's edge and a button on one side, as the bar's current style measures
// it.
int TMainControlPanelForm::BarMargin() const
{
    const QStyle* style = MainControlPanel->style();
    return style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, MainControlPanel) +
           style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, MainControlPanel);
}

void TMainControlPanelForm::ResizeButtons()
{
    // A bar 140 wide with a margin of 3 gives buttons of 134; max keeps a very narrow bar from
    // yielding a negative width.
    const int width = std::max(0, MainControlPanel->width() - 2 * BarMargin());
    for (QToolButton* button : m_buttons)
        button->setFixedWidth(width);
}

void TMainControlPanelForm::FormShow()
{
    setWindowTitle(QString());
    // At the right edge of the full-screen client area by its frame, title bar included; the work
    // area beside it follows the frame once the window manager has framed it.
    const QRect screen = FullScreenClientArea();
    const int clientWidth = width();
    // For example, a screen area from 0 to 1920, a client width of 140 and a frame of 4 on each
    // side give an outer width of 148, placed at x = 1772.
    vui::PlaceByFrame(*this, [screen, clientWidth](const QMargins& frame) {
        const int outer = clientWidth + frame.left() + frame.right();
        return QRect(screen.left() + screen.width() - outer, screen.top(), outer, screen.height());
    });
    // A first value, worked out before the frame is known; the callback below computes it again.
    ComputeWorkArea(this);
    vui::WhenFramed(*this, [this] { ComputeWorkArea(this); });
    if (moxStatusBar* statusBar = MainControlPanel->StatusBar())
        statusBar->window()->show();
    // A banner of spaced-out letters breaks into lines at its word gaps, not inside a word.
    static const QRegularExpression wordGap(QStringLiteral(" {2,}"));
    // Works on a copy, since replace changes the string in place. Single spaces stay, so only gaps
    // of two or more start a new line.
    Banner->setText(QString(VelmoraGlobals::Instance().ProgramBanner).replace(wordGap, QStringLiteral("\n")));
    const bool notesAvailable = m_registry.HasWindowClass(QString::fromLatin1(NotesListClass));
    btnNotes->setEnabled(notesAvailable);
    btnNotes->setToolTip(notesAvailable ? QString() : QString::fromLatin1(NotAvailableYetText));
}

bool TMainControlPanelForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) && HidesPickers(watched)) {
        HideFloatingPickers();
        // Runs over a copy, because a hider that calls AddPickerHider could otherwise invalidate
        // the loop.
        for (const std::function<void()>& hide : std::vector(m_pickerHiders))
            hide();
    } else if (watched == MainControlPanel && event->type() == QEvent::Resize) {
        ResizeButtons();
    }
    return vui::Form::eventFilter(watched, event);
}

bool TMainControlPanelForm::HidesPickers(const QObject* watched) const
{
    if (watched == this || watched == MainControlPanel)
        return true;
    // Calendar and Notes are left out, so pointing at them keeps an open picker. The constructor
    // uses the same test to choose which buttons to watch.
    return watched != MenuButton(TPanelMenu::Calendar) && watched != btnNotes &&
           std::find(m_buttons.cbegin(), m_buttons.cend(), watched) != m_buttons.cend();
}

void TMainControlPanelForm::AddPickerHider(std::function<void()> hide)
{
    // Calling an empty function would throw in the event filter, so it is dropped here. What a
    // hider captures must stay valid while the panel can call it.
    if (hide)
        m_pickerHiders.push_back(std::move(hide));
}

void TMainControlPanelForm::ChooseCommand(const TPanelCommand& command)
{
    // The catch sits here because an exception must not travel out of a slot into Qt's event loop;
    // the run methods below can simply throw.
    try {
        RunCommand(command);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TMainControlPanelForm::RunCommand(const TPanelCommand& command)
{
    // Target names a class for the registry, or the report class for a general report;
    // RegisterMode is used for report interfaces alone.
    const QString target = QString::fromLatin1(command.Target);
    switch (command.How) {
    case TCommandHow::SubMenu:
    case TCommandHow::Separator: break;
    case TCommandHow::Single: m_singleWindows.Show(target); break;
    case TCommandHow::SingleCurrent: m_singleWindows.Show(target, TSingleWindowMode::CurrentOnly); break;
    case TCommandHow::SingleHistory: m_singleWindows.Show(target, TSingleWindowMode::History); break;
    case TCommandHow::SingleWithoutFocus: m_singleWindows.Show(target, TSingleWindowMode::WithoutFocus); break;
    case TCommandHow::Modal: ShowModalWithBarDisabled(target); break;
    case TCommandHow::ModalInSlot: m_singleWindows.ShowModalInSlot(target); break;
    case TCommandHow::Launcher: LaunchWithBarDisabled(target); break;
    case TCommandHow::Report: RunGeneralReport(target); break;
    case TCommandHow::Interface: RunReportInterface(target, command.RegisterMode); break;
    }
}

void TMainControlPanelForm::ShowModalWithBarDisabled(const QString& className)
{
    std::unique_ptr<vui::Form> form = m_registry.CreateForm(className);
    // A null form means that the registry could not make the class, which becomes the message the
    // user sees.
    if (!form)
        throw std::runtime_error(NotAvailableYetText);
    // Notices when the form deletes itself during ShowModal; the unique_ptr alone would then
    // delete it a second time.
    const QPointer<vui::Form> alive(form.get());
    // Declared after the form, so this scope ends first and the bar is released before the form is
    // deleted.
    const vui::DisabledScope disabled{MainControlPanel};
    form->ShowModal();
    if (!alive)
        (void)form.release(); // it freed itself
}

void TMainControlPanelForm::LaunchWithBarDisabled(const QString& className)
{
    if (!m_registry.HasWindowClass(className))
        throw std::runtime_error(NotAvailableYetText);
    const vui::DisabledScope disabled{MainControlPanel};
    // A modal launch never compares form classes, so the registry's factory stands for the class.
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = -1;
    ShowModalForm({typeid(vui::Form), [this, className] { return m_registry.CreateForm(className); }}, options);
}

void TMainControlPanelForm::RunGeneralReport(const QString& reportClass)
{
    const QString window = QString::fromLatin1(GeneralReportWindowClass);
    if (!m_registry.HasWindowClass(window))
        throw std::runtime_error(NotAvailableYetText);
    // Filled before the launch. The window gets a pointer to this member, not to a local, so it
    // stays valid after this method returns.
    PrintParameters.ReportClass = reportClass;
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = -1;
    options.Data = &PrintParameters;
    ShowModalForm({typeid(vui::Form), [this, window] { return m_registry.CreateForm(window); }}, options);
}

void TMainControlPanelForm::RunReportInterface(const QString& interfaceClass, int registerMode)
{
    const std::unique_ptr<TReportInterface> report = m_registry.CreateReportInterface(interfaceClass, *this, 1);
    if (!report)
        throw std::runtime_error(NotAvailableYetText);
    // Negative means that the command sets no mode; 0 is a mode like any other.
    if (registerMode >= 0) {
        auto* modeSwitch = dynamic_cast<TRegisterModeSwitch*>(report.get());
        // Asking for a mode from a report that cannot switch is a mistake in the command, not
        // something the user did, hence logic_error.
        if (!modeSwitch)
            throw std::logic_error(interfaceClass.toStdString() + " has no register mode");
        modeSwitch->SetRegisterMode(registerMode);
    }
    // The mode must be set by now. The report object is destroyed on return, so nothing may use it
    // beyond RunReport.
    report->RunReport(*this);
}

void TMainControlPanelForm::AboutClick()
{
    TFormLaunchOptions options;
    options.Caller = this;
    options.Id = 0;
    ShowModalForm(FormClassOf<TAboutForm>(MainControlPanel, std::cref(VelmoraGlobals::Instance())), options);
}

void TMainControlPanelForm::NotesClick()
{
    // This click does not pass through ChooseCommand, so it needs its own catch.
    try {
        m_singleWindows.Show(QString::fromLatin1(NotesListClass));
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}

void TMainControlPanelForm::ChangeFontClick()
{
    bool chosen = false;
    const QFont chosenFont = QFontDialog::getFont(&chosen, font(), this);
    if (!chosen)
        return;
    // Reaches the forms that exist now, hidden ones included.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<vui::Form*>(window))
            window->setFont(chosenFont);
}

void TMainControlPanelForm::ExitActiveControls()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto window = windows.crbegin(); window != windows.crend(); ++window) {
        if (!qobject_cast<vui::Form*>(*window))
            continue;
        moxDataEditor* editor = FocusedEditor(**window);
        if (!editor)
            continue;
        // Caught for each editor, so one bad entry does not stop the others from being written.
        try {
            editor->WriteToField();
        } catch (const std::exception& error) {
            vui::ShowError(error);
        }
    }
}

bool TMainControlPanelForm::CanCloseProgram()
{
    // Comes first, so that text still standing in an editor is written to its field before the
    // forms are checked.
    ExitActiveControls();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* form = qobject_cast<const vui::Form*>(window);
        if (!form || form == this || !form->isVisible())
            continue;
        // An editor under the editors' closing rule asks as its own close does: save, drop or stay.
        if (TEditorClosing* closing = TEditorClosing::Of(*form)) {
            // One refusal stops the whole close; what earlier editors have already saved or
            // dropped is not undone.
            if (!closing->Settle())
                return false;
            continue;
        }
        if (!LosesChanges(*form))
            continue;
        if (!vui::Confirm(QStringLiteral("Close Velmora and lose the changes in ") + form->windowTitle() +
                              QStringLiteral("?"),
                          vui::MessageButtons::YesNo))
            return false;
    }
    return true;
}

void TMainControlPanelForm::CloseProgram(vui::CloseAction& action)
{
    action = vui::CloseAction::Hide;
    // Set before the lock monitor is freed, because its close handler reads this flag and then
    // leaves its table alone.
    SetProgramClosing(true);
    m_singleWindows.Free(QString::fromLatin1(LockMonitorClass));
    if (TerminateProgram)
        TerminateProgram();
}

// Null until a panel is fully constructed and again once it is destroyed, so callers must check.
// Inside the form class the same name means the bar member.
TMainControlPanelForm* MainControlPanel()
{
    return g_controlPanel;
}

#include "moc_velMainControlPanel.cpp"
