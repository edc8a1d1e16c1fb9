/*
 * Runs one file read on a worker thread: atomics carry progress and cancelling across, while the
 * result fields are plain and may be read only after joining the thread, as Finish does.
 */
#include "printing/text_file_reading.h"

#include <algorithm>

TTextFileReading::TTextFileReading(const QString& path)
{
    m_thread = std::thread([this, path] {
        m_ok = ReadTextFileLines(path, m_lines, [this](qint64 done, qint64 total) {
            m_size.store(total);
            m_bytesRead.store(done);
            return !m_cancel.load();
        });
        m_done.store(true);
    });
}

TTextFileReading::~TTextFileReading()
{
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

int TTextFileReading::Percent() const
{
    const qint64 size = m_size.load();
    // The size stays 0 until the first report, and an empty file keeps it there.
    if (m_done.load() || size <= 0)
        return m_done.load() ? 100 : 0;
    return int(std::min<qint64>(m_bytesRead.load() * 100 / size, 100));
}

bool TTextFileReading::Finish(TTextLines& result)
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_ok)
        result = std::move(m_lines);
    return m_ok;
}
