#pragma once
// Why a file could not be written or opened, in German, so that every failed save names its
// cause (a full disk, missing rights, a file another program holds) instead of a bare
// "unknown error".

#include <QString>

class QFileDevice;

// The text for a system error number. A write beyond the disk's space, the user's quota or
// the largest file allowed all read as a full disk.
QString FileErrorCause(int errorNumber);

// The cause of a failed operation on the file: the system error number taken right after the
// failing call, else what the file knows (its Qt error kind, and whether its disk has space
// left).
QString FileErrorCause(const QFileDevice& file, int errorNumber);

// Whether the number means the disk (or the file-size limit) took no more.
bool IsDiskFullError(int errorNumber);
