#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// "Accounts Receivable Batch": the unposted A/R entries. Entries open in the batch entry editor;
// Void removes one through the engine, refusing an entry a document made; the Tools menu runs
// quick payment, the posting run with its journal, and sends the A/R transactions still pending.
class TARBatchList final : public TListWindow {
    Q_OBJECT
public:
    explicit TARBatchList(QWidget* parent = nullptr);
    ~TARBatchList() override;

    void QuickPay();
    void PostReadyEntries();
    void SendPending();
    // The Tools menu as it opens.
    void UpdateToolsMenu();
    void RefreshList() override;
    // The batch number of the last posting run of this window; 0 before one.
    int LastPostingRun() const { return m_lastRun; }

    moxTable* ARBatch = nullptr;
    moxBaseGrid* BatchList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miQuickPay = nullptr;
    QAction* miPostBatch = nullptr;
    QAction* miSendPending = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    bool ConfirmRemoval() override;
    void EditorClosed(int result) override;
    void AfterChange();

    int m_lastRun = 0;
};
