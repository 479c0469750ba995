/*
 * Ties class-name strings to factories for the client windows. Each factory makes a new window on
 * the heap when it is called and hands its ownership to the caller.
 */
#include "clients/velClientRegistration.h"

#include "clients/velClientContactForm.h"
#include "clients/velClientForm.h"
#include "clients/velClientPicker.h"
#include "clients/velPhoneNumberForm.h"
#include "core/velWindowRegistry.h"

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
}
