#pragma once

#include <QString>
#include <QStringList>

#include <map>

// How TMainDatabase::AcquireSemaphore waits for a key another program holds: the wait window and
// the pause between tries. The module owns one; tests give it one that does not wait.
class TLockWaiter {
public:
    // Between tries, not 200 ms: a lock freed quickly is seen soon.
    static constexpr int RetryInterval = 187;

    virtual ~TLockWaiter() = default;

    // Lets pending window messages run, so the program stays responsive while it waits.
    virtual void ProcessMessages() = 0;
    // After the first failed try: shows the wait window with its text and the holder line (empty
    // when the holder's row was not found).
    virtual void ShowWaitWindow(const QString& waitText, const QString& userText) = 0;
    // After each later failed try, before Pause: the user pressed "Stop Waiting".
    virtual bool StopRequested() = 0;
    virtual void Pause() = 0;
    // Frees the window the wait showed.
    virtual void CloseWaitWindow() = 0;
};

// The keys this program holds, upper-cased, each with the number of its holdings: one per lock
// list entry naming it, and one for a hold taken without a list. The row goes with the last holding.
// Lists are counted by their entries, not known by address, so keys handed from one list to
// another (a temporary list's keys added to the caller's) keep being counted right.
class THeldLocks final {
public:
    bool IsEmpty() const { return m_holdings.empty(); }
    bool Holds(const QString& key) const { return m_holdings.contains(key); }
    QStringList Keys() const;
    void Add(const QString& key);
    // True when dropping one holding leaves the key unheld, also when it is not held at all.
    bool LastHolding(const QString& key) const;
    void Drop(const QString& key);
    void Forget(const QString& key);

private:
    std::map<QString, int> m_holdings;
};
