/*
 * Puts a Tools drop-down with Convert To Order on the editor's toolbar and carries the conversion
 * out. The header is posted first, then converted by its transaction number, and the editor closes
 * with a result for the launcher.
 */
#include "components/data/mxTable.h"
#include "components/toolbar/mxToolBar.h"
#include "core/velGeneralSupport.h"
#include "orders/OrderEditor.h"
#include "orders/QuoteConversion.h"
#include "platform/db/Field.h"

#include <QMenu>

namespace vorders {

void OrderEditor::MakeConversionItem()
{
    mnuTools = new QMenu(this);
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    miConvertToOrder = mnuTools->addAction(QStringLiteral("Con&vert To Order"));
    connect(miConvertToOrder, &QAction::triggered, this, [this] { MenuItem973Click(); });
    ToolBar->SetDropDownMenu(moxToolBarButtonTypes::tbbDesktop, mnuTools);
}

void OrderEditor::MenuItem973Click()
{
    // Pending changes, and a quote not yet saved, are saved first so they go with the order.
    if (!HeaderOnRecord() || !PostHeader())
        return;
    // A result of 0 or less means no order came of it, so the editor stays open.
    if (ConvertQuoteToOrder(Header->FieldByName(QStringLiteral("Transaction Number")).AsInteger(),
                            ConversionEntry::QuoteEditor) <= 0)
        return;
    Header->Refresh();
    if (TFormLaunchInfo* info = FormLaunchInfo(*this))
        info->Result = -1;
    close();
}

} // namespace vorders
