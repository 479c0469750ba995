#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The read-only lists of saved bars: every bar ever saved with its state, or only the posted ones.
// Zoom In opens the read-only bar view; Tools copies the row's bar to a new current bar; Print
// runs the list's report class. "Event Bars" level 1 views and prints, level 2 copies.
class TEventBarSavedList : public TListWindow {
    Q_OBJECT
public:
    void CopyBar();
    void RefreshList() override;

    moxTable* Bars = nullptr;
    moxBaseGrid* BarList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopyBar = nullptr;
    moxFormSettings* FormSettings = nullptr;

protected:
    // posted: the history's rows (State 1) without the state and bar type columns.
    TEventBarSavedList(bool posted, QWidget* parent);

private:
    void Shown() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};

// "Event Bar Register".
class TEventBarRegisterList final : public TEventBarSavedList {
    Q_OBJECT
public:
    explicit TEventBarRegisterList(QWidget* parent = nullptr);
};

// "Posted (Closed) Event Bars".
class TEventBarHistoryList final : public TEventBarSavedList {
    Q_OBJECT
public:
    explicit TEventBarHistoryList(QWidget* parent = nullptr);
};
