/*
 * Registers a factory for each of the four order windows under its class name, so that a window
 * can be made from the name alone; no window is made at registration.
 */
#include "orders/velOrderWindows.h"

#include "core/velWindowRegistry.h"
#include "orders/velContractForm.h"
#include "orders/velDetailEditForm.h"
#include "orders/velPricePerPersonAllocationForm.h"
#include "orders/velQuoteForm.h"

#include <memory>

void RegisterOrderWindows()
{
    // The name is the look-up key, so it has to match what callers ask for letter by letter.
    RegisterWindowClass(QStringLiteral("TContractForm"), [] { return std::make_unique<TContractForm>(); });
    RegisterWindowClass(QStringLiteral("TDetailForm"), [] { return std::make_unique<TDetailForm>(); });
    RegisterWindowClass(QStringLiteral("TQuoteForm"), [] { return std::make_unique<TQuoteForm>(); });
    RegisterWindowClass(QStringLiteral("TPricePerPersonAllocation"),
                        [] { return std::make_unique<TPricePerPersonAllocation>(); });
}
