/*
 * Shows a client's open receivable items in two read-only grids and hands over the chosen one as a
 * kind and a transaction number. SetItems keeps the filter, and Reload splits the engine's items
 * into two vectors that the grids read by row index whenever they need a cell. Row 0 holds the
 * headings, so grid row n shows item n - 1 throughout. A mouse drag runs through StartDrag and
 * Enter through eventFilter, and both end in the same TARPickedItem. The drag text is written by
 * ARPickerMimeData and read by ARPickedItemOf, so the two must change together.
 */
#include "receivables/windows/velArPicker.h"

#include "components/grid/mxDateCell.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "platform/ui/DragStarter.h"
#include "platform/ui/TableGrid.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Names what a column shows, not where it stands; the order array in MakeGrid maps each page's
// positions to these.
enum PickerColumn { PickDate, PickType, PickReference, PickDebit, PickCredit, PickUnApplied, PickNumber };

moxNumericCell* PickerMoney(QObject* owner)
{
    auto* cell = new moxNumericCell(owner);
    cell->SetNumericType(moxNumericTypes::ntCurrency);
    cell->SetDPointsDisplay(2);
    cell->SetBlankIfZero(true);
    return cell;
}

} // namespace

// The text is the kind and the number, such as "ledger:1042" or "batch:17". The caller owns the
// result until a QDrag takes it over.
QMimeData* ARPickerMimeData(const TARPickedItem& item)
{
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(ARPickerMimeType),
                  QStringLiteral("%1:%2")
                      .arg(item.inLedger ? QStringLiteral("ledger") : QStringLiteral("batch"))
                      .arg(item.transactionNumber)
                      .toLatin1());
    return mime;
}

// Gives nothing for another format, an unknown kind, or a number that is missing, zero or
// negative: "batch:17" is accepted, "batch:0" and "other:17" are not.
std::optional<TARPickedItem> ARPickedItemOf(const QMimeData& mime)
{
    if (!mime.hasFormat(QString::fromLatin1(ARPickerMimeType)))
        return std::nullopt;
    const QString text = QString::fromLatin1(mime.data(QString::fromLatin1(ARPickerMimeType)));
    const QString kind = text.section(QLatin1Char(':'), 0, 0);
    bool ok = false;
    // Takes all the text after the first colon, so "batch:1:2" yields "1:2", which is no integer
    // and is refused.
    const int number = text.section(QLatin1Char(':'), 1).toInt(&ok);
    if (!ok || number <= 0 || (kind != QLatin1String("ledger") && kind != QLatin1String("batch")))
        return std::nullopt;
    return TARPickedItem{.inLedger = kind == QLatin1String("ledger"), .transactionNumber = number};
}

