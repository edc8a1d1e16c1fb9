#pragma once
// Nothing of the user's work lost when the program is ended from outside (app/end_signal.h):
// the unsaved document goes into a recovery copy of this run in the program's data folder,
// which the next start offers again. Every run writes copies of its own ("<run>.gal" with the
// note "<run>.txt": the layout's base path, its read-only flag, the run), so runs ended together
// keep one copy each. A copy stays until its document was saved or the user discarded it; a
// run that restored one holds it (flock) until then, so no other start offers it meanwhile.

#include <QList>
#include <QString>

#include <functional>

struct TRecoveryCopy {
    QString CopyPath; // the layout as it stood; empty when it could not be written
    QString NotePath;
    QString Origin; // the layout's base path; empty for a document without file
    bool ReadOnly = false; // the window had the layout open read-only
    QString Run; // which run wrote it, and when
    QString Failure; // why the copy could not be written (the note stands alone then)
    bool Written() const { return !CopyPath.isEmpty(); }
    // The layout's name as the user knows it, "(ohne Namen)" without file.
    QString ShownName() const;
};

// The folder of the copies (in ~/.local/share/R+M Oskavel/).
QString RecoveryFolder();

using TCopyWriter = std::function<bool(const QString& path, QString* cause)>;
// Writes this run's copy through `writeCopy` (which writes through a temporary file), then
// its note; the copy this run restored is then discarded, the new one stands for it. Where the
// copy could not be written, a note says so for the next start (and standard error). False
// when no whole copy came about.
bool SaveRecoveryCopy(const QString& origin, bool readOnly, const TCopyWriter& writeCopy);

// Every copy and every note of a failed copy left by runs that are gone (and the single copy
// "Wiederherstellung.gal" an older program left); copies another living run restored are not
// among them. Copies of writable windows first, then by their runs.
QList<TRecoveryCopy> FindRecoveryCopies();
// This run takes the copy as its document's: held until DiscardHeldRecoveryCopies.
bool HoldRecoveryCopy(const TRecoveryCopy& copy);
// Removes the copy with its note (a note of a failed copy once it was told).
void DiscardRecoveryCopy(const TRecoveryCopy& copy);
// The document this run held copies of was saved or given up: they go.
void DiscardHeldRecoveryCopies();
