#include "orders/velOrderWindows.h"

#include "core/velWindowRegistry.h"
#include "orders/velContractForm.h"
#include "orders/velQuoteForm.h"

#include <memory>

void RegisterOrderWindows()
{
    RegisterWindowClass(QStringLiteral("TContractForm"), [] { return std::make_unique<TContractForm>(); });
    RegisterWindowClass(QStringLiteral("TQuoteForm"), [] { return std::make_unique<TQuoteForm>(); });
}
