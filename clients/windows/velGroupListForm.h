#pragma once

#include "core/windows/ListWindow.h"

class moxBaseGrid;
class moxTable;

namespace vrooms {
class VoidReasonProvider;
}

// Which of the three group lists a window is.
enum class TGroupListKind { Current, Register, History };

// The group lists: the current groups ("Groups"), opened and added through the group editor and
// voided; the group register ("Group Register") with each group's state; the invoiced groups
// ("Group History (Invoiced Groups)"). The register and the history open the read-only group view.
// The current list asks the "Groups" rights (1 view, 2 add, 3 void); the other two ask none.
class TGroupListForm final : public TListWindow {
    Q_OBJECT
public:
    // On the central data module, which must outlive the window.
    explicit TGroupListForm(TGroupListKind kind = TGroupListKind::Current, QWidget* parent = nullptr);

    TGroupListKind ListKind() const { return m_listKind; }
    // The void-reason dialog the void asks through; the run's own when not set.
    void SetVoidReasons(vrooms::VoidReasonProvider* reasons) { m_voidReasons = reasons; }
    void EditorClosed(int result) override;

    moxTable* Groups = nullptr;
    moxBaseGrid* GroupList = nullptr;

private:
    void FirstShown() override;
    void Shown() override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    bool ConfirmRemoval() override;
    void RemoveActiveRow() override;
    // Print, and Zoom In and Void where the grid offers them, follow whether there are groups.
    void EnableRowButtons();

    const TGroupListKind m_listKind;
    vrooms::VoidReasonProvider* m_voidReasons = nullptr;
};
