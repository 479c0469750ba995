#pragma once

#include "core/windows/ListWindow.h"

class QAction;
class QMenu;
class moxBaseGrid;
class moxFormSettings;
class moxTable;

// The "Event Bar List": the current bars by date and set-up time. Insert and Zoom In open the bar
// editor; Void deletes the bar with its lines after asking and voids its register row; Tools
// copies a bar to a new one and posts (closes) a bar into its order; Print offers the bar sheets
// and the bar item requirements. Viewing and printing need "Event Bars" level 1, adding, changing
// and copying level 2, deleting level 3; posting also "Contracts" level 2.
class TEventBarListForm final : public TListWindow {
    Q_OBJECT
public:
    explicit TEventBarListForm(QWidget* parent = nullptr);

    void CopyBar();
    void PostBar();
    void ShowRequirements(const QString& className);
    void RefreshList() override;

    moxTable* Bars = nullptr;
    moxBaseGrid* BarList = nullptr;
    QMenu* mnuTools = nullptr;
    QAction* miCopyBar = nullptr;
    QAction* miPostBar = nullptr;
    QMenu* mnuPrint = nullptr;
    QAction* miPrintSheets = nullptr;
    QAction* miWeeklyRequirements = nullptr;
    QAction* miPeriodRequirements = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    int ActiveBar();
};
