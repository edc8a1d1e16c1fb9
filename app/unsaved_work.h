#pragma once
// Nothing of the user's work lost when the program is ended from outside: SIGTERM and SIGHUP
// (what the desktop sends at logout and shutdown) reach the event loop through a pipe, so the
// handler itself does nothing but write one byte; the unsaved document then goes into a
// recovery copy in the program's data folder, which the next start offers again.

#include <QString>

#include <functional>

class QObject;

// Watches SIGTERM and SIGHUP while `owner` lives; `onEnd` runs on the event loop. Afterwards
// the signals end the process as usual.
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
