#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxColumnHeadings;
class moxSelectionColumnCell;
class moxTable;

// The "Special Events List": every special event, newest first, edited in place by users who may
// change special events, opened and added through the special-event editor. Every removal asks
// first and takes the event's phone rows with it.
class TSpecialEventsList final : public TListWindow {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TSpecialEventsList(QWidget* parent = nullptr);

    // An editor it opened went away having saved the event with that transaction number.
    void EditorClosed(int result) override;

    moxTable* SpecialEvents = nullptr;
    moxBaseGrid* grdEvents = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxSelectionColumnCell* mgcSelector = nullptr;

private:
    void Shown() override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    QString EditorCaption() const override;
    bool ConfirmRemoval() override;
    void RemoveActiveRow() override;
};
