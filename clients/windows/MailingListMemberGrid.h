#pragma once

#include "platform/ui/DropGate.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class moxBaseGrid;
class moxTable;
namespace vdb {
class Table;
}

namespace vclients {

// The member grid of the mailing-list window and of the definition editor: the client picker shown
// beside it, never taking the focus, while the mouse is over it, hidden when the mouse moves over the
// rest of the window or the window goes; a client dragged from the picker joins the list.
class MemberGrid final : public QObject {
public:
    struct Steps {
        // The list the grid shows; below 0 none.
        std::function<int()> list;
        std::function<QString()> listName;
        // The right to add members.
        std::function<bool()> mayAdd;
        // Whether a mouse move over the grid shows the picker now.
        std::function<bool()> mayShowPicker;
        // After a member was added; the members table stands on it.
        std::function<void()> added;
    };

    // The grid shows the members table; elsewhere are the widgets over which the picker hides.
    MemberGrid(QWidget& window, moxBaseGrid& grid, moxTable& members, Steps steps, std::vector<QWidget*> elsewhere);
    ~MemberGrid() override;

    // Puts the client on the list as an active member, looked up afresh: another user may have put
    // it there meanwhile. False, saying why, without the right, without a list, or when the client
    // is on the list already.
    bool Drop(const vdb::Table& client);
    // The removal of the member of the active row, asked first by name; false when nothing went.
    bool RemoveActiveMember();

    void ShowPicker();
    void HidePicker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool GridEvent(QEvent& event);

    QWidget& m_window;
    moxBaseGrid& m_grid;
    moxTable& m_members;
    Steps m_steps;
    std::vector<QPointer<QWidget>> m_elsewhere;
    vui::DropGate m_drops;
};

// "Remove <company name> from <list name>?"
QString RemoveMemberQuestion(const QString& companyName, const QString& listName);

} // namespace vclients
