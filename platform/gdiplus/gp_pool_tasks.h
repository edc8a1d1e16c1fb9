#pragma once
// Work handed to a pool of Qt's.

#include <functional>

class QThreadPool;

// Starts the task on a thread of `pool` (one the caller reserved, with `reserved`). Qt hands a
// task over under its own futex lock, which ThreadSanitizer cannot see: a release before the
// start and the task's acquire as it begins tell it the same order, so that what the task was
// made with, and its freeing on the pool's thread, come after its making. Every task of ours
// goes to a pool through here.
void StartInPool(QThreadPool& pool, std::function<void()> task, bool reserved = false);
// The same on Qt's global pool.
void StartInPool(std::function<void()> task, bool reserved = false);

// Waits until every task of `pool` (a pool of the caller's own: tasks of the program run on the
// global one for good) has run. Qt tells the waiter under a lock ThreadSanitizer cannot see
// either: each task releases as it ends, its captures freed, and the wait acquires, so that what
// the tasks did comes before what follows.
void WaitForPoolTasks(QThreadPool& pool);
