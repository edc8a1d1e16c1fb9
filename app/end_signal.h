#pragma once
// SIGTERM and SIGHUP (what the desktop sends at logout and shutdown) reach the event loop
// through a pipe, so the handler itself does nothing but note the signal; the run then ends
// through its event loops and its shutdown, its unsaved work kept (app/unsaved_work.h).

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

// Work that must not be cut short by the end (a layout being written) holds it while it runs:
// a signal that comes in an event turn of that work (its progress line) waits, and is acted on
// once the last hold is gone, after the work. A dialog the work opens (a question, an error)
// runs a loop of its own, and there the signal is acted on at once: nobody would answer it.
class TEndSignalHold {
public:
    TEndSignalHold();
    ~TEndSignalHold();
    TEndSignalHold(const TEndSignalHold&) = delete;
    TEndSignalHold& operator=(const TEndSignalHold&) = delete;
};