TarPicker::TarPicker(QWidget* parent) : vui::Form(parent)
{
    setObjectName(QStringLiteral("arPicker"));
    setWindowTitle(QStringLiteral("Account Receivable Transaction Picker"));
    // The window stays above the others and does not activate when shown, so the entry window can
    // keep the focus while its grid is the drop target.
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    Pages = new QTabWidget(this);
    BatchGrid = MakeGrid(false);
    LedgerGrid = MakeGrid(true);
    Pages->addTab(BatchGrid, QStringLiteral("Batch"));
    Pages->addTab(LedgerGrid, QStringLiteral("Ledger"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Pages);
    resize(880, 260);
}

TarPicker::~TarPicker() = default;

// Builds either page; the flag picks the titles, the column order, the vector read and the number
// shown.
vui::TableGrid* TarPicker::MakeGrid(bool ledger)
{
    auto* grid = new vui::TableGrid(this);
    grid->setObjectName(ledger ? QStringLiteral("LedgerGrid") : QStringLiteral("BatchGrid"));
    grid->SetColCount(7);
    grid->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(grid);
    headings->SetShowLetters(false);
    const QStringList titles =
        ledger ? QStringList{QStringLiteral("Journal #"), QStringLiteral("Entry Type"), QStringLiteral("Posted"),
                             QStringLiteral("Reference"), QStringLiteral("Debit"),      QStringLiteral("Credit"),
                             QStringLiteral("UnApplied")}
               : QStringList{QStringLiteral("Transaction Date"),
                             QStringLiteral("Entry Type"),
                             QStringLiteral("Reference"),
                             QStringLiteral("Debit"),
                             QStringLiteral("Credit"),
                             QStringLiteral("UnApplied"),
                             QStringLiteral("Transaction Number")};
    headings->SetHeadings(titles);
    grid->SetLockedRowsCell(headings);
    // The ledger page shows its journal number first and its posted date third, as its headings.
    const int order[] = {ledger ? PickNumber : PickDate,     PickType,
                         ledger ? PickDate : PickReference,  ledger ? PickReference : PickDebit,
                         ledger ? PickDebit : PickCredit,    ledger ? PickCredit : PickUnApplied,
                         ledger ? PickUnApplied : PickNumber};
    // Titles and order run in parallel: column 2 is "Posted" with PickDate on the ledger page, but
    // "Reference" with PickReference on the batch page. A change to one needs the same change to
    // the other, and the count must match SetColCount.
    for (int col = 0; col < 7; ++col) {
        vui::TableCell* cell = nullptr;
        switch (order[col]) {
        case PickDate: cell = new moxDateCell(grid); break;
        case PickType:
        case PickReference: cell = new moxEditCell(grid); break;
        case PickNumber: cell = new moxNumericCell(grid); break;
        default: cell = PickerMoney(grid); break;
        }
        grid->SetColDefaultCell(col, cell);
        // Wide enough for the heading, and for the longest entry type ("Miscellaneous Credit").
        const QString widest = order[col] == PickType ? QStringLiteral("Miscellaneous Credit") : titles[col];
        grid->SetColWidth(
            col, order[col] == PickReference ? 160 : std::max(85, grid->fontMetrics().horizontalAdvance(widest) + 16));
    }
    // The lambda holds its own copy of the order array, which must outlive this call. Cells are
    // handed the address of a member, not a local, so the value is still there after the return;
    // both grids share these members, and the next cell of the same kind overwrites it.
    grid->OnGetCellData = [this, ledger, order](vui::TableGrid&, int row, int col, vui::CellData& cellData) {
        const std::vector<TARPickerItem>& items = ledger ? m_ledger : m_batch;
        const int index = row - 1;
        // The heading row gives index -1; it and rows past the last item leave the cell data
        // untouched.
        if (index < 0 || index >= int(items.size()) || col < 0 || col >= 7)
            return;
        const TARPickerItem& item = items[std::size_t(index)];
        switch (order[col]) {
        case PickDate:
            m_date = item.date;
            cellData = &m_date;
            break;
        case PickType:
            m_text = RequireMainDatabase().CodeLists().clAREntryTypes.GetDescription(item.entryType);
            cellData = &m_text;
            break;
        case PickReference:
            m_text = item.reference;
            cellData = &m_text;
            break;
        case PickDebit:
            m_money = item.debit;
            cellData = &m_money;
            break;
        case PickCredit:
            m_money = item.credit;
            cellData = &m_money;
            break;
        case PickUnApplied:
            m_money = item.unapplied;
            cellData = &m_money;
            break;
        case PickNumber:
            // Only the display differs here: a pick from the ledger page still carries the
            // transaction number, not the journal number.
            m_number = ledger ? item.journalNumber : item.transactionNumber;
            cellData = &m_number;
            break;
        default: break;
        }
    };
    grid->OnGetCellAttributes = [](vui::TableGrid&, int, int, moxCellAttributes& attributes) {
        attributes.access = vui::CellAccess::otxReadOnly;
    };
    new vui::DragStarter(*grid->viewport(), [this, grid](const QPoint& press) { StartDrag(*grid, press); });
    // The filter sees a key press before the grid does, which lets Enter pick a row.
    grid->installEventFilter(this);
    return grid;
}

// The three values are kept so that a later Reload alone lists the same client and side again.
void TarPicker::SetItems(int customerNumber, int leaveOut, bool debits)
{
    m_customer = customerNumber;
    m_leaveOut = leaveOut;
    m_debits = debits;
    Reload();
}

void TarPicker::Reload()
{
    m_batch.clear();
    m_ledger.clear();
    for (TARPickerItem& item : ARPickerItems(RequireMainDatabase().db(), m_customer, m_leaveOut, m_debits))
        (item.inLedger ? m_ledger : m_batch).push_back(item);
    // One more row than items, for the headings: three items need a limit of 4.
    BatchGrid->SetRowLimit(int(m_batch.size()) + 1);
    LedgerGrid->SetRowLimit(int(m_ledger.size()) + 1);
    BatchGrid->InvalidateTable();
    LedgerGrid->InvalidateTable();
}

const std::vector<TARPickerItem>& TarPicker::ItemsOf(const vui::TableGrid& grid) const
{
    return &grid == LedgerGrid ? m_ledger : m_batch;
}

// Looks only at the page in front; active row 3 there gives its third item, and the heading row
// gives none.
std::optional<TARPickedItem> TarPicker::ActiveItem() const
{
    const vui::TableGrid& grid = Pages->currentWidget() == LedgerGrid ? *LedgerGrid : *BatchGrid;
    const std::vector<TARPickerItem>& items = ItemsOf(grid);
    const int index = grid.ActiveRow() - 1;
    if (index < 0 || index >= int(items.size()))
        return std::nullopt;
    return TARPickedItem{.inLedger = &grid == LedgerGrid,
                         .transactionNumber = items[std::size_t(index)].transactionNumber};
}

// Goes by the row under the press, not the active row; a press on the headings or below the last
// item starts nothing.
void TarPicker::StartDrag(vui::TableGrid& grid, const QPoint& press)
{
    const int row = grid.CellAtPoint(press).row;
    const std::vector<TARPickerItem>& items = ItemsOf(grid);
    if (row < 1 || row > int(items.size()))
        return;
    grid.SetActiveRow(row);
    // The drag takes over the mime data, and Qt disposes of the drag itself after exec. With
    // RunDrag set, exec is not called here and the grid remains the drag's parent.
    auto* drag = new QDrag(&grid);
    drag->setMimeData(ARPickerMimeData(
        {.inLedger = &grid == LedgerGrid, .transactionNumber = items[std::size_t(row - 1)].transactionNumber}));
    if (RunDrag)
        RunDrag(*drag);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    grid.InvalidateTable();
}

bool TarPicker::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == BatchGrid || watched == LedgerGrid) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const std::optional<TARPickedItem> item = ActiveItem(); item && OnPicked)
                OnPicked(*item);
            // Enter is swallowed even when there is no item or no OnPicked, so the grid never acts
            // on it.
            return true;
        }
    }
    return vui::Form::eventFilter(watched, event);
}
