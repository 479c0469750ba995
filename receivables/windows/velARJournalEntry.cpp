/*
 * Shows one posted ledger row in read-only fields, beside a grid of the amounts it applied to
 * other ledger rows. The fields are bound to a table that is moved to the wanted row, while the
 * grid draws from a list in memory that is rebuilt at each lookup. Both are set by ShowEntry, so
 * they describe the same entry. A launch request is served at the first showing, and its result is
 * filled in if the row was found.
 */
#include "receivables/windows/velARJournalEntry.h"

#include "components/data/mxTable.h"
#include "components/editors/mxCTEdit.h"
#include "components/editors/mxDateEdit.h"
#include "components/editors/mxEdit.h"
#include "components/editors/mxNumericEdit.h"
#include "components/grid/mxEditCell.h"
#include "components/grid/mxNumericCell.h"
#include "components/textformats/mxFormattedText.h"
#include "components/toolbar/mxToolBar.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"
#include "core/engine/velUserRights.h"
#include "core/engine/velGeneralSupportTables.h"
#include "core/windows/velGeneralSupport.h"
#include "platform/db/Table.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/TableGrid.h"
#include "receivables/engine/ARRows.h"
#include "receivables/windows/ARWindowSupport.h"
#include "reporting/engine/velReportSupportInterfaceObjects.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>

namespace {

// The grid's columns in order. The headings, cells and widths in the constructor match these by
// position, so a column added or moved here has to be changed there too.
enum EntryColumn { TargetTypeColumn, TargetReferenceColumn, AppliedColumn, TargetBatchColumn, TargetJournalColumn };

// Binds an editor to a field and locks it, then returns it with its own type so that the call can
// stand inside addRow. Widgets with Qt's setReadOnly are locked through that, the others through
// SetReadOnly; the choice is made at compile time, so a type with neither doesn't compile.
template <class Editor>
Editor* ReadOnlyEditor(Editor* editor, moxTable* table, const char* field)
{
    editor->SetDataTable(table);
    editor->SetDataField(QString::fromLatin1(field));
    if constexpr (std::is_base_of_v<QWidget, Editor> && requires { editor->setReadOnly(true); })
        editor->setReadOnly(true);
    else
        editor->SetReadOnly(true);
    return editor;
}

// The numeric type is set before the field is bound, so the editor already knows whether it holds
// a whole number or money when it meets the data.
moxNumericEdit* NumberEditor(QWidget* parent, moxTable* table, const char* field, moxNumericTypes type)
{
    auto* editor = new moxNumericEdit(parent);
    editor->SetNumericType(type);
    return ReadOnlyEditor(editor, table, field);
}

} // namespace

