#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxColumnHeadings;
class moxFormSettings;
class moxTable;

// The browse of every guest list ("Guest Lists" of the control panel): found by the sort order
// and the search, opened and added through the guest-list editor, printed with the selection
// palette. Nothing is removed here: a list goes with its order.
class TGuestListsLists final : public TListWindow {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TGuestListsLists(QWidget* parent = nullptr);

    // An editor it opened went away having saved the list with that transaction number.
    void EditorClosed(int result) override;

    moxTable* GuestLists = nullptr;
    moxBaseGrid* grdGuestLists = nullptr;
    moxColumnHeadings* Headings = nullptr;
    // The grid's column layout, kept per user.
    moxFormSettings* FormSettings = nullptr;

private:
    void Shown() override;
    void Print() override;
    QString EditorCaption() const override;
};
