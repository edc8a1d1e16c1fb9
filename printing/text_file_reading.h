#pragma once
// Reading a text file off the window's thread.

#include "printing/text_data_source.h"

#include <atomic>
#include <thread>

// Reads a text file (as ReadTextFileLines) on a thread of its own, so that a large file leaves
// the window alive: the thread that starts it asks for the progress, cancels and takes the
// lines. Ending it before the reading ends cancels the reading and waits for it.
class TTextFileReading {
public:
    explicit TTextFileReading(const QString& path);
    ~TTextFileReading();
    TTextFileReading(const TTextFileReading&) = delete;
    TTextFileReading& operator=(const TTextFileReading&) = delete;

    // 0 to 100, of the bytes read.
    int Percent() const;
    bool Done() const { return m_done.load(); }
    void Cancel() { m_cancel.store(true); }
    // Waits for the end; true with the lines when the file was read whole.
    bool Finish(TTextLines& result);

private:
    std::atomic<qint64> m_bytesRead { 0 };
    std::atomic<qint64> m_size { 0 };
    std::atomic<bool> m_cancel { false };
    std::atomic<bool> m_done { false };
    bool m_ok = false;
    TTextLines m_lines;
    std::thread m_thread;
};
