#pragma once

#include "components/editors/mxEditProtocol.h"
#include "platform/db/Table.h"
#include "platform/ui/PostedMessages.h"
#include "platform/ui/Timer.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include <functional>

class moxBaseGrid;

// Posted by the searcher and the index selector to themselves when first shown: by then the form
// has opened its tables, so the caption or the index list can follow the table.
inline constexpr int WM_SEARCHCONTROLSHOWN = vui::WM_USER + 303;

// The "Search For" edit of the list forms. One key delay after the user stops typing, the table
// goes to the first row at or after the typed text on its current index, the linked grid follows,
// and the text is completed with that row's value, the completed part selected.
class moxTableSearcher : public QLineEdit, public moxDataEditor {
    Q_OBJECT
public:
    explicit moxTableSearcher(QWidget* parent = nullptr);
    ~moxTableSearcher() override;

    // Registers for the table's scrolls only when bound while the table is closed (as forms do
    // before opening their tables); bound to an open table it shows the current value once.
    void SetDataTable(moxTable* table) override;
    moxBaseGrid* LinkedGrid() const { return m_linkedGrid; }
    void SetLinkedGrid(moxBaseGrid* grid) { m_linkedGrid = grid; }
    // For a window that shows the table without being its grid: told the record number of each
    // row found; the table itself stays where it was.
    std::function<void(int recNo)> OnFound;
    // The index's first field is a fixed prefix (an owner number): the search applies to the
    // second field, within the current row's prefix.
    bool FirstFieldIsPrefix() const { return m_firstFieldIsPrefix; }
    void SetFirstFieldIsPrefix(bool prefix) { m_firstFieldIsPrefix = prefix; }

    // The incremental search: after each key release that leaves a text other than the one last
    // searched, the search waits KeyDelay milliseconds.
    bool AutoSearch() const { return m_autoSearch; }
    void SetAutoSearch(bool on) { m_autoSearch = on; }
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool on) { m_caseSensitive = on; }
    bool ShowResults() const { return m_showResults; }
    void SetShowResults(bool on) { m_showResults = on; }
    int KeyDelay() const { return m_keyDelay.Interval(); }
    void SetKeyDelay(int milliseconds) { m_keyDelay.SetInterval(milliseconds); }
    // Enabled while a search waits; its tick runs the search.
    vui::Timer& KeyDelayTimer() { return m_keyDelay; }

    // The index field searched: number 1 with FirstFieldIsPrefix, else 0; nullptr when the open
    // table's current index has no such field.
    vdb::Field* SearchField() const;
    QString SearchFieldName() const;

    void ShowCurrentValue();
    void ExecuteSearch();
    void ResetSearch();
    void UpdateCaption();

    bool ReadOnly() const override { return isReadOnly(); }
    bool Modified() const override { return isModified(); }
    void LoadFromField() override { ShowCurrentValue(); }
    // A searcher writes nothing into the record.
    void WriteToField() override {}

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void TableScrolled();
    bool DiffersFromLastSearch(const QString& typed) const;
    QString SearchKeyOf(const QString& typed) const;
    // Moves the table to the first row at or after the text; with a prefix, within its rows.
    void GoNearest(moxTable& table, const vbase::Variant& key);

    QPointer<moxBaseGrid> m_linkedGrid;
    bool m_firstFieldIsPrefix = false;
    bool m_autoSearch = true;
    bool m_caseSensitive = false;
    bool m_showResults = true;
    bool m_shown = false;
    vui::Timer m_keyDelay;
    QString m_lastSearch;
    // The row a search left for the linked grid to move the table to: reaching it keeps the
    // completed text and its selection.
    vdb::Bookmark m_foundRow;
};
