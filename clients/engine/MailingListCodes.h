#pragma once

#include <QString>

#include <functional>

class TMainDatabase;
class moxCodeList;

// The numbers and names of the mailing lists: the code list "clMailingLists", an entry per list.
namespace vclients {

inline const QString DeletedListText = QStringLiteral("<deleted>");
inline const QString TooManyListsText = QStringLiteral("Too many lists defined.");

// An entry free for a new list: empty (as the code list shows an empty entry, too) or "<deleted>".
bool IsFreeListText(const QString& text);
// A list that exists: any other text.
bool IsListInUse(moxCodeList& lists, int code);
// The first free code from 0 up; -1 when every entry is taken.
int FirstFreeListCode(moxCodeList& lists);
// The name a new definition starts with: the entry's text, or "List #" and the number.
QString NewListName(int code, const QString& codeText);
// The entry becomes "<deleted>"; the last used entry is cleared instead, and so is every entry
// directly below it that reads "<deleted>", down to list 0, which is never touched. The code the
// walk ended at.
int FreeListCode(moxCodeList& lists, int code);

// Changes of the code list between users: each runs under a named lock, from a fresh load of the
// file to its save, so two users never take one number or lose the other's change.
class MailingListCodes final {
public:
    static constexpr char LockKey[] = "clMailingLists";

    explicit MailingListCodes(TMainDatabase& module);

    // A new list's code, its entry named "List #" and the number so that no other user takes it;
    // -1 when every entry is taken.
    int Reserve();
    // The list's entry takes the name (cut to the entry's length).
    void Rename(int code, const QString& name);
    // FreeListCode under the lock.
    int Release(int code);
    // Runs change on the freshly loaded list and saves it, all under the lock. Raises when the lock
    // is not granted, naming why; nothing is changed then.
    void Change(const std::function<void(moxCodeList& lists)>& change);

private:
    TMainDatabase& m_module;
};

} // namespace vclients
