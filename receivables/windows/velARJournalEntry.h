#pragma once

#include "platform/base/Currency.h"
#include "platform/ui/Form.h"

#include <QString>

#include <vector>

class QLabel;
class moxNumericEdit;
class moxTable;
class moxToolBar;
namespace vui {
class TableGrid;
}

// "A/R Ledger Entry": one posted ledger row with its posted applications, read only. Each
// application shows its target ledger row, looked up once; a target that is not found shows "?"
// in the warning colour.
class TARJournalEntry final : public vui::Form {
    Q_OBJECT
public:
    // One posted application and what its target row says.
    struct Application {
        vbase::Currency amount;
        bool found = false;
        QString type;
        QString reference;
        int batch = 0;
        int journal = 0;
    };

    explicit TARJournalEntry(QWidget* parent = nullptr);
    ~TARJournalEntry() override;

    // The entry shown; false when it is not in the ledger.
    bool ShowEntry(int transactionNumber);
    void Print();
    const std::vector<Application>& Applications() const { return m_applications; }

    moxToolBar* ToolBar = nullptr;
    moxTable* JournalEntry = nullptr;
    moxNumericEdit* edtApplied = nullptr;
    vui::TableGrid* Distribution = nullptr;

private:
    void ReadApplications(int ledgerRow);

    std::vector<Application> m_applications;
    bool m_shown = false;
    // What the grid hands its cells.
    QString m_text;
    vbase::Currency m_money;
    int m_number = 0;
};
