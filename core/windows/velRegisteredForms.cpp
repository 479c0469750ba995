#include "core/windows/velRegisteredForms.h"

#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"

#include <QAction>
#include <QWidget>

#include <memory>
#include <typeindex>

namespace {

bool Available(const QString& className)
{
    if (WindowRegistry().HasWindowClass(className))
        return true;
    vui::ShowMessage(QString::fromLatin1(NotAvailableYetText));
    return false;
}

// The launchers tell open forms apart by their type, which only a made form shows: the form made
// here serves the first launch, and is dropped when a form of its type and id is already open.
TFormClass RegisteredClass(const QString& className)
{
    auto made = std::make_shared<std::unique_ptr<vui::Form>>(WindowRegistry().CreateForm(className));
    const std::type_index type = typeid(**made);
    return {type, [made, className] { return *made ? std::move(*made) : WindowRegistry().CreateForm(className); }};
}

// The enabled state and the hint of an action or a widget, which both spell them alike.
template <class Item>
void FollowAvailability(Item& item, const QString& className, std::function<bool()> allowed)
{
    const QString ownHint = item.toolTip();
    FollowRegistry(item, [&item, className, ownHint, allowed = std::move(allowed)] {
        const bool available = WindowClassAvailable(className);
        item.setEnabled(available && (!allowed || allowed()));
        item.setToolTip(available ? ownHint : QString::fromLatin1(NotAvailableYetText));
    });
}

} // namespace

bool WindowClassAvailable(const QString& className)
{
    return WindowRegistry().HasWindowClass(className);
}

moxToolBarButtonSet OfferRegistered(moxToolBar& toolBar, moxToolBarButtonSet enabled, const QString& className,
                                    moxToolBarButtonSet opening)
{
    // No class: nothing to wait for, and a hint left by another control's class goes.
    const bool available = className.isEmpty() || WindowClassAvailable(className);
    for (int ordinal = 0; ordinal < moxToolBarButtonCount; ++ordinal) {
        const auto button = static_cast<moxToolBarButtonTypes>(ordinal);
        if (!opening.Contains(button))
            continue;
        if (!available)
            enabled = enabled - button;
        toolBar.ButtonAction(button)->setToolTip(
            QString::fromLatin1(available ? ButtonInfo(button).caption : NotAvailableYetText));
    }
    return enabled;
}

void FollowRegistry(QObject& owner, std::function<void()> update)
{
    update();
    QObject::connect(&WindowRegistryWatch(), &TWindowRegistryWatch::Changed, &owner, std::move(update));
}

void EnableWhenRegistered(QAction& command, const QString& className, std::function<bool()> allowed)
{
    FollowAvailability(command, className, std::move(allowed));
}

void EnableWhenRegistered(QWidget& button, const QString& className, std::function<bool()> allowed)
{
    FollowAvailability(button, className, std::move(allowed));
}

TFormLaunchInfo* ShowRegisteredFormInWindowMenu(const QString& className, const TFormLaunchOptions& options)
{
    return Available(className) ? ShowFormInWindowMenu(RegisteredClass(className), options) : nullptr;
}

int ShowRegisteredModalForm(const QString& className, const TFormLaunchOptions& options)
{
    return Available(className) ? ShowModalForm(RegisteredClass(className), options) : -1;
}

int ShowRegisteredModalDetailForm(const QString& className, const TFormLaunchOptions& options)
{
    return Available(className) ? ShowModalDetailForm(RegisteredClass(className), options) : -1;
}
