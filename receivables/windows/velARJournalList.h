#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;
class moxNumericCell;
class moxTable;

// "Accounts Receivable Ledger": every posted A/R row, read only. Zoom In opens the row's ledger
// entry view; Print prints the A/R journal of the whole ledger. An outstanding amount shows in the
// warning colour.
class TARJournalList final : public TListWindow {
    Q_OBJECT
public:
    explicit TARJournalList(QWidget* parent = nullptr);
    ~TARJournalList() override;

    void Print() override;

    moxTable* Journal = nullptr;
    moxBaseGrid* JournalList = nullptr;
    moxNumericCell* mgcOutstanding = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    QString EditorCaption() const override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};
