#include "core/windows/velRegisteredForms.h"

#include "core/windows/velGeneralSupport.h"
#include "core/windows/velWindowRegistry.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"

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

} // namespace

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
