#include "orders/velOrderWindows.h"

#include "core/velWindowRegistry.h"
#include "orders/velContractForm.h"
#include "orders/velCopyInfoForm.h"
#include "orders/velDetailEditForm.h"
#include "orders/velQuoteForm.h"
#include "orders/velReBuildTotals.h"

#include <memory>

void RegisterOrderWindows()
{
    RegisterWindowClass(QStringLiteral("TContractForm"), [] { return std::make_unique<TContractForm>(); });
    RegisterWindowClass(QStringLiteral("TCopyInfoForm"), [] { return std::make_unique<TCopyInfoForm>(); });
    RegisterWindowClass(QStringLiteral("TDetailForm"), [] { return std::make_unique<TDetailForm>(); });
    RegisterWindowClass(QStringLiteral("TReBuildTotals"), [] { return std::make_unique<TReBuildTotals>(); });
    RegisterWindowClass(QStringLiteral("TQuoteForm"), [] { return std::make_unique<TQuoteForm>(); });
}
