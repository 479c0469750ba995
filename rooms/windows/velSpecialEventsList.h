#pragma once

#include "components/grid/mxListOrganizer.h"
#include "platform/ui/Form.h"

class moxBaseGrid;
class moxColumnHeadings;
class moxControlPanel;
class moxSelectionColumnCell;
class moxTable;
class moxToolBar;

// The "Special Events List": every special event, newest first, edited in place by users who may
// change special events, opened and added through the special-event editor. A single window:
// closing only hides it. Every removal asks first and takes the event's phone rows with it.
class TSpecialEventsList final : public vui::Form {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TSpecialEventsList(QWidget* parent = nullptr);
    ~TSpecialEventsList() override;

    void SetControlPanel(moxControlPanel* panel);

    void ZoomIn();
    void InsertNew();
    void Void();
    void Print();
    void RefreshList();
    // An editor it opened went away having saved the event with that transaction number.
    void EventFormClosed(int result);

    moxToolBar* ToolBar = nullptr;
    moxTable* SpecialEvents = nullptr;
    moxBaseGrid* grdEvents = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxSelectionColumnCell* mgcSelector = nullptr;
    moxListOrganizer Organizer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void GridEnter();
    void GridExit();
    void GridDoneEdit(int col);
    void OpenEditor(int id);
    bool MoveToActiveEvent();
    void ResyncTo(int recNo);

    bool m_shown = false;
};
