#pragma once
// A file read in place by the value stream, as a QBuffer is read in memory: small values come
// from a window of the file kept in memory, a large block (a picture) goes straight from the
// file into the caller's memory, so nothing is read twice and the whole file is never held.
// Its size is taken once on opening: asked of the system it is a call each time, and a reader
// asks for every length it checks. A file cut short while it is read gives a short read.

#include <QByteArray>
#include <QIODevice>

class QFileDevice;

class TFileSource final : public QIODevice {
public:
    // Reads through the file's handle from the file's position; the file stays open meanwhile.
    explicit TFileSource(QFileDevice& file);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    // Up to count bytes at offset into data; fewer only at the end of the file, -1 on an error.
    qint64 ReadAt(qint64 offset, char* data, qint64 count);

    int m_handle;
    qint64 m_size;
    QByteArray m_window; // the bytes at m_windowStart
    qint64 m_windowStart = 0;
};
