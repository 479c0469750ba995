#pragma once

#include "core/engine/velMainControlPanelCommands.h"
#include "core/windows/velMainControlPanelImages.h"
#include "core/windows/velMainControlPanelWindows.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"

#include <array>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class moxControlPanel;
namespace vui {
class ImageList;
class PopupMenu;
} // namespace vui

// The main window of the program: a narrow bar of buttons at the right edge of the screen under
// the program's banner. The business buttons drop down menus of list windows, editors, reports and
// tools, brought up to date with the user's rights each time they drop; closing the panel ends
// the program.
class TMainControlPanelForm : public vui::Form {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 1000;
    static constexpr int BarWidth = 95; // the least; wider where the captions need it
    static constexpr int ButtonHeight = 22;

    // Opens its windows through the program's registry.
    explicit TMainControlPanelForm(QWidget* parent = nullptr);
    // The registry must outlive the panel.
    explicit TMainControlPanelForm(const TWindowRegistry& registry, QWidget* parent = nullptr);
    ~TMainControlPanelForm() override;

    // The bar; the start-up links it to the main status bar.
    moxControlPanel* MainControlPanel = nullptr;
    QLabel* Banner = nullptr;
    vui::ImageList* ActiveImages = nullptr;
    vui::ImageList* InActiveImages = nullptr;
    // The report window of RunGeneralReport receives them as its launch data.
    TReportParameters PrintParameters;

    vui::PopupMenu* Menu(TPanelMenu menu) const { return m_menus[static_cast<int>(menu)]; }
    QToolButton* MenuButton(TPanelMenu menu) const { return m_menuButtons[static_cast<int>(menu)]; }
    QToolButton* btnLogin = nullptr;
    QToolButton* btnAbout = nullptr;
    QToolButton* btnNotes = nullptr;
    QToolButton* btnCloseExit = nullptr;
    QToolButton* btnChangeFont = nullptr;

    // Where reporting plugs in: the report class runs in the registered report window, opened
    // modally for the panel with id -1 and PrintParameters as its data. Raises std::runtime_error
    // "Not available yet" while no report window is registered.
    void RunGeneralReport(const QString& reportClass);
    // Where report interface objects plug in: an object of the registered class, made for the
    // panel with selector switch 1 (and the register mode given, when 0 or more), runs its report
    // for the panel and is freed. Raises "Not available yet" for a class not registered.
    void RunReportInterface(const QString& interfaceClass, int registerMode = -1);

    // Searches the items from the last to the first, each item before the items of its sub-menu,
    // for the component name, letter case ignored.
    static QAction* FindMenuItem(const QMenu* menu, const QString& name);
    // The first item found gets the flag; false when none has the name.
    static bool SetMenuItemVisible(const QMenu* root, const QString& name, bool visible);
    static bool SetMenuItemEnabled(const QMenu* root, const QString& name, bool enabled);

    // For every window, the last first, the focused editor stores its pending input.
    void ExitActiveControls();

    // What choosing the command's menu item does; errors are shown to the user.
    void ChooseCommand(const TPanelCommand& command);
    TSingleWindows& SingleWindows() { return m_singleWindows; }

    // Moving the mouse onto the panel, but for the Calendar and Notes buttons, hides the floating
    // pickers (MarkFloatingPicker) and whatever else adds how to hide itself here (the legend windows).
    void AddPickerHider(std::function<void()> hide);

    // How an accepted close ends the program: the application's Terminate unless replaced (tests
    // keep their application running).
    std::function<void()> TerminateProgram;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBar();
    QToolButton* AddButton(const QString& caption, TPanelPicture picture, bool visible = true);
    void BuildMenus();
    void FormShow();
    void RunCommand(const TPanelCommand& command);
    void ShowModalWithBarDisabled(const QString& className);
    void LaunchWithBarDisabled(const QString& className);
    void AboutClick();
    void NotesClick();
    void ChangeFontClick();
    bool CanCloseProgram();
    void CloseProgram(vui::CloseAction& action);
    int BarMargin() const;
    void ResizeButtons();
    bool HidesPickers(const QObject* watched) const;

    const TWindowRegistry& m_registry;
    TSingleWindows m_singleWindows;
    std::array<vui::PopupMenu*, PanelMenuCount> m_menus{};
    std::array<QToolButton*, PanelMenuCount> m_menuButtons{};
    std::vector<QToolButton*> m_buttons;
    std::vector<std::function<void()>> m_pickerHiders;
};

// The control panel of the run; nullptr before it is made and after it is gone.
TMainControlPanelForm* MainControlPanel();
