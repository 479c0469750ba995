/*
 * Numbers and names the mailing lists, which live as entries of one code list. The free functions
 * judge and alter whatever code list they are given and take no lock themselves. The class puts
 * them under one in Change, which takes the named lock, reloads the list, runs the caller's work
 * on it and saves it. Reserve, Rename and Release each make one such call, so a number found free
 * is still free when it is written.
 */
#include "clients/engine/MailingListCodes.h"

#include "clients/engine/ClientMailingLists.h"
#include "components/data/mxCodeList.h"
#include "core/engine/NamedLocks.h"
#include "core/engine/velCodeLists.h"
#include "core/engine/velMainDatabase.h"

namespace vclients {

namespace {

// The lock goes however the change ends.
class HeldLock final {
public:
    HeldLock(vcore::NamedLocks& locks, QString key) : m_locks(locks), m_key(std::move(key)) {}
    ~HeldLock() { m_locks.ReleaseSemaphore(m_key); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    vcore::NamedLocks& m_locks;
    QString m_key;
};

} // namespace

bool IsFreeListText(const QString& text)
{
    return text.isEmpty() || text == moxCodeList::NotUsedText() || text == DeletedListText;
}

bool IsListInUse(moxCodeList& lists, int code)
{
    return code >= 0 && code < lists.MaxEntries() && !IsFreeListText(lists.GetDescription(code));
}

int FirstFreeListCode(moxCodeList& lists)
{
    for (int code = 0; code < lists.MaxEntries(); ++code) {
        if (IsFreeListText(lists.GetDescription(code)))
            return code;
    }
    return -1;
}

QString NewListName(int code, const QString& codeText)
{
    return IsFreeListText(codeText) ? QStringLiteral("List #") + QString::number(code) : codeText;
}

int FreeListCode(moxCodeList& lists, int code)
{
    if (code <= EveryoneMailingList || code >= lists.MaxEntries())
        return code;
    // The entry is read before it is written back, so whatever it holds besides code and
    // description stays.
    const auto setText = [&lists](int entry, const QString& text) {
        CodeListEntry value;
        lists.GetEntry(entry, value);
        value.code = entry;
        value.description = text;
        lists.SetEntry(entry, value);
    };
    // Stays true while the entries above are plainly empty. A "<deleted>" entry above counts as
    // used here: with 3 in use and 5 "<deleted>", freeing 3 marks it "<deleted>" and returns 3.
    bool lastUsed = true;
    for (int above = code + 1; above < lists.MaxEntries() && lastUsed; ++above)
        lastUsed = IsFreeListText(lists.GetDescription(above)) && lists.GetDescription(above) != DeletedListText;
    if (!lastUsed) {
        setText(code, DeletedListText);
        return code;
    }
    setText(code, QString());
    // With 4 in use, 5 and 6 "<deleted>" and nothing above 7, freeing 7 clears 7, 6 and 5 and
    // returns 4.
    int reached = code - 1;
    while (reached > EveryoneMailingList &&
           lists.GetDescription(reached).compare(DeletedListText, Qt::CaseInsensitive) == 0) {
        setText(reached, QString());
        --reached;
    }
    return reached;
}

MailingListCodes::MailingListCodes(TMainDatabase& module) : m_module(module)
{
}

void MailingListCodes::Change(const std::function<void(moxCodeList& lists)>& change)
{
    vcore::NamedLocks& locks = m_module.Locks();
    const QString key = QString::fromLatin1(LockKey);
    if (!locks.AcquireSemaphore(nullptr, key, QStringLiteral("Waiting for another user to change the mailing lists.")))
        throw velmoraException(
            QStringLiteral("The mailing lists were not changed: another user is changing them. Try again later."));
    // Built after the lock is granted, so a refused lock is not released by mistake. It goes after
    // the save, or when the change throws and the save is skipped.
    const HeldLock held(locks, key);
    moxCodeList& lists = m_module.CodeLists().clMailingLists;
    lists.Reload();
    change(lists);
    lists.Save();
}

int MailingListCodes::Reserve()
{
    int code = -1;
    Change([&code](moxCodeList& lists) {
        code = FirstFreeListCode(lists);
        // With no free entry the code stays -1 and the list is saved as it was loaded.
        if (code < 0)
            return;
        CodeListEntry entry;
        entry.code = code;
        entry.description = NewListName(code, QString());
        lists.SetEntry(code, entry);
    });
    return code;
}

void MailingListCodes::Rename(int code, const QString& name)
{
    Change([&](moxCodeList& lists) {
        CodeListEntry entry;
        lists.GetEntry(code, entry);
        entry.code = code;
        entry.description = name.left(CodeListEntry::MaxDescriptionLength);
        lists.SetEntry(code, entry);
    });
}

int MailingListCodes::Release(int code)
{
    int reached = code;
    Change([&](moxCodeList& lists) { reached = FreeListCode(lists, code); });
    return reached;
}

} // namespace vclients
