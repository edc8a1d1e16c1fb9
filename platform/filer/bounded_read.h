#pragma once
// Reading from files and streams whose sizes come from outside: memory grows with the bytes
// that really arrive, never with a length or limit a file states or a caller allows.

#include <QtGlobal>

class QByteArray;
class QIODevice;

// Exactly `count` bytes; false when the stream ends first. A random-access stream with fewer
// bytes left is refused before anything is read, otherwise read in one go straight into place;
// a sequential one is read in portions.
bool ReadExactly(QIODevice& stream, qint64 count, QByteArray& out);

// The rest of the device; false when it holds more than `limit` bytes or a read fails.
bool ReadAllAtMost(QIODevice& device, qint64 limit, QByteArray& out);
