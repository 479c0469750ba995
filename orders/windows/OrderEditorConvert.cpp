#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "core/windows/velGeneralSupport.h"
#include "orders/windows/OrderEditor.h"
#include "orders/engine/QuoteConversion.h"
#include "platform/db/Field.h"

#include <QMenu>

namespace vorders {

void OrderEditor::MakeConversionItem()
{
    // Before the copy items of the Tools menu.
    miConvertToOrder = new QAction(QStringLiteral("Con&vert To Order"), mnuTools);
    connect(miConvertToOrder, &QAction::triggered, this, [this] { MenuItem973Click(); });
    const QList<QAction*> items = mnuTools->actions();
    mnuTools->insertAction(items.isEmpty() ? nullptr : items.first(), miConvertToOrder);
    mnuTools->insertSeparator(items.isEmpty() ? nullptr : items.first());
}

void OrderEditor::MenuItem973Click()
{
    // Pending changes, and a quote not yet saved, are saved first so they go with the order.
    if (!HeaderOnRecord() || !PostHeader())
        return;
    if (ConvertQuoteToOrder(Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                            ConversionEntry::QuoteEditor) <= 0)
        return;
    Header->Refresh();
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = -1;
    close();
}

} // namespace vorders
