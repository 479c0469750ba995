/*
 * Keeps a map from class name to guarded window pointer and fills it with forms made by the window
 * registry. Show reuses the window in the slot or makes one, sets its current or history switch
 * and brings it up, while ShowModalInSlot makes a fresh form for one modal run. A deleted window
 * turns its pointer null by itself, so lookups and the next Show need no notice of it.
 */
#include "core/windows/velMainControlPanelWindows.h"

#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<vui::Form> CreateRegistered(const TWindowRegistry& registry, const QString& className)
{
    std::unique_ptr<vui::Form> form = registry.CreateForm(className);
    if (!form)
        throw std::runtime_error(NotAvailableYetText);
    return form;
}

void SetMode(vui::Form& form, const QString& className, TSingleWindowMode mode)
{
    // Plain and WithoutFocus leave the switch alone, so a window last shown as History stays so.
    if (mode != TSingleWindowMode::CurrentOnly && mode != TSingleWindowMode::History)
        return;
    auto* modeSwitch = dynamic_cast<TCurrentOnlySwitch*>(&form);
    if (!modeSwitch)
        throw std::logic_error(className.toStdString() + " has no CurrentOnly switch");
    modeSwitch->SetCurrentOnly(mode == TSingleWindowMode::CurrentOnly);
}

} // namespace

TSingleWindows::TSingleWindows(const TWindowRegistry& registry) : m_registry(registry)
{
}

TSingleWindows::~TSingleWindows()
{
    // Hidden first, so that each window keeps its user's layout as it does when closed.
    for (auto& [className, window] : m_windows) {
        if (window)
            window->hide();
        delete window.data();
    }
}

vui::Form* TSingleWindows::Window(const QString& className) const
{
    const auto slot = m_windows.find(className);
    return slot == m_windows.end() ? nullptr : slot->second.data();
}

vui::Form& TSingleWindows::Show(const QString& className, TSingleWindowMode mode)
{
    QPointer<vui::Form>& slot = m_windows[className];
    // Null for a name not used before and for a window since deleted. If the creation throws, the
    // empty slot stays and the next Show tries again.
    if (!slot)
        slot = CreateRegistered(m_registry, className).release();
    vui::Form& window = *slot;
    SetMode(window, className, mode);
    if (mode == TSingleWindowMode::WithoutFocus) {
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.show();
        window.raise();
    } else {
        window.Show();
    }
    return window;
}

void TSingleWindows::ShowModalInSlot(const QString& className)
{
    std::unique_ptr<vui::Form> form = CreateRegistered(m_registry, className);
    const QPointer<vui::Form> alive(form.get());
    m_windows[className] = form.get();
    // Empties the slot even when ShowModal throws. Declared after form, it runs first, so the slot
    // is gone before the form is freed.
    struct SlotRelease {
        std::map<QString, QPointer<vui::Form>>& windows;
        const QString& className;
        ~SlotRelease() { windows.erase(className); }
    } release{m_windows, className};
    form->ShowModal();
    if (!alive)
        (void)form.release(); // it freed itself
}

void TSingleWindows::Free(const QString& className)
{
    const auto slot = m_windows.find(className);
    if (slot == m_windows.end())
        return;
    delete slot->second.data();
    m_windows.erase(slot);
}
