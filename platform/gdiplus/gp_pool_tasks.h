#pragma once
// Work handed to Qt's global pool.

#include <functional>

// Starts the task on a thread of Qt's global pool (one the caller reserved, with `reserved`).
// Qt hands a task over under its own futex lock, which ThreadSanitizer cannot see: a release
// before the start and the task's acquire as it begins tell it the same order, so that what the
// task was made with, and its freeing on the pool's thread, come after its making. Every task
// of ours goes to the pool through here.
void StartInPool(std::function<void()> task, bool reserved = false);
