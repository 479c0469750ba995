#pragma once

#include "core/windows/ListWindow.h"

#include <memory>

class TPostItNoteEdit;
class moxBaseGrid;
class moxColumnHeadings;
class moxDateCell;
class moxEditCell;
class moxFormSettings;
class moxSelectionColumnCell;
class moxTable;
class moxTimeCell;
struct moxCellAttributes;

// The report interface class of the stick-on notes report.
inline constexpr char StickOnNotesReportInterface[] = "velRSIOStickOnNotes";

// "Stick-On Notes": every stick-on note of the database by tickle date, each with the record it is
// attached to in words, today's in red. The first showing stands on the first note due today or
// later; later showings keep the user's row. Notes are opened in the list's own note editor,
// removed, and their tickle date, time and subject changed in place. A single window of the
// control panel.
class TViewNotesList final : public TListWindow {
    Q_OBJECT
public:
    static constexpr int HelpContextNumber = 230000;

    // On the central data module, which must outlive the window.
    explicit TViewNotesList(QWidget* parent = nullptr);
    ~TViewNotesList() override;

    // nullptr until a note is first opened.
    TPostItNoteEdit* NoteEditor() const { return m_noteEditor.get(); }

    moxTable* Notes = nullptr;
    moxBaseGrid* NoteList = nullptr;
    moxColumnHeadings* Headings = nullptr;
    moxSelectionColumnCell* mgcSelector = nullptr;
    moxDateCell* mgcTickleDate = nullptr;
    moxTimeCell* mgcTickleTime = nullptr;
    moxEditCell* mgcAttachedTo = nullptr;
    moxEditCell* mgcSubject = nullptr;
    moxEditCell* mgcCreatedBy = nullptr;
    moxDateCell* mgcCreatedOn = nullptr;
    moxEditCell* mgcLastModifiedBy = nullptr;
    moxDateCell* mgcLastModifiedOn = nullptr;
    // Lists the grid's layout and the chosen order; without a table it keeps nothing between runs.
    moxFormSettings* FormSettings = nullptr;

private:
    void FormShow() override;
    void GridEnter() override;
    moxToolBarButtonSet GridButtons() const override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    void Void() override;
    void ZoomIn() override;
    void Print() override;
    void CellAttributes(int row, moxCellAttributes& attributes);
    // Moves Notes to the active row's note; false without an active data row.
    bool MoveToActiveNote();
    bool HasActiveNote() const;

    std::unique_ptr<TPostItNoteEdit> m_noteEditor;
};
