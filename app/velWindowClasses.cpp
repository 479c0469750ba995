#include "app/velWindowClasses.h"

#include "core/velCodeListForm.h"
#include "core/velLockMonitorForm.h"
#include "core/velUserListForm.h"
#include "core/velWindowRegistry.h"

#include <memory>

namespace {

template <class FormType>
void Register(const char* className)
{
    RegisterWindowClass(QString::fromLatin1(className), [] { return std::make_unique<FormType>(); });
}

} // namespace

void RegisterVelmoraWindowClasses()
{
    Register<TCodeListForm>("TCodeListForm");
    Register<TLockMonitor>("TLockMonitor");
    Register<TUserListForm>("TUserListForm");
}
