#pragma once

#include "components/editors/mxCTEdit.h"

#include <QPointer>

class moxBaseGrid;
class moxTableSearcher;

// The "Order List" drop-down of the list forms: the indexes of its table, sorted by their texts.
// The primary index is listed as "by " and its fields ("by Transaction Number"), each secondary
// index under its own name. Choosing one changes the table's order, moves the linked grid to its
// first row and resets the linked searcher.
class moxIndexSelector : public moxCTEdit {
    Q_OBJECT
    // Kept per user by the form settings. Setting it only selects the item, as a restore does; the
    // form keeps the table's IndexName beside it.
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
public:
    explicit moxIndexSelector(QWidget* parent = nullptr);
    ~moxIndexSelector() override;

    // Registers for the table's opens only when bound while the table is closed (as forms do before
    // opening their tables); bound to an open table it lists the indexes once.
    void SetDataTable(moxTable* table) override;
    moxBaseGrid* LinkedGrid() const { return m_linkedGrid; }
    void SetLinkedGrid(moxBaseGrid* grid) { m_linkedGrid = grid; }
    moxTableSearcher* LinkedSearcher() const { return m_linkedSearcher; }
    void SetLinkedSearcher(moxTableSearcher* searcher) { m_linkedSearcher = searcher; }
    // The form supplies the items (text, and as item data the index's position in the table's
    // index list; no data for the primary index).
    bool CustomList() const { return m_customList; }
    void SetCustomList(bool custom) { m_customList = custom; }

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    moxNotifyEvent OnBeforeChange;
    moxNotifyEvent OnAfterChange;

    bool Stale() const { return m_stale; }
    // Rebuilds the list (unless CustomList) and selects the table's current index; only while the
    // list is stale and the table open.
    void LoadIndexList();
    // The table takes the order of the selected item; what fails is abandoned silently.
    void ApplySelection();
    // The table's after-open: the list is rebuilt.
    void LoadIfBound() override;

    // The primary index's item text: "by " and its fields, separated by ",".
    static QString PrimaryIndexText(const vdb::IndexDef& primary);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildItems(const std::vector<vdb::IndexDef>& indexes);
    void SelectCurrentIndex(const std::vector<vdb::IndexDef>& indexes);

    QPointer<moxBaseGrid> m_linkedGrid;
    QPointer<moxTableSearcher> m_linkedSearcher;
    bool m_customList = false;
    bool m_stale = true;
    bool m_shown = false;
};
