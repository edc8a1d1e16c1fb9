#pragma once
// Nothing of the user's work lost when the program is ended from outside: SIGTERM and SIGHUP
// (what the desktop sends at logout and shutdown) reach the event loop through a pipe, so the
// handler itself does nothing but note the signal; the unsaved document then goes into a
// recovery copy in the program's data folder, which the next start offers again.

#include <QString>

#include <functional>

class QObject;

// Called first in main, before any thread or file of the run exists: from here on SIGTERM and
// SIGHUP are only noted, whenever they come (a start dialog, the main window still coming up),
// and the run ends through its event loops and its shutdown, leaving nothing behind. A mask
// inherited from the starting program that blocks them is lifted, else they would never come.
void CatchEndSignals();
// True once SIGTERM or SIGHUP came; the start gives up at its next step.
bool EndSignalled();

// While `owner` lives, a noted signal runs `onEnd` on the event loop (one that came before runs
// it as soon as a loop turns); the watch made last acts. Without any watch left the signals end
// the process as usual, unless CatchEndSignals caught them for the whole run.
void WatchEndSignals(QObject* owner, std::function<void()> onEnd);

// The recovery copy ("Wiederherstellung.gal" in the program's data folder) and the base path
// of the layout it belongs to (empty for a document without file), kept beside it.
QString RecoveryFolder();
QString RecoveryCopyPath();
// Writes `origin` beside the copy written by `writeCopy` (through temporary files); false when
// either failed (no copy is then offered).
bool SaveRecoveryCopy(const QString& origin, const std::function<bool(const QString& path)>& writeCopy);
// The layout base path stored with a copy; false when there is no copy.
bool FindRecoveryCopy(QString& origin);
void DiscardRecoveryCopy();
