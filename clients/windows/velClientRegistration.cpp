#include "clients/windows/velClientRegistration.h"

#include "clients/windows/velClientContactForm.h"
#include "clients/windows/velClientForm.h"
#include "clients/windows/velClientImportStatus.h"
#include "clients/windows/velClientPicker.h"
#include "clients/windows/velPhoneNumberForm.h"
#include "core/windows/velWindowRegistry.h"

#include <memory>

namespace {

template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterClientWindows()
{
    Register<TClientForm>("TClientForm");
    Register<TPhoneNumberForm>("TPhoneNumberForm");
    Register<TClientContactForm>("TClientContactForm");
    Register<TCustomerPicker>("TCustomerPicker");
    InstallClientImportStatus();
}
