#pragma once
// Who has a layout open. Each run that opens a layout for writing puts a hidden
// ".~lock.<name>#" beside it, as the office programs of the desktop do: one line naming the
// user, the host and the process ("Name,login,host,dd.MM.yyyy hh:mm,pid;"). Another run that
// finds it asks before opening the file for writing; a lock whose process no longer lives on
// this host is stale and is taken over. The lock goes when the document is closed or replaced.

#include <QString>

#include <optional>

struct TLockOwner {
    QString User;
    QString Host;
    QString Since;
    qint64 Pid = 0;
};

// What the run holding a layout answered when asked to bring its window forward.
enum class TShowAnswer {
    Shown, // its window with the layout is in front now
    NotHeld, // it answered, but holds that layout no more
    NoAnswer, // it could not be reached, or did not answer in time
};

// ".~lock.<file name>#" in the file's folder.
QString LayoutLockPath(const QString& layoutPath);
// The run holding the layout, when it is another run that may still live: a process of this
// host that lives, or any run of another host (its processes cannot be seen from here).
// Nothing when no lock is there, it is this run's own or it is stale.
std::optional<TLockOwner> OtherLivingHolder(const QString& layoutPath);
// "user auf host (Prozess pid, seit …)" for the messages.
QString DescribeLockOwner(const TLockOwner& owner);
// Why the window of that holder cannot be asked for (another host, another user); empty when it can.
QString WhyOtherWindowIsOutOfReach(const TLockOwner& owner);

// The temporary files a save leaves beside the layout while it writes (".~gal", ".~gabak").
// Removed when no other living run holds the layout: then no save of it is under way.
void RemoveAbandonedSaveFiles(const QString& basePath);
// The same for every layout of a folder (the start of the program).
void RemoveAbandonedSaveFilesIn(const QString& folder);

class TLayoutLock {
public:
    TLayoutLock() = default;
    ~TLayoutLock() { Release(); }
    TLayoutLock(const TLayoutLock&) = delete;
    TLayoutLock& operator=(const TLayoutLock&) = delete;

    // Writes this run's lock beside the layout (a stale one is replaced) and releases the one
    // held before. False when the folder takes no file: the layout is then open without lock.
    bool Take(const QString& layoutPath);
    // Removes the lock when it still names this run.
    void Release();
    const QString& LayoutPath() const { return m_layoutPath; }

private:
    QString m_layoutPath;
};
