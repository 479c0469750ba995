#pragma once

#include "components/data/mxSubTable.h"

#include <QObject>
#include <vector>

class TMainDatabase;

// Everything a client owns, for the void check: one sub-table per client-owned table, closed and
// unlinked at rest. Tag 1 marks the tables whose rows go with the client; the others only block
// the void (their wording in Blocks) or take no part.
class TcsFiles final : public QObject {
    Q_OBJECT
public:
    struct SubTable {
        moxSubTable* table;
        int tag;
        const char* blocks; // the entry of the refusal, nullptr for a table that does not block
    };

    // On the module's main session; the module must outlive the data module.
    explicit TcsFiles(TMainDatabase& module, QObject* owner = nullptr);
    ~TcsFiles() override;

    moxSubTable csPhones{this};
    moxSubTable csARJournal{this};
    moxSubTable csContacts{this};
    moxSubTable csYTDSales{this};
    moxSubTable csGroups{this};
    moxSubTable csHOrders{this};
    moxSubTable csMLists{this};
    moxSubTable csOrders{this};
    moxSubTable csQuotes{this};
    moxSubTable csBookings{this};
    moxSubTable csHGroups{this};
    moxSubTable csVOrders{this};
    moxSubTable csVQuotes{this};
    moxSubTable csSCredits{this};
    moxSubTable csARBatch{this};
    moxSubTable csHOrderDetails{this};

    // In the order the void check reads and empties them.
    const std::vector<SubTable>& SubTables() const { return m_subTables; }
    // A sub-table that names a table.
    static bool NamesTable(const moxSubTable& table) { return table.GetDatabase() && !table.TableName().isEmpty(); }

private:
    std::vector<SubTable> m_subTables;
};

// The data module of the run, made by the start-up after the status bar; raises std::logic_error
// before and after.
TcsFiles& RequireCsFiles();

// A client's sub-table linked by its index's first fields: the range leaves the index's later
// fields open, rows with nulls there included (set as the sub-table's OnLinkChange).
void WidenToLinkedFields(moxSubTable& table);
