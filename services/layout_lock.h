#pragma once
// Who has a layout open. Each run that opens a layout for writing puts a hidden
// ".~lock.<name>#" beside it, as the office programs of the desktop do: one line naming the
// user, the host and the process ("Name,login,host,dd.MM.yyyy hh:mm,pid;"). Another run that
// finds it asks before opening the file for writing. The lock goes when the document is closed
// or replaced.
//
// The lock belongs to the file, not to the name it was opened by: a symbolic link is followed
// to its target, beside which the lock lies, and a file of several names (hard links) is known
// by its device and inode through a note in this user's private run folder, which names the
// path whose lock counts.
//
// A lock of this host is alive only while its holder can hold it: the holder answers that it
// holds the layout, or, where it does not answer, it is a process of this program that was
// started before the lock was written. A lock written before the system started, or naming a
// process that is gone, another program or a later run of this one (process ids are handed
// out again), is stale and is taken over.

#include <QString>

#include <functional>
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

// The file a layout's name stands for: symbolic links followed, absolute. A name that does not
// exist (yet) stands for itself, its folder's links followed.
QString ResolvedLayoutPath(const QString& path);
// Whether the two names are one file (device and inode); false when either is missing.
bool SameLayoutFile(const QString& a, const QString& b);

// The base of the files a save writes beside the layout (".~gal", ".gabak", ...): the file the
// name stands for, without its ".gal".
QString SaveBaseOf(const QString& layoutPath);

// ".~lock.<file name>#" beside the file the name stands for.
QString LayoutLockPath(const QString& layoutPath);
// The run holding the layout, when it is another run that may still live: a holder of this
// host that is alive (see above), or any run of another host (its processes cannot be seen
// from here). Nothing when no lock is there, it is this run's own or it is stale.
std::optional<TLockOwner> OtherLivingHolder(const QString& layoutPath);
// "user auf host (Prozess pid, seit …)" for the messages.
QString DescribeLockOwner(const TLockOwner& owner);
// Why the window of that holder cannot be asked for (another host, another user); empty when it can.
QString WhyOtherWindowIsOutOfReach(const TLockOwner& owner);

// Asks the run `pid` whether it holds the layout: true or false as it answered, nothing when it
// did not answer. The program installs its channel here; without it no holder answers.
using TLockHolderQuestion = std::function<std::optional<bool>(qint64 pid, const QString& layoutPath)>;
void SetLockHolderQuestion(TLockHolderQuestion question);

// The folder of this user's runs on this host ($XDG_RUNTIME_DIR, else the temporary folder,
// with "gruss-atelier-<uid>"), made when missing. Empty when it cannot be made safe: a folder
// of another user, a link, or a folder others may enter that is not ours to close.
QString InstanceChannelFolder();

// The temporary files a save leaves beside the layout while it writes (".~gal", ".~gabak").
// Removed when no other living run holds the layout: then no save of it is under way. A whole
// new version left by a save into a file of several names (".~galwhole") is copied into the
// file first, finishing that save.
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
    // held before; notes the file's inode again (a save gives it a new one). False when the
    // folder takes no file: the layout is then open without lock.
    bool Take(const QString& layoutPath);
    // Removes the lock when it still names this run.
    void Release();
    // The file held, symbolic links followed.
    const QString& LayoutPath() const { return m_layoutPath; }

private:
    void NoteInode();
    void ForgetInode();

    QString m_layoutPath;
    QString m_inodeNote;
};