TARJournalEntry::TARJournalEntry(QWidget* parent) : vui::Form(parent)
{
    using T = moxToolBarButtonTypes;
    using N = moxNumericTypes;
    TMainDatabase& module = RequireMainDatabase();
    TCodeLists& lists = module.CodeLists();
    setObjectName(QStringLiteral("ARJournalEntry"));
    setWindowTitle(QStringLiteral("A/R Ledger Entry"));
    JournalEntry = new moxTable(module.db(), arrows::Journal, this);
    JournalEntry->setObjectName(QStringLiteral("JournalEntry"));
    // Titles the note after the current row's journal number, so 1234 gives "Journal Entry #1234".
    // The table is tested first because a field can't be read while it is closed or empty; that
    // case falls back to 0 and so to the unknown text, as does a row without a journal number.
    JournalEntry->OnGetNoteDescription = [this](int, QString& text) {
        const int journal = JournalEntry->Active() && !JournalEntry->IsEmpty()
                                ? arrows::Number(*JournalEntry, QStringLiteral("Journal Transaction No"))
                                : 0;
        text = journal > 0 ? QStringLiteral("Journal Entry #%1").arg(journal) : QStringLiteral("Unknown Journal Entry");
    };
    ToolBar = new moxToolBar(this);
    ToolBar->SetShownButtons({T::tbbHelp, T::tbbNote, T::tbbPrint, T::tbbClose, T::tbbStatus});
    ToolBar->SetMonitorTable(JournalEntry);
    ToolBar->OnClose = [this](moxToolBar&) { close(); };
    ToolBar->OnPrint = [this](moxToolBar&) { Print(); };

    auto* type = ReadOnlyEditor(new moxCTEdit(this), JournalEntry, "Entry Type");
    type->SetCodeList(&lists.clAREntryTypes);
    auto* settlement = ReadOnlyEditor(new moxCTEdit(this), JournalEntry, "Settlement Type");
    settlement->SetCodeList(&lists.clSettlementType);
    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Entry Type"), type);
    left->addRow(QStringLiteral("Client #"), ReadOnlyEditor(new moxIntIdEdit(this), JournalEntry, "Customer Number"));
    left->addRow(QStringLiteral("Client"), ReadOnlyEditor(new moxEdit(this), JournalEntry, "Company Name"));
    left->addRow(QStringLiteral("Reference"), ReadOnlyEditor(new moxEdit(this), JournalEntry, "Reference"));
    left->addRow(QStringLiteral("Transaction Date"),
                 ReadOnlyEditor(new moxDateEdit(this), JournalEntry, "Transaction Date"));
    left->addRow(QStringLiteral("Settlement Type"), settlement);
    left->addRow(QStringLiteral("Notes"), ReadOnlyEditor(new moxFormattedText(this), JournalEntry, "Notes"));
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Invoice"), NumberEditor(this, JournalEntry, "Invoice Number", N::ntInteger));
    right->addRow(QStringLiteral("Order"), NumberEditor(this, JournalEntry, "Order Number", N::ntInteger));
    right->addRow(QStringLiteral("Sales Credit"), NumberEditor(this, JournalEntry, "Credit Note Number", N::ntInteger));
    right->addRow(QStringLiteral("Group"), NumberEditor(this, JournalEntry, "Group Number", N::ntInteger));
    right->addRow(QStringLiteral("Date Posted"), ReadOnlyEditor(new moxDateEdit(this), JournalEntry, "Posted Date"));
    right->addRow(QStringLiteral("Journal #"),
                  NumberEditor(this, JournalEntry, "Journal Transaction No", N::ntInteger));
    right->addRow(QStringLiteral("Batch #"), NumberEditor(this, JournalEntry, "Batch Number", N::ntInteger));

    auto* distribution = new QGroupBox(QStringLiteral("Distribution"), this);
    auto* amounts = new QFormLayout;
    amounts->addRow(QStringLiteral("Amount"), NumberEditor(distribution, JournalEntry, "Amount", N::ntCurrency));
    edtApplied = NumberEditor(distribution, JournalEntry, "Amount Applied", N::ntCurrency);
    amounts->addRow(QStringLiteral("Applied"), edtApplied);
    amounts->addRow(QStringLiteral("UnApplied"),
                    NumberEditor(distribution, JournalEntry, "Amount UnApplied", N::ntCurrency));
    Distribution = new vui::TableGrid(distribution);
    Distribution->setObjectName(QStringLiteral("Distribution"));
    Distribution->SetColCount(5);
    // Row 0 is the heading, so applications start at grid row 1. Both callbacks below subtract 1
    // for this, and ReadApplications adds 1 to the row limit.
    Distribution->SetLockedRows(1);
    auto* headings = new vui::ColumnHeadingCell(Distribution);
    headings->SetShowLetters(false);
    headings->SetHeadings({QStringLiteral("Type"), QStringLiteral("Reference"), QStringLiteral("Amount"),
                           QStringLiteral("Batch #"), QStringLiteral("Journal #")});
    Distribution->SetLockedRowsCell(headings);
    auto* money = new moxNumericCell(Distribution);
    money->SetNumericType(N::ntCurrency);
    money->SetDPointsDisplay(2);
    // One cell with its width for each column, taken by column number in the loop below.
    const std::pair<vui::TableCell*, int> cells[] = {{new moxEditCell(Distribution), 100},
                                                     {new moxEditCell(Distribution), 180},
                                                     {money, 90},
                                                     {new moxNumericCell(Distribution), 70},
                                                     {new moxNumericCell(Distribution), 70}};
    for (int col = 0; col < 5; ++col) {
        Distribution->SetColDefaultCell(col, cells[col].first);
        Distribution->SetColWidth(col, cells[col].second);
    }
    // The grid gets a pointer to the value, so the value has to outlive this call and is kept in a
    // member of the form. The members are reused: batch and journal share m_number, so a pointer
    // holds its value only until the next request of that kind. With three applications, grid row
    // 3 reads index 2, while row 0 and rows past the end leave cellData untouched.
    Distribution->OnGetCellData = [this](vui::TableGrid&, int row, int col, vui::CellData& cellData) {
        const int index = row - 1;
        if (index < 0 || index >= int(m_applications.size()))
            return;
        const Application& application = m_applications[std::size_t(index)];
        switch (col) {
        case TargetTypeColumn:
            // For a target that was not found the reference stays empty and batch and journal stay
            // 0. The amount is still the real one, as it comes from the detail row and not from
            // the target.
            m_text = application.found ? application.type : QStringLiteral("?");
            cellData = &m_text;
            break;
        case TargetReferenceColumn:
            m_text = application.reference;
            cellData = &m_text;
            break;
        case AppliedColumn:
            m_money = application.amount;
            cellData = &m_money;
            break;
        case TargetBatchColumn:
            m_number = application.batch;
            cellData = &m_number;
            break;
        case TargetJournalColumn:
            m_number = application.journal;
            cellData = &m_number;
            break;
        default: break;
        }
    };
    Distribution->OnGetCellAttributes = [this](vui::TableGrid&, int row, int col, moxCellAttributes& attributes) {
        const int index = row - 1;
        // Set ahead of the range test, so it holds for the heading and for empty rows as well. The
        // warning colour goes to the type cell alone.
        attributes.access = vui::CellAccess::otxReadOnly;
        if (col == TargetTypeColumn && index >= 0 && index < int(m_applications.size()) &&
            !m_applications[std::size_t(index)].found)
            SetCellStateColors(moxMessageStates::msWarn, attributes, attributes.color);
    };
    auto* distributionLayout = new QHBoxLayout(distribution);
    distributionLayout->addLayout(amounts);
    distributionLayout->addWidget(Distribution, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    auto* fields = new QHBoxLayout;
    fields->addLayout(left, 3);
    fields->addLayout(right, 2);
    body->addLayout(fields);
    body->addWidget(distribution, 1);
    layout->addLayout(body, 1);
    resize(820, 560);

    // The tables are refreshed at each showing; centring and the launch request belong to the
    // first one. The tests run from left to right, so ShowEntry is called only when there is a
    // launch request with a positive number, and Result is left as it was when the row isn't
    // found.
    OnShow = [this] {
        RefreshFormTables(*this);
        if (m_shown)
            return;
        m_shown = true;
        CenterFormInWorkArea(this, ToolBar->ControlPanel());
        if (TFormLaunchInfo* info = FormLaunchInfo(*this); info && info->Id > 0 && ShowEntry(info->Id))
            info->Result = info->Id;
    };
    // Opening the tables comes last, when the editors are bound and the grid's callbacks are in
    // place to receive the data.
    ToolBar->Loaded();
    OpenFormTables(*this);
}

TARJournalEntry::~TARJournalEntry() = default;

// Can be called before the table is open and again for another entry. When the row isn't found, 0
// is passed on, which empties the grid so that it doesn't go on showing the applications of the
// entry before.
bool TARJournalEntry::ShowEntry(int transactionNumber)
{
    if (!JournalEntry->Active())
        JournalEntry->Open();
    const bool found = JournalEntry->Locate(QStringLiteral("Transaction Number"), transactionNumber);
    JournalEntry->RefreshControls();
    ReadApplications(found ? transactionNumber : 0);
    return found;
}

// Walks the details table from start to end and keeps the rows owned by this ledger row, in the
// table's order. With 0 or less nothing is read and the grid is just emptied.
void TARJournalEntry::ReadApplications(int ledgerRow)
{
    m_applications.clear();
    if (ledgerRow > 0) {
        vdb::Database& db = RequireMainDatabase().db();
        moxCodeList& types = RequireMainDatabase().CodeLists().clAREntryTypes;
        vdb::Table details(db, arrows::JournalDetails);
        details.Open();
        arrows::Cursor targets(db, arrows::Journal);
        targets.Open();
        std::map<int, Application> byTarget; // each target read once
        for (details.First(); !details.Eof(); details.Next()) {
            if (arrows::Number(details, QStringLiteral("Owner Transaction Number")) != ledgerRow)
                continue;
            const int target = arrows::Number(details, QStringLiteral("Target Transaction Number"));
            // Several details can point to the same target. Misses are stored as well, with found
            // still false, so a missing target isn't searched for again: details for targets 12,
            // 40 and 12 make two lookups but three grid rows.
            auto known = byTarget.find(target);
            if (known == byTarget.end()) {
                Application shown;
                if (arrows::Find(targets, target)) {
                    shown.found = true;
                    shown.type = types.GetDescription(arrows::Number(targets, QStringLiteral("Entry Type")));
                    shown.reference = targets.FieldByName(QStringLiteral("Reference")).AsString();
                    shown.batch = arrows::Number(targets, QStringLiteral("Batch Number"));
                    shown.journal = arrows::Number(targets, QStringLiteral("Journal Transaction No"));
                }
                known = byTarget.emplace(target, shown).first;
            }
            // Works on a copy, because the amount belongs to the detail and the rest to the
            // target. Two details of 30.00 and 20.00 for one target thus become two rows, each
            // with its own amount.
            Application row = known->second;
            row.amount = arrows::Money(details, QStringLiteral("Amount Applied"));
            m_applications.push_back(row);
        }
    }
    // The extra row is the heading: three applications give a limit of 4, none gives 1. The grid
    // keeps no copy of the list, so it has to be told to draw again.
    Distribution->SetRowLimit(int(m_applications.size()) + 1);
    Distribution->InvalidateTable();
}

// Limits the report to the row on show, by the same "Transaction Number" that ShowEntry searches
// for. Without the right, or with no row to print, it returns without a message. Errors from the
// report are shown here and don't travel on to the toolbar's handler.
void TARJournalEntry::Print()
{
    if (!UserHasRight(varwin::ARRight, 1) || !JournalEntry->Active() || JournalEntry->IsEmpty())
        return;
    try {
        velRSIOARJournal journal(this, false);
        journal.JournalTransactionNumber = arrows::Number(*JournalEntry, QStringLiteral("Transaction Number"));
        journal.RunReport(*this);
    } catch (const std::exception& error) {
        vui::ShowError(error);
    }
}
