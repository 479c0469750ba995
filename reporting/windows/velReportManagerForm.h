#pragma once

#include "components/data/mxTable.h"
#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxFormSettings;

// The layouts the report manager edits in place. A post keeps "Unique Name" and "Copies" (1 to 99)
// right, refuses a name another layout of the class holds in any letter case ("Report name is not
// unique.", the row staying in edit), and carries a rename into the users' report defaults in the
// same transaction.
class TManagedLayouts final : public moxTable {
    Q_OBJECT
public:
    TManagedLayouts(vdb::Database& database, QObject* owner);
    void Post() override;

    moxTable* Lookups = nullptr; // on "by Unique Name"
};

// "Report Manager": every layout of every class, renamed, hidden, locked and removed in place.
// Changing needs "Blank Reports" level 2 (else the grid is read-only), removing level 3.
class TReportManager final : public TListWindow {
    Q_OBJECT
public:
    explicit TReportManager(QWidget* parent = nullptr);

    TManagedLayouts* Layouts = nullptr;
    moxBaseGrid* LayoutGrid = nullptr;
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    bool ConfirmRemoval() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
};
