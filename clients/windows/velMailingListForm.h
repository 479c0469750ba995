#pragma once

#include "clients/engine/MailingLists.h"
#include "core/windows/ListWindow.h"

#include <QString>

class QLabel;
class moxBaseGrid;
class moxCodeListGrid;
class moxColumnHeadings;
class moxTable;
namespace vdb {
class Table;
}
namespace vclients {
class MemberGrid;
}

// "Mailing Lists": the lists on the left, the members of the selected one on the right. Insert,
// Zoom In and Void on the lists make, define and delete lists through the definition editor; Void
// on the members removes one, and clients dragged from the client picker join the list. The
// "Everyone" list is never edited, deleted or emptied here. A single window: closing only hides it.
class TMailingListForm final : public TListWindow {
    Q_OBJECT
public:
    static constexpr char SecurityArea[] = "Mailing Lists";

    // On the central data module, which must outlive the window.
    explicit TMailingListForm(QWidget* parent = nullptr);
    ~TMailingListForm() override;

    // The handlers of the toolbar and the drops; each asks its right itself.
    // A new list: a free number, named "List #" and the number, then its definition.
    void InsertList();
    // The definition of the active row's list; an empty entry acts as InsertList.
    void EditList();
    // The active row's list with its members and definition, after asking.
    void DeleteList();
    void RemoveMember();
    bool DropClient(const vdb::Table& client);

    void ZoomIn() override;
    void Void() override;

    // The list of the lists grid's active row; -1 on none.
    int SelectedList() const;
    void SelectList(int code);
    QString ListName(int code) const;

    // Opens the definition editor of the list modally; its launch result. Tests replace it.
    std::function<int(int code)> EditDefinition;

    vclients::MailingLists Lists;
    moxCodeListGrid* MailingLists = nullptr;
    moxTable* Members = nullptr;
    moxBaseGrid* MemberList = nullptr;
    moxColumnHeadings* Headings = nullptr;
    QLabel* lblMembers = nullptr;
    vclients::MemberGrid* MemberDrops = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Side { Lists, Members };

    bool HasListRight(int level) const override;
    void Shown() override;
    void OpenEditor(int id, const QString& caption) override;
    moxToolBarButtonSet OfferGridButtons(moxToolBarButtonSet enabled, bool hasRows) const override;
    void Print() override;
    void ListsEnter();
    void ListsExit();
    bool AnyListInUse() const;
    void AfterDefinition(int result);
    void ReloadLists();

    Side m_side = Side::Lists;
    int m_shownList = -1;
};
